// Splitting URLs into host, port and path.
#include "net/url.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(UrlSplitting, HostPortPath) {
  // Each row pairs one URL with the host, port and path expected of it: the scheme matches in any
  // case, the host comes back lower-cased while the path keeps its case, no port gives 80, and an
  // empty or out-of-range port gives 0.
  struct Case {
    const char* url;
    const char* host;
    int port;
    const char* path;
  } cases[] = {
      {"Http://Srv/p?q=1", "srv", 80, "/p?q=1"},
      {"HTTP://srv:8080/p", "srv", 8080, "/p"},
      {"Http://srv", "srv", 80, "/"},
      {"Http://srv:/p", "srv", 0, "/p"},
      {"Http://srv:81x/p", "srv", 81, "/p"},
      {"srv:81/a", "srv", 81, "/a"},
      {"srv", "srv", 80, "/"},
      {"Http://Srv?x=1", "srv?x=1", 80, "/"},
      {"http://127.0.0.1:8086/a/b?c=/d", "127.0.0.1", 8086, "/a/b?c=/d"},
      {"Http://srv: 81/p", "srv", 81, "/p"},
      {"Http://srv:99999999999/p", "srv", 0, "/p"},            // no port fits an int
      {"Http://srv:2147483647.9/p", "srv", 2147483647, "/p"},  // the ends of the int range
      {"Http://srv:2147483648/p", "srv", 0, "/p"},
      {"Http://srv:-2147483648.5/p", "srv", -2147483647 - 1, "/p"},
      {"Http://srv:-2147483649/p", "srv", 0, "/p"},
      {"Http://MiXeD.Host/Path/", "mixed.host", 80, "/Path/"},
      // Full-width signs, digits and the ideographic space read as their ASCII forms.
      {"Http://srv:\xA3\xAD\xA3\xB7/p", "srv", -7, "/p"},
      {"Http://srv:\xA1\xA1\xA3\xAD\xA3\xB8\xA3\xB0/p", "srv", -80, "/p"},
      {":\xA3\xAD\xA3\xB7\xA3\xA3\xA3\xA3\xA3", "", -7, "/"},
      {"", "", 80, "/"},
  };
  // The three splitters are checked separately on the same URL, so a wrong host does not hide a
  // wrong port or path; the URL is streamed to name the failing row.
  for (const auto& c : cases) {
    EXPECT_EQ(UrlHost(c.url), c.host) << c.url;
    EXPECT_EQ(UrlPort(c.url), c.port) << c.url;
    EXPECT_EQ(UrlPath(c.url), c.path) << c.url;
  }
}

// Percent escapes and a raw space in the query must come back from UrlPath untouched, neither
// decoded nor re-encoded.
TEST(UrlSplitting, ProfileRequestKeepsEncodedQuery) {
  const Text url =
      "Http://127.0.0.1:8086/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80"
      "&playerName=a b%2F";
  EXPECT_EQ(UrlHost(url), "127.0.0.1");
  EXPECT_EQ(UrlPort(url), 8086);
  EXPECT_EQ(UrlPath(url),
            "/playerDetail.php?serverName=%E7%94%B5%E4%BF%A1%E4%B8%80&playerName=a b%2F");
}

}  // namespace
}  // namespace pelmora

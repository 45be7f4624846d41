// Page decoding and URL encoding on inputs of a real page's size, beside a bare iconv conversion
// of the same bytes into a buffer made beforehand, which the decoding is measured against.
// Arguments: the page's size in MiB, and its kind (0 a profile page, 1 the service's filler).
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <string>

#include "encoding/codepage.h"
#include "encoding/page_decode.h"
#include "encoding/url_encode.h"
#include "pages.h"

namespace pelmora {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

// The two page kinds: 0 the profile page, 1 the service's filler.
std::string Page(const benchmark::State& state) {
  const auto size = static_cast<std::size_t>(state.range(0)) * kMiB;
  return state.range(1) == 0 ? bench::ProfilePage(size) : bench::FillerPage(size);
}

void BM_PercentDecode(benchmark::State& state) {
  const std::string page = Page(state);
  for (auto _ : state) {
    Text decoded = PercentDecode(page);
    benchmark::DoNotOptimize(decoded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_PercentDecode)->ArgsProduct({{1, 8}, {0, 1}})->Unit(benchmark::kMillisecond);

// One iconv pass from UTF-8 to GBK into a buffer made beforehand: no escapes, no replacement.
void BM_IconvUtf8ToGbk(benchmark::State& state) {
  const std::string page = Page(state);
  std::string out(page.size(), '\0');
  for (auto _ : state) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    char* in = const_cast<char*>(page.data());
    std::size_t inLeft = page.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
      state.SkipWithError("iconv stopped on the page");
    }
    iconv_close(cd);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
}
BENCHMARK(BM_IconvUtf8ToGbk)->ArgsProduct({{1, 8}, {0, 1}})->Unit(benchmark::kMillisecond);

// Mixed GBK text: names, punctuation, spaces and Chinese.
void BM_UrlEncode(benchmark::State& state) {
  const Text block = GbkLiteral("电信一 网通六 Player_01 小明-战斗力 (1532+87) & 最强王者; ");
  Text text;
  while (text.size() < kMiB) text += block;
  for (auto _ : state) {
    Text encoded = UrlEncode(text);
    benchmark::DoNotOptimize(encoded.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_UrlEncode)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pelmora

// The platform side of FetchUrl through WinINet: one direct GET with a fixed header block, the
// body read straight into the fetch's buffer.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "net/fetch.h"
#include "net/fetch_detail.h"
#include "net/url.h"
#include "text/owned.h"

namespace pelmora {
namespace {

using InternetHandle = Owned<HINTERNET, InternetCloseHandle>;

DWORD TimeoutMilliseconds(std::chrono::milliseconds timeout) {
  const auto count = std::max<std::chrono::milliseconds::rep>(timeout.count(), 0);
  return static_cast<DWORD>(std::min<std::chrono::milliseconds::rep>(count, MAXDWORD));
}

std::string HeaderBlock(std::string_view url) {
  std::string block;
  block.reserve(sizeof kFetchAccept + url.size() + sizeof kFetchAcceptLanguage + 16);
  block.append(kFetchAccept).append("\r\n");
  block.append("Referer: ").append(url).append("\r\n");
  block.append(kFetchAcceptLanguage).append("\r\n");
  return block;
}

class WinInetReader final : public BodyReader {
 public:
  WinInetReader(InternetHandle root, InternetHandle connection, InternetHandle request,
                Bytes& buffer)
      : root_(std::move(root)),
        connection_(std::move(connection)),
        request_(std::move(request)),
        buffer_(buffer) {}

  // A read that fails part-way delivers 0 and so ends the body with what came before it. The
  // deadline is checked by the loop between reads, so a read that waits can overrun it by up to
  // the receive time-out.
  std::size_t Read(std::size_t at, std::size_t most, FetchClock::time_point) override {
    const DWORD wanted = static_cast<DWORD>(std::min(most, kFetchReadSize));
    buffer_.resize(at + wanted);
    DWORD count = 0;
    InternetReadFile(request_.get(), buffer_.data() + at, wanted, &count);
    count = std::min(count, wanted);
    buffer_.resize(at + count);
    return count;
  }

 private:
  // Declared root first so that they close children first: request, connection, root.
  InternetHandle root_;
  InternetHandle connection_;
  InternetHandle request_;
  Bytes& buffer_;
};

}  // namespace

std::unique_ptr<BodyReader> OpenRequest(std::string_view url, const FetchLimits& limits,
                                        Bytes& buffer) {
  const std::string urlText(url);
  InternetHandle root(InternetOpenA(kFetchUserAgent, INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
  if (!root) return nullptr;

  const Text host = UrlHost(urlText);
  const int port = UrlPort(urlText);
  InternetHandle connection(InternetConnectA(root.get(), host.c_str(),
                                             static_cast<INTERNET_PORT>(port), "", "",
                                             INTERNET_SERVICE_HTTP, 0, 0));
  if (!connection) return nullptr;

  const Text path = UrlPath(urlText);
  InternetHandle request(HttpOpenRequestA(connection.get(), "GET", path.c_str(), "HTTP/1.1",
                                          nullptr, nullptr, INTERNET_FLAG_RELOAD, 0));
  if (!request) return nullptr;

  DWORD timeout = TimeoutMilliseconds(limits.timeout);
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_CONTROL_SEND_TIMEOUT}) {
    InternetSetOptionA(request.get(), option, &timeout, sizeof timeout);
  }

  const std::string headers = HeaderBlock(url);
  // The optional data is an empty string, not null; with a length of 0 it is never touched. An
  // unsent request still gets its first read, which delivers nothing.
  HttpSendRequestA(request.get(), headers.c_str(), static_cast<DWORD>(headers.size()),
                   const_cast<char*>(""), 0);
  return std::make_unique<WinInetReader>(std::move(root), std::move(connection), std::move(request),
                                         buffer);
}

}  // namespace pelmora

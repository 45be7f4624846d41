// The platform side of FetchUrl through WinINet: one direct GET with a fixed header block, the
// body read straight into the fetch's buffer.
//
// The send (connecting, the headers and every redirect, which WinINet follows inside it) cannot
// be given a deadline: its time-outs count per step, so an answer that trickles its headers or
// redirects without end keeps it waiting. So the send runs on a thread of its own while the
// calling thread waits for it until the fetch's deadline. When the deadline passes first, the
// calling thread closes the request handle, which on Windows makes the blocked send return at
// once, and goes on without it: the fetch ends with no answer. Wine's WinINet does not cancel a
// blocked call when its handle is closed, so closing the handle from a watchdog while the
// calling thread itself sends would not bound the send there; with the send on its own thread,
// the thread merely waits on until the send ends by itself, then ends, holding nothing the fetch
// still uses. (Asynchronous WinINet would bound the send too, but it changes the handles' flags
// and contexts and makes every read asynchronous as well.) The body is read on the calling
// thread, as before, so the window's pump runs between the reads.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>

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

// One send, shared by the thread that makes it and the fetch that waits for it; whichever is
// left last frees it.
struct SendCall {
  HINTERNET request = nullptr;
  std::string headers;
  std::mutex mutex;
  std::condition_variable ended;
  bool givenUp = false;  // the deadline passed: a send not yet begun must not touch the handle
  bool done = false;
  bool sent = false;  // the request went out and an answer's headers came back
};

bool Send(const SendCall& call) {
  // The optional data is an empty string, not null; with a length of 0 it is never touched.
  return HttpSendRequestA(call.request, call.headers.c_str(),
                          static_cast<DWORD>(call.headers.size()), const_cast<char*>(""),
                          0) != FALSE;
}

enum class SendResult { kSent, kFailed, kOverran };

// Sends the request, waiting until the deadline at most.
SendResult SendBefore(HINTERNET request, std::string headers, FetchClock::time_point deadline) {
  if (FetchClock::now() >= deadline) return SendResult::kOverran;
  auto call = std::make_shared<SendCall>();
  call->request = request;
  call->headers = std::move(headers);
  try {
    std::thread([call] {
      {
        const std::lock_guard<std::mutex> lock(call->mutex);
        if (call->givenUp) return;
      }
      const bool sent = Send(*call);
      const std::lock_guard<std::mutex> lock(call->mutex);
      call->sent = sent;
      call->done = true;
      call->ended.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: a plain blocking send, bounded by its time-outs only.
    return Send(*call) ? SendResult::kSent : SendResult::kFailed;
  }
  std::unique_lock<std::mutex> lock(call->mutex);
  if (!call->ended.wait_until(lock, deadline, [&] { return call->done; })) {
    call->givenUp = true;
    return SendResult::kOverran;
  }
  return call->sent ? SendResult::kSent : SendResult::kFailed;
}

class WinInetReader final : public BodyReader {
 public:
  WinInetReader(InternetHandle root, InternetHandle connection, InternetHandle request, bool sent,
                Bytes& buffer)
      : root_(std::move(root)),
        connection_(std::move(connection)),
        request_(std::move(request)),
        buffer_(buffer),
        failed_(!sent) {}

  // A read that fails part-way delivers 0 and so ends the body with what came before it. The
  // deadline is checked by the loop between reads. A read asks only for the bytes that have
  // arrived: WinINet fills the whole buffer before it returns, so a body that trickles in would
  // hold a read of 512 bytes for as long as the server pleases. Waiting for the first bytes is
  // bounded by the receive time-out, so a read overruns the deadline by that much at most.
  //
  // None available is the end of the body, but WinINet wants to be read until a read succeeds
  // with 0 bytes: only that read finishes the answer's copy in its cache, which this request
  // writes. So that read is made, for one byte, and the body ends on its count; a failure there
  // still cuts the body.
  std::size_t Read(std::size_t at, std::size_t most, FetchClock::time_point) override {
    if (!request_) return 0;
    DWORD available = 0;
    if (!InternetQueryDataAvailable(request_.get(), &available, 0, 0)) {
      failed_ = true;
      return 0;
    }
    const DWORD wanted = static_cast<DWORD>(
        std::min<std::size_t>({most, kFetchReadSize, std::max<DWORD>(available, 1)}));
    buffer_.resize(at + wanted);
    DWORD count = 0;
    if (!InternetReadFile(request_.get(), buffer_.data() + at, wanted, &count)) failed_ = true;
    count = std::min(count, wanted);
    buffer_.resize(at + count);
    received_ += count;
    return count;
  }

  // A send that failed left no body to speak of; a read that failed (the connection was reset,
  // or the receive time-out passed) cut the body; so did a close before the announced length.
  // WinINet says nothing when an answer without a length closes, which ends its body by definition.
  bool Complete() const override {
    if (!request_ || failed_) return false;
    DWORD length = 0;
    DWORD size = sizeof length;
    if (!HttpQueryInfoA(request_.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length,
                        &size, nullptr)) {
      return true;
    }
    return received_ >= length;
  }

 private:
  // Declared root first so that they close children first: request, connection, root.
  InternetHandle root_;
  InternetHandle connection_;
  InternetHandle request_;  // empty once a send that overran the deadline was given up
  Bytes& buffer_;
  std::size_t received_ = 0;  // body bytes delivered, all told
  bool failed_ = false;
};

}  // namespace

void AllowParallelFetches(int count) {
  // Set for the whole process: these two options take no handle.
  for (const DWORD option :
       {INTERNET_OPTION_MAX_CONNS_PER_SERVER, INTERNET_OPTION_MAX_CONNS_PER_1_0_SERVER}) {
    DWORD limit = 0;
    DWORD size = sizeof limit;
    if (!InternetQueryOptionA(nullptr, option, &limit, &size)) limit = 0;
    if (count > 0 && limit < static_cast<DWORD>(count)) {
      DWORD wanted = static_cast<DWORD>(count);
      InternetSetOptionA(nullptr, option, &wanted, sizeof wanted);
    }
  }
}

std::unique_ptr<BodyReader> OpenRequest(std::string_view url, const FetchLimits& limits,
                                        FetchClock::time_point deadline, Bytes& buffer) {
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

  // An unsent request still gets its first read, which delivers nothing.
  const SendResult sent = SendBefore(request.get(), HeaderBlock(url), deadline);
  if (sent == SendResult::kOverran) {
    // Closing the handle cancels the send still under way; no read follows.
    request.reset();
  }
  return std::make_unique<WinInetReader>(std::move(root), std::move(connection), std::move(request),
                                         sent == SendResult::kSent, buffer);
}

}  // namespace pelmora

// The platform side of FetchUrl through WinINet: one direct GET with a fixed header block, the
// body read straight into the fetch's buffer.
//
// The send (connecting, the headers and every redirect, which WinINet follows inside it) cannot
// be given a deadline: its time-outs count per step, so an answer that trickles its headers or
// redirects without end keeps it waiting. So the send runs on a thread of its own while the
// calling thread waits for it until the fetch's deadline; when the deadline passes first, the
// fetch ends with no answer and the send is left to finish by itself. (Asynchronous WinINet would
// bound the send, but it changes the handles' flags and contexts and makes every read
// asynchronous as well.) The body is read on the calling thread, so the window's pump runs
// between the reads.
//
// A handle may be closed only while no call uses it or will use it: closing it does not cancel
// a blocking call (that holds for asynchronous WinINet alone), and the value may be handed to the
// next handle opened, by another fetch on another thread. So the three handles of a request
// (root, connection, request) have one owner at a time, and whoever owns them last closes them,
// children first:
// - the fetch owns them while it opens the request and waits for the send;
// - a send that returns before the deadline leaves them with the fetch, which hands them to the
//   body's reader, and the reader closes them when the body has been read;
// - at the deadline the fetch looks, under the send record's lock, whether the send has begun.
//   The thread begins it under the same lock (a `started` flag), so the answer holds: if it has
//   not, it never will, and the fetch closes the handles at once; if it has, the fetch moves them
//   into the record and returns, and the thread closes them as soon as HttpSendRequestA returns.
// The record itself is shared by the fetch and the thread (a shared_ptr), so it lives until the
// later of the two lets go. Each send thread is counted (running_sends.h) until it has closed what
// it held, so that the program's end does not wait for it or kill it inside WinINet.
#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include "net/fetch.h"
#include "net/fetch_detail.h"
#include "net/fetch_wininet_steps.h"
#include "net/running_sends.h"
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

// The handles of one request. They close children first (request, connection, root), each close
// told to the step observer.
class RequestHandles {
 public:
  explicit RequestHandles(StepObserver observeStep) : observeStep_(std::move(observeStep)) {}
  RequestHandles(RequestHandles&&) = default;
  // The handles held are closed first, as the destructor closes them.
  RequestHandles& operator=(RequestHandles&& other) noexcept {
    if (this != &other) {
      Close();
      root = std::move(other.root);
      connection = std::move(other.connection);
      request = std::move(other.request);
      observeStep_ = std::move(other.observeStep_);
    }
    return *this;
  }
  ~RequestHandles() { Close(); }

  void Close() {
    CloseOne(request, FetchStep::kRequestClosed);
    CloseOne(connection, FetchStep::kConnectionClosed);
    CloseOne(root, FetchStep::kRootClosed);
  }

  InternetHandle root;
  InternetHandle connection;
  InternetHandle request;

 private:
  void CloseOne(InternetHandle& handle, FetchStep step) {
    if (!handle) return;
    handle.reset();
    if (observeStep_) observeStep_(step);
  }

  StepObserver observeStep_;
};

// One send, shared by the thread that makes it and the fetch that waits for it; whichever is
// left last frees it. Every field the lock guards is marked so.
struct SendCall {
  HINTERNET request = nullptr;  // the handle the send uses, kept open by its owner of the moment
  std::string headers;
  StepObserver observeStep;
  std::mutex mutex;
  std::condition_variable ended;
  bool started = false;  // guarded: the send has begun, so the handles stay open until it returns
  bool givenUp = false;  // guarded: the fetch returned without the send
  bool done = false;     // guarded: the send has returned
  bool sent = false;     // guarded: the request went out and an answer's headers came back
  std::optional<RequestHandles> leftHandles;  // guarded: handed over by a fetch that gave up
};

bool Send(const SendCall& call) {
  // The optional data is an empty string, not null; with a length of 0 it is never touched.
  return HttpSendRequestA(call.request, call.headers.c_str(),
                          static_cast<DWORD>(call.headers.size()), const_cast<char*>(""),
                          0) != FALSE;
}

void Tell(const SendCall& call, FetchStep step) {
  if (call.observeStep) call.observeStep(step);
}

// The send's thread: begins the send unless the fetch has given up already, and closes the
// handles the fetch left to it once the send has returned.
void RunSend(std::shared_ptr<SendCall> call) {
  Tell(*call, FetchStep::kSendThreadStarts);
  {
    const std::lock_guard<std::mutex> lock(call->mutex);
    if (call->givenUp) return;  // the fetch has closed the handles: no send
    call->started = true;
  }
  Tell(*call, FetchStep::kSendBegins);
  const bool sent = Send(*call);
  Tell(*call, FetchStep::kSendReturns);
  std::optional<RequestHandles> left;
  {
    const std::lock_guard<std::mutex> lock(call->mutex);
    call->sent = sent;
    call->done = true;
    if (call->leftHandles) left.emplace(std::move(*call->leftHandles));
    call->ended.notify_all();
  }
  // left closes the handles here, when a fetch that gave up left them.
}

enum class SendResult { kSent, kFailed, kOverran };

// Sends the request, waiting until the deadline at most. When it overruns, handles are left
// empty: closed at once when the send had not begun (it never will), otherwise handed to the
// send's thread, which closes them once the send has returned.
SendResult SendBefore(RequestHandles& handles, std::string headers, FetchClock::time_point deadline,
                      const StepObserver& observeStep) {
  if (FetchClock::now() >= deadline) {
    handles.Close();
    return SendResult::kOverran;
  }
  auto call = std::make_shared<SendCall>();
  call->request = handles.request.get();
  call->headers = std::move(headers);
  call->observeStep = observeStep;
  try {
    std::thread([call, running = SendThreadRegistration()]() mutable {
      RunSend(std::move(call));
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: a plain blocking send, bounded by its time-outs only.
    return Send(*call) ? SendResult::kSent : SendResult::kFailed;
  }
  std::unique_lock<std::mutex> lock(call->mutex);
  if (call->ended.wait_until(lock, deadline, [&] { return call->done; })) {
    return call->sent ? SendResult::kSent : SendResult::kFailed;
  }
  call->givenUp = true;
  if (call->started) {
    call->leftHandles.emplace(std::move(handles));
  } else {
    lock.unlock();
    handles.Close();
  }
  return SendResult::kOverran;
}

class WinInetReader final : public BodyReader {
 public:
  // handles: empty when the send overran the deadline and was given up.
  WinInetReader(RequestHandles handles, bool sent, Bytes& buffer)
      : handles_(std::move(handles)), buffer_(buffer), failed_(!sent) {}

  // A read that fails part-way delivers 0 and so ends the body with what came before it. The
  // deadline is checked by the loop between reads. A read asks only for the bytes that have
  // arrived: WinINet fills the whole buffer before it returns, so a body that trickles in would
  // hold a read of 512 bytes for as long as the server pleases. Waiting for the first bytes is
  // bounded by the receive time-out, which WinINet keeps only roughly: its documentation says the
  // time-out may come up to six seconds after the set value. So a read of a silent answer overruns
  // the deadline by the receive time-out and up to six seconds more (24 seconds with the
  // defaults), never without end.
  //
  // None available is the end of the body, but WinINet wants to be read until a read succeeds
  // with 0 bytes: only that read finishes the answer's copy in its cache, which this request
  // writes. So that read is made, for one byte, and the body ends on its count; a failure there
  // still cuts the body.
  std::size_t Read(std::size_t at, std::size_t most, FetchClock::time_point) override {
    if (!handles_.request) return 0;
    DWORD available = 0;
    if (!InternetQueryDataAvailable(handles_.request.get(), &available, 0, 0)) {
      failed_ = true;
      return 0;
    }
    const DWORD wanted = static_cast<DWORD>(
        std::min<std::size_t>({most, kFetchReadSize, std::max<DWORD>(available, 1)}));
    buffer_.resize(at + wanted);
    DWORD count = 0;
    if (!InternetReadFile(handles_.request.get(), buffer_.data() + at, wanted, &count))
      failed_ = true;
    count = std::min(count, wanted);
    buffer_.resize(at + count);
    received_ += count;
    return count;
  }

  // A send that failed left no body to speak of; a read that failed (the connection was reset,
  // or the receive time-out passed) cut the body; so did a close before the announced length.
  // WinINet says nothing when an answer without a length closes, which ends its body by definition.
  bool Complete() const override {
    if (!handles_.request || failed_) return false;
    DWORD length = 0;
    DWORD size = sizeof length;
    if (!HttpQueryInfoA(handles_.request.get(), HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER,
                        &length, &size, nullptr)) {
      return true;
    }
    return received_ >= length;
  }

 private:
  RequestHandles handles_;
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
                                        FetchClock::time_point deadline, Bytes& buffer,
                                        const StepObserver& observeStep) {
  const std::string urlText(url);
  RequestHandles handles(observeStep);
  handles.root.reset(InternetOpenA(kFetchUserAgent, INTERNET_OPEN_TYPE_DIRECT, "", "", 0));
  if (!handles.root) return nullptr;

  const Text host = UrlHost(urlText);
  const int port = UrlPort(urlText);
  handles.connection.reset(InternetConnectA(handles.root.get(), host.c_str(),
                                            static_cast<INTERNET_PORT>(port), "", "",
                                            INTERNET_SERVICE_HTTP, 0, 0));
  if (!handles.connection) return nullptr;

  const Text path = UrlPath(urlText);
  handles.request.reset(HttpOpenRequestA(handles.connection.get(), "GET", path.c_str(), "HTTP/1.1",
                                         nullptr, nullptr, INTERNET_FLAG_RELOAD, 0));
  if (!handles.request) return nullptr;

  DWORD timeout = TimeoutMilliseconds(limits.timeout);
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_CONTROL_RECEIVE_TIMEOUT,
                       INTERNET_OPTION_CONTROL_SEND_TIMEOUT}) {
    InternetSetOptionA(handles.request.get(), option, &timeout, sizeof timeout);
  }

  // An unsent request still gets its first read, which delivers nothing.
  const SendResult sent = SendBefore(handles, HeaderBlock(url), deadline, observeStep);
  return std::make_unique<WinInetReader>(std::move(handles), sent == SendResult::kSent, buffer);
}

std::unique_ptr<BodyReader> OpenRequest(std::string_view url, const FetchLimits& limits,
                                        FetchClock::time_point deadline, Bytes& buffer) {
  return OpenRequest(url, limits, deadline, buffer, {});
}

}  // namespace pelmora

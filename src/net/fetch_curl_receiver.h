// What the libcurl fetch's callbacks share with its reads, and the callbacks themselves: they
// watch each response's header lines to decide whether it is the page or a redirect to follow,
// and receive the page's body straight into the fetch's buffer.
#pragma once

#include <curl/curl.h>

#include <cstddef>
#include <string>

#include "net/fetch_detail.h"
#include "text/text.h"

namespace pelmora {

// What the callbacks of one fetch share with the reads.
struct Receiver {
  CURL* easy = nullptr;     // the transfer the header callback asks about its response
  Bytes* buffer = nullptr;  // the fetch's buffer; body bytes go on at its end
  std::size_t readEnd = 0;  // where the reads have got to in the buffer
  std::size_t room = 0;     // body bytes that may still be accepted
  bool paused = false;      // libcurl holds a block until the reads catch up
  std::string requestUrl;   // the URL the current request asked for
  std::string location;     // the current response's Location, trimmed
  std::string next;         // where the current response redirects to, when it is followed
  int redirects = 0;
  bool responded = false;  // a final response (not one that is followed) began
  FetchClock::time_point lastActivity;

  std::size_t Ahead() const { return buffer->size() - readEnd; }
};

// The header and body callbacks; `user` is the fetch's Receiver.
std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user);
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user);

}  // namespace pelmora

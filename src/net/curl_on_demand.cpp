// The libcurl functions the fetch calls, each passing the call on to libcurl loaded the first
// time one is called (or LoadCurl is). A program that links libcurl loads it and its many
// libraries (TLS, Kerberos, LDAP, SSH, IDN, ...) before main, and every symbol lookup at start
// then passes them: for the window program, about a third of what it did before its window was
// mapped beyond what the smallest GTK window does. Loaded here it costs nothing until the first
// lookup, or until the window has drawn its first frame and loads it while the user types.
// Where libcurl cannot be loaded, curl_global_init fails and a fetch gets no response.
//
// libcurl.so.4 is libcurl's only ABI since 2006; the headers the fetch is built against declare
// these functions, so each forwarder has the library's own signature.
#include "net/curl_on_demand.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>

namespace pelmora {
namespace {

struct CurlLibrary {
  bool loaded = false;
  decltype(&::curl_global_init) global_init = nullptr;
  decltype(&::curl_easy_init) easy_init = nullptr;
  decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
  decltype(&::curl_easy_setopt) easy_setopt = nullptr;
  decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
  decltype(&::curl_easy_pause) easy_pause = nullptr;
  decltype(&::curl_free) free = nullptr;
  decltype(&::curl_multi_init) multi_init = nullptr;
  decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
  decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
  decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
  decltype(&::curl_multi_perform) multi_perform = nullptr;
  decltype(&::curl_multi_poll) multi_poll = nullptr;
  decltype(&::curl_multi_info_read) multi_info_read = nullptr;
  decltype(&::curl_slist_append) slist_append = nullptr;
  decltype(&::curl_slist_free_all) slist_free_all = nullptr;
  decltype(&::curl_url) url = nullptr;
  decltype(&::curl_url_cleanup) url_cleanup = nullptr;
  decltype(&::curl_url_get) url_get = nullptr;
  decltype(&::curl_url_set) url_set = nullptr;
};

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

CurlLibrary Load() {
  CurlLibrary curl;
  // Kept for the life of the process, its symbols to itself: nothing else in the program sees
  // them or binds to them.
  void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return curl;
  curl.loaded =
      Find(library, "curl_global_init", curl.global_init) &&
      Find(library, "curl_easy_init", curl.easy_init) &&
      Find(library, "curl_easy_cleanup", curl.easy_cleanup) &&
      Find(library, "curl_easy_setopt", curl.easy_setopt) &&
      Find(library, "curl_easy_getinfo", curl.easy_getinfo) &&
      Find(library, "curl_easy_pause", curl.easy_pause) && Find(library, "curl_free", curl.free) &&
      Find(library, "curl_multi_init", curl.multi_init) &&
      Find(library, "curl_multi_cleanup", curl.multi_cleanup) &&
      Find(library, "curl_multi_add_handle", curl.multi_add_handle) &&
      Find(library, "curl_multi_remove_handle", curl.multi_remove_handle) &&
      Find(library, "curl_multi_perform", curl.multi_perform) &&
      Find(library, "curl_multi_poll", curl.multi_poll) &&
      Find(library, "curl_multi_info_read", curl.multi_info_read) &&
      Find(library, "curl_slist_append", curl.slist_append) &&
      Find(library, "curl_slist_free_all", curl.slist_free_all) &&
      Find(library, "curl_url", curl.url) && Find(library, "curl_url_cleanup", curl.url_cleanup) &&
      Find(library, "curl_url_get", curl.url_get) && Find(library, "curl_url_set", curl.url_set);
  return curl;
}

// The type of a function's first parameter.
template <typename Function>
struct FirstParameter;
template <typename Result, typename First, typename... Rest>
struct FirstParameter<Result (*)(First, Rest...)> {
  using Type = First;
};

// Loaded once, by whichever thread comes first (a function's static is made under a lock).
const CurlLibrary& Curl() {
  static const CurlLibrary curl = Load();
  return curl;
}

}  // namespace

bool LoadCurl() {
  return Curl().loaded;
}

}  // namespace pelmora

using pelmora::Curl;

// Only curl_global_init can be reached without the library: the fetch calls it first and stops
// where it fails, so the others are called only with the library loaded. Each name is in
// parentheses, which keeps curl.h's type-checking macros of the same names out.
extern "C" {

CURLcode(curl_global_init)(long flags) {
  return Curl().loaded ? Curl().global_init(flags) : CURLE_FAILED_INIT;
}

CURL*(curl_easy_init)() {
  return Curl().easy_init();
}

void(curl_easy_cleanup)(CURL* handle) {
  Curl().easy_cleanup(handle);
}

// libcurl reads the value by the option's type, which its number says; so does this.
CURLcode(curl_easy_setopt)(CURL* handle, CURLoption option, ...) {
  va_list values;
  va_start(values, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = Curl().easy_setopt(handle, option, va_arg(values, long));
  } else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB) {
    result = Curl().easy_setopt(handle, option, va_arg(values, curl_off_t));
  } else if (option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T) {
    result = Curl().easy_setopt(handle, option, va_arg(values, void (*)()));
  } else {
    result = Curl().easy_setopt(handle, option, va_arg(values, void*));
  }
  va_end(values);
  return result;
}

// Every piece of information is written through a pointer.
CURLcode(curl_easy_getinfo)(CURL* handle, CURLINFO info, ...) {
  va_list values;
  va_start(values, info);
  const CURLcode result = Curl().easy_getinfo(handle, info, va_arg(values, void*));
  va_end(values);
  return result;
}

CURLcode(curl_easy_pause)(CURL* handle, int bitmask) {
  return Curl().easy_pause(handle, bitmask);
}

void(curl_free)(void* pointer) {
  Curl().free(pointer);
}

CURLM*(curl_multi_init)() {
  return Curl().multi_init();
}

CURLMcode(curl_multi_cleanup)(CURLM* multi) {
  return Curl().multi_cleanup(multi);
}

CURLMcode(curl_multi_add_handle)(CURLM* multi, CURL* handle) {
  return Curl().multi_add_handle(multi, handle);
}

CURLMcode(curl_multi_remove_handle)(CURLM* multi, CURL* handle) {
  return Curl().multi_remove_handle(multi, handle);
}

CURLMcode(curl_multi_perform)(CURLM* multi, int* running) {
  return Curl().multi_perform(multi, running);
}

CURLMcode(curl_multi_poll)(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeout,
                           int* ready) {
  return Curl().multi_poll(multi, extra, count, timeout, ready);
}

CURLMsg*(curl_multi_info_read)(CURLM* multi, int* queued) {
  return Curl().multi_info_read(multi, queued);
}

curl_slist*(curl_slist_append)(curl_slist* list, const char* text) {
  return Curl().slist_append(list, text);
}

void(curl_slist_free_all)(curl_slist* list) {
  Curl().slist_free_all(list);
}

CURLU*(curl_url)() {
  return Curl().url();
}

void(curl_url_cleanup)(CURLU* url) {
  Curl().url_cleanup(url);
}

// The handle is const in later libcurl headers: the declaration's own type.
CURLUcode(curl_url_get)(pelmora::FirstParameter<decltype(&::curl_url_get)>::Type url,
                        CURLUPart part, char** text, unsigned int flags) {
  return Curl().url_get(url, part, text, flags);
}

CURLUcode(curl_url_set)(CURLU* url, CURLUPart part, const char* text, unsigned int flags) {
  return Curl().url_set(url, part, text, flags);
}

}  // extern "C"

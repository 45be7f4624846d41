// Owners for the handles of C libraries and of the system: a std::unique_ptr that frees its
// handle with the library's own function, so that each owner is one line, e.g.
//   using EasyHandle = Owned<CURL*, curl_easy_cleanup>;
// Move-only; empty (null) when default-constructed or moved from.
#pragma once

#include <memory>
#include <type_traits>

namespace pelmora {

// Frees a handle with Free, whatever Free returns.
template <auto Free>
struct FreeWith {
  template <typename T>
  void operator()(T* handle) const {
    Free(handle);
  }
};

template <typename Handle, auto Free>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, FreeWith<Free>>;

}  // namespace pelmora

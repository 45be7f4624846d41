/*
 * Searches bytes on POSIX systems: memmem finds the needle, and the hit pointer becomes an offset
 * from the start of data.
 */
#include <cstring>

#include "text/byte_search.h"

namespace pelmora {

std::size_t FindByteOffset(std::string_view data, std::string_view needle, std::size_t from) {
  // This check keeps data.size() - from from wrapping below zero.
  if (from >= data.size()) return std::string_view::npos;
  const void* hit = ::memmem(data.data() + from, data.size() - from, needle.data(), needle.size());
  return hit == nullptr ? std::string_view::npos
                        : static_cast<std::size_t>(static_cast<const char*>(hit) - data.data());
}

}  // namespace pelmora

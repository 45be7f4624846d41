/*
 * Finds the 0-based offset of needle in data at or after from with the standard
 * Boyer-Moore-Horspool searcher, or npos when none.
 */
#include <algorithm>
#include <functional>

#include "text/byte_search.h"

namespace pelmora {

// The Windows C runtime has no memmem.
std::size_t FindByteOffset(std::string_view data, std::string_view needle, std::size_t from) {
  if (from >= data.size()) return std::string_view::npos;
  // An empty needle is found at from itself.
  const auto hit = std::search(data.begin() + static_cast<std::ptrdiff_t>(from), data.end(),
                               std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return hit == data.end() ? std::string_view::npos : static_cast<std::size_t>(hit - data.begin());
}

}  // namespace pelmora

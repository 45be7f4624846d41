// A sparkline: a series of numbers as a line of block characters, lowest ▁ to highest █.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmora {

// One block a value, UTF-8; a series longer than `width` is drawn in `width` blocks, each the
// mean of the values that fall to it. Every value alike draws the middle block.
std::string Sparkline(const std::vector<std::int64_t>& values, std::size_t width);

}  // namespace pelmora

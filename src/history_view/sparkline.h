// A sparkline: a series of numbers as a line of block characters, lowest ▁ to highest █.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pelmora {

// Takes the values one at a time, knowing how many come; a series longer than the width is
// drawn one block a share of it. Each share keeps its lowest and highest value, and its block
// shows the one farther from the block before, so a series that swings stays a swing however
// many values fall to one block. The first block, with none before it, shows the one farther
// from the share after it (the high when both are as far), so a series that rises or falls
// within its first share is not drawn flat. A series of one value throughout draws the middle
// block.
class Sparkline {
 public:
  Sparkline(std::size_t count, std::size_t width);
  void Add(std::int64_t value);
  std::string Draw() const;  // UTF-8

 private:
  struct Cell {
    std::int64_t low = 0;
    std::int64_t high = 0;
    bool any = false;
  };
  std::size_t count_;
  std::size_t added_ = 0;
  std::vector<Cell> cells_;
};

}  // namespace pelmora

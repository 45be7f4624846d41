// The sparkline: eight levels from the lowest value to the highest, and long series squeezed.
#include "history_view/sparkline.h"

#include <gtest/gtest.h>

namespace pelmora {
namespace {

TEST(Sparkline, Levels) {
  const struct {
    std::vector<std::int64_t> values;
    std::size_t width;
    const char* line;
  } cases[] = {
      {{}, 10, ""},
      {{5}, 10, "▄"},
      {{7, 7, 7}, 10, "▄▄▄"},
      {{0, 1, 2, 3, 4, 5, 6, 7}, 10, "▁▂▃▄▅▆▇█"},
      {{1368, 1380, 1377}, 10, "▁█▇"},
      {{-5, 5}, 10, "▁█"},
      // Longer than the width: each block the low or the high of its share, whichever is
      // farther from the block before, so a swing stays a swing.
      {{0, 0, 10, 10, 0, 0}, 3, "▁█▁"},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, "▁█"},
      {{0, 10, 0, 10, 0, 10, 0, 10}, 2, "█▁"},
      {{5, 10, 0, 10, 0, 10, 0, 10, 0, 5}, 5, "█▁█▁▅"},
      // The first block, with none before it, shows the value farther from the next share, so a
      // rise or a fall inside the first share is not drawn flat; the high when both are as far.
      {{0, 10, 10, 10}, 2, "▁█"},
      {{10, 0, 0, 0}, 2, "█▁"},
      {{0, 10, 5, 5}, 2, "█▁"},
  };
  for (const auto& c : cases) {
    Sparkline sparkline(c.values.size(), c.width);
    for (const std::int64_t value : c.values) sparkline.Add(value);
    EXPECT_EQ(sparkline.Draw(), c.line) << testing::PrintToString(c.values);
  }
}

}  // namespace
}  // namespace pelmora

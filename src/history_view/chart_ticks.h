// The ticks of the power chart's axes: powers at 1, 2 or 5 times a power of ten; times on whole
// minutes, hours, days, months or years of local time (local midnight for days, summer time
// included).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pelmora {

struct PowerTick {
  long double value;  // exact for every 64-bit power
  std::string label;
};

struct PowerTicks {
  std::vector<PowerTick> ticks;
  // The labels are the values over 10 to this power (a multiple of 3), so that no label is
  // longer than about six digits: the axis says "×10^12".
  int exponent = 0;
};

// About five ticks covering lowest..highest, the first at or below it and the last at or above;
// at least two. A power beyond half the 64-bit range either way, which no row holds, counts as
// that end of it.
PowerTicks PowerTicksOf(std::int64_t lowest, std::int64_t highest);

struct TimeTick {
  std::int64_t time;  // UTC seconds
  std::string label;  // local time, as precise as the step needs
};

// The ticks inside [low, high] (UTC seconds), at most about seven, on the largest kind of whole
// step that gives enough of them.
std::vector<TimeTick> TimeTicks(std::int64_t low, std::int64_t high);

}  // namespace pelmora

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

// About five ticks covering lowest..highest, the first at or below it and the last at or above;
// at least two.
std::vector<PowerTick> PowerTicks(std::int64_t lowest, std::int64_t highest);

struct TimeTick {
  std::int64_t time;  // UTC seconds
  std::string label;  // local time, as precise as the step needs
};

// The ticks inside [low, high] (UTC seconds), at most about seven, on the largest kind of whole
// step that gives enough of them.
std::vector<TimeTick> TimeTicks(std::int64_t low, std::int64_t high);

}  // namespace pelmora

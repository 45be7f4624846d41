#include "history_view/chart_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "history/utc_time.h"
#include "history_view/chart_layout.h"
#include "history_view/history_clock.h"

namespace pelmora {
namespace {

// The powers the axis is computed for: those a row may hold, half the 64-bit range either way.
// Their span fits in 64 bits, and so do the ticks a step beyond either end, so the arithmetic
// needs no wider type (which MSVC lacks).
constexpr std::int64_t kLowestAxisPower = std::numeric_limits<std::int64_t>::min() / 2;
constexpr std::int64_t kHighestAxisPower = std::numeric_limits<std::int64_t>::max() / 2;

std::int64_t FloorTo(std::int64_t value, std::int64_t step) {
  const std::int64_t quotient = value / step;
  return (value % step != 0 && value < 0 ? quotient - 1 : quotient) * step;
}

enum class Unit { kMinute, kHour, kDay, kMonth, kYear };

struct Step {
  Unit unit;
  int count;
  std::int64_t seconds;  // about how long it is, to choose it
};

constexpr std::int64_t kDay = kSecondsPerDay;
constexpr std::array<Step, 24> kSteps = {{
    {Unit::kMinute, 1, 60},
    {Unit::kMinute, 5, 300},
    {Unit::kMinute, 15, 900},
    {Unit::kMinute, 30, 1800},
    {Unit::kHour, 1, 3600},
    {Unit::kHour, 3, 3 * 3600},
    {Unit::kHour, 6, 6 * 3600},
    {Unit::kHour, 12, 12 * 3600},
    {Unit::kDay, 1, kDay},
    {Unit::kDay, 2, 2 * kDay},
    {Unit::kDay, 7, 7 * kDay},
    {Unit::kDay, 14, 14 * kDay},
    {Unit::kMonth, 1, 30 * kDay},
    {Unit::kMonth, 2, 61 * kDay},
    {Unit::kMonth, 3, 91 * kDay},
    {Unit::kMonth, 6, 182 * kDay},
    {Unit::kYear, 1, 365 * kDay},
    {Unit::kYear, 2, 730 * kDay},
    {Unit::kYear, 5, 1826 * kDay},
    {Unit::kYear, 10, 3652 * kDay},
    {Unit::kYear, 20, 7305 * kDay},
    {Unit::kYear, 50, 18262 * kDay},
    {Unit::kYear, 100, 36524 * kDay},
    {Unit::kYear, 1000, 365242 * kDay},
}};

// The time `count` units after t, its fields put back in range.
LocalTime Advanced(LocalTime t, Unit unit, int count) {
  switch (unit) {
    case Unit::kMinute:
      t.minute += count;
      break;
    case Unit::kHour:
      t.hour += count;
      break;
    case Unit::kDay:
      t.day += count;
      break;
    case Unit::kMonth:
      t.month += count;
      break;
    case Unit::kYear:
      t.year += count;
      break;
  }
  t.hour += t.minute / 60;
  t.minute %= 60;
  t.day += t.hour / 24;
  t.hour %= 24;
  t.year += (t.month - 1) / 12;
  t.month = (t.month - 1) % 12 + 1;
  const CivilDate date =
      CivilFromDays(DaysFromCivil(t.year, static_cast<unsigned>(t.month), 1) + t.day - 1);
  t.year = static_cast<int>(date.year);
  t.month = static_cast<int>(date.month);
  t.day = static_cast<int>(date.day);
  return t;
}

// The local time of the first tick at or after `time`: the step's own unit whole, and its count
// a multiple of the step (days counted from the first midnight, every other unit by the clock).
LocalTime FirstTickAtOrAfter(std::int64_t time, const Step& step) {
  LocalTime t = ToLocalTime(time);
  t.second = 0;
  const auto roundUp = [](int value, int count) { return (value + count - 1) / count * count; };
  switch (step.unit) {
    case Unit::kMinute:
      t.minute = roundUp(t.minute, step.count);
      break;
    case Unit::kHour:
      t.minute = 0;
      t.hour = roundUp(t.hour, step.count);
      break;
    case Unit::kDay:
      t.minute = t.hour = 0;
      break;
    case Unit::kMonth:
      t.minute = t.hour = 0;
      t.day = 1;
      t.month = roundUp(t.month - 1, step.count) + 1;
      break;
    case Unit::kYear:
      t.minute = t.hour = 0;
      t.day = t.month = 1;
      t.year = roundUp(t.year, step.count);
      break;
  }
  return Advanced(t, Unit::kMinute, 0);
}

std::string Label(const LocalTime& t, Unit unit) {
  char text[32];
  switch (unit) {
    case Unit::kMinute:
    case Unit::kHour:
      std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", t.month, t.day, t.hour, t.minute);
      break;
    case Unit::kDay:
      std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
      break;
    case Unit::kMonth:
      std::snprintf(text, sizeof text, "%04d-%02d", t.year, t.month);
      break;
    case Unit::kYear:
      std::snprintf(text, sizeof text, "%04d", t.year);
      break;
  }
  return text;
}

}  // namespace

PowerTicks PowerTicksOf(std::int64_t lowest, std::int64_t highest) {
  constexpr int kMostDigits = 6;
  lowest = std::clamp(lowest, kLowestAxisPower, kHighestAxisPower);
  highest = std::clamp(highest, kLowestAxisPower, kHighestAxisPower);
  const std::int64_t span = std::max<std::int64_t>(1, highest - lowest);
  const long double rough = static_cast<long double>(span) / chart::kPowerTicks;
  std::int64_t magnitude = 1;
  int magnitudeDigits = 0;
  while (static_cast<long double>(magnitude) * 10 <= rough) {
    magnitude *= 10;
    ++magnitudeDigits;
  }
  std::int64_t step = magnitude;
  for (const int factor : {1, 2, 5, 10}) {
    step = factor * magnitude;
    if (static_cast<long double>(step) >= rough) break;
  }
  std::int64_t first = FloorTo(lowest, step);
  std::int64_t last = -FloorTo(-highest, step);
  if (first == last) {
    first -= step;
    last += step;
  }
  // Every tick is a whole multiple of the magnitude, so dividing by no more than it is exact.
  const std::int64_t widest = std::max(first < 0 ? -first : first, last < 0 ? -last : last);
  const int digits = static_cast<int>(std::to_string(widest).size());
  PowerTicks result;
  result.exponent = std::min(magnitudeDigits, std::max(0, digits - kMostDigits)) / 3 * 3;
  std::int64_t scale = 1;
  for (int k = 0; k < result.exponent; ++k) scale *= 10;
  for (std::int64_t tick = first; tick <= last; tick += step) {
    result.ticks.push_back({static_cast<long double>(tick), std::to_string(tick / scale)});
  }
  return result;
}

std::vector<TimeTick> TimeTicks(std::int64_t low, std::int64_t high) {
  const Step* step = &kSteps.back();
  for (const Step& candidate : kSteps) {
    if ((high - low) / candidate.seconds < chart::kMostTimeTicks) {
      step = &candidate;
      break;
    }
  }
  std::vector<TimeTick> ticks;
  LocalTime t = FirstTickAtOrAfter(low, *step);
  for (int guard = 0; guard < 4 * chart::kMostTimeTicks; ++guard) {
    const std::int64_t time = FromLocalTime(t);
    if (time > high) break;
    if (time >= low) ticks.push_back({time, Label(t, step->unit)});
    t = Advanced(t, step->unit, step->count);
  }
  return ticks;
}

}  // namespace pelmora

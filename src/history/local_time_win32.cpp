// Local time on Windows: the system's time zone with the rules of each year. The dynamic time
// zone gives the rules the zone had in the year of the time converted
// (GetTimeZoneInformationForYear); the conversions given no zone apply this year's rules to every
// year, which is wrong for a zone whose offset or summer time changed since. The Ex conversions
// would do the same in one call, but Wine (8) has them only as stubs that end the program.
#include <windows.h>

#include <optional>

#include "history/local_time.h"

namespace pelmora {
namespace {

// Seconds between 1601-01-01 (FILETIME's epoch) and 1970-01-01.
constexpr std::int64_t kFileTimeEpochSeconds = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

std::int64_t SecondsOf(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  const std::int64_t ticks =
      (static_cast<std::int64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return ticks / kTicksPerSecond - kFileTimeEpochSeconds;
}

// The system's time zone with its rules for `year`, asked each time so that a change of zone while
// the program runs is followed; nothing where it cannot be read.
std::optional<TIME_ZONE_INFORMATION> ZoneInYear(int year) {
  DYNAMIC_TIME_ZONE_INFORMATION zone{};
  TIME_ZONE_INFORMATION rules{};
  if (GetDynamicTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID ||
      !GetTimeZoneInformationForYear(static_cast<USHORT>(year), &zone, &rules)) {
    return std::nullopt;
  }
  return rules;
}

}  // namespace

std::int64_t FromLocalTime(const LocalTime& local) {
  SYSTEMTIME wanted{};
  wanted.wYear = static_cast<WORD>(local.year);
  wanted.wMonth = static_cast<WORD>(local.month);
  wanted.wDay = static_cast<WORD>(local.day);
  wanted.wHour = static_cast<WORD>(local.hour);
  wanted.wMinute = static_cast<WORD>(local.minute);
  wanted.wSecond = static_cast<WORD>(local.second);
  SYSTEMTIME utc{};
  const auto zone = ZoneInYear(local.year);
  if (!zone || !TzSpecificLocalTimeToSystemTime(&*zone, &wanted, &utc)) return 0;
  return SecondsOf(utc);
}

LocalTime ToLocalTime(std::int64_t utcSeconds) {
  const std::int64_t ticks = (utcSeconds + kFileTimeEpochSeconds) * kTicksPerSecond;
  FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (ticks < 0 || !FileTimeToSystemTime(&file, &utc)) return {};
  // The rules of the UTC year, then of the local year where the two differ (the hours about New
  // Year), so the local time is always by the rules of its own year.
  auto zone = ZoneInYear(utc.wYear);
  if (!zone || !SystemTimeToTzSpecificLocalTime(&*zone, &utc, &local)) return {};
  if (local.wYear != utc.wYear) {
    zone = ZoneInYear(local.wYear);
    if (!zone || !SystemTimeToTzSpecificLocalTime(&*zone, &utc, &local)) return {};
  }
  return {local.wYear,
          local.wMonth,
          local.wDay,
          local.wHour,
          local.wMinute,
          local.wSecond,
          SecondsOf(local) - utcSeconds};
}

}  // namespace pelmora

/*
 * Windows versions of FromLocalTime and ToLocalTime. They convert between seconds since 1970 UTC
 * and the system time zone's local time through FILETIME, which counts 100-ns ticks since 1601,
 * and SYSTEMTIME fields.
 */
#include <windows.h>

#include "history_view/history_clock.h"

namespace pelmora {
namespace {

// Seconds between 1601-01-01 (FILETIME's epoch) and 1970-01-01.
constexpr std::int64_t kFileTimeEpochSeconds = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

// Joins FILETIME's two 32-bit halves into one tick count, then drops the sub-second part and moves
// the epoch to 1970.
std::int64_t SecondsOf(const SYSTEMTIME& time) {
  FILETIME file{};
  SystemTimeToFileTime(&time, &file);
  const std::int64_t ticks =
      (static_cast<std::int64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
  return ticks / kTicksPerSecond - kFileTimeEpochSeconds;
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
  // If the system cannot convert, the result is 0.
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &wanted, &utc)) return 0;
  return SecondsOf(utc);
}

LocalTime ToLocalTime(std::int64_t utcSeconds) {
  // A time before 1601 gives negative ticks; that case, and any failed conversion, returns a
  // default LocalTime.
  const std::int64_t ticks = (utcSeconds + kFileTimeEpochSeconds) * kTicksPerSecond;
  FILETIME file{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  if (ticks < 0 || !FileTimeToSystemTime(&file, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return {};
  }
  // The offset reads the local fields as if they were UTC and subtracts the real UTC: local 09:00
  // for UTC 00:00 gives 32400.
  return {local.wYear,
          local.wMonth,
          local.wDay,
          local.wHour,
          local.wMinute,
          local.wSecond,
          SecondsOf(local) - utcSeconds};
}

}  // namespace pelmora

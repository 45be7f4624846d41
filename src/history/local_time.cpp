/*
 * Reads a spreadsheet's local date and time ("2026/1/5 20:00" or "2026-01-05 20:00:30") into a
 * LocalTime, checking both its form and that the date and time exist; the offset stays 0 and
 * missing seconds read as 0.
 */
#include "history/local_time.h"

#include "history/utc_time.h"

namespace pelmora {
namespace {

// Reads 1 to `most` digits at text[at] into `value`; false when there are none.
bool Digits(std::string_view text, std::size_t& at, std::size_t most, int& value) {
  const std::size_t start = at;
  value = 0;
  // Stops after `most` digits even when more follow, so callers that need an exact count check how
  // far `at` moved.
  while (at < text.size() && at - start < most && text[at] >= '0' && text[at] <= '9') {
    value = value * 10 + (text[at++] - '0');
  }
  return at > start;
}

bool Expect(std::string_view text, std::size_t& at, char c) {
  if (at >= text.size() || text[at] != c) return false;
  ++at;
  return true;
}

}  // namespace

std::optional<LocalTime> ParseSpreadsheetTime(std::string_view text) {
  LocalTime local;
  std::size_t at = 0;
  // The year must be exactly four digits, and some character must follow before text[at] is read
  // as the separator.
  if (!Digits(text, at, 4, local.year) || at != 4 || at >= text.size()) return std::nullopt;
  const char separator = text[at];
  if (separator != '/' && separator != '-') return std::nullopt;
  ++at;
  // Month, day and hour take one or two digits, and the second separator must match the first, so
  // "2026/1-5 20:00" fails.
  if (!Digits(text, at, 2, local.month) || !Expect(text, at, separator) ||
      !Digits(text, at, 2, local.day) || !Expect(text, at, ' ') ||
      !Digits(text, at, 2, local.hour) || !Expect(text, at, ':')) {
    return std::nullopt;
  }
  const std::size_t minuteAt = at;
  if (!Digits(text, at, 2, local.minute) || at - minuteAt != 2) return std::nullopt;
  if (at < text.size()) {
    // Counted from past the colon that Expect consumes, so only the seconds' digits must number
    // two.
    const std::size_t secondAt = at + 1;
    if (!Expect(text, at, ':') || !Digits(text, at, 2, local.second) || at - secondAt != 2) {
      return std::nullopt;
    }
  }
  // Leftover text, February 30 or hour 24 are refused.
  if (at != text.size() || local.month < 1 || local.month > 12 || local.day < 1 ||
      local.day > DaysInMonth(local.year, local.month) || local.hour > 23 || local.minute > 59 ||
      local.second > 59) {
    return std::nullopt;
  }
  return local;
}

}  // namespace pelmora

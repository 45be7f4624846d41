/*
 * Pulls a field out of a page as the text between a left and a right marker, and reads numbers and
 * the power sum for the lookup.
 */
#include "lookup/page_fields.h"

#include "encoding/codepage.h"

namespace pelmora {
namespace {

// A marker may spell a double quote as the token "#引号".
Text ResolveQuoteToken(std::string_view marker) {
  static const Text kToken = GbkLiteral("#引号");
  if (FindText(marker, kToken, 1, false) == -1) return Text(marker);
  return ReplaceSubtext(marker, kToken, "\"", 1, true);
}

}  // namespace

FoundField FindField(std::string_view page, std::string_view left, std::string_view right) {
  FoundField found;
  const int p = FindText(page, left, 1, true);
  if (p == -1) return found;
  found.left = true;
  // FindText's position is 1-based: on "ab<x>7</x>" with left "<x>" it gives 3, so the tail starts
  // at index 5, and the right marker at 2 leaves "7".
  const std::string_view tail = page.substr(static_cast<std::size_t>(p - 1) + left.size());
  const int q = FindText(tail, right, 1, true);
  if (q == -1) return found;
  found.whole = true;
  found.text = tail.substr(0, static_cast<std::size_t>(q - 1));
  return found;
}

Text TextBetween(std::string_view text, std::string_view left, std::string_view right) {
  return Text(FindField(text, ResolveQuoteToken(left), ResolveQuoteToken(right)).text);
}

int ReadPageNumber(std::string_view page, std::string_view left, std::string_view right) {
  return TextToInt(TextBetween(page, left, right));
}

Text PowerText(int baseScore, int winRateBonus, int winsBonus) {
  // The sum is taken in double, so three large ints cannot overflow int.
  const double sum = (static_cast<double>(baseScore) + winRateBonus) + winsBonus;
  return NumberToText(sum);
}

}  // namespace pelmora

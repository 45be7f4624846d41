// Cutting numbers out of a decoded profile page between fixed markers.
#pragma once

#include <string_view>

#include "text/text.h"

namespace pelmora {

// What one search for a field's markers found: whether the left marker occurs, whether the right
// marker follows it, and the text between them.
struct FoundField {
  bool left = false;      // the left marker occurs
  bool whole = false;     // and the right marker after it: the field is on the page
  std::string_view text;  // between the two markers, in the page; empty unless whole
};

// The search behind TextBetween, with markers taken as they are: the first occurrence of left,
// then the first occurrence of right after it. ASCII letters match in any case.
FoundField FindField(std::string_view page, std::string_view left, std::string_view right);

// The text between the first occurrence of left and the next occurrence of right after it;
// empty when either is missing. ASCII letters match in any case; the token "#引号" in a marker
// stands for a double quote.
Text TextBetween(std::string_view text, std::string_view left, std::string_view right);
int ReadPageNumber(std::string_view page, std::string_view left, std::string_view right);
// The sum of the three score parts as decimal text.
Text PowerText(int baseScore, int winRateBonus, int winsBonus);

}  // namespace pelmora

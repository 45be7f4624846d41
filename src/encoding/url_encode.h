// Percent-encoding of a query value: ASCII letters, digits, space and control bytes pass through,
// punctuation, TAB, LF and CR become %XX, and every two-byte character becomes its UTF-8 bytes,
// each escaped.
#pragma once

#include "text/text.h"

namespace pelmora {

Text UrlEncode(std::string_view t);

}  // namespace pelmora

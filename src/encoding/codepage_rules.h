// How far a converter steps over bytes it cannot convert, shared by both code page layers so that
// they replace the same stretches of bad input.
#pragma once

#include <cstddef>

// The UTF-8 rules, Utf8SequenceLength and IsUtf8, are Unicode's own.
#include "encoding/unicode.h"

namespace pelmora {

// The number of bytes a GBK converter takes for the unconvertible byte at p (p < end): a lead
// byte 0x81..0xFE takes the byte after it along unless there is none or it is zero, as kernel32
// does with an unmapped pair; anything else is one byte.
std::size_t GbkRejectedLength(const unsigned char* p, const unsigned char* end);

}  // namespace pelmora

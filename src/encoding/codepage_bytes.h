// Text to and from zero-terminated byte buffers in UTF-8 and UTF-16LE, through the code page
// layer: the conversions of the described operation set, each beside its inverse.
#pragma once

#include "text/text.h"

namespace pelmora {

Bytes AnsiToUtf8(std::string_view t);  // UTF-8 followed by one zero byte
Text Utf8ToAnsi(const Bytes& utf8);    // up to the first zero byte

Bytes AnsiToUtf16(std::string_view t);  // UTF-16LE followed by one zero unit
Text Utf16ToAnsi(const Bytes& utf16);   // UTF-16LE up to its first zero unit

}  // namespace pelmora

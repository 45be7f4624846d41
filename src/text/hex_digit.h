// The hexadecimal digits every escape of a byte writes (%41 in a URL, \x41 in a message, \u0041
// in JSON).
#pragma once

namespace pelmora {

enum class DigitCase { kUpper, kLower };

// The digit of the low four bits of value: 0-9, then A-F or a-f.
constexpr char HexDigit(unsigned value, DigitCase letters = DigitCase::kUpper) {
  return (letters == DigitCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef")[value & 0xF];
}

}  // namespace pelmora

// UTF-8 to GBK for long texts such as a fetched page: ASCII is copied as it is, and each other
// character is converted through the code page layer once, the first time it comes along; its GBK
// form is then remembered for the rest of the text. The result is what Utf8ToGbk gives for the
// whole text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/owned.h"

namespace pelmora {

class GbkConverter {
 public:
  GbkConverter();
  ~GbkConverter();
  GbkConverter(const GbkConverter&) = delete;
  GbkConverter& operator=(const GbkConverter&) = delete;

  // Converts the UTF-8 bytes in (which must not end inside a character that the bytes after them
  // would finish) into out and returns the number of bytes written, never more than in.size().
  // out may be in.data() itself or lie before it: every byte is read before a byte at its
  // position is written.
  std::size_t Convert(std::string_view in, char* out);

 private:
  std::size_t ConvertThroughLayer(std::string_view in, std::size_t at, char* out,
                                  std::size_t& consumed);

  // A form is the GBK a character or a bad byte became: 0 not known yet, 1..0xFF one byte,
  // otherwise lead byte * 256 + trail byte. forms_ holds those of the characters below U+10000
  // by code point, lone_ those of a byte of 0x80 or more that is a bad sequence on its own.
  Owned<std::uint16_t*, std::free> forms_;
  std::array<std::uint16_t, 256> lone_{};
};

}  // namespace pelmora

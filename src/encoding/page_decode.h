// Decoding of a fetched page: "%" escapes first, then UTF-8 into GBK.
#pragma once

#include <cstddef>
#include <span>

#include "encoding/gbk_converter.h"
#include "text/text.h"

namespace pelmora {

// Every "%" takes the two bytes after it as its escape, valid or not; a decoded zero is dropped.
// "+" stays "+". The bytes then go from UTF-8 to GBK. The page ends at its first zero byte.
Text PercentDecode(std::string_view page);

// PercentDecode for a page that arrives in pieces, decoded in the buffer the pieces arrive in:
// the decoded text never takes more room than the bytes it comes from, so it is written over
// them, and a page of megabytes is never held twice.
class PageDecoder {
 public:
  // buffer holds the text decoded so far (its first DecodedSize() bytes), then page bytes not
  // decoded yet. Decodes those in place, all of them when last is set, otherwise as far as they
  // can be decoded without the bytes that will follow, and returns the buffer's new length: the
  // decoded text, then the few page bytes held back for the next call (a cut-off escape or
  // character). The page ends at its first zero byte; that byte and every byte after it, in this
  // call or a later one, is dropped.
  std::size_t Decode(std::span<char> buffer, bool last);

  std::size_t DecodedSize() const { return decoded_; }

 private:
  GbkConverter converter_;
  std::size_t decoded_ = 0;
  bool ended_ = false;
};

}  // namespace pelmora

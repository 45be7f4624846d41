#include "encoding/gbk_converter.h"

#include <cstdlib>
#include <cstring>

#include "encoding/codepage.h"
#include "encoding/unicode.h"

namespace pelmora {
namespace {

constexpr std::size_t kForms = 0x10000;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;

// A stretch of valid characters goes to the layer in pieces of this many bytes (and the rest of the
// character where one straddles the mark). glibc's iconv goes back over the bytes before each
// character GBK lacks, so one long stretch full of them costs the square of its length: a stretch
// of 260 KB of Hangul takes seconds whole and milliseconds in such pieces.
constexpr std::size_t kLayerPiece = 256;

inline unsigned Byte(std::string_view s, std::size_t i) {
  return static_cast<unsigned char>(s[i]);
}

inline bool IsContinuation(unsigned c) {
  return (c & 0xC0) == 0x80;
}

// The code point of the valid two- or three-byte sequence at i (a byte of 0x80 or more), with its
// length; 0 for anything else: a bad or cut-off sequence, or a four-byte one.
inline unsigned ShortSequence(std::string_view s, std::size_t i, std::size_t& length) {
  const unsigned lead = Byte(s, i);
  if (lead >= 0xE0 && lead <= 0xEF && i + 2 < s.size()) {
    const unsigned second = Byte(s, i + 1), third = Byte(s, i + 2);
    if (!IsContinuation(second) || !IsContinuation(third)) return 0;
    const unsigned cp = (lead & 0x0F) << 12 | (second & 0x3F) << 6 | (third & 0x3F);
    if (cp < 0x800 || IsSurrogate(cp)) return 0;
    length = 3;
    return cp;
  }
  if (lead >= 0xC2 && lead <= 0xDF && i + 1 < s.size()) {
    const unsigned second = Byte(s, i + 1);
    if (!IsContinuation(second)) return 0;
    length = 2;
    return (lead & 0x1F) << 6 | (second & 0x3F);
  }
  return 0;
}

inline std::size_t Put(unsigned form, char* out) {
  if (form > 0xFF) {
    out[0] = static_cast<char>(form >> 8);
    out[1] = static_cast<char>(form & 0xFF);
    return 2;
  }
  out[0] = static_cast<char>(form);
  return 1;
}

// The length of the GBK character at i of gbk: two bytes for a lead byte 0x81..0xFE with a byte
// after it, one otherwise. GBK's lead bytes never stand alone, so this reads the layer's output
// back character by character.
std::size_t GbkCharLength(std::string_view gbk, std::size_t i) {
  const unsigned c = Byte(gbk, i);
  return c >= 0x81 && c <= 0xFE && i + 1 < gbk.size() ? 2 : 1;
}

unsigned Form(std::string_view gbk, std::size_t i, std::size_t length) {
  return length == 2 ? Byte(gbk, i) << 8 | Byte(gbk, i + 1) : Byte(gbk, i);
}

}  // namespace

// calloc: a fresh table costs no memory page until a character of that page's range comes along.
GbkConverter::GbkConverter()
    : forms_(static_cast<std::uint16_t*>(std::calloc(kForms, sizeof(std::uint16_t)))) {}

GbkConverter::~GbkConverter() = default;

std::size_t GbkConverter::Convert(std::string_view in, char* out) {
  std::uint16_t* const forms = forms_.get();
  const std::size_t size = in.size();
  std::size_t i = 0, o = 0;
  while (i < size) {
    // ASCII, eight bytes at a time while no byte has its high bit set.
    for (std::uint64_t word; i + 8 <= size; i += 8, o += 8) {
      std::memcpy(&word, in.data() + i, 8);
      if (word & kHighBits) break;
      std::memcpy(out + o, &word, 8);
    }
    while (i < size && Byte(in, i) < 0x80) out[o++] = in[i++];

    // Characters and bad bytes whose form is known, until ASCII or one whose form is not.
    while (i < size && Byte(in, i) >= 0x80) {
      std::size_t length = 0;
      const unsigned cp = ShortSequence(in, i, length);
      unsigned form = 0;
      if (cp != 0) {
        form = forms != nullptr ? forms[cp] : 0;
      } else {
        const auto* p = reinterpret_cast<const unsigned char*>(in.data() + i);
        bool valid = false;
        length = Utf8SequenceLength(p, p + (size - i), valid);
        if (length == 1 && !valid) form = lone_[*p];
      }
      if (form != 0) {
        o += Put(form, out + o);
        i += length;
      } else {
        std::size_t consumed = 0;
        o += ConvertThroughLayer(in, i, out + o, consumed);
        i += consumed;
      }
    }
  }
  return o;
}

// Converts what starts at in[at] with the layer and learns the forms it shows: a stretch of valid
// characters below U+10000 (which stops at anything else, or after kLayerPiece bytes), or one
// other sequence (a bad one, or a character beyond U+FFFF) on its own. Each such piece converts
// alone as it would in the whole text: a valid sequence stands for itself whatever follows, and a
// bad one ends, by the layer's own rule, where its bytes stop fitting.
std::size_t GbkConverter::ConvertThroughLayer(std::string_view in, std::size_t at, char* out,
                                              std::size_t& consumed) {
  std::size_t end = at;
  for (std::size_t length = 0; end < in.size() && end - at < kLayerPiece && Byte(in, end) >= 0x80 &&
                               ShortSequence(in, end, length) != 0;) {
    end += length;
  }
  bool lone = false;
  if (end == at) {
    const auto* p = reinterpret_cast<const unsigned char*>(in.data() + at);
    bool valid = false;
    end = at + Utf8SequenceLength(p, p + (in.size() - at), valid);
    lone = end == at + 1 && !valid;
  }
  const std::string_view piece = in.substr(at, end - at);
  const Text gbk = Utf8ToGbk(piece);

  if (lone && !gbk.empty() && GbkCharLength(gbk, 0) == gbk.size()) {
    lone_[Byte(piece, 0)] = static_cast<std::uint16_t>(Form(gbk, 0, gbk.size()));
  } else if (!lone && forms_ != nullptr) {
    // Learn only when the output reads back as one GBK character for each character in.
    std::size_t i = 0, o = 0;
    while (i < piece.size() && o < gbk.size()) {
      std::size_t length = 0;
      if (ShortSequence(piece, i, length) == 0) break;
      i += length;
      o += GbkCharLength(gbk, o);
    }
    if (i == piece.size() && o == gbk.size()) {
      for (i = 0, o = 0; i < piece.size();) {
        std::size_t length = 0;
        const unsigned cp = ShortSequence(piece, i, length);
        const std::size_t n = GbkCharLength(gbk, o);
        forms_.get()[cp] = static_cast<std::uint16_t>(Form(gbk, o, n));
        i += length;
        o += n;
      }
    }
  }
  // gbk is a copy, so the piece has been read whole before this write; and the output never
  // outgrows the UTF-8 it comes from, so it ends at or before the end of the piece.
  std::memmove(out, gbk.data(), gbk.size());
  consumed = piece.size();
  return gbk.size();
}

}  // namespace pelmora

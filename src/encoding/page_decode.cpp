#include "encoding/page_decode.h"

#include <algorithm>
#include <cstring>

#include "encoding/codepage.h"

namespace pelmora {
namespace {

// PercentDecode takes the page in pieces of this size, so that each is decoded while it is still
// in the cache.
constexpr std::size_t kPieceSize = 64 * 1024;

// The value of one escape digit: 0..15 for a hexadecimal digit of either case, -2 for any other
// byte, 0 when the page ends before it. These odd values are what a malformed escape decodes with.
int DigitValue(const char* data, std::size_t i, std::size_t end) {
  if (i >= end) return 0;
  const char c = data[i];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -2;
}

// Replaces the escapes of data[begin, end) by the bytes they stand for, in place, and returns
// where the unescaped bytes end. Unless last is set, an escape the bytes end inside is left as it
// is, from cut on (cut is end when there is none). The two positions after "%" belong to the
// escape whatever they hold, and a decoded byte is never looked at again: "%2541" gives "%41".
std::size_t Unescape(char* data, std::size_t begin, std::size_t end, bool last, std::size_t& cut) {
  cut = end;
  const void* first = std::memchr(data + begin, '%', end - begin);
  if (first == nullptr) return end;
  std::size_t r = static_cast<const char*>(first) - data;  // read position, at a "%"
  std::size_t w = r;                                       // write position
  while (r < end) {
    if (!last && end - r < 3) {
      cut = r;
      break;
    }
    const int value = 16 * DigitValue(data, r + 1, end) + DigitValue(data, r + 2, end);
    const auto decoded = static_cast<char>(value & 0xFF);
    if (decoded != '\0') data[w++] = decoded;
    r = std::min(r + 3, end);
    const void* next = std::memchr(data + r, '%', end - r);
    const std::size_t percent = next ? static_cast<const char*>(next) - data : end;
    std::memmove(data + w, data + r, percent - r);
    w += percent - r;
    r = percent;
  }
  return w;
}

// The number of bytes at the end of s that begin a UTF-8 sequence s does not finish. They wait
// for the bytes after them, so every sequence, valid or not, reaches the converter whole and the
// pieces convert exactly as the whole page would.
std::size_t UnfinishedTail(std::string_view s) {
  for (std::size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    const auto c = static_cast<unsigned char>(s[s.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back for its lead
    std::size_t length = 1;
    if (c >= 0xC2 && c <= 0xDF) length = 2;
    if (c >= 0xE0 && c <= 0xEF) length = 3;
    if (c >= 0xF0 && c <= 0xF4) length = 4;
    return length > back ? back : 0;
  }
  return 0;
}

}  // namespace

std::size_t PageDecoder::Decode(std::span<char> buffer, bool last) {
  if (ended_) return decoded_;
  if (buffer.size() == decoded_) {  // nothing new (and the buffer may have no storage)
    ended_ = last;
    return decoded_;
  }
  char* const data = buffer.data();
  std::size_t end = buffer.size();
  if (const void* zero = std::memchr(data + decoded_, '\0', end - decoded_)) {
    end = static_cast<const char*>(zero) - data;
    last = true;
  }

  std::size_t cut = end;
  const std::size_t unescaped = Unescape(data, decoded_, end, last, cut);
  const std::string_view utf8(data + decoded_, unescaped - decoded_);
  // What waits is all bytes of 0x80 or more, so unescaping it again next time leaves it as it is.
  const std::size_t waiting = last ? 0 : UnfinishedTail(utf8);
  const std::size_t converted =
      converter_.Convert(utf8.substr(0, utf8.size() - waiting), data + decoded_);
  decoded_ += converted;
  std::memmove(data + decoded_, utf8.data() + utf8.size() - waiting, waiting);
  std::memmove(data + decoded_ + waiting, data + cut, end - cut);
  if (last) ended_ = true;
  return decoded_ + waiting + (end - cut);
}

Text PercentDecode(std::string_view page) {
  // The UTF-8 stage ends at a zero byte; a Text never holds one, but a raw view might.
  page = page.substr(0, page.find('\0'));
  Text out;
  out.reserve(page.size());
  PageDecoder decoder;
  for (std::size_t i = 0; i < page.size(); i += kPieceSize) {
    const std::string_view piece = page.substr(i, kPieceSize);
    out.append(piece);
    out.resize(decoder.Decode(out, i + piece.size() == page.size()));
  }
  return out;
}

}  // namespace pelmora

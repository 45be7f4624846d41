/*
 * Implements the 1-based Text, Bytes and TextList operations by turning positions into 0-based
 * offsets on entry and back into positions on return. FindText, ReplaceSubtext and SplitText each
 * build one CharacterSearch over the text and call Find only with offsets that move forward, which
 * that search requires. Case mapping walks whole characters with CharLength. The Bytes helpers
 * work on the raw vector with no character stepping.
 */
#include "text/text.h"

#include <algorithm>
#include <cstdio>

#include "text/text_search.h"

namespace pelmora {
namespace {

// A start position given as 1-based int, as an offset into t (may be past the end).
std::size_t StartOffset(int start) {
  // A start of 1 or below gives offset 0, and start 5 gives 4. Callers compare the result with the
  // size themselves.
  return start > 1 ? static_cast<std::size_t>(start) - 1 : 0;
}

// Copies t and rewrites with Map each byte below 0x80 that begins a character. Stepping by
// CharLength jumps over the trail byte of a two-byte character, so that byte is never mapped, even
// when it lies in the ASCII letter range.
template <char (*Map)(char)>
Text MapAscii(std::string_view t) {
  Text out(t);
  for (std::size_t i = 0; i < out.size(); i += CharLength(out, i)) {
    if (!IsHigh(static_cast<unsigned char>(out[i]))) out[i] = Map(out[i]);
  }
  return out;
}

char UpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

int TextLength(std::string_view t) {
  return static_cast<int>(t.size());
}

Text TextLeft(std::string_view t, int n) {
  // substr clips the count, so an n beyond the length gives all of t.
  return n <= 0 ? Text() : Text(t.substr(0, static_cast<std::size_t>(n)));
}

Text TextRight(std::string_view t, int n) {
  if (n <= 0) return Text();
  const auto count = std::min(t.size(), static_cast<std::size_t>(n));
  return Text(t.substr(t.size() - count));
}

Text TextMid(std::string_view t, int start, int n) {
  if (start < 1 || start > TextLength(t) || n <= 0) return Text();
  // substr clips n: "abcde" with start 3 and n 10 gives "cde".
  return Text(t.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(n)));
}

int FindText(std::string_view t, std::string_view sub, int start, bool ignoreCase) {
  const std::size_t from = StartOffset(start);
  if (from >= t.size()) return -1;
  // Checked before the search is built, because CharacterSearch needs a non-empty needle. The
  // range check comes first, so an empty sub in exhausted text still gives -1.
  if (sub.empty()) return 1;
  CharacterSearch search(t, sub, ignoreCase ? LetterCase::kIgnore : LetterCase::kExact);
  const std::size_t at = search.Find(from);
  return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

Text ReplaceSubtext(std::string_view t, std::string_view find, std::string_view repl, int start,
                    bool caseSensitive) {
  const std::size_t from = StartOffset(start);
  if (t.empty() || find.empty() || from >= t.size()) return Text(t);
  // The bytes before from are copied without being searched.
  Text out(t.substr(0, from));
  out.reserve(t.size());
  std::size_t i = from;
  CharacterSearch search(t, find, caseSensitive ? LetterCase::kExact : LetterCase::kIgnore);
  for (std::size_t at; (at = search.Find(i)) != std::string_view::npos;) {
    out.append(t.substr(i, at - i)).append(repl);
    // Resuming after the whole match prevents overlap and keeps Find moving forward: "aa" in
    // "aaaa" is replaced twice, at offsets 0 and 2.
    i = at + find.size();
  }
  out.append(t.substr(i));
  return out;
}

Text ReplaceRange(std::string_view t, int start, int n) {
  const std::size_t s = std::min(StartOffset(start), t.size());
  // m is clipped to the bytes after s, so s + m never passes the end. For "abcdef" with start 5
  // and n 9, s is 4 and m is 2, which gives "abcd".
  const std::size_t m = n <= 0 ? 0 : std::min(static_cast<std::size_t>(n), t.size() - s);
  Text out(t.substr(0, s));
  out.append(t.substr(s + m));
  return out;
}

TextList SplitText(std::string_view t, std::string_view delim) {
  TextList pieces;
  if (t.empty()) return pieces;
  // This also keeps the empty needle away from CharacterSearch.
  if (delim.empty()) return {Text(t)};
  std::size_t piece = 0;
  CharacterSearch search(t, delim, LetterCase::kExact);
  for (std::size_t at; (at = search.Find(piece)) != std::string_view::npos;) {
    pieces.emplace_back(t.substr(piece, at - piece));
    piece = at + delim.size();
  }
  if (piece < t.size()) pieces.emplace_back(t.substr(piece));
  return pieces;
}

Text ToUpper(std::string_view t) {
  return MapAscii<UpperAscii>(t);
}
Text ToLower(std::string_view t) {
  // Uses FoldAscii, the same fold as case-insensitive search, so ToLower and searching agree.
  return MapAscii<FoldAscii>(t);
}

int CompareText(std::string_view a, std::string_view b) {
  // Only single-byte letters fold: the trail byte of a two-byte character keeps its case, so two
  // different characters never compare equal.
  const Text x = ToLower(a);
  const Text y = ToLower(b);
  const int order = x.compare(y);  // std::string compares bytes as unsigned char
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CharCode(std::string_view t, int pos) {
  if (pos < 1 || pos > TextLength(t)) return 0;
  // The cast through signed char makes bytes of 0x80 and above negative: 0xB0 gives -80.
  return static_cast<signed char>(t[static_cast<std::size_t>(pos) - 1]);
}

Text CharFromCode(int c) {
  // Only the low 8 bits count: 321 (0x141) gives the byte 0x41, and 256 gives empty text, so no
  // zero byte enters a Text.
  const auto byte = static_cast<char>(static_cast<unsigned>(c) & 0xFFu);
  return byte == '\0' ? Text() : Text(1, byte);
}

Text HexText(std::uint32_t v) {
  char buffer[16];
  // Even the largest value needs 8 hex digits, which fit in the buffer, so n is the full length.
  const int n = std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(v));
  return Text(buffer, static_cast<std::size_t>(n));
}

Text ConcatText(std::initializer_list<std::string_view> parts) {
  std::size_t total = 0;
  for (std::string_view part : parts) total += part.size();
  Text out;
  out.reserve(total);
  for (std::string_view part : parts) out.append(part);
  return out;
}

int BytesLength(const Bytes& b) {
  return static_cast<int>(b.size());
}

Bytes BytesLeft(const Bytes& b, int n) {
  if (n <= 0) return Bytes();
  const auto count = std::min(b.size(), static_cast<std::size_t>(n));
  return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(count));
}

Bytes BytesRight(const Bytes& b, int n) {
  if (n <= 0) return Bytes();
  const auto count = std::min(b.size(), static_cast<std::size_t>(n));
  return Bytes(b.end() - static_cast<std::ptrdiff_t>(count), b.end());
}

int FindBytes(const Bytes& b, const Bytes& pattern) {
  if (pattern.empty()) return -1;
  const auto at = std::search(b.begin(), b.end(), pattern.begin(), pattern.end());
  return at == b.end() ? -1 : static_cast<int>(at - b.begin()) + 1;
}

int ByteAt(const Bytes& b, int i) {
  // at() throws std::out_of_range outside 1..size. An i of 0 wraps to the largest size_t and
  // throws as well.
  return b.at(static_cast<std::size_t>(i) - 1);
}

int BytesValueAt(const Bytes& b) {
  std::uint32_t value = 0;
  // k runs down from the highest present byte, so b[0] ends up lowest: bytes 01 02 give 0x0201,
  // which is 513.
  for (std::size_t k = std::min<std::size_t>(b.size(), 4); k-- > 0;) value = value << 8 | b[k];
  return static_cast<int>(value);
}

Bytes BlankBytes(int n) {
  return n <= 0 ? Bytes() : Bytes(static_cast<std::size_t>(n), 0);
}

Text BlankText(int n) {
  return n <= 0 ? Text() : Text(static_cast<std::size_t>(n), ' ');
}

Bytes TextToBytes(std::string_view t) {
  return Bytes(t.begin(), t.end());
}

Text BytesToText(const Bytes& b) {
  // Cutting at the first zero keeps the no-zero rule of Text.
  const auto end = std::find(b.begin(), b.end(), std::uint8_t{0});
  return Text(b.begin(), end);
}

Bytes ConcatBytes(const Bytes& a, const Bytes& b) {
  Bytes out;
  out.reserve(a.size() + b.size());
  out.insert(out.end(), a.begin(), a.end());
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

int TextListCount(const TextList& l) {
  return static_cast<int>(l.size());
}

const Text& TextListItem(const TextList& l, int i) {
  // Like ByteAt, an i outside 1..count makes at() throw.
  return l.at(static_cast<std::size_t>(i) - 1);
}

void TextListAppend(TextList& l, std::string_view t) {
  l.emplace_back(t);
}

}  // namespace pelmora

#include "text/text_search.h"

#include <array>
#include <cstring>

namespace pelmora {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

// Below this many bytes to search, the needle's first byte serves as the anchor; above it, the
// anchor is the needle's byte that is rarest in a sample of the text, so memchr stops seldom.
constexpr std::size_t kSampleAbove = 16 * 1024;
constexpr std::size_t kSampleSlices = 16;
constexpr std::size_t kSliceSize = 256;

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

unsigned char OtherCase(unsigned char c) {
  return static_cast<unsigned char>(c ^ 0x20);
}

}  // namespace

CharacterSearch::CharacterSearch(std::string_view text, std::string_view needle,
                                 LetterCase letterCase)
    : text_(text), needle_(needle), letterCase_(letterCase) {
  // Without a letter in the needle, ignoring case is matching exactly, which memcmp does faster.
  bool letters = false;
  for (char c : needle) letters = letters || IsLetter(static_cast<unsigned char>(c));
  if (!letters) letterCase_ = LetterCase::kExact;
  const bool ignoreCase = letterCase_ == LetterCase::kIgnore;
  if (text.size() > kSampleAbove) {
    // Counts of each byte value over slices spread evenly through the text.
    std::array<std::size_t, 256> counts{};
    const std::size_t step = text.size() / kSampleSlices;
    for (std::size_t slice = 0; slice < kSampleSlices; ++slice) {
      for (char c : text.substr(slice * step, kSliceSize)) ++counts[static_cast<unsigned char>(c)];
    }
    // A letter whose case is ignored costs a second memchr: about as much as a few stops.
    std::size_t best = kNone;
    for (std::size_t k = 0; k < needle.size(); ++k) {
      const auto c = static_cast<unsigned char>(needle[k]);
      const bool twoCases = ignoreCase && IsLetter(c);
      const std::size_t cost = counts[c] + (twoCases ? counts[OtherCase(c)] + 4 : 0);
      if (best == kNone || cost < best) {
        best = cost;
        anchor_ = k;
      }
    }
  }
  const auto c = static_cast<unsigned char>(needle[anchor_]);
  anchorBytes_[0] = c;
  if (ignoreCase && IsLetter(c)) {
    anchorBytes_[1] = OtherCase(c);
    anchorCount_ = 2;
  }
}

std::size_t CharacterSearch::Find(std::size_t from) {
  boundary_ = from;
  if (from > text_.size() || text_.size() - from < needle_.size()) return kNone;
  for (std::size_t hit = NextAnchor(from + anchor_); hit != kNone; hit = NextAnchor(hit + 1)) {
    const std::size_t at = hit - anchor_;
    if (at + needle_.size() > text_.size()) return kNone;
    if (Matches(at) && StartsCharacter(at)) return at;
  }
  return kNone;
}

// The first offset at or after from holding an anchor byte. With two of them, each one's next
// place is kept, so neither is searched for twice over the same bytes.
std::size_t CharacterSearch::NextAnchor(std::size_t from) {
  std::size_t nearest = kNone;
  for (int k = 0; k < anchorCount_; ++k) {
    const bool stale = (nextHit_[k] != kNone && nextHit_[k] < from) ||
                       (nextHit_[k] == kNone && from < searchedFrom_[k]);
    if (stale) {
      const void* found = from < text_.size() ? std::memchr(text_.data() + from, anchorBytes_[k],
                                                            text_.size() - from)
                                              : nullptr;
      nextHit_[k] = found ? static_cast<const char*>(found) - text_.data() : kNone;
      searchedFrom_[k] = from;
    }
    if (nextHit_[k] < nearest) nearest = nextHit_[k];
  }
  return nearest;
}

bool CharacterSearch::Matches(std::size_t at) const {
  if (letterCase_ == LetterCase::kExact) {
    return std::memcmp(text_.data() + at, needle_.data(), needle_.size()) == 0;
  }
  for (std::size_t k = 0; k < needle_.size(); ++k) {
    if (FoldAscii(text_[at + k]) != FoldAscii(needle_[k])) return false;
  }
  return true;
}

// Whether the walk from boundary_ stops at `at`. A byte below 0x80 is always a whole character,
// so the walk stops right after one; from there (or from boundary_) it crosses a run of bytes of
// 0x80 or above two at a time, so `at` is a stop when that run is even. The answer moves
// boundary_ up to `at` or the byte before it, which keeps every look back short.
bool CharacterSearch::StartsCharacter(std::size_t at) {
  std::size_t start = at;
  while (start > boundary_ && IsHigh(text_[start - 1])) --start;
  const bool stops = (at - start) % 2 == 0;
  boundary_ = stops ? at : at - 1;
  return stops;
}

}  // namespace pelmora

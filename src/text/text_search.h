// CharacterSearch, the search behind FindText, ReplaceSubtext and SplitText, and the byte tests it
// shares with them. It finds what the plain character-stepping walk finds (a cursor that moves two
// bytes from a byte of 0x80 or above and one otherwise, comparing at every stop), but jumps between
// candidates with memchr and settles afterwards whether a candidate starts a character. Code
// outside src/text searches through those functions.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/text.h"

namespace pelmora {

// A byte of 0x80 or above: the first byte of a two-byte character.
inline bool IsHigh(unsigned char c) {
  return c >= 0x80;
}

// The length of the character at offset i: two bytes for a byte of 0x80 or above (one when it is
// the last byte), one otherwise.
inline std::size_t CharLength(std::string_view t, std::size_t i) {
  return IsHigh(static_cast<unsigned char>(t[i])) && i + 1 < t.size() ? 2 : 1;
}

class CharacterSearch {
 public:
  // needle must not be empty. Both views must outlive the search.
  CharacterSearch(std::string_view text, std::string_view needle, LetterCase letterCase);

  // The offset of the first occurrence at or after `from`, stepping by characters from `from`
  // (which is taken to start a character); npos when there is none. Calls on one search go
  // forward: each from at or after the occurrence or the from of the call before.
  std::size_t Find(std::size_t from);

 private:
  std::size_t NextAnchor(std::size_t from);
  bool Matches(std::size_t at) const;
  bool StartsCharacter(std::size_t at);

  std::string_view text_;
  std::string_view needle_;
  LetterCase letterCase_;
  std::size_t anchor_ = 0;  // the needle byte memchr looks for, by its offset in the needle
  unsigned char anchorBytes_[2] = {};  // that byte, and its other case when case is ignored
  int anchorCount_ = 1;
  // Where each anchor byte next occurs, from searchedFrom_ on; npos in both before the first
  // search, which makes any position stale.
  std::size_t nextHit_[2] = {std::string_view::npos, std::string_view::npos};
  std::size_t searchedFrom_[2] = {std::string_view::npos, std::string_view::npos};
  std::size_t boundary_ = 0;  // an offset known to start a character
};

}  // namespace pelmora

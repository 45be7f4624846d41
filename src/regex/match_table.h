// The matches of one run kept as UTF-16 offsets into the subject, for the engines that report
// offsets (PCRE2, and the standard library's engine on Windows). Texts are turned back into GBK
// only when they are read.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "text/text.h"

namespace pelmora {

// How the engines behind RegexMatcher match, from the flags of its Run (letter case: text.h).
enum class LineAnchors { kTextEnds, kEveryLine };  // where "^" and "$" match
enum class MatchScope { kFirst, kAll };            // a global run finds every match

inline LetterCase LetterCaseOf(bool caseSensitive) {
  return caseSensitive ? LetterCase::kExact : LetterCase::kIgnore;
}
inline LineAnchors LineAnchorsOf(bool multiline) {
  return multiline ? LineAnchors::kEveryLine : LineAnchors::kTextEnds;
}
inline MatchScope MatchScopeOf(bool global) {
  return global ? MatchScope::kAll : MatchScope::kFirst;
}

// A stretch of the subject in UTF-16 units; begin is -1 for a group that took no part.
struct Span {
  int begin = -1;
  int end = -1;
};

struct MatchTable {
  std::u16string subject;
  int groupCount = 0;
  // matches[i][0] is the whole of match i (from 0), matches[i][k] its group k.
  std::vector<std::vector<Span>> matches;
};

// Group k (0 for the whole match) of match i (from 1) as Text; empty for an index outside the
// table or a group that took no part. position, when given, receives the 0-based byte offset of
// the text in the GBK subject, or -1.
Text SpanText(const MatchTable& table, int i, int k, int* position);

// RegexMatcher's match accessors over a table, with its rules for a missing one: table is null
// when nothing ran or the pattern was rejected, and then there are no matches.
int TableMatchCount(const MatchTable* table);
Text TableMatchText(const MatchTable* table, int i, int* position);            // group 0
Text TableSubMatchText(const MatchTable* table, int i, int k, int* position);  // k from 1
int TableSubMatchCount(const MatchTable* table);  // 0 when nothing matched

// The subject with every match in the table replaced by the expansion of replacement:
// "$1".."$99" a group, "$&" the match, "$`" and "$'" the text before and after it, "$$" one
// dollar sign; a "$" that starts none of these stands for itself.
Text ReplaceFromTable(const MatchTable& table, std::u16string_view replacement);

}  // namespace pelmora

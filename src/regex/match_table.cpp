/*
 * Reads the matches of one run, kept as UTF-16 spans, and turns them into GBK Text only when
 * asked. SpanText checks a 1-based match index and a group index, then slices the subject; the
 * Table* functions wrap it with RegexMatcher's rules for a null table. ReplaceFromTable walks the
 * matches in order, copying the subject between them and appending Expand's version of the
 * replacement, so each match must start at or after the end of the one before it.
 */
#include "regex/match_table.h"

#include "encoding/codepage.h"

namespace pelmora {
namespace {

std::u16string_view SpanView(const MatchTable& table, Span span) {
  // A group that took no part reads as an empty view, so callers can append it without checking.
  if (span.begin < 0) return {};
  return std::u16string_view(table.subject).substr(span.begin, span.end - span.begin);
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// Appends the expansion of replacement for one match.
void Expand(const MatchTable& table, const std::vector<Span>& match,
            std::u16string_view replacement, std::u16string& out) {
  const std::u16string_view subject = table.subject;
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char16_t c = replacement[i];
    // A lone "$", or a "$" at the very end, is copied as it is.
    if (c != u'$' || i + 1 == replacement.size()) {
      out += c;
      continue;
    }
    const char16_t next = replacement[i + 1];
    if (next == u'$') {
      out += u'$';
      ++i;
    } else if (next == u'&') {
      out += SpanView(table, match[0]);
      ++i;
    } else if (next == u'`') {
      out += subject.substr(0, match[0].begin);
      ++i;
    } else if (next == u'\'') {
      out += subject.substr(match[0].end);
      ++i;
    } else if (IsDigit(next)) {
      // Two digits when they name a group, otherwise one digit when that does; "$0" and a
      // group number past the last group stay as they are.
      int group = next - u'0';
      std::size_t used = 1;
      // With 12 groups, "$12" takes group 12; with 5 groups, it takes group 1 and then copies "2"
      // as a plain character on the next pass.
      if (i + 2 < replacement.size() && IsDigit(replacement[i + 2])) {
        const int two = group * 10 + (replacement[i + 2] - u'0');
        if (two >= 1 && two <= table.groupCount) {
          group = two;
          used = 2;
        }
      }
      if (group >= 1 && group <= table.groupCount) {
        out += SpanView(table, match[group]);
        i += used;
      } else {
        // Only the "$" is copied here; the digit follows on the next pass as an ordinary
        // character.
        out += c;
      }
    } else {
      out += c;
    }
  }
}

}  // namespace

Text SpanText(const MatchTable& table, int i, int k, int* position) {
  if (position) *position = -1;
  if (i < 1 || i > static_cast<int>(table.matches.size())) return {};
  if (k < 0 || k > table.groupCount) return {};
  const Span span = table.matches[i - 1][k];
  if (span.begin < 0) return {};
  if (position) {
    *position = TextLength(Utf16ToGbk(std::u16string_view(table.subject).substr(0, span.begin)));
  }
  return Utf16ToGbk(SpanView(table, span));
}

int TableMatchCount(const MatchTable* table) {
  return table ? static_cast<int>(table->matches.size()) : 0;
}

Text TableMatchText(const MatchTable* table, int i, int* position) {
  if (position) *position = -1;
  return table ? SpanText(*table, i, 0, position) : Text();
}

Text TableSubMatchText(const MatchTable* table, int i, int k, int* position) {
  if (position) *position = -1;
  // Only k from 1 is accepted; group 0, the whole match, is read through TableMatchText.
  return table && k >= 1 ? SpanText(*table, i, k, position) : Text();
}

int TableSubMatchCount(const MatchTable* table) {
  return table && !table->matches.empty() ? table->groupCount : 0;
}

Text ReplaceFromTable(const MatchTable& table, std::u16string_view replacement) {
  std::u16string out;
  out.reserve(table.subject.size());
  std::size_t copied = 0;
  for (const std::vector<Span>& match : table.matches) {
    // Copies the stretch that no match covers since the previous match.
    out.append(table.subject, copied, match[0].begin - copied);
    Expand(table, match, replacement, out);
    // Copying resumes after the match, so the matched text itself is left out.
    copied = match[0].end;
  }
  // Appends the tail after the last match, or the whole subject when nothing matched.
  out.append(table.subject, copied);
  return Utf16ToGbk(out);
}

}  // namespace pelmora

// RegexMatcher on the "VBScript.RegExp" automation component, driven by name through IDispatch
// (late binding, so no type library is needed; the calls are in dispatch_calls.cpp). Texts cross as
// UTF-16 BSTRs converted from and to GBK; numbers come back as doubles and are truncated toward
// zero. Where the component cannot be created (VBScript switched off or removed) the standard
// library's engine stands in, so the server box still fills. Nothing here reports a failure: it
// turns into false, 0 or empty text.
#include <windows.h>
// After windows.h: WIN32_LEAN_AND_MEAN leaves OLE out.
#include <oleauto.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encoding/codepage.h"
#include "regex/dispatch_calls.h"
#include "regex/match_table.h"
#include "regex/regex_matcher.h"
#include "regex/standard_regex.h"
#include "win/automation.h"
#include "win/com.h"

namespace pelmora {
namespace {

// The byte offset in subject of the UTF-16 offset units.
int ByteOffset(std::u16string_view subject, int units) {
  if (units < 0 || units > static_cast<int>(subject.size())) return -1;
  return TextLength(Utf16ToGbk(subject.substr(0, units)));
}

}  // namespace

struct RegexMatcher::RegExp {
  DispatchPtr component;                // the automation object, when it could be created
  std::optional<std::wregex> standard;  // otherwise the standard engine's compiled pattern
  std::u16string pattern;               // the pattern as given to the standard engine
};

struct RegexMatcher::Matches {
  // The matcher lets go of its matches only after its own CoUninitialize, and a clone may keep
  // them longer still; this initialisation of their own, declared first so that it ends last,
  // keeps COM up until the collection has been released.
  ComScope com{ComKind::kCom};
  DispatchPtr collection;  // the component's match collection
  MatchTable table;        // the standard engine's matches
  std::u16string subject;  // the subject as the component saw it, for positions
};

namespace {

// The standard engine's matches, or null when there are none to read.
const MatchTable* StandardMatches(const RegexMatcher::Matches* matches) {
  return matches ? &matches->table : nullptr;
}

}  // namespace

struct RegexMatcher::Session {
  ComScope com{ComKind::kCom};
};

RegexMatcher::RegexMatcher(std::string_view progId)
    : progId(progId), session(std::make_unique<Session>()) {}

RegexMatcher::~RegexMatcher() {
  // The component and the subject go first, then the matcher's COM initialisation, then the
  // matches, which hold an initialisation of their own.
  regExp.reset();
  subject.clear();
  session.reset();
  matches.reset();
}

bool RegexMatcher::Run(std::string_view pattern, std::string_view subject, bool caseSensitive,
                       bool multiline, bool global) {
  regExp.reset();
  auto created = std::make_shared<RegExp>();
  created->component = CreateByProgId(progId);
  regExp = created;

  std::shared_ptr<Matches> found;
  if (IDispatch* component = created->component.Get()) {
    // Each write stands alone: one that fails (Singleline always does) stops nothing.
    PutProperty(component, L"IgnoreCase", BoolVariant(!caseSensitive));
    PutProperty(component, L"Multiline", BoolVariant(multiline));
    PutProperty(component, L"Singleline", BoolVariant(true));
    PutProperty(component, L"Global", BoolVariant(global));
    PutProperty(component, L"Pattern", TextVariant(pattern));
    std::vector<Variant> args;
    args.push_back(TextVariant(subject));
    DispatchPtr collection = ToObject(CallMethod(component, L"Execute", std::move(args)));
    if (collection) {
      found = std::make_shared<Matches>();
      found->collection = std::move(collection);
      found->subject = GbkToUtf16(subject);
    }
  } else {
    created->pattern = GbkToUtf16(pattern);
    created->standard = CompileStandardRegex(created->pattern, LetterCaseOf(caseSensitive),
                                             LineAnchorsOf(multiline));
    if (created->standard) {
      if (auto table =
              ExecuteStandardRegex(*created->standard, MatchScopeOf(global), GbkToUtf16(subject))) {
        found = std::make_shared<Matches>();
        found->table = std::move(*table);
      }
    }
  }
  matches = std::move(found);
  this->subject = Text(subject);
  return matches != nullptr;
}

Text RegexMatcher::GetPattern() const {
  if (!regExp) return {};
  if (regExp->component) return ToText(GetProperty(regExp->component.Get(), L"Pattern"));
  return Utf16ToGbk(regExp->pattern);
}

Text RegexMatcher::ReplaceMatches(std::string_view replacement) const {
  if (!regExp) return {};
  if (regExp->component) {
    std::vector<Variant> args;
    args.push_back(TextVariant(subject));
    args.push_back(TextVariant(replacement));
    return ToText(CallMethod(regExp->component.Get(), L"Replace", std::move(args)));
  }
  if (!matches) return {};
  return ReplaceFromTable(matches->table, GbkToUtf16(replacement));
}

int RegexMatcher::MatchCount() const {
  if (!matches || !matches->collection) return TableMatchCount(StandardMatches(matches.get()));
  return ToInt(GetProperty(matches->collection.Get(), L"Count"));
}

Text RegexMatcher::MatchText(int i, int* position) const {
  if (!matches || !matches->collection) {
    return TableMatchText(StandardMatches(matches.get()), i, position);
  }
  if (position) *position = -1;
  if (i < 1) return {};
  DispatchPtr match = ToObject(ItemAt(matches->collection.Get(), i - 1));
  if (!match) return {};
  Text text = ToText(GetProperty(match.Get(), L"Value"));
  if (position) {
    *position = ByteOffset(matches->subject, ToInt(GetProperty(match.Get(), L"FirstIndex")));
  }
  return text;
}

Text RegexMatcher::SubMatchText(int i, int k, int* position) const {
  if (!matches || !matches->collection) {
    return TableSubMatchText(StandardMatches(matches.get()), i, k, position);
  }
  if (position) *position = -1;
  if (k < 1 || i < 1) return {};
  DispatchPtr match = ToObject(ItemAt(matches->collection.Get(), i - 1));
  DispatchPtr groups = ToObject(GetProperty(match.Get(), L"SubMatches"));
  if (!groups) return {};
  Variant value = ItemAt(groups.Get(), k - 1);
  if (value.Ref().vt == VT_EMPTY) return {};
  const std::u16string wide = ToWide(value);
  if (position) {
    // The component gives no offset for a group: take the first place inside the match where
    // the group's text stands, which is where it was captured unless it also occurs earlier in
    // the same match.
    const std::u16string whole = ToWide(GetProperty(match.Get(), L"Value"));
    const std::size_t inside = whole.find(wide);
    if (inside != std::u16string::npos) {
      const int first = ToInt(GetProperty(match.Get(), L"FirstIndex"));
      *position = ByteOffset(matches->subject, first + static_cast<int>(inside));
    }
  }
  return Utf16ToGbk(wide);
}

int RegexMatcher::SubMatchCount() const {
  if (!matches || !matches->collection) return TableSubMatchCount(StandardMatches(matches.get()));
  DispatchPtr first = ToObject(ItemAt(matches->collection.Get(), 0));
  DispatchPtr groups = ToObject(GetProperty(first.Get(), L"SubMatches"));
  return ToInt(GetProperty(groups.Get(), L"Count"));
}

}  // namespace pelmora

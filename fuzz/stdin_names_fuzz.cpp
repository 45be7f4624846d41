// The names pelmora-cli reads from standard input for a NAME of "-", and the check each passes
// before anything is looked up, on any bytes: every name accepted (trimmed of spaces and U+3000)
// is valid GBK (of code page 936, which also keeps the euro sign in the one byte 0x80, as the code
// page layer maps it), reads back
// as exactly the text given (no character lost to a '?') and holds no control character
// (U+0000..U+001F, U+007F); input that is well-formed text in the encoding its byte order mark
// names (UTF-8 without one) gives exactly the names a plain split of that text in UTF-8 gives
// (lines at LF, a line's final CRs and a byte order mark at its start dropped, empty lines
// skipped), each with its line's number; and so does the same text in UTF-8 without a mark, and in
// UTF-16LE, UTF-16BE and UTF-32LE behind theirs. UTF-16LE text that starts with U+0000 is left out
// of that comparison: it begins FF FE 00 00, the mark of UTF-32LE. Input in bytes (no UTF-16 or
// UTF-32 mark first) is judged line by line, in each of the system's code pages: a line decodes
// alone as it does inside the input, into the same name or problem (a line that alone would start
// with a UTF-16 mark is left out).
//
// Input: standard input's bytes, whole (zero bytes included).
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/names.h"
#include "encoding/codepage.h"
#include "encoding/system_codepage.h"
#include "fuzz_support.h"

using namespace pelmora;

namespace {

struct Line {
  std::string utf8;
  int number;
};

std::vector<Line> PlainUtf8Split(std::string_view input) {
  std::vector<Line> lines;
  int number = 0;
  std::size_t start = 0;
  while (start < input.size()) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    std::string_view line = input.substr(start, end - start);
    start = end + 1;
    ++number;
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    if (!line.empty()) lines.push_back({std::string(line), number});
  }
  return lines;
}

enum class Encoding { kUtf8, kUtf16Le, kUtf16Be, kUtf32Le };

std::string Utf8Of(const std::u32string& text) {
  std::string out;
  for (const char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const int trail = c < 0x800 ? 1 : c < 0x10000 ? 2 : 3;
    constexpr unsigned char kLead[] = {0, 0xC0, 0xE0, 0xF0};
    out += static_cast<char>(kLead[trail] | (c >> (6 * trail)));
    for (int k = trail - 1; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
  }
  return out;
}

// The characters of UTF-16 or UTF-32 units (after the mark), or nothing where they are not
// well-formed: a surrogate without its pair, a value past U+10FFFF, bytes left over.
std::optional<std::u32string> Decoded(std::string_view bytes, Encoding encoding) {
  const std::size_t size = encoding == Encoding::kUtf32Le ? 4 : 2;
  if (bytes.size() % size != 0) return std::nullopt;
  std::vector<char32_t> units;
  for (std::size_t at = 0; at < bytes.size(); at += size) {
    char32_t unit = 0;
    for (std::size_t k = 0; k < size; ++k) {
      const std::size_t byte = encoding == Encoding::kUtf16Be ? k : size - 1 - k;
      unit = unit << 8 | static_cast<unsigned char>(bytes[at + byte]);
    }
    units.push_back(unit);
  }
  std::u32string text;
  for (std::size_t k = 0; k < units.size(); ++k) {
    char32_t c = units[k];
    if (size == 2 && c >= 0xD800 && c <= 0xDBFF && k + 1 < units.size() && units[k + 1] >= 0xDC00 &&
        units[k + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++k] - 0xDC00);
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      return std::nullopt;
    }
    text += c;
  }
  return text;
}

// The input's text, by its byte order mark (UTF-8 without one), where it is well-formed.
std::optional<std::u32string> TextOf(std::string_view input) {
  using namespace std::string_view_literals;
  if (input.starts_with("\xFF\xFE\0\0"sv)) return Decoded(input.substr(4), Encoding::kUtf32Le);
  if (input.starts_with("\xFF\xFE"sv)) return Decoded(input.substr(2), Encoding::kUtf16Le);
  if (input.starts_with("\xFE\xFF"sv)) return Decoded(input.substr(2), Encoding::kUtf16Be);
  return fuzz::RefUtf8Decode(input);
}

// The text in the encoding, behind its byte order mark but in UTF-8; a character past U+FFFF is
// a surrogate pair in UTF-16.
std::string Encoded(const std::u32string& text, Encoding encoding) {
  if (encoding == Encoding::kUtf8) return Utf8Of(text);
  std::string out;
  const auto unit = [&](char32_t u, int bytes) {
    for (int k = 0; k < bytes; ++k) {
      const int shift = 8 * (encoding == Encoding::kUtf16Be ? bytes - 1 - k : k);
      out += static_cast<char>((u >> shift) & 0xFF);
    }
  };
  if (encoding == Encoding::kUtf32Le) {
    unit(0xFEFF, 4);
    for (const char32_t c : text) unit(c, 4);
    return out;
  }
  unit(0xFEFF, 2);
  for (const char32_t c : text) {
    if (c < 0x10000) {
      unit(c, 2);
    } else {
      unit(0xD800 + ((c - 0x10000) >> 10), 2);
      unit(0xDC00 + ((c - 0x10000) & 0x3FF), 2);
    }
  }
  return out;
}

// fuzz::ValidGbk with the euro sign, 0x80 where a character starts, between its stretches.
bool ValidCodePage936(std::string_view t) {
  std::size_t stretch = 0;
  std::size_t i = 0;
  while (i < t.size()) {
    const auto byte = static_cast<unsigned char>(t[i]);
    if (byte == 0x80) {
      if (!fuzz::ValidGbk(t.substr(stretch, i - stretch))) return false;
      stretch = ++i;
    } else {
      i += byte < 0x80 ? 1 : 2;
    }
  }
  return fuzz::ValidGbk(t.substr(stretch));
}

bool Control(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

// The names as "line: name" lines, for a failure's message.
std::string Listed(const std::vector<GivenName>& names, const std::optional<std::string>& error) {
  std::string out = error ? "error: " + *error + "\n" : "";
  for (const GivenName& name : names) {
    out +=
        std::to_string(name.inputLine) + ": " + name.utf8 + (name.problem ? " (problem)\n" : "\n");
  }
  return out;
}

std::string Listed(const std::vector<Line>& lines) {
  std::string out;
  for (const Line& line : lines) out += std::to_string(line.number) + ": " + line.utf8 + "\n";
  return out;
}

void ExpectNames(std::string_view input, const std::vector<Line>& want, const char* what) {
  std::vector<GivenName> got;
  const std::optional<std::string> error = AddInputNames(input, CodePage::kGbk, got);
  bool same = !error && got.size() == want.size();
  for (std::size_t k = 0; same && k < got.size(); ++k) {
    same = got[k].utf8 == want[k].utf8 && got[k].inputLine == want[k].number &&
           got[k].problem == nullptr;
  }
  if (!same) fuzz::Fail(what, Listed(got, error), Listed(want));
}

bool StartsWithUnitMark(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// Each line of byte input gives alone what it gives inside the input, in the code page given.
void ExpectLinesJudgedAlone(std::string_view input, CodePage codePage) {
  if (StartsWithUnitMark(input)) return;
  std::vector<GivenName> inside;
  if (AddInputNames(input, codePage, inside)) fuzz::Fail("byte input ends inside no character");
  std::size_t next = 0;  // the first name of inside not yet matched
  int number = 0;
  for (std::size_t start = 0; start < input.size();) {
    const std::size_t end = std::min(input.find('\n', start), input.size());
    const std::string_view line = input.substr(start, end - start);
    start = end + 1;
    ++number;
    const bool insideHasIt = next < inside.size() && inside[next].inputLine == number;
    if (StartsWithUnitMark(line)) {
      next += insideHasIt ? 1 : 0;
      continue;
    }
    std::vector<GivenName> alone;
    static_cast<void>(AddInputNames(line, codePage, alone));
    fuzz::Check(alone.size() == (insideHasIt ? 1u : 0u),
                "a line gives a name alone where it gives one inside the input", line);
    if (!insideHasIt) continue;
    const GivenName& got = inside[next++];
    fuzz::Check(alone[0].utf8 == got.utf8 && alone[0].problem == got.problem &&
                    std::string_view(alone[0].codePage) == got.codePage,
                "a line decodes alone as it does inside the input", line, got.utf8);
  }
  fuzz::Check(next == inside.size(), "every name of byte input comes from one of its lines");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<GivenName> given;
  (void)AddInputNames(input, CodePage::kGbk, given);
  for (const GivenName& name : given) {
    Text gbk;
    if (CheckName(name, gbk)) continue;
    fuzz::Check(ValidCodePage936(gbk), "an accepted name is valid GBK", gbk, name.utf8);
    std::optional<std::u32string> characters = fuzz::RefUtf8Decode(name.utf8);
    fuzz::Check(characters.has_value(), "an accepted name was UTF-8 text", name.utf8);
    // The name looked up is the line without the spaces around it.
    const auto space = [](char32_t c) { return c == U' ' || c == U'\u3000'; };
    while (!characters->empty() && space(characters->back())) characters->pop_back();
    characters->erase(characters->begin(),
                      std::find_if_not(characters->begin(), characters->end(), space));
    fuzz::Check(std::none_of(characters->begin(), characters->end(), Control),
                "an accepted name has no control character", name.utf8);
    const std::u16string units = GbkToUtf16(gbk);
    fuzz::Check(std::none_of(units.begin(), units.end(), Control),
                "an accepted name has no control character in GBK", gbk);
    // Not a lossy conversion either: the GBK name reads back as every character given.
    fuzz::Check(std::equal(units.begin(), units.end(), characters->begin(), characters->end()),
                "an accepted name is the given text, every character of it held in GBK", gbk,
                name.utf8);
  }

  for (const CodePage codePage : {CodePage::kGbk, CodePage::kBig5, CodePage::kUtf8}) {
    ExpectLinesJudgedAlone(input, codePage);
  }

  const std::optional<std::u32string> text = TextOf(input);
  if (!text) return 0;
  const std::vector<Line> want = PlainUtf8Split(Utf8Of(*text));
  ExpectNames(input, want, "well-formed input gives the names of a plain split of its text");
  ExpectNames(Encoded(*text, Encoding::kUtf8), want,
              "UTF-8 input gives the names of the same text in another encoding");
  if (text->empty() || text->front() != 0) {
    ExpectNames(Encoded(*text, Encoding::kUtf16Le), want,
                "UTF-16LE input gives the names of the same text in another encoding");
  }
  ExpectNames(Encoded(*text, Encoding::kUtf16Be), want,
              "UTF-16BE input gives the names of the same text in another encoding");
  ExpectNames(Encoded(*text, Encoding::kUtf32Le), want,
              "UTF-32LE input gives the names of the same text in another encoding");
  return 0;
}

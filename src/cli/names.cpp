#include "cli/names.h"

#include <algorithm>
#include <string_view>

#include "encoding/codepage.h"
#include "encoding/system_codepage.h"
#include "encoding/unicode.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

// What standard input is written in: UTF-16 or UTF-32 where its byte order mark says so, and
// else a byte encoding, judged line by line (AddByteLines).
enum class InputEncoding { kBytes, kUtf16Le, kUtf16Be, kUtf32Le };

struct ByteOrderMark {
  std::string_view bytes;
  InputEncoding encoding;
  const char* name;  // as a message names the encoding and its mark
};
// FF FE 00 00 first: the mark of UTF-16LE begins it.
constexpr ByteOrderMark kByteOrderMarks[] = {
    {kUtf32LeByteOrderMark, InputEncoding::kUtf32Le, "UTF-32LE (FF FE 00 00)"},
    {kUtf16LeByteOrderMark, InputEncoding::kUtf16Le, "UTF-16LE (FF FE)"},
    {kUtf16BeByteOrderMark, InputEncoding::kUtf16Be, "UTF-16BE (FE FF)"},
};

// Gathers the names of standard input, one a line: a line's final CRs go, and empty lines are
// skipped (a line of white space is kept, for CheckName to refuse with its number).
class InputLines {
 public:
  explicit InputLines(std::vector<GivenName>& names) : names_(names) {}

  // A line without its LF, as UTF-8 text, or as bytes that are none (problem says why).
  void Add(std::string_view line, const char* problem = nullptr) {
    ++number_;
    if (line.starts_with(kUtf8ByteOrderMark)) line.remove_prefix(kUtf8ByteOrderMark.size());
    while (line.ends_with('\r')) line.remove_suffix(1);
    if (!line.empty()) names_.push_back({std::string(line), number_, problem});
  }
  int Number() const { return number_; }

 private:
  std::vector<GivenName>& names_;
  int number_ = 0;
};

// Input in bytes, split at each LF (no GBK or Big5 character has a byte below 0x40 after its
// first, so a line feed is one wherever it stands). Each line is judged alone, since a names file
// grows by appends from other programs and shells: a UTF-8 mark makes it UTF-8; else it is UTF-8
// where it is valid UTF-8 (which text in GBK or Big5 seldom is), and in the system's code page
// otherwise (what Notepad's "ANSI", Windows PowerShell 5.1's Set-Content and a shell in a Chinese
// locale write).
void AddByteLines(std::string_view input, CodePage codePage, InputLines& lines) {
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (line.starts_with(kUtf8ByteOrderMark)) {
      lines.Add(line, IsUtf8(line)
                          ? nullptr
                          : Translatable("{named} is not UTF-8, as its byte order mark says"));
    } else if (IsUtf8(line)) {
      lines.Add(line);
    } else if (const auto decoded = DecodeStrictly(codePage, line)) {
      lines.Add(*decoded);
    } else {
      lines.Add(line,
                Translatable("{named} is neither UTF-8 nor {codepage}, the system's code page"));
    }
  }
}

// Input in UTF-16 or UTF-32 after its mark, decoded a character at a time: a surrogate pair is one
// character, and a unit that is no character of its own (a lone surrogate, a value past U+10FFFF)
// makes its line a problem. Gives the error for input that ends inside a unit.
std::optional<std::string> AddUnitLines(std::string_view bytes, InputEncoding encoding,
                                        const char* encodingName, InputLines& lines) {
  const std::size_t size = encoding == InputEncoding::kUtf32Le ? 4 : 2;
  const auto unitAt = [&](std::size_t at) {
    char32_t unit = 0;
    for (std::size_t k = 0; k < size; ++k) {
      const std::size_t byte = encoding == InputEncoding::kUtf16Be ? at + k : at + size - 1 - k;
      unit = (unit << 8) | static_cast<unsigned char>(bytes[byte]);
    }
    return unit;
  };
  const char* const problem =
      encoding == InputEncoding::kUtf32Le
          ? Translatable("{named} is not valid UTF-32")
          : Translatable("{named} is not valid UTF-16 (a surrogate without its pair)");
  const std::size_t units = bytes.size() / size;
  std::string line;
  bool broken = false;
  for (std::size_t k = 0; k < units; ++k) {
    char32_t c = unitAt(k * size);
    if (size == 2 && IsHighSurrogate(c) && k + 1 < units) {
      const char32_t low = unitAt((k + 1) * size);
      if (IsLowSurrogate(low)) {
        c = CharacterOfSurrogates(c, low);
        ++k;
      }
    }
    if (c == U'\n') {
      lines.Add(line, broken ? problem : nullptr);
      line.clear();
      broken = false;
    } else if (!IsScalarValue(c)) {
      line += kReplacementUtf8;
      broken = true;
    } else {
      AppendUtf8(line, c);
    }
  }
  lines.Add(line, broken ? problem : nullptr);
  if (bytes.size() % size == 0) return std::nullopt;
  const char* message =
      size == 2 ? Translate(
                      "standard input starts as {encoding} but ends in half a character, "
                      "on line {line}")
                : Translate(
                      "standard input starts as {encoding} but ends in part of a "
                      "character, on line {line}");
  return Fill(message, {{"encoding", encodingName}, {"line", std::to_string(lines.Number())}});
}

// A name without the white space around it, which no player name has but copying one from a
// page or a spreadsheet easily brings: ASCII spaces and U+3000, the ideographic space of Chinese
// input methods. A tab stays, to be refused as the control character it is.
std::string_view TrimmedName(std::string_view utf8) {
  constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (const std::string_view space : {std::string_view(" "), kIdeographicSpace}) {
      while (utf8.starts_with(space)) utf8.remove_prefix(space.size()), trimmed = true;
      while (utf8.ends_with(space)) utf8.remove_suffix(space.size()), trimmed = true;
    }
  }
  return utf8;
}

bool HasControlCharacter(std::string_view utf8) {
  // In UTF-8 these bytes are these characters and nothing else (and in GBK too).
  return std::any_of(utf8.begin(), utf8.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7F'; });
}

// Windows PowerShell 5.1 pipes text to a program in $OutputEncoding, ASCII unless the user sets
// it, and every character ASCII lacks arrives as '?'.
std::string QuestionMarkWarning(const GivenName& given) {
  return std::string(kMessagePrefix) +
         Fill(Translate("warning: the name '{name}' on line {line} of standard input has a '?', "
                        "which is what Windows PowerShell 5.1 makes of every character its "
                        "$OutputEncoding (ASCII unless set) cannot hold when it pipes text to a "
                        "program; it is looked up as it is. To pipe Chinese names from Windows "
                        "PowerShell 5.1, first run:\n"),
              {{"name", Shown(TrimmedName(given.utf8))},
               {"line", std::to_string(given.inputLine)}}) +
         "    $OutputEncoding = [Console]::OutputEncoding = [Text.UTF8Encoding]::new()\n";
}

}  // namespace

// The names of standard input, whatever of its encodings Windows tools write it in.
std::optional<std::string> AddInputNames(std::string_view input, CodePage codePage,
                                         std::vector<GivenName>& names) {
  const std::size_t first = names.size();
  InputLines lines(names);
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (input.starts_with(mark.bytes)) {
      return AddUnitLines(input.substr(mark.bytes.size()), mark.encoding, mark.name, lines);
    }
  }
  AddByteLines(input, codePage, lines);
  for (std::size_t k = first; k < names.size(); ++k) names[k].codePage = CodePageName(codePage);
  return std::nullopt;
}

// The name in GBK, or the usage error that refuses it.
std::optional<std::string> CheckName(const GivenName& given, Text& name) {
  const std::string_view text = TrimmedName(given.utf8);
  if (text.empty() && given.inputLine == 0) return Translate("the name to look up is empty");
  const std::string shown = Shown(text.empty() ? given.utf8 : text);
  const std::string line = std::to_string(given.inputLine);
  const std::string named =
      given.inputLine == 0 ? Fill(Translate("the name '{name}'"), {{"name", shown}})
                           : Fill(Translate("the name '{name}' on line {line} of standard input"),
                                  {{"name", shown}, {"line", line}});
  const auto refused = [&](const char* message) {
    return Fill(Translate(message), {{"named", named}, {"codepage", given.codePage}});
  };
  if (text.empty()) return refused(Translatable("{named} is nothing but white space"));
  // A line break or another control character in a name would forge rows in the history and
  // lines in the output; the window's single-line name box cannot hold one either.
  if (HasControlCharacter(given.utf8)) {
    return refused(Translatable("{named} has a control character"));
  }
  if (given.problem != nullptr) return refused(given.problem);
  if (!IsUtf8(text)) return refused(Translatable("{named} is not UTF-8"));
  name = Utf8ToGbk(text);
  if (GbkToUtf8(name) != text) {
    return refused(Translatable("{named} has characters GBK cannot hold"));
  }
  return std::nullopt;
}

std::optional<std::string> ReadNames(const CliOptions& options, CliStreams& streams,
                                     std::vector<Text>& names) {
  std::vector<GivenName> given;
  for (std::size_t k = 1; k < options.positional.size(); ++k) {
    if (options.positional[k] == kFromInput) {
      if (auto error = AddInputNames(streams.ReadInput(), streams.InputCodePage(), given)) {
        return error;
      }
    } else {
      given.push_back({options.positional[k]});
    }
  }
  // --history with a server alone takes every name of the history; "-" must give names.
  if (given.empty() && options.positional.size() > 1) {
    return Translate("standard input holds no names");
  }
  names.resize(given.size());
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (auto error = CheckName(given[k], names[k])) return error;
  }
  const auto questioned = std::find_if(given.begin(), given.end(), [](const GivenName& g) {
    return g.inputLine != 0 && g.utf8.find('?') != std::string::npos;
  });
  if (questioned != given.end()) streams.WriteErr(QuestionMarkWarning(*questioned));
  return std::nullopt;
}

}  // namespace pelmora

#include "cli/names.h"

#include <algorithm>
#include <string_view>

#include "encoding/codepage.h"
#include "encoding/unicode.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

// What standard input is written in: chosen by its byte order mark; without one, UTF-8 where all
// of it is UTF-8 and GBK otherwise (the ANSI code page of a Chinese Windows, which Windows
// PowerShell 5.1's Set-Content and Add-Content, Notepad's "ANSI" and cmd's echo write).
enum class InputEncoding { kUtf8, kGbk, kUtf16Le, kUtf16Be, kUtf32Le };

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
    {kUtf8ByteOrderMark, InputEncoding::kUtf8, "UTF-8 (EF BB BF)"},
};

// Gathers the names of standard input, one a line: a line's final CRs go, a byte order mark at
// its start goes (an appended file brings its own), and empty lines are skipped.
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

// Input in a byte encoding, split at each LF (no GBK character has a byte below 0x40 after its
// first, so a line feed is one wherever it stands).
void AddByteLines(std::string_view input, InputEncoding encoding, InputLines& lines) {
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string_view line = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    if (encoding == InputEncoding::kUtf8) {
      lines.Add(line, IsUtf8(line)
                          ? nullptr
                          : Translatable("{named} is not UTF-8, as its byte order mark says"));
      continue;
    }
    // A line that brings its own UTF-8 mark (appended from a UTF-8 file) is UTF-8.
    if (line.starts_with(kUtf8ByteOrderMark) && IsUtf8(line)) {
      lines.Add(line);
      continue;
    }
    const std::string utf8 = GbkToUtf8(line);
    if (Utf8ToGbk(utf8) == line) {
      lines.Add(utf8);
    } else {
      lines.Add(line, Translatable("{named} is neither UTF-8 nor GBK"));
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
              {{"name", Shown(given.utf8)}, {"line", std::to_string(given.inputLine)}}) +
         "    $OutputEncoding = [Console]::OutputEncoding = [Text.UTF8Encoding]::new()\n";
}

}  // namespace

// The names of standard input, whatever of its encodings Windows tools write it in.
std::optional<std::string> AddInputNames(std::string_view input, std::vector<GivenName>& names) {
  InputLines lines(names);
  for (const ByteOrderMark& mark : kByteOrderMarks) {
    if (!input.starts_with(mark.bytes)) continue;
    if (mark.encoding == InputEncoding::kUtf8) {
      AddByteLines(input, InputEncoding::kUtf8, lines);
      return std::nullopt;
    }
    return AddUnitLines(input.substr(mark.bytes.size()), mark.encoding, mark.name, lines);
  }
  AddByteLines(input, IsUtf8(input) ? InputEncoding::kUtf8 : InputEncoding::kGbk, lines);
  return std::nullopt;
}

// The name in GBK, or the usage error that refuses it.
std::optional<std::string> CheckName(const GivenName& given, Text& name) {
  if (given.utf8.empty()) return Translate("the name to look up is empty");
  const std::string shown = Shown(given.utf8);
  const std::string line = std::to_string(given.inputLine);
  const std::string named =
      given.inputLine == 0 ? Fill(Translate("the name '{name}'"), {{"name", shown}})
                           : Fill(Translate("the name '{name}' on line {line} of standard input"),
                                  {{"name", shown}, {"line", line}});
  const auto refused = [&](const char* message) {
    return Fill(Translate(message), {{"named", named}});
  };
  // A line break or another control character in a name would forge rows in the history and
  // lines in the output; the window's single-line name box cannot hold one either.
  if (HasControlCharacter(given.utf8)) {
    return refused(Translatable("{named} has a control character"));
  }
  if (given.problem != nullptr) return refused(given.problem);
  if (!IsUtf8(given.utf8)) return refused(Translatable("{named} is not UTF-8"));
  name = Utf8ToGbk(given.utf8);
  if (GbkToUtf8(name) != given.utf8) {
    return refused(Translatable("{named} has characters GBK cannot hold"));
  }
  return std::nullopt;
}

std::optional<std::string> ReadNames(const CliOptions& options, CliStreams& streams,
                                     std::vector<Text>& names) {
  std::vector<GivenName> given;
  for (std::size_t k = 1; k < options.positional.size(); ++k) {
    if (options.positional[k] == kFromInput) {
      if (auto error = AddInputNames(streams.ReadInput(), given)) return error;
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

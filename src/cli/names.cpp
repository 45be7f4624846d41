#include "cli/names.h"

#include <algorithm>
#include <string_view>

#include "encoding/codepage.h"
#include "query/query_command.h"

namespace pelmora {
namespace {

// A NAME as it was given: an argument, or a line of standard input.
struct GivenName {
  std::string_view utf8;
  int inputLine = 0;  // counted from 1; 0 for an argument
};

// The names UTF-8 standard input holds: one a line, a line's final CR dropped, empty lines
// skipped. A UTF-8 byte order mark in front of the first (as Windows editors and PowerShell write
// them) is no part of it.
void AddInputNames(std::string_view input, std::vector<GivenName>& names) {
  if (input.starts_with("\xEF\xBB\xBF")) input.remove_prefix(3);
  int line = 0;
  while (!input.empty()) {
    const std::size_t end = std::min(input.find('\n'), input.size());
    std::string_view text = input.substr(0, end);
    input.remove_prefix(std::min(end + 1, input.size()));
    ++line;
    if (text.ends_with('\r')) text.remove_suffix(1);
    if (!text.empty()) names.push_back({text, line});
  }
}

// Standard input as UTF-8: as it is, or decoded when it starts with FF FE, the byte order mark of
// UTF-16LE (Windows PowerShell 5.1's `>` and Out-File write names files so). The same rules as
// for UTF-8 apply after that. Gives the usage error for UTF-16 that ends in half a character.
std::optional<std::string> InputAsUtf8(std::string& input) {
  if (!input.starts_with("\xFF\xFE")) return std::nullopt;
  const std::string_view bytes = std::string_view(input).substr(2);
  std::u16string units(bytes.size() / 2, u'\0');
  for (std::size_t k = 0; k < units.size(); ++k) {
    units[k] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                     static_cast<unsigned char>(bytes[2 * k + 1]) << 8);
  }
  if (bytes.size() % 2 != 0) {
    const auto line = std::count(units.begin(), units.end(), u'\n') + 1;
    return "standard input starts as UTF-16 (FF FE) but ends in half a character, on line " +
           std::to_string(line);
  }
  // A lone surrogate becomes U+FFFD, which GBK cannot hold: CheckName refuses its line.
  input = Utf16ToUtf8(units);
  return std::nullopt;
}

// The name in GBK, or the usage error that refuses it.
std::optional<std::string> CheckName(const GivenName& given, Text& name) {
  if (given.utf8.empty()) return std::string(kEmptyNameMessage);
  name = Utf8ToGbk(given.utf8);
  if (GbkToUtf8(name) != given.utf8) {
    const std::string where =
        given.inputLine == 0 ? std::string()
                             : " on line " + std::to_string(given.inputLine) + " of standard input";
    return "the name '" + Shown(given.utf8) + "'" + where + " has characters GBK cannot hold";
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ReadNames(const CliOptions& options, CliStreams& streams,
                                     std::vector<Text>& names) {
  std::string input;
  std::vector<GivenName> given;
  for (std::size_t k = 1; k < options.positional.size(); ++k) {
    if (options.positional[k] == kFromInput) {
      input = streams.ReadInput();
      if (auto error = InputAsUtf8(input)) return error;
      AddInputNames(input, given);
    } else {
      given.push_back({options.positional[k]});
    }
  }
  if (given.empty()) return "standard input holds no names";
  names.resize(given.size());
  for (std::size_t k = 0; k < given.size(); ++k) {
    if (auto error = CheckName(given[k], names[k])) return error;
  }
  return std::nullopt;
}

}  // namespace pelmora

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

// The names standard input holds: one a line, a line's final CR dropped, empty lines skipped. A
// UTF-8 byte order mark in front of the first (as Windows editors and PowerShell write them) is
// no part of it.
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

// Fill (messages.h): a message's named places filled in, the same on both platforms, whichever
// catalog translated the message.
#include <algorithm>

#include "messages/messages.h"

namespace pelmora {

std::string Fill(std::string_view message, MessageValues values) {
  std::string filled;
  filled.reserve(message.size());
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t open = message.find('{', at);
    const std::size_t close = open == std::string_view::npos ? open : message.find('}', open + 1);
    if (close == std::string_view::npos) break;
    filled.append(message, at, open - at);
    const std::string_view name = message.substr(open + 1, close - open - 1);
    const auto* value = values.begin();
    while (value != values.end() && value->first != name) ++value;
    if (value == values.end()) {
      // Not a place of ours: keep the brace and look again after it.
      filled += '{';
      at = open + 1;
      continue;
    }
    filled += value->second;
    at = close + 1;
  }
  filled.append(message.substr(std::min(at, message.size())));
  return filled;
}

std::string ListOf(const std::vector<std::string>& items) {
  // TRANSLATORS: what stands between two items of a list inside a sentence (line numbers,
  // names); Chinese uses the enumeration comma.
  const std::string_view separator = Translate(", ");
  std::string list;
  for (const std::string& item : items) {
    if (!list.empty()) list += separator;
    list += item;
  }
  return list;
}

std::string Quoted(std::string_view name) {
  return Fill(Translate("'{name}'"), {{"name", name}});
}

}  // namespace pelmora

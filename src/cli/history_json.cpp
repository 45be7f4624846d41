/*
 * Turns history rows into JSON Lines: one object per row, each ended by a newline, with its fields
 * in a fixed order, strings escaped by JsonText and absent optional numbers written as null.
 */
#include "cli/history_json.h"

#include <optional>
#include <string_view>

#include "text/hex_digit.h"

namespace pelmora {
namespace {

std::string JsonText(std::string_view utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      out += "\\u00";
      out += HexDigit(byte >> 4, DigitCase::kLower);
      out += HexDigit(byte, DigitCase::kLower);
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonNumber(const std::optional<int>& value) {
  return value ? std::to_string(*value) : "null";
}

}  // namespace

// The serverIndex comes from the caller and is the same on every row; power has no null form.
std::string HistoryJsonLines(int serverIndex, const std::vector<HistoryRow>& rows) {
  std::string out;
  for (const HistoryRow& row : rows) {
    out += "{\"time\":" + JsonText(UtcTimeText(row.time)) + ",\"server\":" + JsonText(row.server) +
           ",\"serverIndex\":" + std::to_string(serverIndex) + ",\"name\":" + JsonText(row.name) +
           ",\"power\":" + std::to_string(row.power) + ",\"likes\":" + JsonNumber(row.likes) +
           ",\"baseScore\":" + JsonNumber(row.baseScore) +
           ",\"winRateBonus\":" + JsonNumber(row.winRateBonus) +
           ",\"winsBonus\":" + JsonNumber(row.winsBonus) +
           ",\"soloRank\":" + JsonNumber(row.soloRank) + ",\"duoRank\":" + JsonNumber(row.duoRank) +
           "}\n";
  }
  return out;
}

}  // namespace pelmora

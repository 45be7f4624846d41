/*
 * Lays a name's history rows out as aligned text. Each cell is measured with DisplayWidth, which
 * decodes UTF-8 and counts wide code points as two columns, so Chinese labels and names line up in
 * a terminal. HistoryText gathers header and rows as cells, finds each column's widest cell and
 * pads left or right. It ends with a sparkline line of the powers.
 */
#include "cli/history_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "cli/history_clock.h"
#include "cli/sparkline.h"

namespace pelmora {
namespace {

// The widest sparkline: about a terminal's width with the figures after it.
constexpr std::size_t kSparklineWidth = 40;

// East Asian Wide and Fullwidth code points (Unicode's EastAsianWidth W and F), the ranges a
// name or these labels can hold.
bool IsWide(char32_t c) {
  constexpr std::array<std::pair<char32_t, char32_t>, 14> kWide = {{
      {0x1100, 0x115F},
      {0x2E80, 0x303E},
      {0x3041, 0x33FF},
      {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},
      {0xA000, 0xA4CF},
      {0xA960, 0xA97F},
      {0xAC00, 0xD7A3},
      {0xF900, 0xFAFF},
      {0xFE10, 0xFE19},
      {0xFE30, 0xFE6F},
      {0xFF00, 0xFF60},
      {0xFFE0, 0xFFE6},
      {0x20000, 0x3FFFD},
  }};
  return std::any_of(kWide.begin(), kWide.end(),
                     [c](const auto& range) { return c >= range.first && c <= range.second; });
}

enum class Align { kLeft, kRight };

std::string Padded(std::string_view text, int width, Align align) {
  // Padding follows columns, not bytes: "战斗力" is nine bytes but six columns, so a width of 8 adds
  // two spaces, and a wider text gets none.
  const std::string fill(static_cast<std::size_t>(std::max(0, width - DisplayWidth(text))), ' ');
  return align == Align::kLeft ? std::string(text) + fill : fill + std::string(text);
}

std::string Number(const std::optional<int>& value) {
  return value ? std::to_string(*value) : std::string();
}

// 120 gives "+120", while 0 and -5 print as "0" and "-5".
std::string Change(std::int64_t change) {
  return change > 0 ? "+" + std::to_string(change) : std::to_string(change);
}

}  // namespace

int DisplayWidth(std::string_view utf8) {
  int width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The lead byte keeps its payload bits through the mask 0x7F >> length. For "时", E6 97 B6, E6
    // & 0x0F is 6, and the two continuations make U+65F6, inside 0x4E00–0x9FFF, so it takes two
    // columns.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    // A sequence cut short by the end of the text is decoded from the bytes that are there.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    width += IsWide(c) ? 2 : 1;
    i += length;
  }
  return width;
}

std::string HistoryText(std::string_view name, std::string_view server,
                        const std::vector<HistoryRow>& rows) {
  constexpr std::size_t kColumns = 6;
  using Cells = std::array<std::string, kColumns>;
  constexpr std::array<Align, kColumns> kAlign = {Align::kLeft,  Align::kRight, Align::kRight,
                                                  Align::kRight, Align::kRight, Align::kRight};
  std::vector<Cells> lines = {{"时间", "战斗力", "变化", "赞", "单排", "双排"}};
  std::vector<std::int64_t> powers;
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const HistoryRow& row = rows[k];
    lines.push_back({LocalMinuteText(row.time), std::to_string(row.power),
                     k == 0 ? std::string() : Change(row.power - rows[k - 1].power),
                     Number(row.likes), Number(row.soloRank), Number(row.duoRank)});
    powers.push_back(row.power);
  }
  std::array<int, kColumns> widths{};
  for (const Cells& cells : lines) {
    for (std::size_t c = 0; c < kColumns; ++c) {
      widths[c] = std::max(widths[c], DisplayWidth(cells[c]));
    }
  }

  std::string out = std::string(name) + " · " + std::string(server) + "\n";
  for (const Cells& cells : lines) {
    std::string line;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (c > 0) line += "  ";
      line += Padded(cells[c], widths[c], kAlign[c]);
    }
    // Empty trailing cells leave only spaces, which are cut here.
    line.erase(line.find_last_not_of(' ') + 1);
    out += line + "\n";
  }
  // front, back and the minmax iterators need at least one power, hence the rule that rows is not
  // empty.
  const auto [lowest, highest] = std::minmax_element(powers.begin(), powers.end());
  out += Sparkline(powers, kSparklineWidth) + "  最初 " + std::to_string(powers.front()) +
         "  最新 " + std::to_string(powers.back()) + "  最低 " + std::to_string(*lowest) +
         "  最高 " + std::to_string(*highest) + "\n";
  return out;
}

}  // namespace pelmora

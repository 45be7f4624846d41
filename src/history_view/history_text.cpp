#include "history_view/history_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "history/history_columns.h"
#include "history_view/display_width.h"
#include "history_view/history_clock.h"
#include "history_view/sparkline.h"
#include "history_view/text_table.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

// The widest sparkline: about a terminal's width with the figures after it.
constexpr std::size_t kSparklineWidth = 40;

constexpr std::size_t kColumns = 6;
using Cells = std::array<std::string, kColumns>;
constexpr std::array<Align, kColumns> kAlign = {Align::kLeft,  Align::kRight, Align::kRight,
                                                Align::kRight, Align::kRight, Align::kRight};

int Width(std::size_t length) {
  return static_cast<int>(length);
}

// The widths of the columns from the heading and the scan's figures of the rows.
std::array<int, kColumns> ColumnWidths(const Cells& heading, const NameRows& figures) {
  std::array<int, kColumns> widths{};
  for (std::size_t c = 0; c < kColumns; ++c) widths[c] = DisplayWidth(heading[c]);
  const auto widen = [&](std::size_t c, int width) { widths[c] = std::max(widths[c], width); };
  widen(0, DisplayWidth(LocalMinuteText(0)));
  widen(1, Width(std::max(std::to_string(figures.lowestPower).size(),
                          std::to_string(figures.highestPower).size())));
  if (figures.places.size() > 1) {
    widen(2, figures.largestStep == 0 ? 1 : Width(1 + std::to_string(figures.largestStep).size()));
  }
  widen(3, Width(figures.WidestNumber(HistoryColumn::kLikes)));
  widen(4, Width(figures.WidestNumber(HistoryColumn::kSoloRank)));
  widen(5, Width(figures.WidestNumber(HistoryColumn::kDuoRank)));
  return widths;
}

}  // namespace

void WriteHistoryText(std::string_view name, std::string_view serverName, RowStream& rows,
                      const OutputSink& write) {
  // TRANSLATORS: the headings of the history's columns: the local time of a lookup, the combat
  // power, its change from the row before, the likes, the solo and the duo rank.
  const Cells heading = {Translate("time"),  Translate("power"), Translate("change"),
                         Translate("likes"), Translate("solo"),  Translate("duo")};
  const NameRows& figures = rows.Figures();
  const std::array<int, kColumns> widths = ColumnWidths(heading, figures);
  OutputPieces pieces(write);
  std::string& out = pieces.text();
  out = std::string(name) + " · " + std::string(serverName) + "\n";
  AppendAlignedLine(out, heading, widths, kAlign);
  Sparkline sparkline(figures.places.size(), kSparklineWidth);
  std::optional<std::int64_t> first;
  std::int64_t last = 0;
  LocalClock clock;
  for (const HistoryRow* row = rows.Next(); row != nullptr; row = rows.Next()) {
    const Cells cells = {clock.MinuteText(row->time),
                         std::to_string(row->power),
                         first ? ChangeText(row->power - last) : std::string(),
                         NumberText(row->likes),
                         NumberText(row->soloRank),
                         NumberText(row->duoRank)};
    AppendAlignedLine(out, cells, widths, kAlign);
    if (!first) first = row->power;
    last = row->power;
    sparkline.Add(row->power);
    pieces.LineDone();
  }
  if (first) {
    // TRANSLATORS: after the sparkline, the first, the latest, the lowest and the highest power.
    out += sparkline.Draw() + "  " +
           Fill(Translate("first {first}  last {last}  lowest {lowest}  highest {highest}"),
                {{"first", std::to_string(*first)},
                 {"last", std::to_string(last)},
                 {"lowest", std::to_string(figures.lowestPower)},
                 {"highest", std::to_string(figures.highestPower)}}) +
           "\n";
  }
  pieces.Finish();
}

}  // namespace pelmora

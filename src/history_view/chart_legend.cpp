#include "history_view/chart_legend.h"

#include <algorithm>
#include <array>

#include "encoding/escaping.h"
#include "history_view/chart_layout.h"
#include "history_view/display_width.h"
#include "history_view/svg_element.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

using chart::kPlotLeft;
using chart::kPlotRight;

// A plain light palette: the chart is read outside the program, in documents, browsers and
// print, where a white ground is what people expect. The Okabe-Ito colours stay apart also for
// colour-blind readers; with three more dash patterns they tell twenty-four names apart.
constexpr std::array<std::string_view, 6> kColours = {"#0072B2", "#D55E00", "#009E73",
                                                      "#CC79A7", "#E69F00", "#56B4E9"};
constexpr std::array<std::string_view, 4> kDashes = {"", "6 3", "2 3", "10 3 2 3"};
constexpr std::size_t kStyles = kColours.size() * kDashes.size();

// About the width in pixels of a text in the chart's 12-px face, never less than the wide faces
// a viewer may pick draw it: Chinese characters a full em, the widest Latin letters nearly so.
double TextPixels(std::string_view utf8) {
  double pixels = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c & 0xC0) == 0x80) continue;  // the rest of a character counted at its lead
    if (c >= 0x80) {
      const std::size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      pixels += DisplayWidth(utf8.substr(i, length)) == 2 ? 12 : 9;
    } else if (std::string_view("MWmw@%").find(static_cast<char>(c)) != std::string_view::npos) {
      pixels += 12;
    } else {
      pixels += 9;
    }
  }
  return pixels;
}

// The text cut so that it and an ellipsis take at most `pixels`; text that fits is as it is.
std::string ShortenedToPixels(std::string_view utf8, double pixels) {
  if (TextPixels(utf8) <= pixels) return std::string(utf8);
  constexpr std::string_view kEllipsis = "…";
  std::size_t end = 0;
  for (std::size_t next = 0; next < utf8.size(); end = next) {
    next = end + 1;
    while (next < utf8.size() && (static_cast<unsigned char>(utf8[next]) & 0xC0) == 0x80) ++next;
    if (TextPixels(utf8.substr(0, next)) + TextPixels(kEllipsis) > pixels) break;
  }
  return std::string(utf8.substr(0, end)) + std::string(kEllipsis);
}

}  // namespace

std::string_view SeriesColour(std::size_t k) {
  return kColours[k % kColours.size()];
}
std::string_view SeriesDash(std::size_t k) {
  return kDashes[k / kColours.size() % kDashes.size()];
}

std::vector<LegendEntry> LegendEntries(const std::vector<ChartSeries>& series) {
  std::vector<LegendEntry> entries;
  const std::size_t named = std::min(series.size(), kStyles);
  for (std::size_t k = 0; k < named; ++k) {
    entries.push_back({k, ShortenedToPixels(series[k].name, chart::kLegendNamePixels), 0, 0});
  }
  if (named < series.size()) {
    const std::size_t more = series.size() - named;
    entries.push_back({std::nullopt,
                       Fill(TranslateCount("and {count} more", "and {count} more",
                                           static_cast<unsigned long>(more)),
                            {{"count", std::to_string(more)}}),
                       0, 0});
  }
  double x = kPlotLeft;
  double baseline = chart::kLegendFirstBaseline;
  for (LegendEntry& entry : entries) {
    const double sample = entry.series ? chart::kLegendSampleWidth + 6 : 0;
    const double width = sample + TextPixels(entry.text);
    if (x > kPlotLeft && x + width > kPlotRight) {
      x = kPlotLeft;
      baseline += chart::kLegendRowHeight;
    }
    entry.x = x;
    entry.baseline = baseline;
    x += width + chart::kLegendGap;
  }
  return entries;
}

std::string LegendMarkup(const std::vector<LegendEntry>& entries) {
  std::string out;
  for (const LegendEntry& entry : entries) {
    double x = entry.x;
    if (entry.series) {
      const std::size_t k = *entry.series;
      SvgElement sample("line");
      sample.Attr("x1", x)
          .Attr("x2", x + chart::kLegendSampleWidth)
          .Attr("y1", entry.baseline - 4)
          .Attr("y2", entry.baseline - 4)
          .Attr("stroke", SeriesColour(k))
          .Attr("stroke-width", "2");
      if (!SeriesDash(k).empty()) sample.Attr("stroke-dasharray", SeriesDash(k));
      out += sample.Empty();
      x += chart::kLegendSampleWidth + 6;
    }
    out += SvgElement("text").Attr("x", x).Attr("y", entry.baseline).With(XmlText(entry.text));
  }
  return SvgElement("g").Attr("class", "legend").With("\n" + out);
}

}  // namespace pelmora

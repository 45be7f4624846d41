#include "history_view/svg_chart.h"

#include <algorithm>
#include <array>
#include <optional>

#include "encoding/escaping.h"
#include "history/utc_time.h"
#include "history_view/chart_layout.h"
#include "history_view/chart_ticks.h"
#include "history_view/display_width.h"
#include "history_view/history_clock.h"
#include "history_view/svg_element.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

using chart::kPlotBottom;
using chart::kPlotLeft;
using chart::kPlotRight;
using chart::kPlotTop;

constexpr std::string_view kGrid = "#e4e4e4";
constexpr std::string_view kFrame = "#999999";
// A plain light palette: the chart is read outside the program, in documents, browsers and
// print, where a white ground is what people expect. The Okabe-Ito colours stay apart also for
// colour-blind readers; with three more dash patterns they tell twenty-four names apart.
constexpr std::array<std::string_view, 6> kColours = {"#0072B2", "#D55E00", "#009E73",
                                                      "#CC79A7", "#E69F00", "#56B4E9"};
constexpr std::array<std::string_view, 4> kDashes = {"", "6 3", "2 3", "10 3 2 3"};
constexpr std::size_t kStyles = kColours.size() * kDashes.size();

struct PowerAxis {
  long double low;
  long double high;
  double Y(long double power) const {
    return kPlotBottom -
           static_cast<double>((power - low) / (high - low)) * (kPlotBottom - kPlotTop);
  }
};

std::string_view Colour(std::size_t k) {
  return kColours[k % kColours.size()];
}
std::string_view Dash(std::size_t k) {
  return kDashes[k / kColours.size() % kDashes.size()];
}

// The x of a label of `text` centred at x, moved inward so it stays inside the picture.
double LabelInside(double x, std::string_view text) {
  const double half = DisplayWidth(text) * chart::kColumnWidth / 2 + 2;
  return std::clamp(x, half, chart::kWidth - half);
}

std::string PowerAxisMarkup(const PowerTicks& ticks, const PowerAxis& axis) {
  std::string out;
  for (const PowerTick& tick : ticks.ticks) {
    const double y = axis.Y(tick.value);
    out += SvgElement("line")
               .Attr("x1", kPlotLeft)
               .Attr("x2", kPlotRight)
               .Attr("y1", y)
               .Attr("y2", y)
               .Attr("stroke", kGrid)
               .Empty();
    out += SvgElement("text")
               .Attr("x", kPlotLeft - 8)
               .Attr("y", y)
               .Attr("dy", "4")
               .Attr("text-anchor", "end")
               .With(tick.label);
  }
  const std::string middle = SvgElement::Fixed((kPlotTop + kPlotBottom) / 2);
  out += SvgElement("text")
             .Attr("transform", "translate(16 " + middle + ") rotate(-90)")
             .Attr("text-anchor", "middle")
             .With(XmlText(Translate("power")));
  if (ticks.exponent != 0) {
    // The labels are in units of 10^exponent: said once, above them.
    out += SvgElement("text")
               .Attr("x", kPlotLeft - 8)
               .Attr("y", kPlotTop - 10)
               .Attr("text-anchor", "end")
               .With("×10^" + std::to_string(ticks.exponent));
  }
  return SvgElement("g").Attr("class", "power-axis").With("\n" + out);
}

std::string TimeAxisMarkup(const TimeAxis& axis) {
  std::string out;
  const auto ticks =
      TimeTicks(static_cast<std::int64_t>(axis.low), static_cast<std::int64_t>(axis.high));
  for (const TimeTick& tick : ticks) {
    const double x = axis.X(static_cast<double>(tick.time));
    out += SvgElement("line")
               .Attr("x1", x)
               .Attr("x2", x)
               .Attr("y1", kPlotTop)
               .Attr("y2", kPlotBottom + chart::kTickLength)
               .Attr("stroke", kGrid)
               .Empty();
    out += SvgElement("text")
               .Attr("x", LabelInside(x, tick.label))
               .Attr("y", chart::kTimeLabelBaseline)
               .Attr("text-anchor", "middle")
               .With(tick.label);
  }
  return SvgElement("g").Attr("class", "time-axis").With("\n" + out);
}

// The series' line through each pixel column's low and high, in the order they came.
std::string Points(const ChartSeries& series, const PowerAxis& powers) {
  std::string points;
  const auto add = [&](double x, std::int64_t power) {
    if (!points.empty()) points += ' ';
    points +=
        SvgElement::Fixed(x) + "," + SvgElement::Fixed(powers.Y(static_cast<long double>(power)));
  };
  for (const ChartSeries::Column& column : series.columns) {
    const double x = kPlotLeft + column.x + 0.5;
    if (column.low == column.high) {
      add(x, column.low);
    } else {
      add(x, column.lowFirst ? column.low : column.high);
      add(x, column.lowFirst ? column.high : column.low);
    }
  }
  return points;
}

std::string SeriesMarkup(const ChartSeries& series, std::size_t k, const TimeAxis& axis,
                         const PowerAxis& powers) {
  const std::string_view colour = Colour(k);
  std::string out = SvgElement("title").With(XmlText(series.name));
  SvgElement line("polyline");
  line.Attr("fill", "none").Attr("stroke-width", "2").Attr("stroke-linejoin", "round");
  if (!Dash(k).empty()) line.Attr("stroke-dasharray", Dash(k));
  out += line.Attr("points", Points(series, powers)).Empty();
  for (const HistoryRow& row : series.marks) {
    const std::string power = std::to_string(row.power);
    out +=
        SvgElement("circle")
            .Attr("cx", axis.X(static_cast<double>(row.time)))
            .Attr("cy", powers.Y(static_cast<long double>(row.power)))
            .Attr("r", "3.5")
            .Attr("data-time", UtcTimeText(row.time))
            .Attr("data-power", power)
            .With(SvgElement("title").With(XmlText(series.name + " " + LocalMinuteText(row.time) +
                                                   " " + Translate("power") + " " + power)));
  }
  return SvgElement("g")
      .Attr("class", "series")
      .Attr("stroke", colour)
      .Attr("fill", colour)
      .With("\n" + out);
}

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

// One entry of the legend where it is drawn: the series' number (none for the line that says how
// many more there are), its text and its place.
struct LegendEntry {
  std::optional<std::size_t> series;
  std::string text;
  double x = 0;
  double baseline = 0;
};

// The legend's entries, a row after another as the width allows: a line sample and the name,
// shortened, for as many series as the styles tell apart, then how many more there are.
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
          .Attr("stroke", Colour(k))
          .Attr("stroke-width", "2");
      if (!Dash(k).empty()) sample.Attr("stroke-dasharray", Dash(k));
      out += sample.Empty();
      x += chart::kLegendSampleWidth + 6;
    }
    out += SvgElement("text").Attr("x", x).Attr("y", entry.baseline).With(XmlText(entry.text));
  }
  return SvgElement("g").Attr("class", "legend").With("\n" + out);
}

}  // namespace

std::string PowerChartSvg(std::string_view server, const ChartSpan& span,
                          const std::vector<ChartSeries>& series) {
  const TimeAxis times = TimeAxis::Of(span);
  const PowerTicks ticks = PowerTicksOf(span.lowestPower, span.highestPower);
  const PowerAxis powers{ticks.ticks.front().value, ticks.ticks.back().value};
  const std::string title = XmlText(Fill(Translate("power · {server}"), {{"server", server}}));
  // The picture grows downwards when the legend needs more rows than fit under the axis.
  const std::vector<LegendEntry> legend = LegendEntries(series);
  const double height =
      legend.empty() ? chart::kHeight
                     : std::max(chart::kHeight, legend.back().baseline + chart::kLegendBelow);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  std::string body = SvgElement("title").With(title);
  body += SvgElement("rect")
              .Attr("width", chart::kWidth)
              .Attr("height", height)
              .Attr("fill", "#ffffff")
              .Empty();
  body += SvgElement("text")
              .Attr("x", kPlotLeft)
              .Attr("y", chart::kTitleBaseline)
              .Attr("font-size", "16")
              .With(title);
  body += PowerAxisMarkup(ticks, powers);
  body += TimeAxisMarkup(times);
  body += SvgElement("rect")
              .Attr("x", kPlotLeft)
              .Attr("y", kPlotTop)
              .Attr("width", kPlotRight - kPlotLeft)
              .Attr("height", kPlotBottom - kPlotTop)
              .Attr("fill", "none")
              .Attr("stroke", kFrame)
              .Empty();
  for (std::size_t k = 0; k < series.size(); ++k) body += SeriesMarkup(series[k], k, times, powers);
  body += LegendMarkup(legend);
  const std::string size = std::to_string(static_cast<int>(chart::kWidth)) + " " +
                           std::to_string(static_cast<int>(height));
  const bool chinese = CurrentMessageLanguage() == MessageLanguage::kChinese;
  svg += SvgElement("svg")
             .Attr("xmlns", "http://www.w3.org/2000/svg")
             .Attr("lang", chinese ? "zh-CN" : "en")
             .Attr("width", std::to_string(static_cast<int>(chart::kWidth)))
             .Attr("height", std::to_string(static_cast<int>(height)))
             .Attr("viewBox", "0 0 " + size)
             .Attr("font-family", "sans-serif")
             .Attr("font-size", "12")
             .Attr("fill", "#333333")
             .With("\n" + body);
  return svg;
}

}  // namespace pelmora

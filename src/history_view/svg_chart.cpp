/*
 * Writes the power chart as one SVG document: the power ticks fix the vertical scale, the span
 * fixes the time scale, and the axes, the frame, every series and the legend are appended in turn
 * as text. Later elements paint over earlier ones, so the series lie over the grid and frame and
 * the legend comes last. The width is fixed; the height grows only when the legend runs below the
 * usual picture.
 */
#include "history_view/svg_chart.h"

#include <algorithm>
#include <array>
#include <optional>

#include "encoding/escaping.h"
#include "history/utc_time.h"
#include "history_view/chart_layout.h"
#include "history_view/chart_legend.h"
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
struct PowerAxis {
  long double low;
  long double high;
  // Puts the axis low on the plot's bottom edge and the high on its top edge: with low 0 and high
  // 100, a power of 25 lies a quarter of the way up.
  double Y(long double power) const {
    return kPlotBottom -
           static_cast<double>((power - low) / (high - low)) * (kPlotBottom - kPlotTop);
  }
};

// The x of a label of `text` centred at x, moved inward so it stays inside the picture.
double LabelInside(double x, std::string_view text) {
  // Half the label's width plus a 2-pixel margin; near the left edge the x is raised to that, near
  // the right edge lowered to kWidth minus it.
  const double half = DisplayWidth(text) * chart::kColumnWidth / 2 + 2;
  return std::clamp(x, half, chart::kWidth - half);
}

std::string PowerAxisMarkup(const PowerTicks& ticks, const PowerAxis& axis) {
  std::string out;
  for (const PowerTick& tick : ticks.ticks) {
    // Each tick gives a grid line across the whole plot and a label right-aligned 8 pixels left of
    // it; dy 4 lowers the text to sit about level with the line.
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
  // The axis name is turned a quarter anticlockwise about a point 16 pixels from the left, at the
  // plot's vertical middle.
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
    // The grid line runs kTickLength past the plot's bottom, so it also serves as the tick mark
    // above its label.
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
    // The 0.5 puts the point in the middle of the pixel column rather than on its left edge.
    const double x = kPlotLeft + column.x + 0.5;
    if (column.low == column.high) {
      add(x, column.low);
    } else {
      // A column with both a low and a high gets two points at the same x, in the order the rows
      // had them, so the line moves down then up or up then down as the data did.
      add(x, column.lowFirst ? column.low : column.high);
      add(x, column.lowFirst ? column.high : column.low);
    }
  }
  return points;
}

std::string SeriesMarkup(const ChartSeries& series, std::size_t k, const TimeAxis& axis,
                         const PowerAxis& powers) {
  const std::string_view colour = SeriesColour(k);
  std::string out = SvgElement("title").With(XmlText(series.name));
  SvgElement line("polyline");
  line.Attr("fill", "none").Attr("stroke-width", "2").Attr("stroke-linejoin", "round");
  // A dash pattern is added only when SeriesDash gives one for this index, setting series apart by
  // more than colour.
  if (!SeriesDash(k).empty()) line.Attr("stroke-dasharray", SeriesDash(k));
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
  // Stroke and fill are set on the group and inherited: the polyline turns fill off, and the
  // circles take the colour for both.
  return SvgElement("g")
      .Attr("class", "series")
      .Attr("stroke", colour)
      .Attr("fill", colour)
      .With("\n" + out);
}

}  // namespace

std::string PowerChartSvg(std::string_view server, const ChartSpan& span,
                          const std::vector<ChartSeries>& series) {
  const TimeAxis times = TimeAxis::Of(span);
  const PowerTicks ticks = PowerTicksOf(span.lowestPower, span.highestPower);
  // The vertical axis runs from the first tick's value to the last, not from the data's lowest and
  // highest power, so those ticks land on the plot's bottom and top.
  const PowerAxis powers{ticks.ticks.front().value, ticks.ticks.back().value};
  const std::string title = XmlText(Fill(Translate("power · {server}"), {{"server", server}}));
  // The picture grows downwards when the legend needs more rows than fit under the axis.
  const std::vector<LegendEntry> legend = LegendEntries(series);
  // Without a legend the height is kHeight; otherwise it is the last legend row's baseline plus
  // kLegendBelow, when that is larger.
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
  // Width, height and viewBox use the same whole numbers, so one user unit is one pixel at natural
  // size; lang follows the current message language.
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

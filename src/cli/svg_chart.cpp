/*
 * Draws the power history of several names on one server as an 800×400 SVG. A first pass finds the
 * time and power extents. PowerTicks then rounds the power range out to tick bounds that set the
 * vertical scale, and a time step is picked so that ticks fall on local-time boundaries. Each
 * series then becomes a polyline with one circle a row, plus a legend entry. Text from names and
 * the server is escaped for XML, and every coordinate is written with one decimal.
 */
#include "cli/svg_chart.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cli/history_clock.h"
#include "cli/history_text.h"

namespace pelmora {
namespace {

// A plain light palette: the chart is read outside the program, in documents, browsers and
// print, where a white ground is what people expect, and several series need colours that stay
// apart (the Okabe-Ito set, told apart also by colour-blind readers) more than the window's gold.
constexpr std::array<std::string_view, 7> kColours = {"#0072B2", "#D55E00", "#009E73", "#CC79A7",
                                                      "#E69F00", "#56B4E9", "#000000"};
// The plot frame in SVG user units; x and y map times and powers into this box, with larger powers
// drawn higher.
constexpr double kLeft = 72;
constexpr double kRight = 780;
constexpr double kTop = 44;
constexpr double kBottom = 320;

// Time-axis steps, in seconds, from a minute to a year; the first that gives at most kMostTicks.
constexpr std::array<std::int64_t, 16> kTimeSteps = {
    60,    300,    900,       1800,       3600,       3 * 3600,   6 * 3600,    12 * 3600,
    86400, 172800, 7 * 86400, 14 * 86400, 30 * 86400, 91 * 86400, 182 * 86400, 365 * 86400};
constexpr int kMostTicks = 7;

std::string Fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Text for XML content and attribute values; control characters XML cannot hold become U+FFFD.
std::string Escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\n':
        out += "&#10;";
        break;
      case '\t':
        out += "&#9;";
        break;
      case '\r':
        out += "&#13;";
        break;
      default:
        // Other bytes below 0x20 become U+FFFD's UTF-8 bytes; the unsigned cast keeps bytes of
        // 0x80 and above passing through, so UTF-8 names stay whole.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\xEF\xBF\xBD";
        } else {
          out += c;
        }
    }
  }
  return out;
}

struct Range {
  double low;
  double high;
};

// Power ticks 1, 2 or 5 times a power of ten apart, about five of them, covering the range.
std::vector<std::int64_t> PowerTicks(std::int64_t lowest, std::int64_t highest) {
  // The span is at least 1 so log10 never sees zero. E.g. powers 1000..1900: span 900, rough 180,
  // magnitude 100, factor 2 gives step 200, and the ticks run 1000, 1200, …, 2000.
  const double span = std::max<double>(1, static_cast<double>(highest - lowest));
  const double rough = span / 5;
  const double magnitude = std::pow(10, std::floor(std::log10(rough)));
  double step = magnitude;
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    step = factor * magnitude;
    if (step >= rough) break;
  }
  // A step under one, from a span below 5, becomes a whole step of 1.
  const auto whole = std::max<std::int64_t>(1, static_cast<std::int64_t>(step));
  auto first = static_cast<std::int64_t>(std::floor(static_cast<double>(lowest) / whole)) * whole;
  auto last = static_cast<std::int64_t>(std::ceil(static_cast<double>(highest) / whole)) * whole;
  // Widening by a step each way gives the scale height when every power is the same multiple of
  // the step, e.g. all 1000 gives 999, 1000, 1001, so y never divides by zero.
  if (first == last) {
    first -= whole;
    last += whole;
  }
  std::vector<std::int64_t> ticks;
  for (std::int64_t tick = first; tick <= last; tick += whole) ticks.push_back(tick);
  return ticks;
}

// Steps of a day or more are labelled with the date; shorter steps show month, day, hour and
// minute.
std::string DateLabel(std::int64_t time, std::int64_t step) {
  const LocalTime local = ToLocalTime(time);
  char text[32];
  if (step >= 86400) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.year, local.month, local.day);
  } else {
    std::snprintf(text, sizeof text, "%02d-%02d %02d:%02d", local.month, local.day, local.hour,
                  local.minute);
  }
  return text;
}

}  // namespace

std::string PowerChartSvg(std::string_view server, const std::vector<ChartSeries>& series) {
  std::int64_t firstTime = std::numeric_limits<std::int64_t>::max();
  std::int64_t lastTime = std::numeric_limits<std::int64_t>::min();
  std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
  std::int64_t highest = std::numeric_limits<std::int64_t>::min();
  for (const ChartSeries& one : series) {
    for (const HistoryRow& row : one.rows) {
      firstTime = std::min(firstTime, row.time);
      lastTime = std::max(lastTime, row.time);
      lowest = std::min(lowest, row.power);
      highest = std::max(highest, row.power);
    }
  }
  // With no rows at all, firstTime is still above lastTime; everything is set to zero so the axes
  // are drawn around zero.
  if (firstTime > lastTime) firstTime = lastTime = lowest = highest = 0;
  // A single time, or no rows, is widened by half a day each way, so x never divides by zero.
  if (firstTime == lastTime) {
    firstTime -= 43200;
    lastTime += 43200;
  }
  // A little room at both ends, so the first and last points stand clear of the frame.
  const double margin = static_cast<double>(lastTime - firstTime) * 0.03;
  const Range times{static_cast<double>(firstTime) - margin,
                    static_cast<double>(lastTime) + margin};
  const std::vector<std::int64_t> powerTicks = PowerTicks(lowest, highest);
  const Range powers{static_cast<double>(powerTicks.front()),
                     static_cast<double>(powerTicks.back())};
  const auto x = [&](double time) {
    return kLeft + (time - times.low) / (times.high - times.low) * (kRight - kLeft);
  };
  const auto y = [&](double power) {
    return kBottom - (power - powers.low) / (powers.high - powers.low) * (kBottom - kTop);
  };

  // The server name is escaped once and used in both the <title> and the visible heading.
  const std::string title = "战斗力 · " + Escaped(server);
  std::string svg =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"800\" height=\"400\" "
      "viewBox=\"0 0 800 400\" font-family=\"sans-serif\" font-size=\"12\" fill=\"#333333\">\n"
      "<title>" +
      title +
      "</title>\n"
      "<rect width=\"800\" height=\"400\" fill=\"#ffffff\"/>\n"
      "<text x=\"" +
      Fixed(kLeft) + "\" y=\"26\" font-size=\"16\">" + title + "</text>\n";

  svg += "<g class=\"power-axis\">\n";
  for (const std::int64_t tick : powerTicks) {
    const std::string at = Fixed(y(static_cast<double>(tick)));
    svg += "<line x1=\"" + Fixed(kLeft) + "\" x2=\"" + Fixed(kRight) + "\" y1=\"" + at +
           "\" y2=\"" + at + "\" stroke=\"#e4e4e4\"/>\n<text x=\"" + Fixed(kLeft - 8) + "\" y=\"" +
           at + "\" dy=\"4\" text-anchor=\"end\">" + std::to_string(tick) + "</text>\n";
  }
  svg += "<text transform=\"translate(16 " + Fixed((kTop + kBottom) / 2) +
         ") rotate(-90)\" text-anchor=\"middle\">战斗力</text>\n</g>\n";

  svg += "<g class=\"time-axis\">\n";
  // The search stops short of the last element, so when no step gives kMostTicks or fewer, the
  // year step is used. E.g. 10 days plus 3% margins is about 10.6 days: a day step gives 10.6
  // ticks, so the two-day step, giving 5.3, is chosen.
  const auto step = *std::find_if(kTimeSteps.begin(), kTimeSteps.end() - 1, [&](std::int64_t s) {
    return (times.high - times.low) / static_cast<double>(s) <= kMostTicks;
  });
  // Ticks fall on whole steps of local time (midnight for days).
  const std::int64_t offset = ToLocalTime(firstTime).offset;
  const auto firstTick = static_cast<std::int64_t>(std::ceil((times.low + offset) / step)) * step;
  for (std::int64_t tick = firstTick; tick - offset <= times.high; tick += step) {
    const std::string at = Fixed(x(static_cast<double>(tick - offset)));
    svg += "<line x1=\"" + at + "\" x2=\"" + at + "\" y1=\"" + Fixed(kTop) + "\" y2=\"" +
           Fixed(kBottom + 5) + "\" stroke=\"#e4e4e4\"/>\n<text x=\"" + at + "\" y=\"" +
           Fixed(kBottom + 20) + "\" text-anchor=\"middle\">" + DateLabel(tick - offset, step) +
           "</text>\n";
  }
  // The frame is drawn after the grid lines, so its border lies over their ends.
  svg += "</g>\n<rect x=\"" + Fixed(kLeft) + "\" y=\"" + Fixed(kTop) + "\" width=\"" +
         Fixed(kRight - kLeft) + "\" height=\"" + Fixed(kBottom - kTop) +
         "\" fill=\"none\" stroke=\"#999999\"/>\n";

  std::string legend = "<g class=\"legend\">\n";
  double legendX = kLeft;
  for (std::size_t k = 0; k < series.size(); ++k) {
    const ChartSeries& one = series[k];
    // Colours cycle by series index, so the eighth series reuses the first colour.
    const std::string colour(kColours[k % kColours.size()]);
    const std::string name = Escaped(one.name);
    svg += "<g class=\"series\" stroke=\"" + colour + "\" fill=\"" + colour + "\">\n<title>" +
           name + "</title>\n";
    std::string points;
    // An empty series leaves points empty and draws no visible line, yet it still gets a legend
    // entry below.
    for (const HistoryRow& row : one.rows) {
      if (!points.empty()) points += ' ';
      points +=
          Fixed(x(static_cast<double>(row.time))) + "," + Fixed(y(static_cast<double>(row.power)));
    }
    svg += "<polyline fill=\"none\" stroke-width=\"2\" stroke-linejoin=\"round\" points=\"" +
           points + "\"/>\n";
    // data-time holds UTC text for tools, while the hover title shows the local time to the
    // minute.
    for (const HistoryRow& row : one.rows) {
      const std::string power = std::to_string(row.power);
      svg += "<circle cx=\"" + Fixed(x(static_cast<double>(row.time))) + "\" cy=\"" +
             Fixed(y(static_cast<double>(row.power))) + "\" r=\"3.5\" data-time=\"" +
             UtcTimeText(row.time) + "\" data-power=\"" + power + "\"><title>" + name + " " +
             LocalMinuteText(row.time) + " 战斗力 " + power + "</title></circle>\n";
    }
    svg += "</g>\n";
    legend += "<rect x=\"" + Fixed(legendX) + "\" y=\"352\" width=\"14\" height=\"14\" fill=\"" +
              colour + "\"/>\n<text x=\"" + Fixed(legendX + 20) + "\" y=\"364\">" + name +
              "</text>\n";
    // Each entry advances by the swatch, a gap and 7.5 units per display column of the name; the
    // legend is never wrapped onto a second row.
    legendX += 20 + 7.5 * DisplayWidth(one.name) + 24;
  }
  // The legend is appended last, after every series group.
  svg += legend + "</g>\n</svg>\n";
  return svg;
}

}  // namespace pelmora

// Where the power chart puts things: one place for its sizes, read by its axes, series and
// legend.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pelmora::chart {

inline constexpr double kWidth = 800;
inline constexpr double kHeight = 400;
// The plot inside the axes' labels.
inline constexpr double kPlotLeft = 72;
inline constexpr double kPlotRight = 780;
inline constexpr double kPlotTop = 44;
inline constexpr double kPlotBottom = 320;
inline constexpr int kPlotColumns = static_cast<int>(kPlotRight - kPlotLeft);
inline constexpr double kTitleBaseline = 26;
inline constexpr double kTimeLabelBaseline = kPlotBottom + 20;
inline constexpr double kTickLength = 5;
// The legend: rows of a line sample and a name under the time axis; the picture grows by a row's
// height for each row past the second, so the last keeps kLegendBelow under its baseline.
inline constexpr double kLegendFirstBaseline = 364;
inline constexpr double kLegendRowHeight = 18;
inline constexpr double kLegendBelow = 18;
inline constexpr double kLegendSampleWidth = 22;
inline constexpr double kLegendGap = 20;
inline constexpr double kLegendNamePixels = 200;  // a longer name is shortened with an ellipsis
// About the width of one column of text (a half-width character) in the 12-px face.
inline constexpr double kColumnWidth = 7.0;
// Room at both ends of the time axis, as a share of its span, so the first and last points
// stand clear of the frame; and the span given to rows that all share one moment.
inline constexpr double kEndRoom = 0.03;
inline constexpr std::int64_t kLoneMomentRoom = 12 * 3600;
// A series of at most this many rows marks each with a circle that names it on hover; a longer
// one marks the last row of each pixel column it has rows in.
inline constexpr std::size_t kMostMarkedRows = 200;
// About as many ticks as an axis holds without crowding its labels.
inline constexpr int kMostTimeTicks = 7;
inline constexpr int kPowerTicks = 5;

}  // namespace pelmora::chart

// The window's layout table.
#include "controls/window_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace pelmora {
namespace {

// The layout every window renders: the controls' places as the frame and the group box need.
TEST(WindowLayout, ControlsLieInsideTheClientAreaAndTheLabelInsideTheGroupBox) {
  for (const ControlRow& row : kWindowLayout) {
    SCOPED_TRACE(std::string(row.id));
    EXPECT_GE(row.place.left, 0);
    EXPECT_GE(row.place.top, 0);
    EXPECT_LE(row.place.left + row.place.width, kClientWidth);
    EXPECT_LE(row.place.top + row.place.height, kClientHeight);
  }
  const PixelRect& group = RowOf(Control::分组框1).place;
  const PixelRect& label = RowOf(Control::标签1).place;
  EXPECT_LE(label.left + label.width, group.left + group.width);
  EXPECT_LE(label.top + label.height, group.top + group.height);
}

}  // namespace
}  // namespace pelmora

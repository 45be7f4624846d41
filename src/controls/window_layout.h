// The main window as both toolkits show it: the caption, the client area, each control's kind,
// name, first text and place, the colours over the background picture and the fonts asked for.
// The Win32 window and the GTK window each render this one description and add only what their
// toolkit needs (class names and styles, style sheet rules, widget construction).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "controls/controls.h"

namespace pelmora {

enum class ControlKind { kGroupBox, kLabel, kCheckBox, kEditBox, kDropDownList, kPushButton };

struct ControlRow {
  Control control;
  ControlKind kind;
  // The control's one English name: the GTK widget's name, which its style sheet rules select.
  std::string_view id;
  std::string_view text;         // the text it starts with, UTF-8
  int left, top, width, height;  // in the client area; a drop-down list's closed height
};

// One row a control, in the order of Control. The order is also the stacking order (the group
// box at the bottom, under the controls it encloses) and the order Tab moves the keyboard
// through the controls that take it.
inline constexpr std::array<ControlRow, kControlCount> kWindowLayout = {{
    {Control::分组框1, ControlKind::kGroupBox, "group-box", "查询的名字：", 3, 85, 352, 156},
    // At (12, 54) inside the group box; a sibling of it, placed at its corner plus that offset.
    {Control::标签1, ControlKind::kLabel, "report", "", 3 + 12, 85 + 54, 328, 86},
    {Control::选择框1, ControlKind::kCheckBox, "power-only-box", "只查战斗力", 224, 82, 120, 16},
    {Control::编辑框1, ControlKind::kEditBox, "name-box", "Quillfen", 10, 105, 147, 20},
    {Control::组合框1, ControlKind::kDropDownList, "server-box", "", 166, 105, 100, 20},
    {Control::按钮1, ControlKind::kPushButton, "query-button", "查询", 278, 105, 64, 20},
}};

static_assert(
    [] {
      for (std::size_t i = 0; i < kControlCount; ++i) {
        if (Index(kWindowLayout[i].control) != i) return false;
      }
      return true;
    }(),
    "one row a control, in the order of Control");

constexpr const ControlRow& RowOf(Control control) {
  return kWindowLayout[Index(control)];
}

// Whether Tab stops at a control of this kind: every kind the user types into or clicks.
constexpr bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::kGroupBox && kind != ControlKind::kLabel;
}

inline constexpr std::string_view kWindowCaption = "Pelmora V1.1";
// The Win32 window's outer size: a fixed frame with a caption bar, centred on the screen.
inline constexpr int kFrameWidth = 367;
inline constexpr int kFrameHeight = 280;
// The client area that frame leaves with the classic frame and caption metrics, which the GTK
// window reproduces under its own caption bar.
inline constexpr int kClientWidth = 361;
inline constexpr int kClientHeight = 251;

// The caption of the message box the query command shows.
inline constexpr std::string_view kMessageCaption = "信息：";

struct Rgb {
  std::uint8_t red, green, blue;
};

// Gold captions (the group box's and the check box's) and a pale report over the dark picture;
// the name box black on white whatever the system's colours say.
inline constexpr Rgb kCaptionColour{236, 200, 112};
inline constexpr Rgb kReportColour{250, 236, 196};
inline constexpr Rgb kNameBoxTextColour{0, 0, 0};
inline constexpr Rgb kNameBoxBackgroundColour{255, 255, 255};

// A font as the window asks for it, field by field as a Windows LOGFONT holds it.
struct FontRequest {
  std::string_view face;  // UTF-8
  int pixelHeight;        // the character height, without the internal leading
  int weight;
  std::uint8_t charSet, outPrecision, clipPrecision, quality, pitchAndFamily;
};

// The label's font: 黑体, 16 pixels, normal weight, GB2312, stroke precision.
inline constexpr FontRequest kReportFont{"黑体", 16, 400, 134, 3, 2, 1, 2};
// Every other control: a GB2312 UI face at 12 pixels, the rest left to the system.
inline constexpr FontRequest kControlFont{"Microsoft YaHei", 12, 400, 134, 0, 0, 0, 0};

}  // namespace pelmora

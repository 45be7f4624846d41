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

// A place in the client area, in pixels.
struct PixelRect {
  int left, top, width, height;
};

struct ControlRow {
  Control control;
  ControlKind kind;
  // The control's one English name: the GTK widget's name, which its style sheet rules select.
  std::string_view id;
  std::string_view text;  // the text it starts with, UTF-8
  PixelRect place;        // in the client area; a drop-down list's closed height
};

// One row a control, in the order of Control. The order is also the stacking order (the group
// box at the bottom, under the controls it encloses) and the order Tab moves the keyboard
// through the controls that take it.
inline constexpr std::array<ControlRow, kControlCount> kWindowLayout = {{
    {Control::分组框1, ControlKind::kGroupBox, "group-box", "查询的名字：", {3, 85, 352, 156}},
    // At (12, 54) inside the group box; a sibling of it, placed at its corner plus that offset.
    {Control::标签1, ControlKind::kLabel, "report", "", {3 + 12, 85 + 54, 328, 86}},
    {Control::选择框1, ControlKind::kCheckBox, "power-only-box", "只查战斗力", {224, 82, 120, 16}},
    {Control::编辑框1, ControlKind::kEditBox, "name-box", "Quillfen", {10, 105, 147, 20}},
    {Control::组合框1, ControlKind::kDropDownList, "server-box", "", {166, 105, 100, 20}},
    {Control::按钮1, ControlKind::kPushButton, "query-button", "查询", {278, 105, 64, 20}},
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

// The name the label is sized for: the one the name box starts with, looked up at start.
inline constexpr std::string_view kSizingName = RowOf(Control::编辑框1).text;

// Whether Tab stops at a control of this kind: every kind the user types into or clicks.
constexpr bool TakesFocus(ControlKind kind) {
  return kind != ControlKind::kGroupBox && kind != ControlKind::kLabel;
}

inline constexpr std::string_view kWindowCaption = "Pelmora V1.1";
// The Win32 window's outer size: a fixed frame with a caption bar, centred on the screen.
inline constexpr int kFrameWidth = 367;
inline constexpr int kFrameHeight = 280;
// The client area that frame leaves with the classic frame and caption metrics, which the GTK
// window reproduces under its own caption bar. The Win32 window grows where a theme's larger
// caption or borders would leave it less.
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

// LOGFONT's values by the names Windows gives them (in brackets), so that a font below can be
// read field by field; the Win32 window checks each against the system's header.
inline constexpr int kNormalWeight = 400;                // FW_NORMAL
inline constexpr std::uint8_t kGb2312CharSet = 134;      // GB2312_CHARSET
inline constexpr std::uint8_t kDefaultPrecision = 0;     // OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS
inline constexpr std::uint8_t kStrokeOutPrecision = 3;   // OUT_STROKE_PRECIS
inline constexpr std::uint8_t kStrokeClipPrecision = 2;  // CLIP_STROKE_PRECIS
inline constexpr std::uint8_t kDefaultQuality = 0;       // DEFAULT_QUALITY
inline constexpr std::uint8_t kDraftQuality = 1;         // DRAFT_QUALITY
inline constexpr std::uint8_t kDefaultPitch = 0;         // DEFAULT_PITCH | FF_DONTCARE
inline constexpr std::uint8_t kVariablePitch = 2;        // VARIABLE_PITCH | FF_DONTCARE

// The label's faces, first choice first. The first kReportFaceNames name 黑体 itself, by its
// Chinese and its Latin name; the rest are the faces that stand in for it on a Windows without
// the supplemental Chinese fonts: SimSun (宋体) and NSimSun, whose 16-pixel lines are as short as
// 黑体's. The GTK window asks only for 黑体's names and then the desktop's sans-serif, since
// fontconfig answers SimSun with serif faces.
inline constexpr std::string_view kReportFaces[] = {"黑体", "SimHei", "宋体", "SimSun", "NSimSun"};
inline constexpr std::size_t kReportFaceNames = 2;

// The label's font: 黑体, 16 pixels, normal weight, GB2312, stroke precision.
inline constexpr FontRequest kReportFont{.face = kReportFaces[0],
                                         .pixelHeight = 16,
                                         .weight = kNormalWeight,
                                         .charSet = kGb2312CharSet,
                                         .outPrecision = kStrokeOutPrecision,
                                         .clipPrecision = kStrokeClipPrecision,
                                         .quality = kDraftQuality,
                                         .pitchAndFamily = kVariablePitch};
// Every other control: a GB2312 UI face at 12 pixels, the rest left to the system.
inline constexpr FontRequest kControlFont{.face = "Microsoft YaHei",
                                          .pixelHeight = 12,
                                          .weight = kNormalWeight,
                                          .charSet = kGb2312CharSet,
                                          .outPrecision = kDefaultPrecision,
                                          .clipPrecision = kDefaultPrecision,
                                          .quality = kDefaultQuality,
                                          .pitchAndFamily = kDefaultPitch};

}  // namespace pelmora

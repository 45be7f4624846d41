#include "window/gtk_style.h"

#include <charconv>
#include <string>
#include <utility>

#include "controls/window_layout.h"
#include "window/scaled_layout_gtk.h"

namespace pelmora {

namespace {

// The controls drawn over the picture, compact enough for the 20-pixel rows of the layout, each
// selected by its name in the layout. The label asks for its face and Pango takes each character
// from the first face that has it. The colours and fonts ($...) come from the layout. Lengths are
// the layout's pixels, scaled with it; font sizes are in points, which GTK itself scales by the
// same setting. On the picture the window keeps its own colours whatever the theme: the frame, the
// captions and the check box are drawn alike in light and dark themes.
constexpr char kStyle[] = R"css(
window.pelmora-main fixed { font-family: "$control-face", sans-serif; font-size: $control-sizept; }
window.pelmora-main #report {
  font-family: $report-families; font-size: $report-sizept;
  font-weight: $report-weight; color: $report-colour;
}
window.pelmora-main #group-box {
  color: $caption-colour; border: 1px solid $caption-colour; border-radius: 2px;
}
/* The caption close under the frame's line, clear of the name box below even with tall faces. */
window.pelmora-main #group-box > label { margin: 2px 4px; padding: 0 2px; }
window.pelmora-main #power-only-box { color: $caption-colour; min-height: 0; padding: 0; }
window.pelmora-main #power-only-box > label { line-height: 16px; }  /* tall faces keep the 16 pixels */
window.pelmora-main #power-only-box > check {
  min-width: 12px; min-height: 12px; margin: 0 4px 0 0; padding: 0; -gtk-icon-size: 10px;
  border: 1px solid $caption-colour; border-radius: 2px; box-shadow: none;
  background: $name-background; color: $name-text;
}
window.pelmora-main #name-box {
  min-height: 0; padding: 0 3px; border-radius: 0; color: $name-text;
  background: $name-background; caret-color: $name-text;
}
window.pelmora-main #server-box > button, window.pelmora-main #query-button {
  min-height: 0; padding: 0 4px; border-radius: 2px;
}
window.pelmora-main #server-box > button > box { border-spacing: 2px; }
window.pelmora-main #server-box arrow { min-width: 12px; min-height: 12px; -gtk-icon-size: 12px; }
window.pelmora-main #server-box > popover listview > row { min-height: 0; padding: 2px 4px; }
window.pelmora-message #message { padding: 16px 24px 12px 24px; }
window.pelmora-message #ok { margin: 0 12px 12px 12px; }
headerbar.pelmora-caption { min-height: 0; }
)css";

// The label's faces, first choice first, as the style sheet lists them and Pango takes them.
constexpr std::string_view kReportFamilies[] = {kReportFaces[0], kReportFaces[1], "sans-serif"};
static_assert(kReportFaceNames == 2);

std::string CssColour(Rgb colour) {
  return "rgb(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
         std::to_string(colour.blue) + ")";
}

// A font's size in points, which GTK turns into pixels at the desktop's text scale: at 96 dots per
// inch, `pixels` pixels.
// Written with a full stop whatever the locale's decimal sign.
std::string PointsOf(int pixels) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, pixels * 72.0 / 96.0).ptr;
  return std::string(text, end);
}

std::string CssFaces() {
  std::string faces;
  for (std::string_view face : kReportFamilies) {
    if (!faces.empty()) faces += ", ";
    faces += face == "sans-serif" ? std::string(face) : "\"" + std::string(face) + "\"";
  }
  return faces;
}

}  // namespace

std::string StyleSheet(double scale) {
  const std::pair<std::string_view, std::string> values[] = {
      {"$control-face", std::string(kControlFont.face)},
      {"$control-size", PointsOf(kControlFont.pixelHeight)},
      {"$report-families", CssFaces()},
      {"$report-size", PointsOf(kReportFont.pixelHeight)},
      {"$report-weight", std::to_string(kReportFont.weight)},
      {"$report-colour", CssColour(kReportColour)},
      {"$caption-colour", CssColour(kCaptionColour)},
      {"$name-text", CssColour(kNameBoxTextColour)},
      {"$name-background", CssColour(kNameBoxBackgroundColour)},
  };
  std::string css = kStyle;
  for (const auto& [name, value] : values) {
    for (std::size_t at = css.find(name); at != std::string::npos;
         at = css.find(name, at + value.size())) {
      css.replace(at, name.size(), value);
    }
  }
  return WithScaledLengths(css, scale);
}

PangoFont ReportFont(double scale) {
  std::string faces;
  for (std::string_view face : kReportFamilies) {
    if (!faces.empty()) faces += ",";
    faces += face;
  }
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, faces.c_str());
  pango_font_description_set_weight(font, static_cast<PangoWeight>(kReportFont.weight));
  pango_font_description_set_absolute_size(font, kReportFont.pixelHeight * scale * PANGO_SCALE);
  return PangoFont(font);
}

}  // namespace pelmora

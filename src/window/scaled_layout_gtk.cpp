/*
 * Turns gtk-xft-dpi into a scale factor and applies it to single lengths, to rectangles edge by
 * edge, and to the pixel lengths inside CSS text, each rounded to whole pixels with std::lround.
 */
#include "window/scaled_layout_gtk.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

namespace pelmora {

namespace {

constexpr double kBaseDpi = 96.0;
// Guards against a nonsensical setting; desktops offer text scales of 0.5 to 3.
constexpr double kSmallestScale = 0.5;
constexpr double kLargestScale = 4.0;

int Edge(int at, double scale) {
  return static_cast<int>(std::lround(at * scale));
}

}  // namespace

double TextScale(GtkSettings* settings) {
  int dpi = -1;  // 1024 times the dots per inch, or -1 for the default
  if (settings != nullptr) g_object_get(settings, "gtk-xft-dpi", &dpi, nullptr);
  if (dpi <= 0) return 1.0;
  // gtk-xft-dpi 147456 gives 147456 / 1024 = 144 dpi, and 144 / 96 = 1.5.
  return std::clamp(dpi / 1024.0 / kBaseDpi, kSmallestScale, kLargestScale);
}

int Scaled(int pixels, double scale) {
  if (pixels == 0) return 0;
  const int scaled = Edge(pixels, scale);
  // Only a scale below 0.5 rounds a one-pixel length to 0; it is kept at 1, or -1 for a negative
  // length.
  return scaled == 0 ? (pixels > 0 ? 1 : -1) : scaled;
}

PixelRect Scaled(const PixelRect& place, double scale) {
  const int left = Edge(place.left, scale);
  const int top = Edge(place.top, scale);
  // Left 3, width 3 at 1.5: left lround(4.5) = 5, right lround(9) = 9, so the width is 4, not
  // lround(4.5) = 5.
  return {left, top, Edge(place.left + place.width, scale) - left,
          Edge(place.top + place.height, scale) - top};
}

std::string WithScaledLengths(std::string_view css, double scale) {
  std::string out;
  out.reserve(css.size());
  std::size_t copied = 0;
  for (std::size_t at = css.find("px"); at != std::string_view::npos; at = css.find("px", at + 2)) {
    std::size_t start = at;
    while (start > copied && std::isdigit(static_cast<unsigned char>(css[start - 1]))) --start;
    // A number directly before "px", not the tail of a name ("-gtk-...px" has none).
    if (start == at) continue;
    // "1.5px" or "a2px" is left whole: the digits belong to a decimal or a name.
    if (start > 0 && (std::isalpha(static_cast<unsigned char>(css[start - 1])) ||
                      css[start - 1] == '.' || css[start - 1] == '_')) {
      continue;
    }
    int pixels = 0;
    std::from_chars(css.data() + start, css.data() + at, pixels);
    out.append(css.substr(copied, start - copied));
    out += std::to_string(Scaled(pixels, scale));
    // The "px" itself goes out with the next copied stretch.
    copied = at;
  }
  out.append(css.substr(copied));
  return out;
}

}  // namespace pelmora

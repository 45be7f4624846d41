// The GTK window's report label as it grows: how tall it must be for a text, measured with Pango
// as the label lays it out, and the places that grow with it, at the desktop's text scale
// (scaled_layout_gtk.h).
#pragma once

#include <gtk/gtk.h>

#include <string>

#include "controls/window_layout.h"

namespace pelmora {

// The pixel height of `text` (UTF-8) laid out as `label` lays it out, `width` pixels wide, with
// the label's font at `scale`. The font is given here rather than taken from the label, whose
// style may not have caught up with a change of scale yet.
int LaidOutHeight(GtkWidget* label, const std::string& text, int width, double scale);

// The places that follow the label down when it is `labelHeight` pixels tall at `scale`: the
// label at its place in the layout with that height; the group box as tall as the layout's, or
// as the label and a 4-pixel margin below it need; the client area as wide as the layout's and as
// tall as the layout's, or as the group box and a 10-pixel margin below it need.
struct GrownPlaces {
  PixelRect label, group;
  int clientWidth, clientHeight;
};
GrownPlaces GrownAroundLabel(int labelHeight, double scale);

}  // namespace pelmora

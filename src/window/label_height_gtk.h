// How tall the GTK window's report label must be for a text, measured with Pango as the label lays
// it out, at the desktop's text scale (scaled_layout.h).
#pragma once

#include <gtk/gtk.h>

#include <string>

namespace pelmora {

// The pixel height of `text` (UTF-8) laid out as `label` lays it out, `width` pixels wide, with
// the label's font at `scale`. The font is given here rather than taken from the label, whose
// style may not have caught up with a change of scale yet.
int LaidOutHeight(GtkWidget* label, const std::string& text, int width, double scale);

}  // namespace pelmora

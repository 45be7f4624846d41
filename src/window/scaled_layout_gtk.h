// The layout table at the desktop's text scale, for the GTK window. Where the desktop enlarges its
// text (GNOME's Large Text, KDE's font DPI: GtkSettings' gtk-xft-dpi), the window grows as a whole,
// as Windows stretches a program that is not DPI-aware: every place, size, length and font by the
// same factor. At a scale of 1 every number is the layout's own.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "controls/window_layout.h"

namespace pelmora {

// The desktop's text scale: gtk-xft-dpi over 96 dots per inch; 1 where the setting is unset.
double TextScale(GtkSettings* settings);

// A length of the layout at `scale`, rounded to whole pixels; a length that is not zero stays at
// least one pixel.
int Scaled(int pixels, double scale);

// A place of the layout at `scale`. Each edge is scaled and rounded on its own, so places that
// touch or keep apart at a scale of 1 touch or keep apart at every scale.
PixelRect Scaled(const PixelRect& place, double scale);

// `css` with every length in pixels ("12px", "-2px") scaled; other units are left as they are.
std::string WithScaledLengths(std::string_view css, double scale);

}  // namespace pelmora

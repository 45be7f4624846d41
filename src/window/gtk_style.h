// The GTK window's look, from the layout table: the style sheet of its controls and its message,
// and the report label's font as Pango measures with it.
#pragma once

#include <pango/pango.h>

#include <string>

#include "text/owned.h"

namespace pelmora {

using PangoFont = Owned<PangoFontDescription*, pango_font_description_free>;

// The style sheet with the layout's colours and fonts in place of its $names, its lengths at
// `scale`.
std::string StyleSheet(double scale);

// The label's font at `scale`, as the style sheet gives it to the label: its faces in the same
// order, its weight, its size in pixels.
PangoFont ReportFont(double scale);

}  // namespace pelmora

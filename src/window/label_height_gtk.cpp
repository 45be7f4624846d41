/*
 * Measures how tall the report label must be for a text by laying it out with Pango, using the
 * label's wrap mode and the style's report font, and computes where the label, the group box and
 * the client area go once the label has that height.
 */
#include "window/label_height_gtk.h"

#include <algorithm>

#include "window/gobject_ptr.h"
#include "window/gtk_style.h"
#include "window/scaled_layout_gtk.h"

namespace pelmora {

int LaidOutHeight(GtkWidget* label, const std::string& text, int width, double scale) {
  const PangoFont font = ReportFont(scale);
  const GObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(label, text.c_str()));
  pango_layout_set_font_description(layout.get(), font.get());
  // Pango widths are in Pango units, PANGO_SCALE to a pixel.
  pango_layout_set_width(layout.get(), width * PANGO_SCALE);
  pango_layout_set_wrap(layout.get(), gtk_label_get_wrap_mode(GTK_LABEL(label)));
  int laidWidth = 0;
  int laidHeight = 0;
  pango_layout_get_pixel_size(layout.get(), &laidWidth, &laidHeight);
  return laidHeight;
}

GrownPlaces GrownAroundLabel(int labelHeight, double scale) {
  GrownPlaces grown;
  grown.label = Scaled(RowOf(Control::标签1).place, scale);
  grown.label.height = labelHeight;
  grown.group = Scaled(RowOf(Control::分组框1).place, scale);
  const int labelInGroup = grown.label.top - grown.group.top;
  // With a group 10 pixels and a label 30 pixels from the top, and a 100-pixel label at scale 1,
  // the group needs 20 + 100 + 4 = 124 pixels, unless the layout's height is larger.
  grown.group.height = std::max(grown.group.height, labelInGroup + labelHeight + Scaled(4, scale));
  grown.clientWidth = Scaled(kClientWidth, scale);
  // The client area grows only when the group's bottom plus a 10-pixel margin passes the layout's
  // height.
  grown.clientHeight = std::max(Scaled(kClientHeight, scale),
                                grown.group.top + grown.group.height + Scaled(10, scale));
  return grown;
}

}  // namespace pelmora

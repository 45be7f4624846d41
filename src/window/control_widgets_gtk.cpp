/*
 * Makes the GTK widget for one layout row by its ControlKind, with the row's text as caption,
 * label text or entry contents, and builds the header bar used as the windows' caption.
 */
#include "window/control_widgets_gtk.h"

#include <string>

namespace pelmora {

GtkWidget* NewControl(const ControlRow& row, GListModel* items) {
  // The row's text is copied into a std::string so that each GTK call gets a null-terminated
  // string.
  const std::string text(row.text);
  switch (row.kind) {
    case ControlKind::kGroupBox:
      return gtk_frame_new(text.c_str());
    case ControlKind::kLabel: {
      GtkWidget* label = gtk_label_new(text.c_str());
      // Wrapping may break inside a word when a word alone is wider than the line.
      gtk_label_set_wrap(GTK_LABEL(label), TRUE);
      gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      gtk_label_set_yalign(GTK_LABEL(label), 0);
      // Its width is the layout's, not the unwrapped report's.
      gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
      return label;
    }
    case ControlKind::kCheckBox:
      return gtk_check_button_new_with_label(text.c_str());
    case ControlKind::kEditBox: {
      GtkWidget* entry = gtk_entry_new();
      gtk_editable_set_text(GTK_EDITABLE(entry), text.c_str());
      return entry;
    }
    case ControlKind::kDropDownList:
      // A list to choose from, in the order the items come; the box owns the list.
      return gtk_drop_down_new(items, nullptr);
    case ControlKind::kPushButton:
      return gtk_button_new_with_label(text.c_str());
  }
  // Only reached for a kind outside the enum; it still yields a plain label showing the text.
  return gtk_label_new(text.c_str());
}

GtkWidget* NewCaptionBar(GdkTexture* icon) {
  GtkWidget* bar = gtk_header_bar_new();
  gtk_widget_add_css_class(bar, "default-decoration");
  gtk_widget_add_css_class(bar, "pelmora-caption");
  // Nothing before the colon and only close after it: the left side of the bar holds no buttons.
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":close");
  if (icon != nullptr) {
    GtkWidget* image = gtk_image_new_from_paintable(GDK_PAINTABLE(icon));
    gtk_image_set_pixel_size(GTK_IMAGE(image), 16);
    // The icon, drawn 16 pixels square, sits at the start of the bar, before the title.
    gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), image);
  }
  return bar;
}

}  // namespace pelmora

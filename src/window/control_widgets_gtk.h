// The GTK widgets the windows are built of: one for each kind of control in the layout table, and
// the caption bar the main window and its message share.
#pragma once

#include <gtk/gtk.h>

#include "controls/window_layout.h"

namespace pelmora {

// A widget of the row's kind with the row's text. `items` is the model a drop-down list shows.
GtkWidget* NewControl(const ControlRow& row, GListModel* items);

// A compact caption bar with the window's title and the close button only: no minimize or
// maximize button whatever the desktop's button layout says. `icon` may be null.
GtkWidget* NewCaptionBar(GdkTexture* icon);

}  // namespace pelmora

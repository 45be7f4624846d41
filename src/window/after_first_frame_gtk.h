// Work a window leaves until it is on screen, so that it does not stand between the program's
// start and its first frame.
#pragma once

#include <gtk/gtk.h>

namespace pelmora {

// Runs `work(data)` once, from the main loop when it is idle, after `window` (realized) has drawn
// its first frame; never where the window goes before then.
void AfterFirstFrame(GtkWidget* window, GSourceOnceFunc work, gpointer data);

}  // namespace pelmora

// pelmora: the window program on Linux.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

#include "lookup/profile_host.h"
#include "window/main_window.h"

int main() {
  // The window takes no arguments. Its program name names it to the desktop (the X11 window
  // class, the Wayland application id), which matches its desktop entry.
  g_set_prgname("example.pelmora.Pelmora");
  g_set_application_name("Pelmora");
  if (!gtk_init_check()) {
    std::fputs("pelmora: no display to open the window on\n", stderr);
    return 1;
  }
  pelmora::MainWindow window{std::string(pelmora::kProfileHost)};
  if (!window.IsOpen()) return 1;
  window.Show();
  // Until the user closes the window; a query that is reading a page then stops at its next
  // pump and returns here.
  while (window.IsOpen()) g_main_context_iteration(nullptr, TRUE);
  return 0;
}

// The GTK window's message: the text with the caption "信息：" and one button, modal over the main
// window, as the Win32 window's message box shows it.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace pelmora {

// Shows `utf8` over `parent` and returns once the user has closed the message, or once
// parentOpen() no longer holds (the parent is gone); the main context runs meanwhile. The button
// is `okWidth` pixels wide.
void RunMessageDialog(GtkWindow* parent, const std::string& utf8, int okWidth,
                      const std::function<bool()>& parentOpen);

}  // namespace pelmora

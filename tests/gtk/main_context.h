// What the GTK window tests share of driving the main context: running it until something holds
// or until it falls quiet, opening the main window, and the start of a test program on a display
// with nothing that moves.
#pragma once

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "controls/controls.h"
#include "window/main_window_gtk.h"

namespace pelmora {

using Clock = std::chrono::steady_clock;

// Runs the main context until `done` holds or `limit` passes; true if it held.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > end) return false;
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
  }
  return true;
}

// Runs the main context until `quietTurns` iterations in a row have found nothing to do, a
// millisecond apart, or until `limit` passes.
inline void RunUntilQuiet(int quietTurns, std::chrono::milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (int quiet = 0; quiet < quietTurns && Clock::now() < end;) {
    if (g_main_context_iteration(nullptr, FALSE)) {
      quiet = 0;
    } else {
      ++quiet;
      g_usleep(1000);
    }
  }
}

// Replaces `window` with a new main window asking the profile service at `host`, and runs the
// main context until it is shown with its controls laid out.
inline void OpenMainWindow(std::unique_ptr<MainWindow>& window, const std::string& host) {
  window.reset();
  window = std::make_unique<MainWindow>(host);
  ASSERT_TRUE(window->IsOpen());
  window->Show();
  ASSERT_TRUE(PumpUntil([&] {
    return gtk_widget_get_mapped(GTK_WIDGET(window->native().Handle())) &&
           gtk_widget_get_width(window->native().ControlHandle(Control::按钮1)) > 0;
  }));
}

// The body of a GTK test program's main: GoogleTest's flags, a display, and no blinking cursor
// and no animations, so that the main context falls quiet between steps.
inline int RunGtkTests(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!gtk_init_check()) {
    std::cerr << "no display: run under Xvfb (run_gtk_tests.sh)\n";
    return 1;
  }
  g_object_set(gtk_settings_get_default(), "gtk-cursor-blink", FALSE, "gtk-enable-animations",
               FALSE, nullptr);
  return RUN_ALL_TESTS();
}

}  // namespace pelmora

#include "window/after_first_frame_gtk.h"

namespace pelmora {

namespace {

struct Work {
  GSourceOnceFunc run;
  gpointer data;
};

void OnAfterPaint(GdkFrameClock* clock, gpointer pending) {
  const Work work = *static_cast<Work*>(pending);
  // Disconnecting frees `pending`. The work waits for an idle moment: the frame just drawn is
  // still to be shown, and events come first.
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(&OnAfterPaint), pending);
  g_idle_add_once(work.run, work.data);
}

}  // namespace

void AfterFirstFrame(GtkWidget* window, GSourceOnceFunc work, gpointer data) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(window);
  if (clock == nullptr) return;
  g_signal_connect_data(
      clock, "after-paint", G_CALLBACK(&OnAfterPaint), new Work{work, data},
      [](gpointer pending, GClosure*) { delete static_cast<Work*>(pending); }, GConnectFlags{});
}

}  // namespace pelmora

/*
 * Builds a modal, non-resizable message window over `parent`, with a wrapping label and one
 * button, then runs the default main context itself until the window is closed or parentOpen()
 * turns false. The extra reference keeps the GtkWindow object valid through the wait, so the
 * handlers can be disconnected afterwards even if GTK has already destroyed the window.
 */
#include "window/message_dialog_gtk.h"

#include "controls/window_layout.h"
#include "window/control_widgets_gtk.h"
#include "window/gobject_ptr.h"

namespace pelmora {

void RunMessageDialog(GtkWindow* parent, const std::string& utf8, int okWidth,
                      const std::function<bool()>& parentOpen) {
  // Modal over the parent and destroyed with it, so a close of the parent also ends the wait.
  GtkWindow* dialog = GTK_WINDOW(gtk_window_new());
  // GTK drops its own reference when the window is destroyed by the button or with its parent;
  // this one keeps `dialog` usable by the disconnect and destroy at the end.
  const GObjectPtr<GtkWindow> held(GTK_WINDOW(g_object_ref(dialog)));  // until the wait is over
  gtk_widget_add_css_class(GTK_WIDGET(dialog), "pelmora-message");
  gtk_window_set_title(dialog, std::string(kMessageCaption).c_str());
  gtk_window_set_titlebar(dialog, NewCaptionBar(nullptr));
  gtk_window_set_resizable(dialog, FALSE);
  gtk_window_set_modal(dialog, TRUE);
  gtk_window_set_transient_for(dialog, parent);
  gtk_window_set_destroy_with_parent(dialog, TRUE);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* message = gtk_label_new(utf8.c_str());
  gtk_widget_set_name(message, "message");
  gtk_label_set_wrap(GTK_LABEL(message), TRUE);
  gtk_label_set_xalign(GTK_LABEL(message), 0);
  gtk_box_append(GTK_BOX(column), message);
  GtkWidget* ok = gtk_button_new_with_label("确定");
  gtk_widget_set_name(ok, "ok");
  gtk_widget_set_halign(ok, GTK_ALIGN_END);
  gtk_widget_set_size_request(ok, okWidth, -1);
  // The click destroys the window, which fires "destroy" and so ends the wait below.
  g_signal_connect_swapped(ok, "clicked", G_CALLBACK(gtk_window_destroy), dialog);
  gtk_box_append(GTK_BOX(column), ok);
  gtk_window_set_child(dialog, column);
  gtk_window_set_default_widget(dialog, ok);
  gtk_widget_grab_focus(ok);

  bool closed = false;
  // The unary plus turns the capture-free lambda into a plain function pointer for G_CALLBACK; the
  // swapped connections pass &closed as its only argument.
  const auto markClosed = G_CALLBACK(+[](bool* flag) { *flag = true; });
  g_signal_connect_swapped(dialog, "unrealize", markClosed, &closed);
  g_signal_connect_swapped(dialog, "destroy", markClosed, &closed);
  gtk_window_present(dialog);
  while (!closed && parentOpen()) g_main_context_iteration(nullptr, TRUE);
  // Disconnected before `closed` leaves the stack, so a later destroy never writes to it.
  g_signal_handlers_disconnect_by_data(dialog, &closed);
  // Reached with the window still open only when the parent went away first.
  if (!closed) gtk_window_destroy(dialog);
}

}  // namespace pelmora

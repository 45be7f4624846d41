// The smallest GTK 4 program that shows what the start of the Pelmora window is measured against:
// a fixed-size window of the same client area (361 x 251) under a caption bar with a caption, and
// one label. bench/gtk_start.sh times it beside pelmora.
#include <gtk/gtk.h>

void OnDestroy(GtkWidget*, gpointer open) {
  *static_cast<bool*>(open) = false;
}

int main() {
  gtk_init();
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "Pelmora V1.1");
  gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
  GtkWidget* label = gtk_label_new("查询的名字：");
  gtk_widget_set_size_request(label, 361, 251);
  gtk_window_set_child(GTK_WINDOW(window), label);
  bool open = true;
  g_signal_connect(window, "destroy", G_CALLBACK(OnDestroy), &open);
  gtk_window_present(GTK_WINDOW(window));
  while (open) g_main_context_iteration(nullptr, TRUE);
  return 0;
}

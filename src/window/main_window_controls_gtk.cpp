// The main window's control operations with GTK 4 (main_window_gtk.h): what the query command,
// the server list and the fetch do to its widgets. Texts cross between GBK and GTK's UTF-8 here.
#include <string>

#include "encoding/codepage.h"
#include "window/main_window_gtk.h"
#include "window/message_dialog_gtk.h"

namespace pelmora {

Text MainWindow::GetControlText(Control control) {
  GtkWidget* widget = native_->ControlHandle(control);
  if (widget == nullptr) return {};
  const char* utf8 = nullptr;
  switch (control) {
    case Control::分组框1:
      utf8 = gtk_frame_get_label(GTK_FRAME(widget));
      break;
    case Control::标签1:
      utf8 = gtk_label_get_text(GTK_LABEL(widget));
      break;
    case Control::选择框1:
      utf8 = gtk_check_button_get_label(GTK_CHECK_BUTTON(widget));
      break;
    case Control::编辑框1:
      utf8 = gtk_editable_get_text(GTK_EDITABLE(widget));
      break;
    case Control::组合框1: {
      // The selected item, as a drop-down list's text is.
      const guint selected = gtk_drop_down_get_selected(GTK_DROP_DOWN(widget));
      if (selected != GTK_INVALID_LIST_POSITION) {
        utf8 = gtk_string_list_get_string(native_->serverItems_, selected);
      }
      break;
    }
    case Control::按钮1:
      utf8 = gtk_button_get_label(GTK_BUTTON(widget));
      break;
  }
  // A character GBK lacks becomes '?', as the Win32 window's conversion makes it.
  return utf8 == nullptr ? Text() : Utf8ToGbk(utf8);
}

void MainWindow::SetControlText(Control control, std::string_view text) {
  GtkWidget* widget = native_->ControlHandle(control);
  if (widget == nullptr) return;
  const std::string utf8 = GbkToUtf8(text);
  switch (control) {
    case Control::分组框1:
      gtk_frame_set_label(GTK_FRAME(widget), utf8.c_str());
      break;
    case Control::标签1:
      gtk_label_set_text(GTK_LABEL(widget), utf8.c_str());
      native_->FitLabel(utf8);
      break;
    case Control::选择框1:
      gtk_check_button_set_label(GTK_CHECK_BUTTON(widget), utf8.c_str());
      break;
    case Control::编辑框1:
      gtk_editable_set_text(GTK_EDITABLE(widget), utf8.c_str());
      break;
    case Control::组合框1:
      break;  // a list without an edit field has no text of its own to set
    case Control::按钮1:
      gtk_button_set_label(GTK_BUTTON(widget), utf8.c_str());
      break;
  }
}

int MainWindow::GetSelectedIndex(Control box) {
  GtkWidget* widget = native_->ControlHandle(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return -1;
  const guint selected = gtk_drop_down_get_selected(GTK_DROP_DOWN(widget));
  return selected == GTK_INVALID_LIST_POSITION ? -1 : static_cast<int>(selected);
}

void MainWindow::SetSelectedIndex(Control box, int index) {
  GtkWidget* widget = native_->ControlHandle(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return;
  const int count = static_cast<int>(g_list_model_get_n_items(G_LIST_MODEL(native_->serverItems_)));
  index = ClampedSelection(index, count);
  gtk_drop_down_set_selected(GTK_DROP_DOWN(widget),
                             index < 0 ? GTK_INVALID_LIST_POSITION : static_cast<guint>(index));
}

void MainWindow::AddItem(Control box, std::string_view text) {
  GtkWidget* widget = native_->ControlHandle(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return;
  // Adding an item selects nothing: the drop-down would pick the first item of a box that had
  // no selection.
  const int selected = GetSelectedIndex(box);
  gtk_string_list_append(native_->serverItems_, GbkToUtf8(text).c_str());
  if (selected == -1) {
    gtk_drop_down_set_selected(GTK_DROP_DOWN(widget), GTK_INVALID_LIST_POSITION);
  }
}

int MainWindow::IsChecked(Control box) {
  GtkWidget* widget = native_->ControlHandle(box);
  if (widget == nullptr || !GTK_IS_CHECK_BUTTON(widget)) return 0;
  return gtk_check_button_get_active(GTK_CHECK_BUTTON(widget)) ? 1 : 0;
}

void MainWindow::ShowMessage(std::string_view text) {
  // A closing program shows nothing more.
  if (native_->window_ == nullptr) return;
  RunMessageDialog(native_->window_, GbkToUtf8(text), Scaled(75, native_->scale_),
                   [this] { return IsOpen(); });
}

bool MainWindow::ProcessPendingMessages() {
  while (native_->window_ != nullptr && g_main_context_pending(nullptr)) {
    g_main_context_iteration(nullptr, FALSE);
  }
  return IsOpen();
}

}  // namespace pelmora

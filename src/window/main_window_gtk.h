// The main window with GTK 4: the controls of controls/window_layout.h over the background
// picture, with the caption and icon of the Win32 window, and the Controls the query command, the
// server list and the fetch work on. main_window_win32.h is the same window, with the same public
// surface, on Windows. Texts cross between GBK and GTK's UTF-8 here.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string>

#include "controls/controls.h"
#include "window/gobject_ptr.h"

namespace pelmora {

class MainWindow final : public Controls {
 public:
  // Creates the window with its controls and fills the server box; the window stays hidden until
  // Show. Needs GTK initialised. Queries go to the profile service at `host`. The client area is
  // the layout's; the label and the group box may grow downwards (see LabelHeight).
  explicit MainWindow(std::string host);
  // Destroys the window if it is still open.
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void Show();
  // False once the window has been destroyed (closed by the user).
  bool IsOpen() const { return window_ != nullptr; }
  GtkWindow* Handle() const { return window_; }
  // The widget of a control; null once the window is gone.
  GtkWidget* ControlHandle(Control control) const;
  // The label's height: 86 pixels, or what the longest ordinary full report needs with the fonts
  // Pango picks here, whichever is more; more while it shows a report that needs more.
  int LabelHeight() const { return labelHeight_; }

  // Controls. After the window has been destroyed they do nothing and read empty values.
  Text GetControlText(Control control) override;
  void SetControlText(Control control, std::string_view text) override;
  int GetSelectedIndex(Control box) override;
  void SetSelectedIndex(Control box, int index) override;
  void AddItem(Control box, std::string_view text) override;
  int IsChecked(Control box) override;
  void ShowMessage(std::string_view text) override;
  bool ProcessPendingMessages() override;

 private:
  static void OnGone(GtkWidget* window, gpointer self);
  static void OnRealize(GtkWidget* window, gpointer self);
  static gboolean OnNameBoxKey(GtkEventControllerKey* keys, guint keyval, guint keycode,
                               GdkModifierType state, gpointer self);
  static void OnNameBoxPress(GtkGestureClick* click, int presses, double x, double y,
                             gpointer self);
  static void OnButtonClicked(GtkButton* button, gpointer self);

  void Forget();
  void CreateControls();
  // Sizes the label for its text `utf8`, and the group box and the client area around it.
  void FitLabel(const std::string& utf8);

  std::string host_;
  GtkWindow* window_ = nullptr;  // owned by GTK's list of toplevels until destroyed
  std::array<GtkWidget*, kControlCount> controls_{};
  GtkStringList* serverItems_ = nullptr;  // the server box's items, owned by the box
  GObjectPtr<GtkCssProvider> style_;
  GObjectPtr<GdkTexture> picture_;
  GObjectPtr<GdkTexture> icon_;
  GtkWidget* clientArea_ = nullptr;  // sizes the client area
  int baseLabelHeight_ = 86;
  int labelHeight_ = 86;
};

}  // namespace pelmora

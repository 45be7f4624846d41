// The main window's GTK 4 side (the window itself is main_window.h): the controls over the
// background picture, with the caption and icon of the Win32 window. Texts cross between GBK and
// GTK's UTF-8 in the Controls of main_window_controls_gtk.cpp. The window is built here
// (main_window_gtk.cpp); its look is in gtk_style.h, its widgets in control_widgets_gtk.h, its
// picture in window_picture_gtk.h and its message in message_dialog_gtk.h.
#pragma once

#include <gtk/gtk.h>

#include <array>
#include <string>

#include "controls/controls.h"
#include "controls/window_layout.h"
#include "window/gobject_ptr.h"
#include "window/main_window.h"
#include "window/scaled_layout_gtk.h"

namespace pelmora {

class MainWindow::Native {
 public:
  // The window of `owner` before it is created (see Create). Queries go to the profile service at
  // `host`.
  Native(MainWindow& owner, std::string host);
  // Destroys the window if it is still open.
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  // Creates the window with its controls and fills the server box. Needs GTK initialised. The
  // client area is the layout's at the desktop's text scale (see TextScale), and follows that
  // scale while the window is open; the label and the group box may grow downwards (see
  // LabelHeight).
  void Create();
  void Show();
  // False once the window has been destroyed (closed by the user).
  bool IsOpen() const { return window_ != nullptr; }
  GtkWindow* Handle() const { return window_; }
  // The widget of a control; null once the window is gone.
  GtkWidget* ControlHandle(Control control) const;
  // The label's height: the layout table's at the text scale, or what the longest ordinary full
  // report needs with the fonts Pango picks here, whichever is more; more while it shows a report
  // that needs more.
  int LabelHeight() const { return labelHeight_; }
  // The text scale the window is laid out at.
  double Scale() const { return scale_; }

 private:
  static void OnGone(GtkWidget* window, gpointer self);
  static void OnRealize(GtkWidget* window, gpointer self);
  static gboolean OnNameBoxKey(GtkEventControllerKey* keys, guint keyval, guint keycode,
                               GdkModifierType state, gpointer self);
  static void OnNameBoxPress(GtkGestureClick* click, int presses, double x, double y,
                             gpointer self);
  static void OnButtonClicked(GtkButton* button, gpointer self);
  static void OnTextScaleChanged(GObject* settings, GParamSpec* property, gpointer self);
  static void OnScaleFactorChanged(GObject* window, GParamSpec* property, gpointer self);
  static gboolean OnPatchPicturePosition(GtkOverlay* patch, GtkWidget* picture,
                                         GdkRectangle* allocation, gpointer self);

  void Forget();
  void AddCloseKeys();
  void CreateControls();
  // Places and sizes the controls, the client area and the patch at the text scale.
  void PlaceControls();
  // Sizes the label for its text `utf8`, and the group box, the client area and the patch around
  // it.
  void FitLabel(const std::string& utf8);
  // Shows the picture that suits the client area's size in device pixels.
  void ShowPicture();

  friend class MainWindow;  // its Controls work on the widgets

  MainWindow& owner_;
  std::string host_;
  GtkWindow* window_ = nullptr;  // owned by GTK's list of toplevels until destroyed
  std::array<GtkWidget*, kControlCount> controls_{};
  GtkStringList* serverItems_ = nullptr;  // the server box's items, owned by the box
  // Widgets of the client area, owned by the window: the box that sizes it, the picture, the
  // fixed layout of the controls, and the patch of picture behind the check box.
  GtkWidget* area_ = nullptr;
  GtkWidget* background_ = nullptr;
  GtkWidget* fixed_ = nullptr;
  GtkWidget* patch_ = nullptr;
  GtkWidget* patchPicture_ = nullptr;
  GtkSettings* settings_ = nullptr;  // the display's, which outlives the window
  GObjectPtr<GtkCssProvider> style_;
  GObjectPtr<GdkTexture> picture_;
  GObjectPtr<GdkTexture> picture2x_;  // null until the window is first drawn large enough
  GObjectPtr<GdkTexture> icon_;
  double scale_ = 1.0;
  // The layout table's until the window has been laid out at its scale.
  int baseLabelHeight_ = RowOf(Control::标签1).place.height;
  int labelHeight_ = baseLabelHeight_;
  int clientWidth_ = 0;
  int clientHeight_ = 0;
  PixelRect patchPlace_{};
};

}  // namespace pelmora

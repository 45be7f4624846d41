// The GTK 4 window, the native part behind main_window.h: it builds the window and the controls
// of the layout table, connects their signals to the query folder's handlers, follows the
// desktop's text scale and device scale, and lets go of the controls once the window is gone.
#include "window/main_window_gtk.h"

#include <algorithm>
#include <string>
#include <utility>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "net/curl_on_demand.h"
#include "query/query_command.h"
#include "query/report.h"
#include "query/window_events.h"
#include "window/after_first_frame_gtk.h"
#include "window/control_widgets_gtk.h"
#include "window/gtk_style.h"
#include "window/label_height_gtk.h"
#include "window/scaled_layout_gtk.h"
#include "window/window_art.h"
#include "window/window_picture_gtk.h"

namespace pelmora {

namespace {

bool IsEnterKey(guint keyval) {
  return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

}  // namespace

MainWindow::Native::Native(MainWindow& owner, std::string host)
    : owner_(owner),
      host_(std::move(host)),
      style_(gtk_css_provider_new()),
      picture_(TextureOf(kBackgroundPixels)),
      icon_(TextureOf(kIconPixels)) {}

void MainWindow::Native::Create() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  settings_ = gtk_settings_get_for_display(display);
  scale_ = TextScale(settings_);
  gtk_css_provider_load_from_data(style_.get(), StyleSheet(scale_).c_str(), -1);
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(style_.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  window_ = GTK_WINDOW(gtk_window_new());
  gtk_widget_add_css_class(GTK_WIDGET(window_), "pelmora-main");
  gtk_window_set_title(window_, std::string(kWindowCaption).c_str());
  gtk_window_set_titlebar(window_, NewCaptionBar(icon_.get()));
  gtk_window_set_resizable(window_, FALSE);
  // A destroyed window lingers until the event that closed it has been handled, which may be a
  // click that started a query still reading a page; it is unrealized at once.
  g_signal_connect(window_, "unrealize", G_CALLBACK(&MainWindow::Native::OnGone), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&MainWindow::Native::OnGone), this);
  g_signal_connect(window_, "realize", G_CALLBACK(&MainWindow::Native::OnRealize), this);
  g_signal_connect(window_, "notify::scale-factor",
                   G_CALLBACK(&MainWindow::Native::OnScaleFactorChanged), this);
  g_signal_connect(settings_, "notify::gtk-xft-dpi",
                   G_CALLBACK(&MainWindow::Native::OnTextScaleChanged), this);
  AddCloseKeys();

  CreateControls();
  // The keyboard goes to the name box, so Enter looks the name up at once; the name stays
  // unselected, so the first key typed does not replace it.
  gtk_entry_grab_focus_without_selecting(GTK_ENTRY(controls_[Index(Control::编辑框1)]));
  OnWindowCreated(owner_);
}

MainWindow::Native::~Native() {
  if (window_ != nullptr) {
    GtkWindow* window = window_;
    Forget();
    gtk_window_destroy(window);
  }
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr) {
    gtk_style_context_remove_provider_for_display(display, GTK_STYLE_PROVIDER(style_.get()));
  }
}

void MainWindow::Native::Show() {
  if (window_ != nullptr) gtk_window_present(window_);
}

GtkWidget* MainWindow::Native::ControlHandle(Control control) const {
  return window_ == nullptr ? nullptr : controls_[Index(control)];
}

void MainWindow::Native::OnGone(GtkWidget*, gpointer self) {
  static_cast<Native*>(self)->Forget();
}

void MainWindow::Native::Forget() {
  // From here on the control operations are no-ops, so a query still running inside a nested
  // pump touches nothing that is being destroyed, and the pump reports the window gone. No
  // handler of this object runs again, whenever GTK disposes of the widgets.
  if (window_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(window_, this);
  g_signal_handlers_disconnect_by_data(settings_, this);
  g_signal_handlers_disconnect_by_data(patch_, this);
  for (GtkWidget* control : controls_) {
    g_signal_handlers_disconnect_by_data(control, this);
    const GObjectPtr<GListModel> controllers(gtk_widget_observe_controllers(control));
    for (guint i = 0; i < g_list_model_get_n_items(controllers.get()); ++i) {
      const GObjectPtr<GObject> controller(G_OBJECT(g_list_model_get_item(controllers.get(), i)));
      g_signal_handlers_disconnect_by_data(controller.get(), this);
    }
  }
  window_ = nullptr;
  controls_.fill(nullptr);
  serverItems_ = nullptr;
  area_ = background_ = fixed_ = patch_ = patchPicture_ = nullptr;
}

void MainWindow::Native::OnRealize(GtkWidget* widget, gpointer self) {
  // The network library is loaded while the user types the first name, not before the window is
  // on screen; nor at the first query, which would then wait for it.
  AfterFirstFrame(
      widget, [](gpointer) { LoadCurl(); }, nullptr);
  // GTK 4 takes window icons from the icon theme only; the program's own icon goes straight to
  // the surface (X11 shows it; Wayland desktops take the icon of the desktop entry instead).
  GdkTexture* icon = static_cast<Native*>(self)->icon_.get();
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
  if (icon == nullptr || surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return;
  GList icons{};
  icons.data = icon;
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), &icons);
}

void MainWindow::Native::AddCloseKeys() {
  // Ctrl+Q and Ctrl+W close the window, as in other programs of GNOME and KDE: the same close as
  // the caption bar's button, so a query reading a page stops as it does then. They are caught
  // before any control sees them.
  GtkEventController* keys = gtk_shortcut_controller_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  gtk_shortcut_controller_add_shortcut(
      GTK_SHORTCUT_CONTROLLER(keys),
      gtk_shortcut_new(gtk_shortcut_trigger_parse_string("<Control>q|<Control>w"),
                       gtk_named_action_new("window.close")));
  gtk_widget_add_controller(GTK_WIDGET(window_), keys);
}

void MainWindow::Native::CreateControls() {
  // The client area is an overlay sized by an empty box: the picture stretched over all of it,
  // and over the picture the fixed layout of the controls. Neither counts towards the size, so
  // the picture's own pixels do not widen the window.
  GtkWidget* client = gtk_overlay_new();
  area_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_overlay_set_child(GTK_OVERLAY(client), area_);
  gtk_window_set_child(window_, client);

  background_ = NewPicture(picture_.get());
  gtk_overlay_add_overlay(GTK_OVERLAY(client), background_);
  fixed_ = gtk_fixed_new();
  gtk_overlay_add_overlay(GTK_OVERLAY(client), fixed_);

  serverItems_ = gtk_string_list_new(nullptr);
  for (const ControlRow& row : kWindowLayout) {
    GtkWidget* control = NewControl(row, G_LIST_MODEL(serverItems_));
    gtk_widget_set_name(control, std::string(row.id).c_str());
    gtk_fixed_put(GTK_FIXED(fixed_), control, row.place.left, row.place.top);
    controls_[Index(row.control)] = control;
  }

  // The check box sits on the frame's top line and, as on Windows, hides the line behind it: a
  // piece of the picture, the part the check box covers, lies between the frame and the check box.
  patch_ = gtk_overlay_new();
  patchPicture_ = NewPicture(picture_.get());
  gtk_overlay_add_overlay(GTK_OVERLAY(patch_), patchPicture_);
  gtk_overlay_set_clip_overlay(GTK_OVERLAY(patch_), patchPicture_, TRUE);
  gtk_widget_set_can_target(patch_, FALSE);
  g_signal_connect(patch_, "get-child-position",
                   G_CALLBACK(&MainWindow::Native::OnPatchPicturePosition), this);
  gtk_fixed_put(GTK_FIXED(fixed_), patch_, 0, 0);
  gtk_widget_insert_after(patch_, fixed_, controls_[Index(Control::分组框1)]);

  // The name box sees each key and each left press before its text field does (capture), and
  // lets them through.
  GtkWidget* nameBox = controls_[Index(Control::编辑框1)];
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(&MainWindow::Native::OnNameBoxKey), this);
  gtk_widget_add_controller(nameBox, keys);
  GtkGesture* press = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
  g_signal_connect(press, "pressed", G_CALLBACK(&MainWindow::Native::OnNameBoxPress), this);
  gtk_widget_add_controller(nameBox, GTK_EVENT_CONTROLLER(press));
  g_signal_connect(controls_[Index(Control::按钮1)], "clicked",
                   G_CALLBACK(&MainWindow::Native::OnButtonClicked), this);

  PlaceControls();
}

void MainWindow::Native::PlaceControls() {
  for (const ControlRow& row : kWindowLayout) {
    const PixelRect place = Scaled(row.place, scale_);
    GtkWidget* control = controls_[Index(row.control)];
    gtk_widget_set_size_request(control, place.width, place.height);
    gtk_fixed_move(GTK_FIXED(fixed_), control, place.left, place.top);
  }

  // Lines of 16 pixels let the five lines of a full report (its breakdown line wraps) fit the
  // 86-pixel label; Pango's lines are taller with most faces, so the label gets the room the
  // longest ordinary report needs at this scale, and the group box and the client area follow it
  // down if they must.
  const ControlRow& labelRow = RowOf(Control::标签1);
  const PixelRect labelPlace = Scaled(labelRow.place, scale_);
  GtkWidget* label = controls_[Index(Control::标签1)];
  baseLabelHeight_ = std::max(
      labelPlace.height,
      LaidOutHeight(label, GbkToUtf8(LongestFullReport(kSizingName)), labelPlace.width, scale_));
  FitLabel(gtk_label_get_text(GTK_LABEL(label)));
}

void MainWindow::Native::FitLabel(const std::string& utf8) {
  // A report of numbers far beyond any player's, or of a long name, takes more lines: the label
  // grows for it, and the window with it, so that no line is lost.
  GtkWidget* label = controls_[Index(Control::标签1)];
  const int width = Scaled(RowOf(Control::标签1).place, scale_).width;
  const int needed = utf8.empty() ? 0 : LaidOutHeight(label, utf8, width, scale_);
  labelHeight_ = std::max(baseLabelHeight_, needed);
  const GrownPlaces grown = GrownAroundLabel(labelHeight_, scale_);
  gtk_widget_set_size_request(label, grown.label.width, grown.label.height);
  gtk_widget_set_size_request(controls_[Index(Control::分组框1)], grown.group.width,
                              grown.group.height);
  clientWidth_ = grown.clientWidth;
  clientHeight_ = grown.clientHeight;
  gtk_widget_set_size_request(area_, clientWidth_, clientHeight_);

  const ControlRow& boxRow = RowOf(Control::选择框1);
  patchPlace_ = Scaled(boxRow.place, scale_);
  gtk_widget_set_size_request(patch_, patchPlace_.width, patchPlace_.height);
  gtk_fixed_move(GTK_FIXED(fixed_), patch_, patchPlace_.left, patchPlace_.top);
  ShowPicture();
}

void MainWindow::Native::ShowPicture() {
  const int deviceScale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  // The larger picture is decoded the first time the window is drawn large enough to need it:
  // most starts never do.
  if (picture2x_ == nullptr &&
      OutgrowsPicture(clientWidth_, clientHeight_, deviceScale, picture_.get())) {
    picture2x_ = TextureOf(kBackgroundJpeg2x, kBackgroundJpeg2xSize);
  }
  GdkTexture* picture =
      PictureFor(clientWidth_, clientHeight_, deviceScale, picture_.get(), picture2x_.get());
  gtk_picture_set_paintable(GTK_PICTURE(background_), GDK_PAINTABLE(picture));
  gtk_picture_set_paintable(GTK_PICTURE(patchPicture_), GDK_PAINTABLE(picture));
}

void MainWindow::Native::OnTextScaleChanged(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<Native*>(self);
  const double scale = TextScale(window->settings_);
  if (scale == window->scale_) return;
  window->scale_ = scale;
  gtk_css_provider_load_from_data(window->style_.get(), StyleSheet(scale).c_str(), -1);
  window->PlaceControls();
}

void MainWindow::Native::OnScaleFactorChanged(GObject*, GParamSpec*, gpointer self) {
  static_cast<Native*>(self)->ShowPicture();
}

gboolean MainWindow::Native::OnPatchPicturePosition(GtkOverlay*, GtkWidget*,
                                                    GdkRectangle* allocation, gpointer self) {
  // The whole picture, placed so that the part showing through the patch is the part behind it.
  const auto* window = static_cast<Native*>(self);
  *allocation = {-window->patchPlace_.left, -window->patchPlace_.top, window->clientWidth_,
                 window->clientHeight_};
  return TRUE;
}

gboolean MainWindow::Native::OnNameBoxKey(GtkEventControllerKey*, guint keyval, guint,
                                          GdkModifierType, gpointer self) {
  auto* window = static_cast<Native*>(self);
  OnNameBoxKeyDown(window->owner_, IsEnterKey(keyval) ? NameBoxKey::kEnter : NameBoxKey::kOther,
                   window->host_);
  // The handler suppresses nothing: the box still sees the key, unless a query started by it
  // ended with the window closed.
  return window->IsOpen() ? GDK_EVENT_PROPAGATE : GDK_EVENT_STOP;
}

void MainWindow::Native::OnNameBoxPress(GtkGestureClick*, int, double, double, gpointer self) {
  OnNameBoxLeftMouseDown(static_cast<Native*>(self)->owner_);
}

void MainWindow::Native::OnButtonClicked(GtkButton*, gpointer self) {
  auto* window = static_cast<Native*>(self);
  OnQueryClicked(window->owner_, window->host_);
}

}  // namespace pelmora

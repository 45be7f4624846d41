#include "app/main_window_gtk.h"

#include <algorithm>
#include <utility>

#include "app/query_command.h"
#include "app/report.h"
#include "app/window_art.h"
#include "encoding/codepage.h"
#include "servers/server_list.h"

namespace pelmora {

namespace {

constexpr char kCaption[] = "Pelmora V1.1";

// The group box, and the label inside it at (12, 54) from its corner. The label is a sibling of
// the group box on the fixed layout, placed at the group box's corner plus that offset.
constexpr int kGroupLeft = 3;
constexpr int kGroupTop = 85;
constexpr int kGroupWidth = 352;
constexpr int kGroupHeight = 156;
constexpr int kLabelLeft = 12;
constexpr int kLabelTop = 54;
constexpr int kLabelWidth = 328;
constexpr int kLabelHeight = 86;

struct ControlLayout {
  Control control;
  const char* name;  // the widget's name, for the style sheet
  int left, top, width, height;
};

// In stacking order: the group box at the bottom, under the controls it encloses.
constexpr ControlLayout kLayout[] = {
    {Control::分组框1, "group", kGroupLeft, kGroupTop, kGroupWidth, kGroupHeight},
    {Control::标签1, "report", kGroupLeft + kLabelLeft, kGroupTop + kLabelTop, kLabelWidth,
     kLabelHeight},
    {Control::选择框1, "power-only", 224, 82, 120, 16},
    {Control::编辑框1, "name", 10, 105, 147, 20},
    {Control::组合框1, "servers", 166, 105, 100, 20},
    {Control::按钮1, "query", 278, 105, 64, 20},
};

// The controls drawn over the picture, compact enough for the 20-pixel rows of the layout. The
// label asks for 黑体 at 16 pixels; Pango takes each character from the first face that has it.
// Colours: gold captions and a pale report over the dark picture, a white name box.
constexpr char kStyle[] = R"css(
window.pelmora-main fixed { font-family: "Microsoft YaHei", sans-serif; font-size: 12px; }
window.pelmora-main #report {
  font-family: "黑体", "SimHei", sans-serif; font-size: 16px; font-weight: normal;
  color: rgb(250, 236, 196);
}
window.pelmora-main #group { color: rgb(236, 200, 112); }
window.pelmora-main #group > border { border: 1px solid rgba(236, 200, 112, 0.55); border-radius: 2px; }
window.pelmora-main #group > label { padding: 0 2px; }
window.pelmora-main #power-only { color: rgb(236, 200, 112); min-height: 0; padding: 0; }
window.pelmora-main #power-only > label { line-height: 16px; }  /* tall faces keep the 16 pixels */
window.pelmora-main #power-only > check {
  min-width: 12px; min-height: 12px; margin: 0 4px 0 0; padding: 0; -gtk-icon-size: 10px;
}
window.pelmora-main #name {
  min-height: 0; padding: 0 3px; border-radius: 0; color: black; background: white;
  caret-color: black;
}
window.pelmora-main #servers > button, window.pelmora-main #query {
  min-height: 0; padding: 0 4px; border-radius: 2px;
}
window.pelmora-main #servers > button > box { border-spacing: 2px; }
window.pelmora-main #servers arrow { min-width: 12px; min-height: 12px; -gtk-icon-size: 12px; }
window.pelmora-main #servers > popover listview > row { min-height: 0; padding: 2px 4px; }
window.pelmora-message #message { padding: 16px 24px 12px 24px; }
window.pelmora-message #ok { margin: 0 12px 12px 12px; }
headerbar.pelmora-caption { min-height: 0; }
)css";

constexpr std::size_t Index(Control control) {
  return static_cast<std::size_t>(control);
}

GObjectPtr<GdkTexture> TextureOf(const unsigned char* data, std::size_t size) {
  GBytes* bytes = g_bytes_new_static(data, size);
  GdkTexture* texture = gdk_texture_new_from_bytes(bytes, nullptr);
  g_bytes_unref(bytes);
  return GObjectPtr<GdkTexture>(texture);
}

// A compact caption bar with the window's title and the close button only: no minimize or
// maximize button whatever the desktop's button layout says. `icon` may be null.
GtkWidget* NewCaptionBar(GdkTexture* icon) {
  GtkWidget* bar = gtk_header_bar_new();
  gtk_widget_add_css_class(bar, "default-decoration");
  gtk_widget_add_css_class(bar, "pelmora-caption");
  gtk_header_bar_set_decoration_layout(GTK_HEADER_BAR(bar), ":close");
  if (icon != nullptr) {
    GtkWidget* image = gtk_image_new_from_paintable(GDK_PAINTABLE(icon));
    gtk_image_set_pixel_size(GTK_IMAGE(image), 16);
    gtk_header_bar_pack_start(GTK_HEADER_BAR(bar), image);
  }
  return bar;
}

// The pixel height of `text` (UTF-8) laid out as the label lays it out.
int LaidOutHeight(GtkWidget* label, const std::string& text, int width) {
  const GObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(label, text.c_str()));
  pango_layout_set_width(layout.get(), width * PANGO_SCALE);
  pango_layout_set_wrap(layout.get(), gtk_label_get_wrap_mode(GTK_LABEL(label)));
  int laidWidth = 0;
  int laidHeight = 0;
  pango_layout_get_pixel_size(layout.get(), &laidWidth, &laidHeight);
  return laidHeight;
}

// A full report as long as reports get: every part at its widest ordinary size, so that the
// breakdown line wraps as it does for any player.
Text LongestFullReport() {
  PlayerRecord record;
  record.outcome = LookupOutcome::kFound;
  record.likes = 99999;
  record.scoreParts = {9999, 9999, 9999};
  record.power = "29997";
  record.ranks = {99999, 99999};
  return BuildReport("Quillfen", record, ReportLayout::kFull);
}

bool IsEnterKey(guint keyval) {
  return keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
}

}  // namespace

MainWindow::MainWindow(std::string host)
    : host_(std::move(host)),
      style_(gtk_css_provider_new()),
      picture_(TextureOf(kBackgroundJpeg, kBackgroundJpegSize)),
      icon_(TextureOf(kIconFile, kIconFileSize)) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return;
  gtk_css_provider_load_from_data(style_.get(), kStyle, -1);
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(style_.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  window_ = GTK_WINDOW(gtk_window_new());
  gtk_widget_add_css_class(GTK_WIDGET(window_), "pelmora-main");
  gtk_window_set_title(window_, kCaption);
  gtk_window_set_titlebar(window_, NewCaptionBar(icon_.get()));
  gtk_window_set_resizable(window_, FALSE);
  // A destroyed window lingers until the event that closed it has been handled, which may be a
  // click that started a query still reading a page; it is unrealized at once.
  g_signal_connect(window_, "unrealize", G_CALLBACK(&MainWindow::OnGone), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&MainWindow::OnGone), this);
  g_signal_connect(window_, "realize", G_CALLBACK(&MainWindow::OnRealize), this);

  CreateControls();
  // The keyboard goes to the name box, so Enter looks the name up at once; the name stays
  // unselected, so the first key typed does not replace it.
  gtk_entry_grab_focus_without_selecting(GTK_ENTRY(controls_[Index(Control::编辑框1)]));
  OnWindowCreated();
}

MainWindow::~MainWindow() {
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

void MainWindow::Show() {
  if (window_ != nullptr) gtk_window_present(window_);
}

GtkWidget* MainWindow::ControlWidget(Control control) const {
  return window_ == nullptr ? nullptr : controls_[Index(control)];
}

void MainWindow::OnGone(GtkWidget*, gpointer self) {
  static_cast<MainWindow*>(self)->Forget();
}

void MainWindow::Forget() {
  // From here on the control operations are no-ops, so a query still running inside a nested
  // pump touches nothing that is being destroyed, and the pump reports the window gone. No
  // handler of this object runs again, whenever GTK disposes of the widgets.
  if (window_ == nullptr) return;
  g_signal_handlers_disconnect_by_data(window_, this);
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
}

void MainWindow::OnRealize(GtkWidget* widget, gpointer self) {
  // GTK 4 takes window icons from the icon theme only; the program's own icon goes straight to
  // the surface (X11 shows it; Wayland desktops take the icon of the desktop entry instead).
  GdkTexture* icon = static_cast<MainWindow*>(self)->icon_.get();
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(widget));
  if (icon == nullptr || surface == nullptr || !GDK_IS_TOPLEVEL(surface)) return;
  GList icons{};
  icons.data = icon;
  gdk_toplevel_set_icon_list(GDK_TOPLEVEL(surface), &icons);
}

void MainWindow::CreateControls() {
  // The client area is an overlay sized by an empty box: the picture stretched over all of it,
  // and over the picture the fixed layout of the controls. Neither counts towards the size, so
  // the picture's own 501 x 559 pixels do not widen the window.
  GtkWidget* client = gtk_overlay_new();
  GtkWidget* area = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_overlay_set_child(GTK_OVERLAY(client), area);
  gtk_window_set_child(window_, client);

  GtkWidget* picture = gtk_picture_new_for_paintable(GDK_PAINTABLE(picture_.get()));
  gtk_picture_set_content_fit(GTK_PICTURE(picture), GTK_CONTENT_FIT_FILL);
  gtk_picture_set_can_shrink(GTK_PICTURE(picture), TRUE);
  gtk_widget_set_can_target(picture, FALSE);
  gtk_overlay_add_overlay(GTK_OVERLAY(client), picture);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_overlay_add_overlay(GTK_OVERLAY(client), fixed);

  serverItems_ = gtk_string_list_new(nullptr);
  for (const ControlLayout& c : kLayout) {
    GtkWidget* control = nullptr;
    switch (c.control) {
      case Control::分组框1:
        control = gtk_frame_new("查询的名字：");
        break;
      case Control::标签1:
        control = gtk_label_new("");
        gtk_label_set_wrap(GTK_LABEL(control), TRUE);
        gtk_label_set_wrap_mode(GTK_LABEL(control), PANGO_WRAP_WORD_CHAR);
        gtk_label_set_xalign(GTK_LABEL(control), 0);
        gtk_label_set_yalign(GTK_LABEL(control), 0);
        // Its width is the layout's, not the unwrapped report's.
        gtk_label_set_max_width_chars(GTK_LABEL(control), 1);
        break;
      case Control::选择框1:
        control = gtk_check_button_new_with_label("只查战斗力");
        break;
      case Control::编辑框1: {
        control = gtk_entry_new();
        gtk_editable_set_text(GTK_EDITABLE(control), "Quillfen");
        GtkEventController* keys = gtk_event_controller_key_new();
        // Capture: the box sees each key before its text field does, and lets it through.
        gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
        g_signal_connect(keys, "key-pressed", G_CALLBACK(&MainWindow::OnNameBoxKey), this);
        gtk_widget_add_controller(control, keys);
        GtkGesture* press = gtk_gesture_click_new();
        gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
        gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
        g_signal_connect(press, "pressed", G_CALLBACK(&MainWindow::OnNameBoxPress), this);
        gtk_widget_add_controller(control, GTK_EVENT_CONTROLLER(press));
        break;
      }
      case Control::组合框1:
        // A list to choose from, in the order the items come; the box owns the list.
        control = gtk_drop_down_new(G_LIST_MODEL(serverItems_), nullptr);
        break;
      case Control::按钮1:
        control = gtk_button_new_with_label("查询");
        g_signal_connect(control, "clicked", G_CALLBACK(&MainWindow::OnButtonClicked), this);
        break;
    }
    gtk_widget_set_name(control, c.name);
    gtk_widget_set_size_request(control, c.width, c.height);
    gtk_fixed_put(GTK_FIXED(fixed), control, c.left, c.top);
    controls_[Index(c.control)] = control;
  }

  // Lines of 16 pixels let the five lines of a full report (its breakdown line wraps) fit the
  // 86-pixel label; Pango's lines are taller with most faces, so the label gets the room the
  // longest report needs, and the group box and the client area follow it down if they must.
  GtkWidget* label = controls_[Index(Control::标签1)];
  labelHeight_ =
      std::max(kLabelHeight, LaidOutHeight(label, GbkToUtf8(LongestFullReport()), kLabelWidth));
  gtk_widget_set_size_request(label, kLabelWidth, labelHeight_);
  const int groupHeight = std::max(kGroupHeight, kLabelTop + labelHeight_ + 4);
  gtk_widget_set_size_request(controls_[Index(Control::分组框1)], kGroupWidth, groupHeight);
  const int clientHeight = std::max(kClientHeight, kGroupTop + groupHeight + 10);
  gtk_widget_set_size_request(area, kClientWidth, clientHeight);
}

void MainWindow::OnWindowCreated() {
  LoadServerList(*this);
}

gboolean MainWindow::OnNameBoxKey(GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                  gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  window->OnNameBoxKeyDown(keyval);
  // The handler suppresses nothing: the box still sees the key, unless a query started by it
  // ended with the window closed.
  return window->IsOpen() ? GDK_EVENT_PROPAGATE : GDK_EVENT_STOP;
}

void MainWindow::OnNameBoxPress(GtkGestureClick*, int, double, double, gpointer self) {
  static_cast<MainWindow*>(self)->OnNameBoxLeftMouseDown();
}

void MainWindow::OnButtonClicked(GtkButton*, gpointer self) {
  static_cast<MainWindow*>(self)->OnQueryClicked();
}

void MainWindow::OnNameBoxKeyDown(guint keyval) {
  if (IsEnterKey(keyval)) OnQueryClicked();
}

void MainWindow::OnNameBoxLeftMouseDown() {
  SetControlText(Control::编辑框1, Text());
}

void MainWindow::OnQueryClicked() {
  pelmora::OnQueryClicked(*this, host_);
}

// --- Controls -------------------------------------------------------------------------------

Text MainWindow::GetControlText(Control control) {
  GtkWidget* widget = ControlWidget(control);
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
        utf8 = gtk_string_list_get_string(serverItems_, selected);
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
  GtkWidget* widget = ControlWidget(control);
  if (widget == nullptr) return;
  const std::string utf8 = GbkToUtf8(text);
  switch (control) {
    case Control::分组框1:
      gtk_frame_set_label(GTK_FRAME(widget), utf8.c_str());
      break;
    case Control::标签1:
      gtk_label_set_text(GTK_LABEL(widget), utf8.c_str());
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
  GtkWidget* widget = ControlWidget(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return -1;
  const guint selected = gtk_drop_down_get_selected(GTK_DROP_DOWN(widget));
  return selected == GTK_INVALID_LIST_POSITION ? -1 : static_cast<int>(selected);
}

void MainWindow::SetSelectedIndex(Control box, int index) {
  GtkWidget* widget = ControlWidget(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return;
  const int count = static_cast<int>(g_list_model_get_n_items(G_LIST_MODEL(serverItems_)));
  index = std::clamp(index, -1, count - 1);
  gtk_drop_down_set_selected(GTK_DROP_DOWN(widget),
                             index < 0 ? GTK_INVALID_LIST_POSITION : static_cast<guint>(index));
}

void MainWindow::AddItem(Control box, std::string_view text) {
  GtkWidget* widget = ControlWidget(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return;
  // Adding an item selects nothing: the drop-down would pick the first item of a box that had
  // no selection.
  const int selected = GetSelectedIndex(box);
  gtk_string_list_append(serverItems_, GbkToUtf8(text).c_str());
  if (selected == -1) {
    gtk_drop_down_set_selected(GTK_DROP_DOWN(widget), GTK_INVALID_LIST_POSITION);
  }
}

int MainWindow::IsChecked(Control box) {
  GtkWidget* widget = ControlWidget(box);
  if (widget == nullptr || !GTK_IS_CHECK_BUTTON(widget)) return 0;
  return gtk_check_button_get_active(GTK_CHECK_BUTTON(widget)) ? 1 : 0;
}

void MainWindow::ShowMessage(std::string_view text) {
  // A closing program shows nothing more.
  if (window_ == nullptr) return;
  // The message, with the caption "信息：" and one button, modal over the window; it is
  // destroyed with the window, so a close of the window also ends the wait.
  GtkWindow* dialog = GTK_WINDOW(gtk_window_new());
  const GObjectPtr<GtkWindow> held(GTK_WINDOW(g_object_ref(dialog)));  // until the wait is over
  gtk_widget_add_css_class(GTK_WIDGET(dialog), "pelmora-message");
  gtk_window_set_title(dialog, "信息：");
  gtk_window_set_titlebar(dialog, NewCaptionBar(nullptr));
  gtk_window_set_resizable(dialog, FALSE);
  gtk_window_set_modal(dialog, TRUE);
  gtk_window_set_transient_for(dialog, window_);
  gtk_window_set_destroy_with_parent(dialog, TRUE);

  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* message = gtk_label_new(GbkToUtf8(text).c_str());
  gtk_widget_set_name(message, "message");
  gtk_label_set_wrap(GTK_LABEL(message), TRUE);
  gtk_label_set_xalign(GTK_LABEL(message), 0);
  gtk_box_append(GTK_BOX(column), message);
  GtkWidget* ok = gtk_button_new_with_label("确定");
  gtk_widget_set_name(ok, "ok");
  gtk_widget_set_halign(ok, GTK_ALIGN_END);
  gtk_widget_set_size_request(ok, 75, -1);
  g_signal_connect_swapped(ok, "clicked", G_CALLBACK(gtk_window_destroy), dialog);
  gtk_box_append(GTK_BOX(column), ok);
  gtk_window_set_child(dialog, column);
  gtk_window_set_default_widget(dialog, ok);
  gtk_widget_grab_focus(ok);

  bool closed = false;
  const auto markClosed = G_CALLBACK(+[](bool* flag) { *flag = true; });
  g_signal_connect_swapped(dialog, "unrealize", markClosed, &closed);
  g_signal_connect_swapped(dialog, "destroy", markClosed, &closed);
  gtk_window_present(dialog);
  while (!closed && window_ != nullptr) g_main_context_iteration(nullptr, TRUE);
  g_signal_handlers_disconnect_by_data(dialog, &closed);
  if (!closed) gtk_window_destroy(dialog);
}

bool MainWindow::ProcessPendingMessages() {
  while (window_ != nullptr && g_main_context_pending(nullptr)) {
    g_main_context_iteration(nullptr, FALSE);
  }
  return IsOpen();
}

}  // namespace pelmora

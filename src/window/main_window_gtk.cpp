#include "window/main_window_gtk.h"

#include <algorithm>
#include <string>
#include <utility>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "query/query_command.h"
#include "query/report.h"
#include "query/window_events.h"
#include "window/window_art.h"

namespace pelmora {

namespace {

// The controls drawn over the picture, compact enough for the 20-pixel rows of the layout, each
// selected by its name in the layout. The label asks for its face and Pango takes each character
// from the first face that has it. The colours and fonts ($...) come from the layout.
constexpr char kStyle[] = R"css(
window.pelmora-main fixed { font-family: "$control-face", sans-serif; font-size: $control-sizepx; }
window.pelmora-main #report {
  font-family: "$report-face", "SimHei", sans-serif; font-size: $report-sizepx;
  font-weight: $report-weight; color: $report-colour;
}
window.pelmora-main #group-box { color: $caption-colour; }
window.pelmora-main #group-box > border { border: 1px solid $caption-faint; border-radius: 2px; }
window.pelmora-main #group-box > label { padding: 0 2px; }
window.pelmora-main #power-only-box { color: $caption-colour; min-height: 0; padding: 0; }
window.pelmora-main #power-only-box > label { line-height: 16px; }  /* tall faces keep the 16 pixels */
window.pelmora-main #power-only-box > check {
  min-width: 12px; min-height: 12px; margin: 0 4px 0 0; padding: 0; -gtk-icon-size: 10px;
}
window.pelmora-main #name-box {
  min-height: 0; padding: 0 3px; border-radius: 0; color: $name-text;
  background: $name-background; caret-color: $name-text;
}
window.pelmora-main #server-box > button, window.pelmora-main #query-button {
  min-height: 0; padding: 0 4px; border-radius: 2px;
}
window.pelmora-main #server-box > button > box { border-spacing: 2px; }
window.pelmora-main #server-box arrow { min-width: 12px; min-height: 12px; -gtk-icon-size: 12px; }
window.pelmora-main #server-box > popover listview > row { min-height: 0; padding: 2px 4px; }
window.pelmora-message #message { padding: 16px 24px 12px 24px; }
window.pelmora-message #ok { margin: 0 12px 12px 12px; }
headerbar.pelmora-caption { min-height: 0; }
)css";

std::string CssColour(Rgb colour, std::string_view alpha = {}) {
  const std::string rgb = std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
                          std::to_string(colour.blue);
  return alpha.empty() ? "rgb(" + rgb + ")" : "rgba(" + rgb + ", " + std::string(alpha) + ")";
}

// The style sheet with the layout's colours and fonts in place of its $names.
std::string StyleSheet() {
  const std::pair<std::string_view, std::string> values[] = {
      {"$control-face", std::string(kControlFont.face)},
      {"$control-size", std::to_string(kControlFont.pixelHeight)},
      {"$report-face", std::string(kReportFont.face)},
      {"$report-size", std::to_string(kReportFont.pixelHeight)},
      {"$report-weight", std::to_string(kReportFont.weight)},
      {"$report-colour", CssColour(kReportColour)},
      {"$caption-colour", CssColour(kCaptionColour)},
      {"$caption-faint", CssColour(kCaptionColour, "0.55")},
      {"$name-text", CssColour(kNameBoxTextColour)},
      {"$name-background", CssColour(kNameBoxBackgroundColour)},
  };
  std::string css = kStyle;
  for (const auto& [name, value] : values) {
    for (std::size_t at = css.find(name); at != std::string::npos;
         at = css.find(name, at + value.size())) {
      css.replace(at, name.size(), value);
    }
  }
  return css;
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

// A widget of the row's kind with the row's text. `items` is the model a drop-down list shows.
GtkWidget* NewControl(const ControlRow& row, GListModel* items) {
  const std::string text(row.text);
  switch (row.kind) {
    case ControlKind::kGroupBox:
      return gtk_frame_new(text.c_str());
    case ControlKind::kLabel: {
      GtkWidget* label = gtk_label_new(text.c_str());
      gtk_label_set_wrap(GTK_LABEL(label), TRUE);
      gtk_label_set_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
      gtk_label_set_xalign(GTK_LABEL(label), 0);
      gtk_label_set_yalign(GTK_LABEL(label), 0);
      // Its width is the layout's, not the unwrapped report's.
      gtk_label_set_max_width_chars(GTK_LABEL(label), 1);
      return label;
    }
    case ControlKind::kCheckBox:
      return gtk_check_button_new_with_label(text.c_str());
    case ControlKind::kEditBox: {
      GtkWidget* entry = gtk_entry_new();
      gtk_editable_set_text(GTK_EDITABLE(entry), text.c_str());
      return entry;
    }
    case ControlKind::kDropDownList:
      // A list to choose from, in the order the items come; the box owns the list.
      return gtk_drop_down_new(items, nullptr);
    case ControlKind::kPushButton:
      return gtk_button_new_with_label(text.c_str());
  }
  return gtk_label_new(text.c_str());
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
  gtk_css_provider_load_from_data(style_.get(), StyleSheet().c_str(), -1);
  gtk_style_context_add_provider_for_display(display, GTK_STYLE_PROVIDER(style_.get()),
                                             GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);

  window_ = GTK_WINDOW(gtk_window_new());
  gtk_widget_add_css_class(GTK_WIDGET(window_), "pelmora-main");
  gtk_window_set_title(window_, std::string(kWindowCaption).c_str());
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
  OnWindowCreated(*this);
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

GtkWidget* MainWindow::ControlHandle(Control control) const {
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
  clientArea_ = nullptr;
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
  for (const ControlRow& row : kWindowLayout) {
    GtkWidget* control = NewControl(row, G_LIST_MODEL(serverItems_));
    gtk_widget_set_name(control, std::string(row.id).c_str());
    gtk_widget_set_size_request(control, row.width, row.height);
    gtk_fixed_put(GTK_FIXED(fixed), control, row.left, row.top);
    controls_[Index(row.control)] = control;
  }

  // The name box sees each key and each left press before its text field does (capture), and
  // lets them through.
  GtkWidget* nameBox = controls_[Index(Control::编辑框1)];
  GtkEventController* keys = gtk_event_controller_key_new();
  gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
  g_signal_connect(keys, "key-pressed", G_CALLBACK(&MainWindow::OnNameBoxKey), this);
  gtk_widget_add_controller(nameBox, keys);
  GtkGesture* press = gtk_gesture_click_new();
  gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(press), GDK_BUTTON_PRIMARY);
  gtk_event_controller_set_propagation_phase(GTK_EVENT_CONTROLLER(press), GTK_PHASE_CAPTURE);
  g_signal_connect(press, "pressed", G_CALLBACK(&MainWindow::OnNameBoxPress), this);
  gtk_widget_add_controller(nameBox, GTK_EVENT_CONTROLLER(press));
  g_signal_connect(controls_[Index(Control::按钮1)], "clicked",
                   G_CALLBACK(&MainWindow::OnButtonClicked), this);

  // Lines of 16 pixels let the five lines of a full report (its breakdown line wraps) fit the
  // 86-pixel label; Pango's lines are taller with most faces, so the label gets the room the
  // longest ordinary report needs, and the group box and the client area follow it down if they
  // must.
  clientArea_ = area;
  const ControlRow& labelRow = RowOf(Control::标签1);
  baseLabelHeight_ =
      std::max(labelRow.height, LaidOutHeight(controls_[Index(Control::标签1)],
                                              GbkToUtf8(LongestFullReport()), labelRow.width));
  FitLabel("");
}

void MainWindow::FitLabel(const std::string& utf8) {
  // A report of numbers far beyond any player's, or of a long name, takes more lines: the label
  // grows for it, and the window with it, so that no line is lost.
  const ControlRow& labelRow = RowOf(Control::标签1);
  const ControlRow& groupRow = RowOf(Control::分组框1);
  GtkWidget* label = controls_[Index(Control::标签1)];
  const int needed = utf8.empty() ? 0 : LaidOutHeight(label, utf8, labelRow.width);
  labelHeight_ = std::max(baseLabelHeight_, needed);
  gtk_widget_set_size_request(label, labelRow.width, labelHeight_);
  const int labelInGroup = labelRow.top - groupRow.top;
  const int groupHeight = std::max(groupRow.height, labelInGroup + labelHeight_ + 4);
  gtk_widget_set_size_request(controls_[Index(Control::分组框1)], groupRow.width, groupHeight);
  const int clientHeight = std::max(kClientHeight, groupRow.top + groupHeight + 10);
  gtk_widget_set_size_request(clientArea_, kClientWidth, clientHeight);
}

gboolean MainWindow::OnNameBoxKey(GtkEventControllerKey*, guint keyval, guint, GdkModifierType,
                                  gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  OnNameBoxKeyDown(*window, IsEnterKey(keyval) ? NameBoxKey::kEnter : NameBoxKey::kOther,
                   window->host_);
  // The handler suppresses nothing: the box still sees the key, unless a query started by it
  // ended with the window closed.
  return window->IsOpen() ? GDK_EVENT_PROPAGATE : GDK_EVENT_STOP;
}

void MainWindow::OnNameBoxPress(GtkGestureClick*, int, double, double, gpointer self) {
  OnNameBoxLeftMouseDown(*static_cast<MainWindow*>(self));
}

void MainWindow::OnButtonClicked(GtkButton*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  OnQueryClicked(*window, window->host_);
}

// --- Controls -------------------------------------------------------------------------------

Text MainWindow::GetControlText(Control control) {
  GtkWidget* widget = ControlHandle(control);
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
  GtkWidget* widget = ControlHandle(control);
  if (widget == nullptr) return;
  const std::string utf8 = GbkToUtf8(text);
  switch (control) {
    case Control::分组框1:
      gtk_frame_set_label(GTK_FRAME(widget), utf8.c_str());
      break;
    case Control::标签1:
      gtk_label_set_text(GTK_LABEL(widget), utf8.c_str());
      FitLabel(utf8);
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
  GtkWidget* widget = ControlHandle(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return -1;
  const guint selected = gtk_drop_down_get_selected(GTK_DROP_DOWN(widget));
  return selected == GTK_INVALID_LIST_POSITION ? -1 : static_cast<int>(selected);
}

void MainWindow::SetSelectedIndex(Control box, int index) {
  GtkWidget* widget = ControlHandle(box);
  if (widget == nullptr || !GTK_IS_DROP_DOWN(widget)) return;
  const int count = static_cast<int>(g_list_model_get_n_items(G_LIST_MODEL(serverItems_)));
  index = std::clamp(index, -1, count - 1);
  gtk_drop_down_set_selected(GTK_DROP_DOWN(widget),
                             index < 0 ? GTK_INVALID_LIST_POSITION : static_cast<guint>(index));
}

void MainWindow::AddItem(Control box, std::string_view text) {
  GtkWidget* widget = ControlHandle(box);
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
  GtkWidget* widget = ControlHandle(box);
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
  gtk_window_set_title(dialog, std::string(kMessageCaption).c_str());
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

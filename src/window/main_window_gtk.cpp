#include "window/main_window_gtk.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "query/query_command.h"
#include "query/report.h"
#include "query/window_events.h"
#include "window/scaled_layout.h"
#include "window/window_art.h"

namespace pelmora {

namespace {

// The controls drawn over the picture, compact enough for the 20-pixel rows of the layout, each
// selected by its name in the layout. The label asks for its face and Pango takes each character
// from the first face that has it. The colours and fonts ($...) come from the layout. Lengths are
// the layout's pixels, scaled with it; font sizes are in points, which GTK itself scales by the
// same setting. On the picture the window keeps its own colours whatever the theme: the frame, the
// captions and the check box are drawn alike in light and dark themes.
constexpr char kStyle[] = R"css(
window.pelmora-main fixed { font-family: "$control-face", sans-serif; font-size: $control-sizept; }
window.pelmora-main #report {
  font-family: $report-families; font-size: $report-sizept;
  font-weight: $report-weight; color: $report-colour;
}
window.pelmora-main #group-box {
  color: $caption-colour; border: 1px solid $caption-colour; border-radius: 2px;
}
/* The caption close under the frame's line, clear of the name box below even with tall faces. */
window.pelmora-main #group-box > label { margin: 2px 4px; padding: 0 2px; }
window.pelmora-main #power-only-box { color: $caption-colour; min-height: 0; padding: 0; }
window.pelmora-main #power-only-box > label { line-height: 16px; }  /* tall faces keep the 16 pixels */
window.pelmora-main #power-only-box > check {
  min-width: 12px; min-height: 12px; margin: 0 4px 0 0; padding: 0; -gtk-icon-size: 10px;
  border: 1px solid $caption-colour; border-radius: 2px; box-shadow: none;
  background: $name-background; color: $name-text;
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

// The label's faces, first choice first, as the style sheet lists them and Pango takes them.
constexpr std::string_view kReportFamilies[] = {kReportFaces[0], kReportFaces[1], "sans-serif"};
static_assert(kReportFaceNames == 2);

std::string CssColour(Rgb colour) {
  return "rgb(" + std::to_string(colour.red) + ", " + std::to_string(colour.green) + ", " +
         std::to_string(colour.blue) + ")";
}

// A font's size in points, which GTK turns into pixels at the desktop's text scale: at 96 dots per
// inch, `pixels` pixels.
// Written with a full stop whatever the locale's decimal sign.
std::string PointsOf(int pixels) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, pixels * 72.0 / 96.0).ptr;
  return std::string(text, end);
}

std::string CssFaces() {
  std::string faces;
  for (std::string_view face : kReportFamilies) {
    if (!faces.empty()) faces += ", ";
    faces += face == "sans-serif" ? std::string(face) : "\"" + std::string(face) + "\"";
  }
  return faces;
}

// The style sheet with the layout's colours and fonts in place of its $names, its lengths at
// `scale`.
std::string StyleSheet(double scale) {
  const std::pair<std::string_view, std::string> values[] = {
      {"$control-face", std::string(kControlFont.face)},
      {"$control-size", PointsOf(kControlFont.pixelHeight)},
      {"$report-families", CssFaces()},
      {"$report-size", PointsOf(kReportFont.pixelHeight)},
      {"$report-weight", std::to_string(kReportFont.weight)},
      {"$report-colour", CssColour(kReportColour)},
      {"$caption-colour", CssColour(kCaptionColour)},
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
  return WithScaledLengths(css, scale);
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

// The pixel height of `text` (UTF-8) laid out as the label lays it out, with the label's font at
// `scale`. The font is given here rather than taken from the label, whose style may not have
// caught up with a change of scale yet.
int LaidOutHeight(GtkWidget* label, const std::string& text, int width, double scale) {
  std::string faces;
  for (std::string_view face : kReportFamilies) {
    if (!faces.empty()) faces += ",";
    faces += face;
  }
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, faces.c_str());
  pango_font_description_set_weight(font, static_cast<PangoWeight>(kReportFont.weight));
  pango_font_description_set_absolute_size(font, kReportFont.pixelHeight * scale * PANGO_SCALE);
  const GObjectPtr<PangoLayout> layout(gtk_widget_create_pango_layout(label, text.c_str()));
  pango_layout_set_font_description(layout.get(), font);
  pango_font_description_free(font);
  pango_layout_set_width(layout.get(), width * PANGO_SCALE);
  pango_layout_set_wrap(layout.get(), gtk_label_get_wrap_mode(GTK_LABEL(label)));
  int laidWidth = 0;
  int laidHeight = 0;
  pango_layout_get_pixel_size(layout.get(), &laidWidth, &laidHeight);
  return laidHeight;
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
      picture2x_(TextureOf(kBackgroundJpeg2x, kBackgroundJpeg2xSize)),
      icon_(TextureOf(kIconFile, kIconFileSize)) {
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
  g_signal_connect(window_, "unrealize", G_CALLBACK(&MainWindow::OnGone), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(&MainWindow::OnGone), this);
  g_signal_connect(window_, "realize", G_CALLBACK(&MainWindow::OnRealize), this);
  g_signal_connect(window_, "notify::scale-factor", G_CALLBACK(&MainWindow::OnScaleFactorChanged),
                   this);
  g_signal_connect(settings_, "notify::gtk-xft-dpi", G_CALLBACK(&MainWindow::OnTextScaleChanged),
                   this);
  AddCloseKeys();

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

void MainWindow::AddCloseKeys() {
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

void MainWindow::CreateControls() {
  // The client area is an overlay sized by an empty box: the picture stretched over all of it,
  // and over the picture the fixed layout of the controls. Neither counts towards the size, so
  // the picture's own pixels do not widen the window.
  GtkWidget* client = gtk_overlay_new();
  area_ = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_overlay_set_child(GTK_OVERLAY(client), area_);
  gtk_window_set_child(window_, client);

  background_ = NewBackground();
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
  patchPicture_ = NewBackground();
  gtk_overlay_add_overlay(GTK_OVERLAY(patch_), patchPicture_);
  gtk_overlay_set_clip_overlay(GTK_OVERLAY(patch_), patchPicture_, TRUE);
  gtk_widget_set_can_target(patch_, FALSE);
  g_signal_connect(patch_, "get-child-position", G_CALLBACK(&MainWindow::OnPatchPicturePosition),
                   this);
  gtk_fixed_put(GTK_FIXED(fixed_), patch_, 0, 0);
  gtk_widget_insert_after(patch_, fixed_, controls_[Index(Control::分组框1)]);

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

  PlaceControls();
}

GtkWidget* MainWindow::NewBackground() const {
  GtkWidget* picture = gtk_picture_new_for_paintable(GDK_PAINTABLE(picture_.get()));
  gtk_picture_set_content_fit(GTK_PICTURE(picture), GTK_CONTENT_FIT_FILL);
  gtk_picture_set_can_shrink(GTK_PICTURE(picture), TRUE);
  gtk_widget_set_can_target(picture, FALSE);
  return picture;
}

void MainWindow::PlaceControls() {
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

void MainWindow::FitLabel(const std::string& utf8) {
  // A report of numbers far beyond any player's, or of a long name, takes more lines: the label
  // grows for it, and the window with it, so that no line is lost.
  const ControlRow& labelRow = RowOf(Control::标签1);
  const ControlRow& groupRow = RowOf(Control::分组框1);
  const PixelRect labelPlace = Scaled(labelRow.place, scale_);
  const PixelRect groupPlace = Scaled(groupRow.place, scale_);
  GtkWidget* label = controls_[Index(Control::标签1)];
  const int needed = utf8.empty() ? 0 : LaidOutHeight(label, utf8, labelPlace.width, scale_);
  labelHeight_ = std::max(baseLabelHeight_, needed);
  gtk_widget_set_size_request(label, labelPlace.width, labelHeight_);
  const int labelInGroup = labelPlace.top - groupPlace.top;
  const int groupHeight =
      std::max(groupPlace.height, labelInGroup + labelHeight_ + Scaled(4, scale_));
  gtk_widget_set_size_request(controls_[Index(Control::分组框1)], groupPlace.width, groupHeight);
  clientWidth_ = Scaled(kClientWidth, scale_);
  clientHeight_ =
      std::max(Scaled(kClientHeight, scale_), groupPlace.top + groupHeight + Scaled(10, scale_));
  gtk_widget_set_size_request(area_, clientWidth_, clientHeight_);

  const ControlRow& boxRow = RowOf(Control::选择框1);
  patchPlace_ = Scaled(boxRow.place, scale_);
  gtk_widget_set_size_request(patch_, patchPlace_.width, patchPlace_.height);
  gtk_fixed_move(GTK_FIXED(fixed_), patch_, patchPlace_.left, patchPlace_.top);
  ShowPicture();
}

void MainWindow::ShowPicture() {
  // The smaller picture while it has a pixel for each pixel drawn, else the one twice its size:
  // at a scale of 2 (or a large text scale) the picture stays sharp.
  const int deviceScale = gtk_widget_get_scale_factor(GTK_WIDGET(window_));
  const bool large = clientWidth_ * deviceScale > gdk_texture_get_width(picture_.get()) ||
                     clientHeight_ * deviceScale > gdk_texture_get_height(picture_.get());
  GdkPaintable* picture = GDK_PAINTABLE(large && picture2x_ ? picture2x_.get() : picture_.get());
  gtk_picture_set_paintable(GTK_PICTURE(background_), picture);
  gtk_picture_set_paintable(GTK_PICTURE(patchPicture_), picture);
}

void MainWindow::OnTextScaleChanged(GObject*, GParamSpec*, gpointer self) {
  auto* window = static_cast<MainWindow*>(self);
  const double scale = TextScale(window->settings_);
  if (scale == window->scale_) return;
  window->scale_ = scale;
  gtk_css_provider_load_from_data(window->style_.get(), StyleSheet(scale).c_str(), -1);
  window->PlaceControls();
}

void MainWindow::OnScaleFactorChanged(GObject*, GParamSpec*, gpointer self) {
  static_cast<MainWindow*>(self)->ShowPicture();
}

gboolean MainWindow::OnPatchPicturePosition(GtkOverlay*, GtkWidget*, GdkRectangle* allocation,
                                            gpointer self) {
  // The whole picture, placed so that the part showing through the patch is the part behind it.
  const auto* window = static_cast<MainWindow*>(self);
  *allocation = {-window->patchPlace_.left, -window->patchPlace_.top, window->clientWidth_,
                 window->clientHeight_};
  return TRUE;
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
  index = ClampedSelection(index, count);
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
  gtk_widget_set_size_request(ok, Scaled(75, scale_), -1);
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

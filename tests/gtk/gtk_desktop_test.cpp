// The GTK main window under the desktop's settings, on an Xvfb display: the text scale
// (gtk-xft-dpi), the device scale (GDK_SCALE, set by CTest for one run), the theme (light, dark)
// and the keys a desktop's programs share. What is drawn is read back from the X server.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "local_service.h"
#include "main_context.h"
#include "query/report.h"
#include "window/after_first_frame_gtk.h"
#include "window/label_height_gtk.h"
#include "window/main_window_gtk.h"
#include "window/scaled_layout_gtk.h"
#include "window/window_art.h"
#include "window/window_picture_gtk.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include "x_keys.h"

namespace pelmora {
namespace {

// Runs the main context until it has been quiet for a while: restyled, laid out and drawn.
void Settle() {
  RunUntilQuiet(50, std::chrono::seconds(3));
}

void VisitWidgetsUnder(GtkWidget* widget, const std::function<void(GtkWidget*)>& visit) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    visit(child);
    VisitWidgetsUnder(child, visit);
  }
}

// A place in the client area (the window's child, under the caption bar), in its pixels.
struct Box {
  double left, top, right, bottom;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Inside(const Box& other) const {
    return left >= other.left && top >= other.top && right <= other.right && bottom <= other.bottom;
  }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.left << ", " << box.top << ") to (" << box.right << ", " << box.bottom
             << ")";
}

GtkWidget* ClientOf(GtkWidget* widget) {
  return gtk_window_get_child(GTK_WINDOW(gtk_widget_get_root(widget)));
}

Box PlaceOf(GtkWidget* widget) {
  graphene_rect_t place{};
  EXPECT_TRUE(gtk_widget_compute_bounds(widget, ClientOf(widget), &place));
  return {place.origin.x, place.origin.y, place.origin.x + place.size.width,
          place.origin.y + place.size.height};
}

// What a label draws: the ink of its text, where it lies in the client area.
Box InkOf(GtkLabel* label) {
  int x = 0;
  int y = 0;
  gtk_label_get_layout_offsets(label, &x, &y);
  PangoRectangle ink{};
  pango_layout_get_pixel_extents(gtk_label_get_layout(label), &ink, nullptr);
  const graphene_point_t inLabel =
      GRAPHENE_POINT_INIT(static_cast<float>(x + ink.x), static_cast<float>(y + ink.y));
  graphene_point_t inClient;
  EXPECT_TRUE(gtk_widget_compute_point(GTK_WIDGET(label), ClientOf(GTK_WIDGET(label)), &inLabel,
                                       &inClient));
  return {inClient.x, inClient.y, inClient.x + ink.width, inClient.y + ink.height};
}

// The controls' places (left, top, width, height) at the scales the window opens at, worked out
// by hand: each edge of the layout's place times the scale, rounded to the nearest pixel.
struct ExpectedPlace {
  Control control;
  PixelRect at100, at125, at150;
};

constexpr ExpectedPlace kExpectedPlaces[] = {
    {Control::分组框1, {3, 85, 352, 156}, {4, 106, 440, 195}, {5, 128, 528, 234}},
    {Control::标签1, {15, 139, 328, 86}, {19, 174, 410, 107}, {23, 209, 492, 129}},
    {Control::选择框1, {224, 82, 120, 16}, {280, 103, 150, 20}, {336, 123, 180, 24}},
    {Control::编辑框1, {10, 105, 147, 20}, {13, 131, 183, 25}, {15, 158, 221, 30}},
    {Control::组合框1, {166, 105, 100, 20}, {208, 131, 125, 25}, {249, 158, 150, 30}},
    {Control::按钮1, {278, 105, 64, 20}, {348, 131, 80, 25}, {417, 158, 96, 30}},
};

// The client area's width and least height at those scales: 361 x 251 scaled.
struct ExpectedClient {
  double scale;
  int width, height;
};

constexpr ExpectedClient kExpectedClients[] = {{1.0, 361, 251}, {1.25, 451, 314}, {1.5, 542, 377}};

PixelRect ExpectedPlaceOf(Control control, double scale) {
  for (const ExpectedPlace& expected : kExpectedPlaces) {
    if (expected.control != control) continue;
    if (scale == 1.0) return expected.at100;
    if (scale == 1.25) return expected.at125;
    if (scale == 1.5) return expected.at150;
  }
  ADD_FAILURE() << "no place worked out at the scale " << scale;
  return {};
}

ExpectedClient ExpectedClientAt(double scale) {
  for (const ExpectedClient& expected : kExpectedClients) {
    if (expected.scale == scale) return expected;
  }
  ADD_FAILURE() << "no client area worked out at the scale " << scale;
  return {};
}

Box BoxOf(const PixelRect& place) {
  return {static_cast<double>(place.left), static_cast<double>(place.top),
          static_cast<double>(place.left + place.width),
          static_cast<double>(place.top + place.height)};
}

// The client area as the X server shows it, in device pixels.
struct Shot {
  int width = 0, height = 0, scale = 1;
  std::vector<guchar> rgb;

  // The colour at a point of the client area, in its own (not device) pixels.
  Rgb At(int x, int y) const {
    const guchar* pixel =
        &rgb[(static_cast<std::size_t>(y * scale) * width + static_cast<std::size_t>(x * scale)) *
             3];
    return {pixel[0], pixel[1], pixel[2]};
  }
  bool SavePng(const char* path) const {
    GBytes* bytes = g_bytes_new(rgb.data(), rgb.size());
    GdkTexture* texture =
        gdk_memory_texture_new(width, height, GDK_MEMORY_R8G8B8, bytes, width * 3);
    g_bytes_unref(bytes);
    const bool saved = gdk_texture_save_to_png(texture, path);
    g_object_unref(texture);
    return saved;
  }
};

// `whole`: the window with its caption bar rather than the client area alone.
Shot Capture(GtkWidget* client, bool whole = false) {
  GtkWidget* target = whole ? GTK_WIDGET(gtk_widget_get_root(client)) : client;
  GtkNative* native = gtk_widget_get_native(client);
  graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0);
  graphene_point_t inNative;
  EXPECT_TRUE(gtk_widget_compute_point(target, GTK_WIDGET(native), &origin, &inNative));
  double surfaceX = 0;
  double surfaceY = 0;
  gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
  Shot shot;
  shot.scale = gtk_widget_get_scale_factor(client);
  shot.width = gtk_widget_get_width(target) * shot.scale;
  shot.height = gtk_widget_get_height(target) * shot.scale;
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const Window xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
  int left = 0;
  int top = 0;
  Window child;
  XTranslateCoordinates(display, xid, DefaultRootWindow(display),
                        static_cast<int>((inNative.x + surfaceX) * shot.scale),
                        static_cast<int>((inNative.y + surfaceY) * shot.scale), &left, &top,
                        &child);
  XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, shot.width, shot.height,
                            AllPlanes, ZPixmap);
  EXPECT_NE(image, nullptr);
  if (image == nullptr) return shot;
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      guchar* out = &shot.rgb[(static_cast<std::size_t>(y) * shot.width + x) * 3];
      out[0] = static_cast<guchar>((pixel & image->red_mask) >> 16);
      out[1] = static_cast<guchar>((pixel & image->green_mask) >> 8);
      out[2] = static_cast<guchar>(pixel & image->blue_mask);
    }
  }
  XDestroyImage(image);
  return shot;
}

// The contrast ratio of two colours as WCAG defines it, from 1 (the same) to 21.
double Contrast(Rgb a, Rgb b) {
  const auto luminance = [](Rgb colour) {
    const auto linear = [](std::uint8_t channel) {
      const double c = channel / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) +
           0.0722 * linear(colour.blue);
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The same colour, but for the odd step of rounding where text is blended over the picture; a
// line or a theme's colour differs by far more.
bool Alike(Rgb a, Rgb b) {
  constexpr int kRounding = 4;
  return std::abs(a.red - b.red) <= kRounding && std::abs(a.green - b.green) <= kRounding &&
         std::abs(a.blue - b.blue) <= kRounding;
}

enum class ThemeVariant { kLight, kDark };

// GTK_THEME as the test program was started with; nothing where it was not set.
const std::optional<std::string>& StartingTheme() {
  static const std::optional<std::string> theme = []() -> std::optional<std::string> {
    const char* set = std::getenv("GTK_THEME");
    if (set == nullptr) return std::nullopt;
    return set;
  }();
  return theme;
}

// Draws with the light or the dark variant of the theme. GTK_THEME, where set, fixes the variant
// whatever the settings say, as a user sets it, so the variant is then named there: its theme
// alone ("Adwaita") or with ":dark". GTK reads it again when a setting of the theme changes.
void SelectThemeVariant(ThemeVariant variant) {
  const bool dark = variant == ThemeVariant::kDark;
  if (const auto& starting = StartingTheme()) {
    const std::string theme = starting->substr(0, starting->find(':'));
    g_setenv("GTK_THEME", (dark ? theme + ":dark" : theme).c_str(), TRUE);
  }
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", dark, nullptr);
}

// The theme the program started with.
void RestoreTheme() {
  if (const auto& starting = StartingTheme()) g_setenv("GTK_THEME", starting->c_str(), TRUE);
  g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", FALSE, nullptr);
}

void SetTextScale(double scale) {
  g_object_set(gtk_settings_get_default(), "gtk-xft-dpi",
               static_cast<int>(std::lround(scale * 96 * 1024)), nullptr);
}

class DesktopTest : public ::testing::Test {
 protected:
  void TearDown() override {
    window_.reset();
    SetTextScale(1.0);
    RestoreTheme();
    Settle();
  }

  void Open(const std::string& host = kRefusingHost) {
    OpenMainWindow(window_, host);
    Settle();
  }

  GtkWidget* Of(Control control) const { return window_->native().ControlHandle(control); }
  GtkWidget* Client() const { return gtk_window_get_child(window_->native().Handle()); }
  Shot Capture() const { return pelmora::Capture(Client()); }

  std::unique_ptr<MainWindow> window_;
};

// --- The text scale ---------------------------------------------------------------------------

enum class WhenScaled { kBeforeOpening, kWhileOpen };

struct ScaleCase {
  double scale;
  WhenScaled when;
};

class TextScaleTest : public DesktopTest, public ::testing::WithParamInterface<ScaleCase> {};

// The whole layout grows with the desktop's text, as a program that is not DPI-aware grows on
// Windows: every control where the table puts it at that scale, none over another, each inside
// the client area and the frame, and the longest full report shown whole.
TEST_P(TextScaleTest, LayoutGrowsAsAWhole) {
  const auto [scale, when] = GetParam();
  if (when == WhenScaled::kBeforeOpening) SetTextScale(scale);
  Open();
  if (when == WhenScaled::kWhileOpen) {
    SetTextScale(scale);
    Settle();
  }
  EXPECT_DOUBLE_EQ(window_->native().Scale(), scale);
  window_->SetControlText(Control::标签1, LongestFullReport("Quillfen"));
  Settle();

  const Box client{0, 0, static_cast<double>(gtk_widget_get_width(Client())),
                   static_cast<double>(gtk_widget_get_height(Client()))};
  EXPECT_EQ(client.right, ExpectedClientAt(scale).width);
  EXPECT_GE(client.bottom, ExpectedClientAt(scale).height);

  const Box frame = PlaceOf(Of(Control::分组框1));
  const Box inFrame{frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1};
  for (const ControlRow& row : kWindowLayout) {
    SCOPED_TRACE(row.id);
    GtkWidget* control = Of(row.control);
    const Box place = PlaceOf(control);
    const Box expected = BoxOf(ExpectedPlaceOf(row.control, scale));
    EXPECT_EQ(place.left, expected.left);
    EXPECT_EQ(place.top, expected.top);
    EXPECT_EQ(place.right, expected.right) << "the control is wider than the layout's";
    if (row.control == Control::分组框1 || row.control == Control::标签1) {
      EXPECT_GE(place.bottom, expected.bottom);  // taller where the report's lines need it
    } else {
      EXPECT_EQ(place.bottom, expected.bottom) << "the control is taller than the layout's";
    }
    EXPECT_TRUE(place.Inside(client)) << place;
    if (row.control == Control::选择框1) {
      // It sits on the frame's top line, within the frame's width.
      EXPECT_TRUE(place.left >= frame.left && place.right <= frame.right) << place;
      EXPECT_TRUE(place.top < frame.top && place.bottom > frame.top) << place;
    } else if (row.control != Control::分组框1) {
      EXPECT_TRUE(place.Inside(inFrame)) << place << " in the frame " << frame;
    }

    // What the control draws (its caption, box, arrow, text field) stays inside it and off the
    // other controls; the frame encloses the controls in it, so only its own parts count. Of a
    // caption, what counts is the ink of its text.
    VisitWidgetsUnder(control, [&](GtkWidget* part) {
      if (!gtk_widget_get_mapped(part) || gtk_widget_get_width(part) == 0) return;
      if (GTK_IS_POPOVER(part)) return;
      const Box partPlace = GTK_IS_LABEL(part) ? InkOf(GTK_LABEL(part)) : PlaceOf(part);
      EXPECT_TRUE(partPlace.Inside(place))
          << G_OBJECT_TYPE_NAME(part) << " at " << partPlace << " outside " << place;
      for (const ControlRow& other : kWindowLayout) {
        if (other.control == row.control || other.control == Control::分组框1) continue;
        EXPECT_FALSE(partPlace.Overlaps(PlaceOf(Of(other.control))))
            << G_OBJECT_TYPE_NAME(part) << " at " << partPlace << " over " << other.id;
      }
    });
    for (const ControlRow& other : kWindowLayout) {
      if (other.control == row.control || other.control == Control::分组框1 ||
          row.control == Control::分组框1) {
        continue;
      }
      EXPECT_FALSE(place.Overlaps(PlaceOf(Of(other.control)))) << "over " << other.id;
    }
  }

  // The report whole: its four lines in five rows (the third wraps), every character a glyph,
  // inside the label.
  GtkWidget* label = Of(Control::标签1);
  PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  EXPECT_EQ(pango_layout_get_line_count(layout), 5);
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0);
  EXPECT_LE(width, gtk_widget_get_width(label));
  EXPECT_LE(height, gtk_widget_get_height(label)) << "the last lines are cut";
  EXPECT_EQ(gtk_widget_get_height(label), window_->native().LabelHeight());
}

std::string ScaleCaseName(const ::testing::TestParamInfo<ScaleCase>& info) {
  const int percent = static_cast<int>(std::lround(info.param.scale * 100));
  return std::to_string(percent) +
         (info.param.when == WhenScaled::kBeforeOpening ? "Percent" : "PercentWhileOpen");
}

INSTANTIATE_TEST_SUITE_P(Scales, TextScaleTest,
                         ::testing::Values(ScaleCase{1.0, WhenScaled::kBeforeOpening},
                                           ScaleCase{1.25, WhenScaled::kBeforeOpening},
                                           ScaleCase{1.5, WhenScaled::kBeforeOpening},
                                           ScaleCase{1.5, WhenScaled::kWhileOpen},
                                           ScaleCase{1.0, WhenScaled::kWhileOpen}),
                         ScaleCaseName);

// The desktop's setting, in 1024ths of a dot per inch, as the scale the window is laid out at.
TEST(ScaledLayoutTest, TextScaleIsTheSettingWithinBounds) {
  GtkSettings* settings = gtk_settings_get_default();
  int before = 0;
  g_object_get(settings, "gtk-xft-dpi", &before, nullptr);
  const struct {
    int dpi;
    double scale;
  } cases[] = {
      {-1, 1.0},  // unset
      {96 * 1024, 1.0},
      {120 * 1024, 1.25},
      {144 * 1024, 1.5},
      {192 * 1024, 2.0},
      {960 * 1024, 4.0},  // ten times the default is no desktop's choice: held
                          // at 4
      {24 * 1024, 0.5},   // a quarter of it: held at a half
  };
  for (const auto& c : cases) {
    g_object_set(settings, "gtk-xft-dpi", c.dpi, nullptr);
    EXPECT_DOUBLE_EQ(TextScale(settings), c.scale) << c.dpi / 1024.0 << " dots per inch";
  }
  g_object_set(settings, "gtk-xft-dpi", before, nullptr);
  EXPECT_DOUBLE_EQ(TextScale(nullptr), 1.0);
}

// Each edge is scaled and rounded on its own, so a width or height can differ by a pixel from
// the layout's width or height scaled alone; places that touch keep touching.
TEST(ScaledLayoutTest, PlacesScaleEdgeByEdge) {
  const struct {
    PixelRect place;
    double scale;
    PixelRect expected;
  } cases[] = {
      {{10, 105, 147, 20}, 1.0, {10, 105, 147, 20}},
      {{10, 105, 147, 20}, 1.25, {13, 131, 183, 25}},   // 147 x 1.25 alone rounds to 184
      {{15, 139, 328, 86}, 1.25, {19, 174, 410, 107}},  // 86 x 1.25 alone rounds to 108
      {{3, 85, 352, 156}, 1.5, {5, 128, 528, 234}},
      {{224, 82, 120, 16}, 0.5, {112, 41, 60, 8}},
      {{0, 0, 3, 3}, 1.5, {0, 0, 5, 5}},  // this one and the next touch at every scale
      {{3, 3, 3, 3}, 1.5, {5, 5, 4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "{" << c.place.left << ", " << c.place.top << ", " << c.place.width << ", "
                 << c.place.height << "} at " << c.scale);
    const PixelRect scaled = Scaled(c.place, c.scale);
    EXPECT_EQ(scaled.left, c.expected.left);
    EXPECT_EQ(scaled.top, c.expected.top);
    EXPECT_EQ(scaled.width, c.expected.width);
    EXPECT_EQ(scaled.height, c.expected.height);
  }
}

TEST(ScaledLayoutTest, LengthsInTheStyleSheetScaleAndRound) {
  const struct {
    const char* css;
    double scale;
    const char* expected;
  } cases[] = {
      {"padding: 0 2px; margin: -4px;", 1.0, "padding: 0 2px; margin: -4px;"},
      {"padding: 0 2px; margin: -4px;", 1.25, "padding: 0 3px; margin: -5px;"},
      {"border: 1px solid; min-width: 12px;", 1.25, "border: 1px solid; min-width: 15px;"},
      {"border: 1px solid; min-width: 12px;", 1.5, "border: 2px solid; min-width: 18px;"},
      {"border: 1px solid;", 0.5, "border: 1px solid;"},  // a line never vanishes
      {"font-size: 9pt; line-height: 16px;", 1.5, "font-size: 9pt; line-height: 24px;"},
      {"-gtk-icon-size: 10px; x-px: 0px;", 2.0, "-gtk-icon-size: 20px; x-px: 0px;"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithScaledLengths(c.css, c.scale), c.expected) << c.css << " at " << c.scale;
  }
}

std::string TextOf(const PixelRect& r) {
  return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
         std::to_string(r.width) + ", " + std::to_string(r.height) + "}";
}

// The label grown to a height, and what follows it down: the group box keeps 4 pixels below the
// label, the client area 10 below the group box, each at least the layout's (at 1.5: 6 and 15).
TEST(ScaledLayoutTest, GroupBoxAndClientAreaFollowTheLabelDown) {
  const struct {
    int labelHeight;
    double scale;
    PixelRect label, group;
    int clientWidth, clientHeight;
  } cases[] = {
      {86, 1.0, {15, 139, 328, 86}, {3, 85, 352, 156}, 361, 251},
      {98, 1.0, {15, 139, 328, 98}, {3, 85, 352, 156}, 361, 251},  // 54 + 98 + 4 is 156
      {99, 1.0, {15, 139, 328, 99}, {3, 85, 352, 157}, 361, 252},
      {120, 1.0, {15, 139, 328, 120}, {3, 85, 352, 178}, 361, 273},
      {107, 1.25, {19, 174, 410, 107}, {4, 106, 440, 195}, 451, 314},
      {129, 1.5, {23, 209, 492, 129}, {5, 128, 528, 234}, 542, 377},
      {160, 1.5, {23, 209, 492, 160}, {5, 128, 528, 247}, 542, 390},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.labelHeight << " pixels at " << c.scale);
    const GrownPlaces grown = GrownAroundLabel(c.labelHeight, c.scale);
    EXPECT_EQ(TextOf(grown.label), TextOf(c.label));
    EXPECT_EQ(TextOf(grown.group), TextOf(c.group));
    EXPECT_EQ(grown.clientWidth, c.clientWidth);
    EXPECT_EQ(grown.clientHeight, c.clientHeight);
  }
}

// --- Work left until the window is on screen ------------------------------------------------

// It runs once, after the window's first frame has been drawn: not while the window is only
// realized, and not again for later frames.
TEST(AfterFirstFrameTest, RunsOnceAfterTheFirstFrame) {
  struct Seen {
    int frames = 0;
    int runs = 0;
    int framesAtRun = 0;
  } seen;
  GtkWidget* window = gtk_window_new();
  gtk_widget_realize(window);
  g_signal_connect(
      gtk_widget_get_frame_clock(window), "after-paint",
      G_CALLBACK(+[](GdkFrameClock*, gpointer seen) { ++static_cast<Seen*>(seen)->frames; }),
      &seen);
  AfterFirstFrame(
      window,
      [](gpointer data) {
        auto* seen = static_cast<Seen*>(data);
        seen->framesAtRun = seen->frames;
        ++seen->runs;
      },
      &seen);
  RunUntilQuiet(20, std::chrono::seconds(1));
  EXPECT_EQ(seen.frames, 0);
  EXPECT_EQ(seen.runs, 0) << "ran before the window was drawn";
  gtk_window_present(GTK_WINDOW(window));
  ASSERT_TRUE(PumpUntil([&] { return seen.runs > 0; }, std::chrono::seconds(5)));
  EXPECT_GE(seen.framesAtRun, 1);
  for (int i = 0; i < 3; ++i) {
    gtk_widget_queue_draw(window);
    Settle();
  }
  EXPECT_GT(seen.frames, seen.framesAtRun);
  EXPECT_EQ(seen.runs, 1);
  gtk_window_destroy(GTK_WINDOW(window));
  Settle();
}

// --- The picture ------------------------------------------------------------------------------

std::vector<guchar> PixelsOf(GdkTexture* texture) {
  const int width = gdk_texture_get_width(texture);
  std::vector<guchar> pixels(static_cast<std::size_t>(width) * gdk_texture_get_height(texture) * 4);
  gdk_texture_download(texture, pixels.data(), static_cast<gsize>(width) * 4);
  return pixels;
}

TEST(PictureTest, TwiceTheSizeAndTheSameArt) {
  const auto small = TextureOf(kBackgroundJpeg, kBackgroundJpegSize);
  const auto large = TextureOf(kBackgroundJpeg2x, kBackgroundJpeg2xSize);
  ASSERT_TRUE(small && large);
  const int width = gdk_texture_get_width(small.get());
  const int height = gdk_texture_get_height(small.get());
  EXPECT_EQ(width, 501);
  EXPECT_EQ(height, 559);
  ASSERT_EQ(gdk_texture_get_width(large.get()), 2 * width);
  ASSERT_EQ(gdk_texture_get_height(large.get()), 2 * height);
  // Each 2 x 2 block of the large picture averages to the small picture's pixel there.
  const std::vector<guchar> smallPixels = PixelsOf(small.get());
  const std::vector<guchar> largePixels = PixelsOf(large.get());
  double difference = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int channel = 0; channel < 3; ++channel) {
        int sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx) {
            sum +=
                largePixels[((static_cast<std::size_t>(2 * y + dy) * 2 * width) + 2 * x + dx) * 4 +
                            channel];
          }
        }
        difference += std::abs(
            sum / 4.0 - smallPixels[(static_cast<std::size_t>(y) * width + x) * 4 + channel]);
      }
    }
  }
  EXPECT_LT(difference / (3.0 * width * height), 3.0) << "mean difference per channel";
}

// The pictures built in decoded are the files as GTK decodes them at run time, pixel for pixel:
// the window looks the same as when it decoded them itself.
TEST(PictureTest, BuiltInPixelsAreTheFilesDecoded) {
  const struct {
    const char* name;
    const ArtPixels& art;
    const unsigned char* file;
    std::size_t size;
  } cases[] = {{"background.jpg", kBackgroundPixels, kBackgroundJpeg, kBackgroundJpegSize},
               {"pelmora.ico", kIconPixels, kIconFile, kIconFileSize}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto built = TextureOf(c.art);
    const auto decoded = TextureOf(c.file, c.size);
    ASSERT_TRUE(built && decoded);
    ASSERT_EQ(gdk_texture_get_width(built.get()), gdk_texture_get_width(decoded.get()));
    ASSERT_EQ(gdk_texture_get_height(built.get()), gdk_texture_get_height(decoded.get()));
    EXPECT_TRUE(PixelsOf(built.get()) == PixelsOf(decoded.get()));
  }
}

// The smaller picture (501 x 559) while it has a pixel for each device pixel of the client area,
// else the larger one where there is one.
TEST(PictureTest, TheLargerPictureWhereTheSmallerWouldStretch) {
  const auto small = TextureOf(kBackgroundJpeg, kBackgroundJpegSize);
  const auto large = TextureOf(kBackgroundJpeg2x, kBackgroundJpeg2xSize);
  ASSERT_TRUE(small && large);
  const struct {
    int width, height, deviceScale;
    bool withLarge;
    bool expectLarge;
  } cases[] = {
      {361, 251, 1, true, false}, {451, 314, 1, true, false},  {501, 559, 1, true, false},
      {502, 251, 1, true, true},  {361, 560, 1, true, true},   {542, 377, 1, true, true},
      {361, 251, 2, true, true},  {542, 377, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.deviceScale
                                    << (c.withLarge ? "" : ", no larger picture"));
    GdkTexture* chosen = PictureFor(c.width, c.height, c.deviceScale, small.get(),
                                    c.withLarge ? large.get() : nullptr);
    EXPECT_EQ(chosen, c.expectLarge ? large.get() : small.get());
  }
}

// The picture drawn is the one with at least a pixel for each pixel of the client area, on the
// device: the larger one at a device scale of 2 (GDK_SCALE) or a large text scale.
TEST_F(DesktopTest, PictureSuitsTheDeviceScale) {
  for (double scale : {1.0, 1.25, 1.5}) {
    SCOPED_TRACE(scale);
    SetTextScale(scale);
    Open();
    const int deviceScale = gtk_widget_get_scale_factor(Client());
    const int drawnWidth = gtk_widget_get_width(Client()) * deviceScale;
    const int drawnHeight = gtk_widget_get_height(Client()) * deviceScale;
    const int expectedWidth = drawnWidth > 501 || drawnHeight > 559 ? 1002 : 501;
    int pictures = 0;
    VisitWidgetsUnder(GTK_WIDGET(window_->native().Handle()), [&](GtkWidget* widget) {
      if (!GTK_IS_PICTURE(widget)) return;
      ++pictures;
      GdkPaintable* shown = gtk_picture_get_paintable(GTK_PICTURE(widget));
      ASSERT_NE(shown, nullptr);
      EXPECT_EQ(gdk_paintable_get_intrinsic_width(shown), expectedWidth);
    });
    EXPECT_GE(pictures, 1);
    if (deviceScale == 1 && scale == 1.0) {
      EXPECT_EQ(expectedWidth, 501);
    }
    if (deviceScale >= 2) {
      EXPECT_EQ(expectedWidth, 1002);
    }
  }
}

// --- Colours on the picture and the frame's line --------------------------------------------

// The frame's left, right and bottom lines, away from its corners and the controls, with the
// picture behind each point.
struct LineSample {
  Rgb line, behind;
};

std::vector<LineSample> FrameLine(const Shot& drawn, const Shot& picture, const Box& frame) {
  std::vector<LineSample> samples;
  const int left = static_cast<int>(frame.left);
  const int right = static_cast<int>(frame.right) - 1;
  const int bottom = static_cast<int>(frame.bottom) - 1;
  for (int y = static_cast<int>(frame.top) + 8; y < bottom - 8; ++y) {
    samples.push_back({drawn.At(left, y), picture.At(left, y)});
    samples.push_back({drawn.At(right, y), picture.At(right, y)});
  }
  for (int x = left + 8; x < right - 8; ++x) {
    samples.push_back({drawn.At(x, bottom), picture.At(x, bottom)});
  }
  return samples;
}

double MedianContrast(const std::vector<LineSample>& samples) {
  std::vector<double> contrasts;
  for (const LineSample& sample : samples) {
    contrasts.push_back(Contrast(sample.line, sample.behind));
  }
  std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
  return contrasts[contrasts.size() / 2];
}

struct ThemeLook {
  double frameContrast = 0;
  Shot drawn;
};

// The window drawn in the light or the dark variant of the theme, the check box ticked or not.
ThemeLook LookIn(MainWindow& window, bool dark, bool ticked) {
  SelectThemeVariant(dark ? ThemeVariant::kDark : ThemeVariant::kLight);
  gtk_check_button_set_active(GTK_CHECK_BUTTON(window.native().ControlHandle(Control::选择框1)),
                              ticked);
  GtkWidget* frame = window.native().ControlHandle(Control::分组框1);
  GtkWidget* client = ClientOf(frame);
  Settle();
  ThemeLook look;
  look.drawn = Capture(client);
  gtk_widget_set_opacity(frame, 0);
  Settle();
  const Shot picture = Capture(client);
  gtk_widget_set_opacity(frame, 1);
  Settle();
  look.frameContrast = MedianContrast(FrameLine(look.drawn, picture, PlaceOf(frame)));
  return look;
}

int DifferingPixels(const Shot& a, const Shot& b, const Box& region) {
  int differing = 0;
  for (int y = static_cast<int>(region.top); y < static_cast<int>(region.bottom); ++y) {
    for (int x = static_cast<int>(region.left); x < static_cast<int>(region.right); ++x) {
      if (!Alike(a.At(x, y), b.At(x, y))) ++differing;
    }
  }
  return differing;
}

// The window draws its own picture, so the frame, the captions and the check box keep their
// colours in a dark theme, and the frame stands out from the picture as a control's edge must
// (WCAG's 3:1 for the parts of a control).
TEST_F(DesktopTest, FrameCaptionsAndCheckBoxKeepTheirColoursInTheDarkTheme) {
  Open();
  const Box frame = PlaceOf(Of(Control::分组框1));
  const Box checkBox = PlaceOf(Of(Control::选择框1));
  Box caption{};
  VisitWidgetsUnder(Of(Control::分组框1), [&](GtkWidget* part) {
    if (GTK_IS_LABEL(part)) caption = InkOf(GTK_LABEL(part));
  });
  ASSERT_GT(caption.right, caption.left);
  for (bool ticked : {false, true}) {
    SCOPED_TRACE(ticked ? "ticked" : "unticked");
    const ThemeLook light = LookIn(*window_, false, ticked);
    const ThemeLook dark = LookIn(*window_, true, ticked);
    EXPECT_GE(light.frameContrast, 3.0);
    EXPECT_GE(dark.frameContrast, 3.0);
    EXPECT_GE(dark.frameContrast, light.frameContrast * 0.99);
    const struct {
      const char* what;
      Box region;
    } regions[] = {
        {"the frame's left line", {frame.left, frame.top, frame.left + 1, frame.bottom}},
        {"the frame's bottom line", {frame.left, frame.bottom - 1, frame.right, frame.bottom}},
        {"the frame's caption", caption},
        {"the check box", checkBox},
    };
    for (const auto& r : regions) {
      EXPECT_EQ(DifferingPixels(light.drawn, dark.drawn, r.region), 0) << r.what;
    }
    // The two looks really are two themes, or the comparison proves nothing: the push button,
    // which follows the theme, is drawn differently.
    EXPECT_GT(DifferingPixels(light.drawn, dark.drawn, PlaceOf(Of(Control::按钮1))), 0);
  }
}

// As on Windows, the frame's top line stops where the check box sits and goes on past it.
TEST_F(DesktopTest, CheckBoxHidesTheFrameLineBehindIt) {
  for (double scale : {1.0, 1.5}) {
    SCOPED_TRACE(scale);
    SetTextScale(scale);
    Open();
    GtkWidget* frame = Of(Control::分组框1);
    const Box frameBox = PlaceOf(frame);
    const Box checkBox = PlaceOf(Of(Control::选择框1));
    const Shot drawn = Capture();
    gtk_widget_set_opacity(frame, 0);
    Settle();
    const Shot withoutFrame = Capture();

    const int y = static_cast<int>(frameBox.top);
    int hidden = 0;
    int behind = 0;
    for (int x = static_cast<int>(checkBox.left); x < static_cast<int>(checkBox.right); ++x) {
      ++behind;
      if (Alike(drawn.At(x, y), withoutFrame.At(x, y))) ++hidden;
    }
    EXPECT_EQ(hidden, behind) << "the line shows through the check box";
    int shown = 0;
    int before = 0;
    for (int x = static_cast<int>(frameBox.left) + 8; x < static_cast<int>(checkBox.left); ++x) {
      ++before;
      if (!Alike(drawn.At(x, y), withoutFrame.At(x, y))) ++shown;
    }
    EXPECT_GT(shown, before * 9 / 10) << "the line is drawn up to the check box";
  }
}

// --- Keys that close the window ---------------------------------------------------------------

// Sends Ctrl (or not) with `key` to the window through the X server, the name box focused.
void SendKey(GtkWidget* nameBox, KeySym key, bool withControl) {
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  const Window xid =
      gdk_x11_surface_get_xid(gtk_native_get_surface(gtk_widget_get_native(nameBox)));
  XSetInputFocus(display, xid, RevertToParent, CurrentTime);
  XSync(display, False);
  Settle();
  TypeKey(key, withControl ? XK_Control_L : NoSymbol);
}

TEST_F(DesktopTest, CtrlQAndCtrlWCloseTheWindow) {
  const struct {
    KeySym key;
    bool withControl;
    bool closes;
    const char* typed;  // what the name box holds after the key, when the window stays
  } cases[] = {
      {XK_q, true, true, ""},
      {XK_w, true, true, ""},
      {XK_q, false, false, "q"},
      {XK_w, false, false, "w"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.withControl ? "Ctrl+" : "") + XKeysymToString(c.key));
    Open();
    GtkWidget* nameBox = Of(Control::编辑框1);
    gtk_editable_set_text(GTK_EDITABLE(nameBox), "");
    SendKey(nameBox, c.key, c.withControl);
    PumpUntil([&] { return !window_->IsOpen(); }, std::chrono::seconds(2));
    EXPECT_EQ(window_->IsOpen(), !c.closes);
    if (!c.closes) {
      EXPECT_EQ(GbkToUtf8(window_->GetControlText(Control::编辑框1)), c.typed);
    }
  }
}

// A close by the keyboard while a page is read stops the read, as the close button does.
TEST_F(DesktopTest, CtrlWDuringALookupEndsItPromptly) {
  REQUIRE_LOCAL_SERVICE(host);
  Open(host);
  GtkWidget* nameBox = Of(Control::编辑框1);
  gtk_editable_set_text(GTK_EDITABLE(nameBox), "~trickle");  // a page that keeps coming
  // The click is handled here, outside the main loop, so the first iteration of the main context
  // runs inside the query: in the fetch's pump, between two reads of the page. Where the key
  // does not close the window, the window is destroyed there, so the query still ends soon.
  struct During {
    GtkWindow* window;
    GtkWidget* nameBox;
    int ran = 0;
    bool closedByKey = false;
  } during{window_->native().Handle(), nameBox};
  const guint source = g_idle_add(
      +[](gpointer data) -> gboolean {
        auto* state = static_cast<During*>(data);
        ++state->ran;
        GtkWidget* window = GTK_WIDGET(state->window);
        g_object_ref(window);
        SendKey(state->nameBox, XK_w, true);
        state->closedByKey =
            PumpUntil([&] { return !gtk_widget_get_realized(window); }, std::chrono::seconds(3));
        if (!state->closedByKey) gtk_window_destroy(state->window);
        g_object_unref(window);
        return G_SOURCE_REMOVE;
      },
      &during);
  const auto start = Clock::now();
  g_signal_emit_by_name(Of(Control::按钮1), "clicked");
  const auto took = Clock::now() - start;
  if (during.ran == 0) g_source_remove(source);
  EXPECT_EQ(during.ran, 1);
  EXPECT_TRUE(during.closedByKey);
  EXPECT_LT(took, std::chrono::seconds(5)) << "the read stops at the next pump";
  EXPECT_FALSE(window_->IsOpen());
  EXPECT_FALSE(window_->ProcessPendingMessages());
}

// Not a check: photographs the window (caption bar included) after a full lookup of Quillfen at
// the text scale PELMORA_TEXT_SCALE names (1 by default), into the PNG file PELMORA_SCREENSHOT
// names. tests/gtk/take_screenshot.sh runs it; GDK_SCALE and GTK_THEME apply as they are set.
TEST_F(DesktopTest, DISABLED_Screenshot) {
  const char* path = std::getenv("PELMORA_SCREENSHOT");
  ASSERT_NE(path, nullptr);
  REQUIRE_LOCAL_SERVICE(host);
  const char* scale = std::getenv("PELMORA_TEXT_SCALE");
  SetTextScale(scale != nullptr ? g_ascii_strtod(scale, nullptr) : 1.0);
  Open(host);
  g_signal_emit_by_name(Of(Control::按钮1), "clicked");
  ASSERT_TRUE(PumpUntil(
      [&] { return !std::string(gtk_label_get_text(GTK_LABEL(Of(Control::标签1)))).empty(); }));
  gtk_widget_grab_focus(Of(Control::按钮1));
  Settle();
  g_usleep(200000);
  Settle();
  EXPECT_TRUE(pelmora::Capture(Client(), true).SavePng(path));
}

}  // namespace
}  // namespace pelmora

int main(int argc, char** argv) {
  return pelmora::RunGtkTests(argc, argv);
}

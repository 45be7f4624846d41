// Opens the real GTK main window on an Xvfb display and drives it as a user does: pointer presses
// and keys go in as X input events (XTest), so they travel through GTK's own event handling to the
// window's widgets. Queries go to the local profile service that CTest starts.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "controls/window_layout.h"
#include "encoding/codepage.h"
#include "expected_reports.h"
#include "local_service.h"
#include "main_context.h"
#include "query/report.h"
#include "window/main_window_gtk.h"
#include "window_scenarios.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>

#include "x_keys.h"

namespace pelmora {
namespace {

// Runs the main context until nothing is waiting, with a little time for the X server to answer.
void Settle() {
  RunUntilQuiet(20, std::chrono::seconds(2));
}

// Visits the widgets under `widget`, depth first, until `visit` returns true; gives the widget it
// stopped at, or null when it visited them all.
GtkWidget* VisitWidgetsUnder(GtkWidget* widget, const std::function<bool(GtkWidget*)>& visit) {
  for (GtkWidget* child = gtk_widget_get_first_child(widget); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    if (visit(child)) return child;
    if (GtkWidget* found = VisitWidgetsUnder(child, visit)) return found;
  }
  return nullptr;
}

// Runs an action from inside a query: at the first iteration of the main context that runs
// nested in another one's dispatching, which during a query is the fetch's pump between two reads
// of the page.
class DuringPump {
 public:
  explicit DuringPump(std::function<void()> action) : action_(std::move(action)) {
    source_ = g_idle_add(&DuringPump::Run, this);
  }
  DuringPump(const DuringPump&) = delete;
  DuringPump& operator=(const DuringPump&) = delete;
  ~DuringPump() {
    if (source_ != 0) g_source_remove(source_);
  }
  int ran() const { return ran_; }

 private:
  static gboolean Run(gpointer self) {
    if (g_main_depth() < 2) return G_SOURCE_CONTINUE;  // no query is running yet
    auto* during = static_cast<DuringPump*>(self);
    during->source_ = 0;
    ++during->ran_;
    during->action_();
    return G_SOURCE_REMOVE;
  }

  std::function<void()> action_;
  guint source_ = 0;
  int ran_ = 0;
};

// Runs step from the main context's dispatching every 20 ms until it returns true.
class Repeating {
 public:
  explicit Repeating(std::function<bool()> step) : step_(std::move(step)) {
    source_ = g_timeout_add(20, &Repeating::Run, this);
  }
  Repeating(const Repeating&) = delete;
  Repeating& operator=(const Repeating&) = delete;
  ~Repeating() {
    if (source_ != 0) g_source_remove(source_);
  }

 private:
  static gboolean Run(gpointer self) {
    auto* repeating = static_cast<Repeating*>(self);
    if (!repeating->step_()) return G_SOURCE_CONTINUE;
    repeating->source_ = 0;
    return G_SOURCE_REMOVE;
  }

  std::function<bool()> step_;
  guint source_ = 0;
};

// Pointer and keyboard input through the X server, as a person's would arrive.
class XInput {
 public:
  XInput() : display_(gdk_x11_display_get_xdisplay(gdk_display_get_default())) {}

  // A left (or other) button press and release at the middle of `widget`.
  void Click(GtkWidget* widget, unsigned button = 1) {
    MoveTo(widget);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }
  // A press, held until Release.
  void Press(GtkWidget* widget, unsigned button) {
    MoveTo(widget);
    XTestFakeButtonEvent(display_, button, True, CurrentTime);
    XSync(display_, False);
  }
  void Release(unsigned button) {
    XTestFakeButtonEvent(display_, button, False, CurrentTime);
    XSync(display_, False);
  }
  // A key press and release for the window that holds `widget`, with `widget` focused.
  void Key(GtkWidget* widget, KeySym key) {
    Focus(widget);
    TypeKey(key);
  }

  // Where `widget`'s middle is on the screen.
  void ScreenPoint(GtkWidget* widget, int& x, int& y) const {
    GtkNative* native = gtk_widget_get_native(widget);
    graphene_point_t middle =
        GRAPHENE_POINT_INIT(static_cast<float>(gtk_widget_get_width(widget)) / 2,
                            static_cast<float>(gtk_widget_get_height(widget)) / 2);
    graphene_point_t inNative;
    if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &middle, &inNative)) return;
    double surfaceX = 0;
    double surfaceY = 0;
    gtk_native_get_surface_transform(native, &surfaceX, &surfaceY);
    Window child;
    XTranslateCoordinates(display_, XidOf(widget), DefaultRootWindow(display_),
                          static_cast<int>(inNative.x + surfaceX),
                          static_cast<int>(inNative.y + surfaceY), &x, &y, &child);
  }

  static Window XidOf(GtkWidget* widget) {
    return gdk_x11_surface_get_xid(gtk_native_get_surface(gtk_widget_get_native(widget)));
  }

 private:
  void MoveTo(GtkWidget* widget) {
    int x = 0;
    int y = 0;
    ScreenPoint(widget, x, y);
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
  }
  // Gives `widget` the keyboard: its window the X focus, and itself the window's focus unless it
  // has it already (a name box that takes the focus selects its text, which a key then replaces).
  void Focus(GtkWidget* widget) {
    MoveTo(widget);
    XSetInputFocus(display_, XidOf(widget), RevertToParent, CurrentTime);
    XSync(display_, False);
    GtkWidget* focus = gtk_root_get_focus(gtk_widget_get_root(widget));
    if (focus == nullptr || (focus != widget && !gtk_widget_is_ancestor(focus, widget))) {
      gtk_widget_grab_focus(widget);
    }
    Settle();
  }

  Display* display_;
};

std::string Utf8(std::string_view gbk) {
  return GbkToUtf8(gbk);
}

// The close button of the caption bar.
GtkWidget* CloseButton(GtkWidget* widget) {
  return VisitWidgetsUnder(widget, [](GtkWidget* child) {
    return GTK_IS_BUTTON(child) && gtk_widget_has_css_class(child, "close");
  });
}

// The window under test, driven with X input events: the GTK side of the shared scenarios.
class MainWindowTest : public ::testing::Test, public WindowDriver {
 protected:
  void SetUp() override { Open(LocalServiceHost()); }
  void TearDown() override {
    during_.reset();
    window_.reset();
    Settle();
  }

  void Open(const std::string& host) override {
    OpenMainWindow(window_, host);
    Settle();
  }

  bool IsOpen() override { return window_ != nullptr && window_->IsOpen(); }
  Controls& Operations() override { return *window_; }
  GtkWidget* Of(Control control) const { return window_->native().ControlHandle(control); }
  std::string TextOf(Control control) const { return Utf8(window_->GetControlText(control)); }
  std::string Label() override {
    GtkWidget* label = Of(Control::标签1);
    return label == nullptr ? std::string() : gtk_label_get_text(GTK_LABEL(label));
  }
  void SetName(std::string_view utf8) override {
    gtk_editable_set_text(GTK_EDITABLE(Of(Control::编辑框1)), std::string(utf8).c_str());
  }

  // A click on the widget, handled before this returns (a query it starts included).
  void Click(Control control) override {
    input_.Click(Of(control));
    Settle();
  }
  void PressKey(KeySym key) {
    input_.Key(Of(Control::编辑框1), key);
    Settle();
  }
  void PressEnter() override { PressKey(XK_Return); }
  void PressNameBox() override {
    input_.Press(Of(Control::编辑框1), 1);
    input_.Release(1);
    Settle();
  }
  void Close() override {
    GtkWidget* close = CloseButton(gtk_window_get_titlebar(window_->native().Handle()));
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(gtk_widget_get_mapped(close));
    input_.Click(close);
    Settle();
  }
  void During(std::function<void()> action) override {
    during_ = std::make_unique<DuringPump>([this, action = std::move(action)] {
      ++duringRan_;
      action();
    });
  }
  int DuringRan() override { return duringRan_; }
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) override {
    return PumpUntil(done, limit);
  }

  XInput input_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<DuringPump> during_;
  int duringRan_ = 0;
};

// --- The window as it opens -------------------------------------------------------------------

// Where `widget` lies inside the window's client area (the fixed layout under the caption bar).
graphene_rect_t PlaceOf(GtkWidget* widget) {
  GtkWidget* client = gtk_window_get_child(GTK_WINDOW(gtk_widget_get_root(widget)));
  graphene_rect_t place{};
  EXPECT_TRUE(gtk_widget_compute_bounds(widget, client, &place));
  return place;
}

TEST_F(MainWindowTest, FixedWindowWithCaptionAndCloseButtonOnly) {
  GtkWindow* main = window_->native().Handle();
  EXPECT_STREQ(gtk_window_get_title(main), "Pelmora V1.1");
  EXPECT_FALSE(gtk_window_get_resizable(main));

  GtkWidget* bar = gtk_window_get_titlebar(main);
  ASSERT_TRUE(GTK_IS_HEADER_BAR(bar));
  EXPECT_STREQ(gtk_header_bar_get_decoration_layout(GTK_HEADER_BAR(bar)), ":close");
  EXPECT_TRUE(gtk_header_bar_get_show_title_buttons(GTK_HEADER_BAR(bar)));

  // The client area is the Win32 window's, or taller where the fonts need it.
  GtkWidget* client = gtk_window_get_child(main);
  EXPECT_EQ(gtk_widget_get_width(client), kClientWidth);
  EXPECT_GE(gtk_widget_get_height(client), kClientHeight);

  // The X window's size hints pin its size, so the desktop offers no resizing.
  XSizeHints hints{};
  long supplied = 0;
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  ASSERT_TRUE(XGetWMNormalHints(display, XInput::XidOf(GTK_WIDGET(main)), &hints, &supplied));
  EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
  EXPECT_EQ(hints.min_width, hints.max_width);
  EXPECT_EQ(hints.min_height, hints.max_height);
}

TEST_F(MainWindowTest, IconIs48By48FromTheProgram) {
  // The desktop reads the icon from _NET_WM_ICON: width, height, then the pixels.
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ASSERT_EQ(XGetWindowProperty(display, XInput::XidOf(GTK_WIDGET(window_->native().Handle())),
                               XInternAtom(display, "_NET_WM_ICON", False), 0, 2, False,
                               XA_CARDINAL, &type, &format, &count, &after, &data),
            Success);
  ASSERT_NE(data, nullptr) << "no icon on the window";
  ASSERT_EQ(count, 2u);
  const auto* size = reinterpret_cast<const long*>(data);
  EXPECT_EQ(size[0], 48);
  EXPECT_EQ(size[1], 48);
  XFree(data);
}

// The widget each control is.
GType WidgetTypeOf(Control control) {
  switch (control) {
    case Control::分组框1:
      return GTK_TYPE_FRAME;
    case Control::标签1:
      return GTK_TYPE_LABEL;
    case Control::选择框1:
      return GTK_TYPE_CHECK_BUTTON;
    case Control::编辑框1:
      return GTK_TYPE_ENTRY;
    case Control::组合框1:
      return GTK_TYPE_DROP_DOWN;
    case Control::按钮1:
      return GTK_TYPE_BUTTON;
  }
  return G_TYPE_INVALID;
}

TEST_F(MainWindowTest, ControlsStandWhereTheLayoutPutsThem) {
  for (const ControlAtStart& c : kControlsAtStart) {
    GtkWidget* widget = Of(c.control);
    SCOPED_TRACE(c.text);
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(G_TYPE_CHECK_INSTANCE_TYPE(widget, WidgetTypeOf(c.control)));
    EXPECT_TRUE(gtk_widget_get_visible(widget));
    const graphene_rect_t place = PlaceOf(widget);
    EXPECT_EQ(place.origin.x, c.place.left);
    EXPECT_EQ(place.origin.y, c.place.top);
    EXPECT_EQ(place.size.width, c.place.width);
    // The label and the group box may be taller: below.
    if (c.control != Control::标签1 && c.control != Control::分组框1) {
      EXPECT_EQ(place.size.height, c.place.height);
    }
    EXPECT_EQ(TextOf(c.control), c.text);
  }
  // The label is 86 pixels tall or as tall as the longest report needs; the group box holds it.
  const graphene_rect_t label = PlaceOf(Of(Control::标签1));
  const graphene_rect_t group = PlaceOf(Of(Control::分组框1));
  EXPECT_EQ(label.size.height, window_->native().LabelHeight());
  EXPECT_GE(window_->native().LabelHeight(), 86);
  EXPECT_GE(group.size.height, 156);
  EXPECT_LE(label.origin.y + label.size.height, group.origin.y + group.size.height);
}

TEST_F(MainWindowTest, StartsWithQuillfenAndTheFirstServer) {
  scenarios::StartsWithQuillfenAndTheFirstServer(*this);
  GtkDropDown* servers = GTK_DROP_DOWN(Of(Control::组合框1));
  EXPECT_EQ(g_list_model_get_n_items(gtk_drop_down_get_model(servers)), 24u);
  EXPECT_EQ(gtk_drop_down_get_selected(servers), 0u);
}

// --- The control operations -----------------------------------------------------------------

TEST_F(MainWindowTest, SelectionIsClampedToTheItems) {
  scenarios::SelectionIsClampedToTheItems(*this);
  window_->SetSelectedIndex(Control::组合框1, -1);
  window_->AddItem(Control::组合框1, "x");
  EXPECT_EQ(window_->GetSelectedIndex(Control::组合框1), -1) << "adding an item selects nothing";
}

TEST_F(MainWindowTest, TextsCrossBetweenGbkAndUtf8) {
  scenarios::TextsCrossInGbkAndItemsGoLast(*this);
  EXPECT_STREQ(gtk_editable_get_text(GTK_EDITABLE(Of(Control::编辑框1))), "玩家 Ω&1");
}

TEST_F(MainWindowTest, NamesGbkCannotHoldReadAsTheWin32WindowReadsThem) {
  // The Win32 window reads its UTF-16 text through Utf16ToGbk: one '?' a character GBK lacks.
  for (const char* typed : {"Quill😀", "😀😀", "名字\u20ac\u00e9", "a\u0301b"}) {
    SetName(typed);
    const std::u16string wide = Utf8ToUtf16(typed);
    EXPECT_EQ(window_->GetControlText(Control::编辑框1), Utf16ToGbk(wide)) << typed;
  }
}

// --- Input that starts nothing but edits ------------------------------------------------------

void ClosePopovers(GtkWidget* widget) {
  VisitWidgetsUnder(widget, [](GtkWidget* child) {
    if (GTK_IS_POPOVER(child)) gtk_popover_popdown(GTK_POPOVER(child));
    return false;
  });
}

TEST_F(MainWindowTest, LeftPressEmptiesTheNameBoxRightPressDoesNot) {
  const struct {
    unsigned button;
    const char* before;
    const char* after;
  } cases[] = {
      {1, "Quillfen", ""},
      {1, "输入的名字", ""},
      {3, "输入的名字", "输入的名字"},
  };
  for (const auto& c : cases) {
    SetName(c.before);
    input_.Press(Of(Control::编辑框1), c.button);
    Settle();
    EXPECT_EQ(TextOf(Control::编辑框1), c.after) << c.before << " button " << c.button;
    input_.Release(c.button);
    Settle();
    // The right press opened the box's context menu.
    ClosePopovers(Of(Control::编辑框1));
    Settle();
  }
  EXPECT_EQ(TextOf(Control::标签1), "") << "no query started";
}

TEST_F(MainWindowTest, KeysOtherThanEnterStartNothing) {
  SetName("");
  for (KeySym key : {XK_A, XK_space, XK_Escape, XK_Tab, XK_F5}) PressKey(key);
  EXPECT_EQ(TextOf(Control::标签1), "");
  EXPECT_EQ(TextOf(Control::编辑框1), "a ") << "the keys reach the box";
}

// The name box has the keyboard as the window opens, its text not selected, so Enter looks the
// name up at once and the first key typed adds to the name.
TEST_F(MainWindowTest, NameBoxHasTheKeyboardAtStart) {
  GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_->native().Handle()));
  GtkWidget* nameBox = Of(Control::编辑框1);
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus == nameBox || gtk_widget_is_ancestor(focus, nameBox));
  int start = 0;
  int end = 0;
  EXPECT_FALSE(gtk_editable_get_selection_bounds(GTK_EDITABLE(nameBox), &start, &end));
}

// Tab and Shift+Tab move through the controls that take the keyboard, in the layout's order,
// as in the Win32 window.
TEST_F(MainWindowTest, TabAndShiftTabMoveThroughTheInputControlsInOrder) {
  const auto focused = [&](Control control) {
    GtkWidget* focus = gtk_root_get_focus(GTK_ROOT(window_->native().Handle()));
    GtkWidget* widget = Of(control);
    return focus != nullptr && (focus == widget || gtk_widget_is_ancestor(focus, widget));
  };
  const auto press = [&](KeySym key, bool shift) {
    TypeKey(key, shift ? XK_Shift_L : NoSymbol);
    Settle();
  };
  input_.Key(Of(Control::编辑框1), XK_End);  // the window and the name box get the keyboard
  Settle();
  ASSERT_TRUE(focused(Control::编辑框1));
  for (Control next : {Control::组合框1, Control::按钮1, Control::选择框1, Control::编辑框1}) {
    press(XK_Tab, false);
    EXPECT_TRUE(focused(next)) << "Tab to " << TextOf(next);
  }
  for (Control next : {Control::选择框1, Control::按钮1, Control::组合框1, Control::编辑框1}) {
    press(XK_Tab, true);
    EXPECT_TRUE(focused(next)) << "Shift+Tab to " << TextOf(next);
  }
  EXPECT_EQ(TextOf(Control::编辑框1), "Quillfen");
  EXPECT_FALSE(Ticked());
  EXPECT_EQ(Label(), "") << "no query started";
}

// What one shown message looked like.
struct MessageSeen {
  bool found = false;
  std::string caption, text;
  bool modal = false;
  bool overMain = false;
  int buttons = 0;
  bool queryBlocked = false;
};

GtkWindow* OpenMessage(GtkWindow* main) {
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
    g_object_unref(window);
    if (window != main && gtk_widget_get_mapped(GTK_WIDGET(window))) return window;
  }
  return nullptr;
}

int CountButtons(GtkWidget* widget) {
  int count = 0;
  VisitWidgetsUnder(widget, [&](GtkWidget* child) {
    if (GTK_IS_BUTTON(child) && gtk_widget_get_mapped(child)) ++count;
    return false;
  });
  return count;
}

GtkWidget* FindLabel(GtkWidget* widget) {
  return VisitWidgetsUnder(widget, [](GtkWidget* child) {
    return GTK_IS_LABEL(child) && gtk_widget_get_name(child) == std::string("message");
  });
}

TEST_F(MainWindowTest, EmptyNameShowsTheModalMessageAndSendsNothing) {
  SilentService service;
  Open(service.host());
  SetName("");
  GtkWindow* main = window_->native().Handle();

  // The message runs its own loop inside the click; this looks at it from there and closes it.
  MessageSeen seen;
  Repeating watch([&] {
    GtkWindow* box = OpenMessage(main);
    if (box == nullptr || gtk_widget_get_width(GTK_WIDGET(box)) == 0) return false;
    seen.found = true;
    seen.caption = gtk_window_get_title(box);
    GtkWidget* text = FindLabel(GTK_WIDGET(box));
    seen.text = text != nullptr ? gtk_label_get_text(GTK_LABEL(text)) : "";
    seen.modal = gtk_window_get_modal(box);
    seen.overMain = gtk_window_get_transient_for(box) == main;
    seen.buttons = CountButtons(gtk_window_get_child(box));
    // A click on 查询 while the message shows reaches nothing: no second message opens.
    input_.Click(Of(Control::按钮1));
    Settle();
    seen.queryBlocked = OpenMessage(main) == box;
    gtk_window_destroy(box);
    return true;
  });
  Click(Control::按钮1);
  ASSERT_TRUE(PumpUntil([&] { return seen.found; }));
  Settle();

  EXPECT_EQ(seen.caption, "信息：");
  EXPECT_EQ(seen.text, "查询的名字不能为空!");
  EXPECT_TRUE(seen.modal);
  EXPECT_TRUE(seen.overMain);
  EXPECT_EQ(seen.buttons, 1) << "one button in the message";
  EXPECT_TRUE(seen.queryBlocked) << "the window takes no input while the message shows";
  EXPECT_EQ(OpenMessage(main), nullptr);
  EXPECT_EQ(TextOf(Control::标签1), "");
  EXPECT_FALSE(service.WasCalled()) << "no request for an empty name";
}

// --- Queries against the local profile service ----------------------------------------------

using QueryTest = NeedsLocalService<MainWindowTest>;

TEST_F(QueryTest, QueriesShowTheReportTheBoxAsks) {
  scenarios::QueriesShowTheReportTheBoxAsks(*this, LocalServiceHost());
}

// Every Enter key starts the query: the main keyboard's and the keypad's.
TEST_F(QueryTest, KeypadEnterStartsTheQuery) {
  SetName("Moonrill");
  PressKey(XK_KP_Enter);
  EXPECT_EQ(Label(), "Moonrill的资料信息：\r\n查询失败：没有找到该玩家的资料") << "not on 艾欧尼亚";
}

TEST_F(QueryTest, NameGbkCannotHoldIsLookedUpAsTheWin32WindowDoes) {
  SetName("Quill😀");
  Click(Control::按钮1);
  EXPECT_EQ(Label(), "Quill?的资料信息：\r\n查询失败：没有找到该玩家的资料");
}

TEST_F(QueryTest, ChangesDuringTheReadShapeTheReport) {
  scenarios::ChangesDuringTheReadShapeTheReport(*this, LocalServiceHost());
}

TEST_F(QueryTest, NestedQueryFinishesFirstAndTheFirstReportStays) {
  scenarios::NestedQueryFinishesFirstAndTheFirstReportStays(*this, LocalServiceHost());
}

TEST_F(QueryTest, ClosingDuringTheReadEndsTheQueryPromptly) {
  scenarios::ClosingDuringTheReadEndsTheQueryPromptly(*this, LocalServiceHost());
}

TEST_F(QueryTest, WindowAndCliGiveTheSameReports) {
  scenarios::WindowAndCliGiveTheSameReports(*this, LocalServiceHost());
}

// --- Readable: every line of every report shows ------------------------------------------------

// Every line of the label's text lies inside `place`, each character drawn from a face that has
// it.
void ExpectTextShowsWhole(GtkWidget* label, const graphene_rect_t& place) {
  PangoLayout* layout = gtk_label_get_layout(GTK_LABEL(label));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  EXPECT_EQ(pango_layout_get_unknown_glyphs_count(layout), 0) << "a character drawn as a box";
  EXPECT_LE(width, place.size.width);
  EXPECT_LE(height, place.size.height) << pango_layout_get_line_count(layout) << " lines";
}

TEST_F(QueryTest, EveryLineOfEveryReportShowsInTheLabel) {
  const struct {
    int server;
    const char* name;
  } players[] = {{1, "Quillfen"},  {18, "Quillfen"}, {24, "Moonrill"},  {2, "风 之子"},
                 {20, "Ashgrove"}, {17, "雾港旅人"}, {5, "Tide+Stone"}, {1, "Nobody"}};
  GtkWidget* label = Of(Control::标签1);
  const graphene_rect_t place = PlaceOf(label);
  const graphene_rect_t group = PlaceOf(Of(Control::分组框1));
  GtkWidget* client = gtk_window_get_child(window_->native().Handle());
  for (const auto& p : players) {
    for (bool powerOnly : {false, true}) {
      SCOPED_TRACE(std::string(p.name) + (powerOnly ? " power only" : " full"));
      window_->SetSelectedIndex(Control::组合框1, p.server - 1);
      SetName(p.name);
      if (Ticked() != powerOnly) Click(Control::选择框1);
      window_->SetControlText(Control::标签1, "");
      Click(Control::按钮1);
      ASSERT_TRUE(PumpUntil([&] { return !Label().empty(); }));
      Settle();
      ExpectTextShowsWhole(label, place);
      EXPECT_EQ(gtk_widget_get_height(label), place.size.height) << "the label kept its size";
    }
  }
  EXPECT_LE(place.origin.y + place.size.height, group.origin.y + group.size.height);
  EXPECT_LE(group.origin.y + group.size.height, gtk_widget_get_height(client));
}

// Beyond the service's players: the widest numbers a page gives and long names. Every line shows
// in the label, which grows for them, in faces that have every character.
TEST_F(MainWindowTest, ExtremeReportsFitTheLabel) {
  GtkWidget* label = Of(Control::标签1);
  GtkWidget* client = gtk_window_get_child(window_->native().Handle());
  const int ordinaryHeight = gtk_widget_get_height(label);
  const int ordinaryClientHeight = gtk_widget_get_height(client);
  for (const NamedReport& c : ReportsBeyondThePlayers()) {
    SCOPED_TRACE(c.what);
    window_->SetControlText(Control::标签1, c.report);
    ASSERT_TRUE(
        PumpUntil([&] { return gtk_widget_get_height(label) == window_->native().LabelHeight(); }));
    Settle();
    const graphene_rect_t place = PlaceOf(label);
    const graphene_rect_t group = PlaceOf(Of(Control::分组框1));
    ExpectTextShowsWhole(label, place);
    EXPECT_LE(place.origin.y + place.size.height, group.origin.y + group.size.height);
    EXPECT_LE(group.origin.y + group.size.height, gtk_widget_get_height(client));
  }
  // An ordinary report gives the window its ordinary size back.
  window_->SetControlText(Control::标签1, Utf8ToGbk(FullReport("Quillfen")));
  EXPECT_TRUE(PumpUntil([&] {
    return gtk_widget_get_height(label) == ordinaryHeight &&
           gtk_widget_get_height(client) == ordinaryClientHeight;
  }));
}

}  // namespace
}  // namespace pelmora

int main(int argc, char** argv) {
  return pelmora::RunGtkTests(argc, argv);
}

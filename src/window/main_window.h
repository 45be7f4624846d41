// The main window: a fixed frame with the background picture and the controls of
// controls/window_layout.h, which is also the Controls the query command, the server list and the
// fetch work on. One class on every platform; what a platform keeps of it (its window, its
// widgets, its pictures and fonts, its event handlers) is its Native: main_window_win32.h with
// Win32, main_window_gtk.h with GTK 4. The platform's files and the window tests reach it through
// native().
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "controls/controls.h"

namespace pelmora {

class MainWindow final : public Controls {
 public:
  class Native;

  // Creates the window with its controls and fills the server box; the window stays hidden until
  // Show. Queries go to the profile service at `host`. What each platform needs first and does
  // besides is said at its Native's constructor.
  explicit MainWindow(std::string host);
  // Destroys the window if it is still open.
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  void Show();
  // False once the window has been destroyed (closed by the user, or never created).
  bool IsOpen() const;
  Native& native() const { return *native_; }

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
  std::unique_ptr<Native> native_;
};

}  // namespace pelmora

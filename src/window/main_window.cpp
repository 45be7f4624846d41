// The main window over its platform's Native. CMake names the platform's header
// (main_window_win32.h or main_window_gtk.h) as PELMORA_NATIVE_WINDOW; the Controls are each
// platform's own, in main_window_controls_*.cpp.
#include "window/main_window.h"

#include <memory>
#include <utility>

#include PELMORA_NATIVE_WINDOW

namespace pelmora {

MainWindow::MainWindow(std::string host)
    : native_(std::make_unique<Native>(*this, std::move(host))) {
  native_->Create();
}

MainWindow::~MainWindow() = default;

void MainWindow::Show() {
  native_->Show();
}

bool MainWindow::IsOpen() const {
  return native_->IsOpen();
}

}  // namespace pelmora

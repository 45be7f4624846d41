// pelmora.exe: the window program.
#include <windows.h>

#include "lookup/profile_host.h"
#include "net/running_sends.h"
#include "win/com.h"
#include "window/main_window_win32.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  // COM for this thread before any window exists; it stays until the program ends.
  const pelmora::ComScope ole(pelmora::ComKind::kOle);
  int exitCode = 0;
  {
    pelmora::MainWindow window{std::string(pelmora::kProfileHost)};
    if (!window.IsOpen()) return 1;
    // As the program was asked to start: Show takes the show command of its start-up.
    window.Show();
    exitCode = pelmora::RunMessageLoop(window);
  }
  pelmora::EndNowIfSendThreadsStarted(exitCode);
  return exitCode;
}

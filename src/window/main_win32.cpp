// pelmora.exe: the window program.
#include <windows.h>

#include "app/main_window.h"
#include "lookup/profile_host.h"
#include "win/com.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
  // COM for this thread before any window exists; it stays until the program ends.
  const pelmora::ComScope ole(pelmora::ComKind::kOle);
  int exitCode = 0;
  {
    pelmora::MainWindow window(instance, std::string(pelmora::kProfileHost));
    if (!window.IsOpen()) return 1;
    window.Show(showCommand);
    exitCode = pelmora::RunMessageLoop(window);
  }
  return exitCode;
}

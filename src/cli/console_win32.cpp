// The console edge on Windows: arguments from the wide command line, a console written and read
// in UTF-16, files and pipes in binary UTF-8, and Ctrl+C, Ctrl+Break and the console window's
// close button taken by a control handler that waits for the write under way.
#include <windows.h>
// after windows.h, which it needs
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

#include "cli/console.h"
#include "encoding/codepage.h"
#include "encoding/unicode.h"
#include "win/files.h"

namespace pelmora {
namespace {

// UTF-16 pieces of at most this many units go to the console at a time.
constexpr std::size_t kConsolePiece = 4096;

// A console shows UTF-16 written with WriteConsoleW whatever its code page (936 on Chinese
// Windows, 437 on English Windows), where UTF-8 bytes would come out as other characters. False
// when the handle is no console.
bool WriteConsoleText(DWORD which, std::string_view utf8) {
  const HANDLE console = GetStdHandle(which);
  DWORD mode = 0;
  if (console == nullptr || console == INVALID_HANDLE_VALUE || !GetConsoleMode(console, &mode)) {
    return false;
  }
  const std::u16string text = Utf8ToUtf16(utf8);
  std::u16string_view left = text;
  while (!left.empty()) {
    std::size_t count = std::min(left.size(), kConsolePiece);
    // A surrogate pair goes in one piece.
    if (count < left.size() && IsHighSurrogate(left[count - 1])) --count;
    DWORD written = 0;
    if (!WriteConsoleW(console, left.data(), static_cast<DWORD>(count), &written, nullptr) ||
        written == 0) {
      break;
    }
    left.remove_prefix(std::min<std::size_t>(written, left.size()));
  }
  return true;
}

// A file or a pipe gets the UTF-8 bytes, in binary mode so that "\n" stays one byte: the same
// bytes as on Linux.
void WriteBinary(FILE* stream, std::string_view bytes) {
  _setmode(_fileno(stream), _O_BINARY);
  std::fwrite(bytes.data(), 1, bytes.size(), stream);
  std::fflush(stream);
}

// A console gives the characters typed, up to a Ctrl+Z (which the C runtime's text streams take
// for the end of a console's input too).
std::string ReadConsoleText(HANDLE console) {
  std::u16string text;
  char16_t piece[1024];
  DWORD count = 0;
  while (ReadConsoleW(console, piece, static_cast<DWORD>(std::size(piece)), &count, nullptr) &&
         count > 0) {
    const std::u16string_view got(piece, std::min<std::size_t>(count, std::size(piece)));
    const std::size_t end = got.find(u'\x1A');
    text.append(got.substr(0, end));
    if (end != std::u16string_view::npos) break;
  }
  return Utf16ToUtf8(text);
}

// The console control handler is given no argument of the program's own: the lock of the one
// guard a process makes is kept here while the guard lives.
std::atomic<std::timed_mutex*> guardedWrites{nullptr};

// Runs on a thread the system starts for the event. The console window's close button
// (CTRL_CLOSE_EVENT) ends the program as Ctrl+C does: the default handler would call ExitProcess
// in the middle of a report.
BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
  if (std::timed_mutex* writing = guardedWrites.load()) {
    static_cast<void>(writing->try_lock_for(kInterruptWriteGrace));
  }
  // Every write has been flushed; nothing is left for an orderly exit to do.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

struct InterruptGuard::Watch {};

InterruptGuard::InterruptGuard(std::timed_mutex& writing) {
  guardedWrites = &writing;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

InterruptGuard::~InterruptGuard() {
  SetConsoleCtrlHandler(OnConsoleControl, FALSE);
  guardedWrites = nullptr;
}

std::string ReadStdin() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  if (input != nullptr && input != INVALID_HANDLE_VALUE && GetConsoleMode(input, &mode)) {
    return ReadConsoleText(input);
  }
  // A file or a pipe gives its bytes, in binary mode so that a Ctrl+Z byte ends nothing.
  _setmode(_fileno(stdin), _O_BINARY);
  return ReadToEnd(stdin);
}

// The narrow argv holds the ANSI code page's approximation of the arguments; the wide command
// line holds what the user typed.
std::vector<std::string> Utf8Arguments(int, char**) {
  int count = 0;
  const LocalMemory argvMemory(CommandLineToArgvW(GetCommandLineW(), &count));
  const auto* const wide = static_cast<LPWSTR*>(argvMemory.get());
  std::vector<std::string> args;
  for (int i = 1; wide && i < count; ++i) {
    const std::wstring_view arg(wide[i]);
    args.push_back(Utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(arg.data()), arg.size())));
  }
  return args;
}

// A console is written in UTF-16 and a file or a pipe in UTF-8, whatever the code page.
std::string TextCodeset() {
  return {};
}

std::string InTextCodeset(const std::string&, std::string_view utf8) {
  return std::string(utf8);
}

void WriteStdout(std::string_view bytes) {
  if (!WriteConsoleText(STD_OUTPUT_HANDLE, bytes)) WriteBinary(stdout, bytes);
}
void WriteStderr(std::string_view bytes) {
  if (!WriteConsoleText(STD_ERROR_HANDLE, bytes)) WriteBinary(stderr, bytes);
}

}  // namespace pelmora

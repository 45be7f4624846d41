// The history file on Windows: FILE_APPEND_DATA and LockFileEx.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "encoding/codepage.h"
#include "history/history_file.h"
#include "text/owned.h"

namespace pelmora {
namespace {

using FileHandle = Owned<HANDLE, CloseHandle>;
using ShellString = Owned<wchar_t*, CoTaskMemFree>;

std::wstring Wide(std::string_view utf8) {
  const std::u16string utf16 = Utf8ToUtf16(utf8);
  return std::wstring(utf16.begin(), utf16.end());
}

std::string Utf8(std::wstring_view wide) {
  return Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// The system's message for an error code, without its trailing line break.
std::string Failed(const std::string& path, DWORD error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message(text != nullptr ? text : L"", length);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) message = L"error " + std::to_wstring(error);
  return path + ": " + Utf8(message);
}

// Writers lock one byte far past any real end of the file rather than the data itself: a lock
// on Windows keeps every other process from reading the bytes it covers, and readers of the
// history must not be held up by a writer.
constexpr DWORD kLockOffsetHigh = 0x7FFFFFFF;

class FileInput final : public HistoryInput {
 public:
  explicit FileInput(FileHandle file) : file_(std::move(file)) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    if (!ReadFile(file_.get(), buffer, wanted, &count, nullptr)) return std::nullopt;
    return count;
  }

 private:
  FileHandle file_;
};

FileHandle Opened(HANDLE handle) {
  return FileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

}  // namespace

std::size_t FindBytes(std::string_view block, std::string_view needle, std::size_t from) {
  if (from >= block.size()) return std::string_view::npos;
  const auto hit = std::search(block.begin() + static_cast<std::ptrdiff_t>(from), block.end(),
                               std::boyer_moore_horspool_searcher(needle.begin(), needle.end()));
  return hit == block.end() ? std::string_view::npos
                            : static_cast<std::size_t>(hit - block.begin());
}

std::optional<std::string> HistoryPath(const std::optional<std::string>& commandLine,
                                       std::string& problem) {
  if (commandLine) return commandLine;
  const wchar_t* variable = _wgetenv(L"PELMORA_HISTORY_FILE");
  if (variable != nullptr && *variable != L'\0') return Utf8(variable);
  wchar_t* folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
  const ShellString owner(folder);
  if (FAILED(result) || folder == nullptr) {
    problem =
        "no place for the history: the local application data folder is unknown "
        "(give --history-file FILE)";
    return std::nullopt;
  }
  return Utf8(folder) + "\\Pelmora\\history.csv";
}

std::optional<std::string> AppendHistoryLines(const std::string& path, std::string_view lines) {
  const std::filesystem::path file(Wide(path));
  // Append access alone: every write goes to the end of the file, whoever else appends.
  const auto openFile = [&] {
    return Opened(CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  };
  FileHandle handle = openFile();
  // The folders are made only when missing, so an ordinary append costs no more calls.
  if (!handle && GetLastError() == ERROR_PATH_NOT_FOUND && file.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) return path + ": cannot make its folder: " + error.message();
    handle = openFile();
  }
  if (!handle) return Failed(path, GetLastError());
  OVERLAPPED lockAt{};
  lockAt.OffsetHigh = kLockOffsetHigh;
  if (!LockFileEx(handle.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lockAt)) {
    return Failed(path, GetLastError());
  }
  // Closing the handle releases the lock; unlocking first says so plainly.
  struct Unlock {
    HANDLE file;
    OVERLAPPED at;
    ~Unlock() { UnlockFileEx(file, 0, 1, 0, &at); }
  } unlock{handle.get(), lockAt};

  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.get(), &size)) return Failed(path, GetLastError());
  char last = '\n';
  if (size.QuadPart > 0) {
    OVERLAPPED at{};
    const ULONGLONG offset = static_cast<ULONGLONG>(size.QuadPart) - 1;
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD count = 0;
    if (!ReadFile(handle.get(), &last, 1, &count, &at)) return Failed(path, GetLastError());
    // A read at the end of a file succeeds with no bytes and leaves the last error as it was.
    if (count != 1) return Failed(path, ERROR_HANDLE_EOF);
  }
  const std::string bytes =
      HistoryAppendPrefix(static_cast<std::size_t>(size.QuadPart), last) + std::string(lines);
  DWORD written = 0;
  if (!WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    return Failed(path, GetLastError());
  }
  if (written != bytes.size()) return Failed(path, ERROR_DISK_FULL);
  return std::nullopt;
}

std::unique_ptr<HistoryInput> OpenHistory(const std::string& path, std::string& problem) {
  FileHandle handle = Opened(CreateFileW(
      Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
      problem = Failed(path, error);
    }
    return nullptr;
  }
  return std::make_unique<FileInput>(std::move(handle));
}

}  // namespace pelmora

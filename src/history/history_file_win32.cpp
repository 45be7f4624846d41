// The history file on Windows: FILE_APPEND_DATA and LockFileEx.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <filesystem>

#include "history/history_file.h"
#include "messages/messages.h"
#include "win/files.h"
#include "win/wide_text.h"

namespace pelmora {
namespace {

using ShellString = Owned<wchar_t*, CoTaskMemFree>;

constexpr std::size_t kHeadSize = 4096;

// Writers lock one byte far past any real end of the file rather than the data itself: a lock
// on Windows keeps every other process from reading the bytes it covers, and readers of the
// history must not be held up by a writer.
constexpr ULONGLONG kLockOffset = 0x7FFFFFFFull << 32;

// The system's message for an error code, in the user's language where Windows has it.
std::string Message(DWORD error) {
  return WindowsReason(error);
}

template <typename T = std::monostate>
HistoryResult<T> Failed(const std::string& path, DWORD error) {
  return HistoryResult<T>::Failure(path + ": " + Message(error));
}

// Reads up to `size` bytes at `offset`; how many, or nothing with the error.
std::optional<std::size_t> ReadAtOffset(HANDLE file, ULONGLONG offset, char* buffer,
                                        std::size_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(file, buffer, wanted, &count, &at)) {
    // A synchronous read at or past the end fails with ERROR_HANDLE_EOF: nothing more to read.
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    return std::nullopt;
  }
  return count;
}

class FileInput final : public HistoryInput {
 public:
  explicit FileInput(FileHandle file) : file_(std::move(file)) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    const auto count = ReadAtOffset(file_.get(), offset_, buffer, size);
    if (count) offset_ += *count;
    return count;
  }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    offset_ = offset;
    return Read(buffer, size);
  }

 private:
  FileHandle file_;
  ULONGLONG offset_ = 0;
};

struct FileId {
  DWORD volume;
  DWORD indexHigh;
  DWORD indexLow;
};

std::optional<FileId> IdOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (file == nullptr || file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(file, &info)) {
    return std::nullopt;
  }
  return FileId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileId> IdOf(const std::string& path) {
  // No access asked: the identity of a file another program holds open can still be read.
  const FileHandle file = OwnFile(CreateFileW(
      WideOfUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file ? IdOf(file.get()) : std::nullopt;
}

bool Same(const std::optional<FileId>& a, const std::optional<FileId>& b) {
  return a && b && a->volume == b->volume && a->indexHigh == b->indexHigh &&
         a->indexLow == b->indexLow;
}

}  // namespace

HistoryResult<std::string> StateHistoryPath() {
  wchar_t* folder = nullptr;
  const HRESULT result = SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &folder);
  const ShellString owner(folder);
  if (FAILED(result) || folder == nullptr) {
    return HistoryResult<std::string>::Failure(
        Translate("no place for the history: the local application data folder is unknown"));
  }
  return Utf8OfWide(folder) + "\\Pelmora\\history.csv";
}

HistoryResult<> AppendHistoryLines(const std::string& path, std::string_view lines) {
  const std::filesystem::path file(WideOfUtf8(path));
  // Append access for the rows (every write goes to the end of the file, whoever else appends),
  // and plain write access to cut back a failed append.
  const auto openFile = [&] {
    return OwnFile(CreateFileW(file.c_str(), FILE_APPEND_DATA | FILE_READ_DATA | SYNCHRONIZE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  };
  FileHandle handle = openFile();
  // The folders are made only when missing, so an ordinary append costs no more calls.
  if (!handle && GetLastError() == ERROR_PATH_NOT_FOUND && file.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
      // The library words the failure by an errno it guessed (a missing drive comes out as a name
      // too long): the system itself says why the first missing folder cannot be made.
      auto missing = file.parent_path();
      while (missing.has_parent_path() && missing.parent_path() != missing &&
             !std::filesystem::exists(missing.parent_path(), error)) {
        missing = missing.parent_path();
      }
      const DWORD reason =
          CreateDirectoryW(missing.c_str(), nullptr) ? ERROR_PATH_NOT_FOUND : GetLastError();
      return HistoryResult<>::Failure(FolderNotMade(path, Message(reason)));
    }
    handle = openFile();
  }
  if (!handle) return Failed(path, GetLastError());
  const ExclusiveByteLock lock(handle.get(), kLockOffset);
  if (!lock.locked()) return Failed(path, GetLastError());

  LARGE_INTEGER size{};
  if (!GetFileSizeEx(handle.get(), &size)) return Failed(path, GetLastError());
  const auto oldSize = static_cast<ULONGLONG>(size.QuadPart);
  char last = '\n';
  if (oldSize > 0) {
    std::string head(static_cast<std::size_t>(std::min<ULONGLONG>(oldSize, kHeadSize)), '\0');
    const auto headRead = ReadAtOffset(handle.get(), 0, head.data(), head.size());
    const auto lastRead = ReadAtOffset(handle.get(), oldSize - 1, &last, 1);
    if (!headRead || !lastRead) return Failed(path, GetLastError());
    if (*headRead != head.size() || *lastRead != 1) return Failed(path, ERROR_HANDLE_EOF);
    if (!StartsWithHistoryHeader(head)) {
      return HistoryResult<>::Failure(NotAHistoryToAppendTo(path));
    }
  }
  const std::string bytes =
      HistoryAppendPrefix(static_cast<std::size_t>(oldSize), last) + std::string(lines);
  DWORD written = 0;
  const BOOL wrote =
      WriteFile(handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  const DWORD error = wrote ? ERROR_DISK_FULL : GetLastError();
  if (wrote && written == bytes.size()) return {};
  // What a failed write left is cut off again, under the lock, so the file stays whole lines.
  if (written > 0) {
    const FileHandle cutter = OwnFile(CreateFileW(
        file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(oldSize);
    if (!cutter || !SetFilePointerEx(cutter.get(), end, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(cutter.get())) {
      return HistoryResult<>::Failure(NotTakenBack(path, Message(error), Message(GetLastError())));
    }
  }
  return Failed(path, error);
}

HistoryResult<std::unique_ptr<HistoryInput>> OpenHistory(const std::string& path) {
  using Result = HistoryResult<std::unique_ptr<HistoryInput>>;
  FileHandle handle =
      OwnFile(CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Result(nullptr);
    return Failed<std::unique_ptr<HistoryInput>>(path, error);
  }
  return Result(std::make_unique<FileInput>(std::move(handle)));
}

bool StreamIsFile(StandardStream stream, const std::string& path) {
  const HANDLE handle =
      GetStdHandle(stream == StandardStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  return Same(IdOf(handle), IdOf(path));
}

bool SameFile(const std::string& a, const std::string& b) {
  return Same(IdOf(a), IdOf(b));
}

}  // namespace pelmora

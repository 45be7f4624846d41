// The history file's calls on Windows: FILE_APPEND_DATA, LockFileEx, ReadFile at an offset, and
// SetEndOfFile on the same file reopened for writing.
#include <windows.h>
// After windows.h, which it needs.
#include <shlobj.h>

#include <algorithm>
#include <cstring>

#include "history/history_file.h"
#include "history/history_file_platform.h"
#include "messages/messages.h"
#include "win/files.h"
#include "win/wide_text.h"

namespace pelmora {

// The handle, and the lock it holds, declared after it so that it is let go before the handle
// closes: Windows lets go of the locks of a closed handle only when its resources permit.
struct PlatformFile::Parts {
  FileHandle handle;
  std::optional<ExclusiveByteLock> lock;
};

namespace {

using ShellString = Owned<wchar_t*, CoTaskMemFree>;

// Every open lets others read, write, rename and delete the file, as a reader or another
// appender may.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Writers lock one byte far past any real end of the file rather than the data itself: a lock
// on Windows keeps every other process from reading the bytes it covers, and readers of the
// history must not be held up by a writer.
constexpr ULONGLONG kLockOffset = 0x7FFFFFFFull << 32;

// The system's message for an error code, in the user's language where Windows has it.
std::string Message(DWORD error) {
  return WindowsReason(error);
}

template <typename T = std::monostate>
HistoryResult<T> Failure(DWORD error) {
  return HistoryResult<T>::Failure(Message(error));
}

// The identity from the 128-bit file ID, which ReFS needs; from the 64-bit one where the file
// system or the Windows has no 128-bit ID.
std::optional<FileIdentity> IdentityOf(HANDLE file) {
  if (file == nullptr || file == INVALID_HANDLE_VALUE || GetFileType(file) != FILE_TYPE_DISK) {
    return std::nullopt;
  }
  FileIdentity identity;
  FILE_ID_INFO id{};
  if (GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)) {
    identity.volume = id.VolumeSerialNumber;
    static_assert(sizeof id.FileId.Identifier == sizeof identity.file);
    std::memcpy(identity.file.data(), id.FileId.Identifier, sizeof identity.file);
    return identity;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
  identity.volume = info.dwVolumeSerialNumber;
  const ULONGLONG index = (static_cast<ULONGLONG>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  std::memcpy(identity.file.data(), &index, sizeof index);
  return identity;
}

}  // namespace

void PlatformFile::Free::operator()(Parts* parts) const {
  delete parts;
}

PlatformFile::Opened PlatformFile::Open(const std::string& path, Use use) {
  // Appending: GENERIC_READ for the lock, the size and the header; FILE_APPEND_DATA without
  // FILE_WRITE_DATA, so that every write goes to the end of the file, whoever else appends.
  const bool append = use == Use::kAppend;
  FileHandle handle = OwnFile(
      CreateFileW(WideOfUtf8(path).c_str(), append ? GENERIC_READ | FILE_APPEND_DATA : GENERIC_READ,
                  kShareAll, nullptr, append ? OPEN_ALWAYS : OPEN_EXISTING,
                  append ? FILE_ATTRIBUTE_NORMAL : FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!handle) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    return {std::nullopt, path + ": " + Message(error), missing};
  }
  return {PlatformFile(new Parts{std::move(handle), std::nullopt}), {}, false};
}

HistoryResult<> PlatformFile::Lock() {
  parts_->lock.emplace(parts_->handle.get(), kLockOffset);
  const DWORD error = GetLastError();
  if (!parts_->lock->locked()) return Failure(error);
  return {};
}

HistoryResult<std::uint64_t> PlatformFile::Size() {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(parts_->handle.get(), &size)) return Failure<std::uint64_t>(GetLastError());
  return static_cast<std::uint64_t>(size.QuadPart);
}

HistoryResult<std::size_t> PlatformFile::ReadAt(std::uint64_t offset, char* buffer,
                                                std::size_t size) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD count = 0;
  const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
  if (!ReadFile(parts_->handle.get(), buffer, wanted, &count, &at)) {
    const DWORD error = GetLastError();
    // A synchronous read at or past the end fails with ERROR_HANDLE_EOF: nothing more to read.
    if (error == ERROR_HANDLE_EOF) return 0;
    return Failure<std::size_t>(error);
  }
  return count;
}

HistoryResult<> PlatformFile::Append(std::string_view bytes) {
  DWORD written = 0;
  if (!WriteFile(parts_->handle.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written,
                 nullptr)) {
    return Failure(GetLastError());
  }
  // A synchronous write to a disk file that returns short has run out of room.
  if (written != bytes.size()) return Failure(ERROR_DISK_FULL);
  return {};
}

HistoryResult<> PlatformFile::CutBack(std::uint64_t size) {
  // The handle that wrote may only append, and SetEndOfFile needs write access: the same file is
  // reopened from that handle, never by its name, which may by now name another file.
  const FileHandle cutter = OwnFile(ReOpenFile(parts_->handle.get(), GENERIC_WRITE, kShareAll, 0));
  if (!cutter) return Failure(GetLastError());
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(cutter.get(), end, nullptr, FILE_BEGIN) || !SetEndOfFile(cutter.get())) {
    return Failure(GetLastError());
  }
  return {};
}

std::filesystem::path NativePath(const std::string& path) {
  return WideOfUtf8(path);
}

HistoryResult<std::optional<std::string>> EnvironmentValue(const char* name) {
  using Result = HistoryResult<std::optional<std::string>>;
  const std::wstring wideName(name, name + std::char_traits<char>::length(name));
  // The ANSI environment holds only what the ANSI code page can, with the rest replaced: the
  // UTF-16 one holds the value as it was set.
  std::wstring value(256, L'\0');
  DWORD length =
      GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
  if (length > value.size()) {
    value.resize(length);
    length =
        GetEnvironmentVariableW(wideName.c_str(), value.data(), static_cast<DWORD>(value.size()));
  }
  if (length == 0 || length > value.size()) return std::optional<std::string>();
  value.resize(length);
  const auto utf8 = StrictUtf8OfWide(value);
  if (!utf8) {
    return Result::Failure(Fill(Translate("%{variable}% is not text (it holds a lone surrogate)"),
                                {{"variable", name}}));
  }
  return std::optional<std::string>(*utf8);
}

std::optional<std::string> MakeFolders(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (!error) return std::nullopt;
  // The library words the failure by an errno it guessed (a missing drive comes out as a name too
  // long): the system itself says why the first missing folder cannot be made.
  auto missing = folder;
  while (missing.has_parent_path() && missing.parent_path() != missing &&
         !std::filesystem::exists(missing.parent_path(), error)) {
    missing = missing.parent_path();
  }
  const DWORD reason =
      CreateDirectoryW(missing.c_str(), nullptr) ? ERROR_PATH_NOT_FOUND : GetLastError();
  return Message(reason);
}

std::string EndedEarly() {
  return Message(ERROR_HANDLE_EOF);
}

std::optional<FileIdentity> IdentityOfPath(const std::string& path) {
  // No access asked: the identity of a file another program holds open can still be read.
  const FileHandle file = OwnFile(CreateFileW(WideOfUtf8(path).c_str(), 0, kShareAll, nullptr,
                                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return file ? IdentityOf(file.get()) : std::nullopt;
}

std::optional<FileIdentity> IdentityOfStream(StandardStream stream) {
  return IdentityOf(
      GetStdHandle(stream == StandardStream::kOut ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE));
}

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

}  // namespace pelmora

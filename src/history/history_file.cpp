// The history file over the platform's few file calls (history_file_platform.h): the append with
// its lock, header check and cut-back, the reader's input, and the same-file checks.
#include "history/history_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "history/history_file_platform.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

// Enough of the file's start to hold its header line.
constexpr std::size_t kHeadSize = 4096;

template <typename T = std::monostate>
HistoryResult<T> Failed(const std::string& path, const std::string& reason) {
  return HistoryResult<T>::Failure(path + ": " + reason);
}

// The history opened for appending, its missing folders made. The folders are made only when
// the first open says they are missing, so an ordinary append costs no more calls.
PlatformFile::Opened OpenForAppending(const std::string& path) {
  auto opened = PlatformFile::Open(path, PlatformFile::Use::kAppend);
  const std::filesystem::path file = NativePath(path);
  if (opened.file || !opened.missing || !file.has_parent_path()) return opened;
  if (auto reason = MakeFolders(file.parent_path())) {
    return {std::nullopt, FolderNotMade(path, *reason), false};
  }
  return PlatformFile::Open(path, PlatformFile::Use::kAppend);
}

// Whether a history starts with our header, and the last byte it holds: what goes before new
// rows depends on both.
struct Ending {
  bool isHistory = true;
  char last = '\n';
};

HistoryResult<Ending> ReadEnding(PlatformFile& file, std::uint64_t size) {
  Ending ending;
  if (size == 0) return ending;
  std::string head(static_cast<std::size_t>(std::min<std::uint64_t>(size, kHeadSize)), '\0');
  auto headRead = file.ReadAt(0, head.data(), head.size());
  if (!headRead) return HistoryResult<Ending>::Failure(headRead.problem());
  auto lastRead = file.ReadAt(size - 1, &ending.last, 1);
  if (!lastRead) return HistoryResult<Ending>::Failure(lastRead.problem());
  if (*headRead != head.size() || *lastRead != 1) {
    return HistoryResult<Ending>::Failure(EndedEarly());
  }
  ending.isHistory = StartsWithHistoryHeader(head);
  return ending;
}

// Takes back what a failed append left after `oldSize`, judged by the file's size rather than by
// what the write said it wrote, since a write that fails may say nothing of what it left.
HistoryResult<> TakeBack(const std::string& path, PlatformFile& file, std::uint64_t oldSize,
                         const std::string& reason) {
  const auto size = file.Size();
  if (size && *size <= oldSize) return Failed(path, reason);
  const auto cut = file.CutBack(oldSize);
  if (!cut) return HistoryResult<>::Failure(NotTakenBack(path, reason, cut.problem()));
  return Failed(path, reason);
}

// The reader's input: reads at an offset of its own, so Read and ReadAt are one call.
class FileInput final : public HistoryInput {
 public:
  explicit FileInput(PlatformFile file) : file_(std::move(file)) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t size) override {
    const auto count = file_.ReadAt(offset_, buffer, size);
    if (!count) return std::nullopt;
    offset_ += *count;
    return *count;
  }
  std::optional<std::size_t> ReadAt(std::uint64_t offset, char* buffer, std::size_t size) override {
    offset_ = offset;
    return Read(buffer, size);
  }

 private:
  PlatformFile file_;
  std::uint64_t offset_ = 0;
};

bool Same(const std::optional<FileIdentity>& a, const std::optional<FileIdentity>& b) {
  return a && b && *a == *b;
}

}  // namespace

HistoryResult<std::string> HistoryPath(const std::optional<std::string>& commandLine) {
  if (commandLine) return *commandLine;
  auto variable = EnvironmentValue("PELMORA_HISTORY_FILE");
  if (!variable) return HistoryResult<std::string>::Failure(variable.problem());
  if (*variable) return **variable;
  return StateHistoryPath();
}

std::string HistoryAppendPrefix(std::size_t size, char last) {
  if (size == 0) return std::string(kHistoryByteOrderMark) + HistoryHeader() + "\r\n";
  return last == '\n' ? std::string() : std::string("\r\n");
}

bool StartsWithHistoryHeader(std::string_view head) {
  if (head.starts_with(kHistoryByteOrderMark)) head.remove_prefix(kHistoryByteOrderMark.size());
  const RecordSpan span = FindRecordEnd(head, 0, true);
  CsvSplitter fields;
  return fields.Split(head.substr(0, span.contentEnd)) &&
         ReadHistoryHeader(fields.fields()).has_value();
}

std::string NotAHistoryToAppendTo(const std::string& path) {
  return Fill(Translate("{file}: not a history file (its first line is not the history's "
                        "header), so nothing was added to it"),
              {{"file", path}});
}

std::string FolderNotMade(const std::string& path, const std::string& reason) {
  return Fill(Translate("{file}: cannot make its folder: {reason}"),
              {{"file", path}, {"reason", reason}});
}

std::string NotTakenBack(const std::string& path, const std::string& reason,
                         const std::string& whyNot) {
  return Fill(Translate("{file}: {reason}; the partial row could not be taken back: {why}"),
              {{"file", path}, {"reason", reason}, {"why", whyNot}});
}

HistoryResult<> AppendHistoryLines(const std::string& path, std::string_view lines) {
  auto opened = OpenForAppending(path);
  if (!opened.file) return HistoryResult<>::Failure(opened.problem);
  PlatformFile& file = *opened.file;
  if (auto locked = file.Lock(); !locked) return Failed(path, locked.problem());
  const auto size = file.Size();
  if (!size) return Failed(path, size.problem());
  const auto ending = ReadEnding(file, *size);
  if (!ending) return Failed(path, ending.problem());
  if (!ending->isHistory) return HistoryResult<>::Failure(NotAHistoryToAppendTo(path));
  // One write of everything; a regular file takes it whole unless the disk is full or the file
  // too large. What a failed write left is cut off again, under the lock, so the file stays whole
  // lines for every reader.
  const std::string bytes =
      HistoryAppendPrefix(static_cast<std::size_t>(*size), ending->last) + std::string(lines);
  const auto appended = file.Append(bytes);
  if (!appended) return TakeBack(path, file, *size, appended.problem());
  return {};
}

HistoryResult<std::unique_ptr<HistoryInput>> OpenHistory(const std::string& path) {
  using Result = HistoryResult<std::unique_ptr<HistoryInput>>;
  auto opened = PlatformFile::Open(path, PlatformFile::Use::kRead);
  if (!opened.file) {
    if (opened.missing) return Result(nullptr);
    return Result::Failure(opened.problem);
  }
  return Result(std::make_unique<FileInput>(std::move(*opened.file)));
}

bool StreamIsFile(StandardStream stream, const std::string& path) {
  return Same(IdentityOfStream(stream), IdentityOfPath(path));
}

bool SameFile(const std::string& a, const std::string& b) {
  return Same(IdentityOfPath(a), IdentityOfPath(b));
}

std::optional<std::string> XdgStateHistoryPath(const char* stateHome, const char* home) {
  // The XDG Base Directory Specification: "All paths set in these environment variables must be
  // absolute. If an implementation encounters a relative path in any of these variables it
  // should consider the path invalid and ignore it."
  if (stateHome != nullptr && *stateHome == '/') {
    return std::string(stateHome) + "/pelmora/history.csv";
  }
  if (home != nullptr && *home == '/') {
    return std::string(home) + "/.local/state/pelmora/history.csv";
  }
  return std::nullopt;
}

}  // namespace pelmora

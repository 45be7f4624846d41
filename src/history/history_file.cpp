// The history file over the platform's few file calls (history_file_platform.h): the append with
// its lock, header check and cut-back, the reader's input, and the same-file checks.
#include "history/history_file.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "history/csv_fields.h"
#include "history/history_columns.h"
#include "history/history_file_platform.h"
#include "history/history_line.h"
#include "messages/messages.h"

namespace pelmora {
namespace {

// Enough of the file's start to hold its header line.
// How much of a file's start and of its end is read to judge its format.
constexpr std::size_t kWindowSize = 64 * 1024;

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

// What a file holds that decides the bytes of new rows: its format, and its last byte (a last
// line without its line end gets one first).
struct Ending {
  HistoryFormat format;
  char last = '\n';
};

// Reads the file's first and last pieces, and judges its format from them: the header's columns
// and line end, and the encoding of its lines (UTF-8 where it starts with a byte order mark).
HistoryResult<Ending> ReadEnding(const std::string& path, PlatformFile& file, std::uint64_t size) {
  using Result = HistoryResult<Ending>;
  Ending ending;
  if (size == 0) return ending;
  const auto window = [&](std::uint64_t at, std::string& bytes) -> HistoryResult<> {
    bytes.assign(static_cast<std::size_t>(std::min<std::uint64_t>(size - at, kWindowSize)), '\0');
    auto read = file.ReadAt(at, bytes.data(), bytes.size());
    if (!read) return HistoryResult<>::Failure(read.problem());
    if (*read != bytes.size()) return HistoryResult<>::Failure(EndedEarly());
    return {};
  };
  std::string head;
  std::string tail;
  const std::uint64_t tailStart = size > kWindowSize ? size - kWindowSize : 0;
  for (const auto& [at, bytes] :
       {std::pair{std::uint64_t{0}, &head}, std::pair{tailStart, &tail}}) {
    if (bytes == &tail && tailStart == 0) break;
    if (auto read = window(at, *bytes); !read) return Failed<Ending>(path, read.problem());
  }
  ending.last = (tailStart > 0 ? tail : head).back();
  const bool marked = head.starts_with(kHistoryByteOrderMark);
  std::string_view text(head);
  if (marked) text.remove_prefix(kHistoryByteOrderMark.size());
  const RecordSpan header = FindRecordEnd(text, 0, size <= kWindowSize);
  const std::string_view lineEnd =
      header.complete && header.next > header.contentEnd
          ? text.substr(header.contentEnd, header.next - header.contentEnd)
          : std::string_view("\r\n");
  CsvSplitter fields;
  const std::string_view headerText = text.substr(0, header.complete ? header.contentEnd : 0);
  if (!fields.Split(headerText) || !ReadHistoryHeader(fields.fields())) {
    return Result::Failure(NotAHistoryToAppendTo(path));
  }
  // Only whole lines are judged: the head's last and the tail's first may be cut by the window.
  const char end = lineEnd.back();
  std::string_view headLines = marked ? std::string_view() : text;
  if (size > kWindowSize) headLines = headLines.substr(0, headLines.rfind(end) + 1);
  std::string_view tailLines = marked ? std::string_view() : std::string_view(tail);
  const std::size_t firstEnd = tailLines.find(end);
  tailLines.remove_prefix(firstEnd == std::string_view::npos ? tailLines.size() : firstEnd + 1);
  auto format = JudgeHistoryFormat(headerText, lineEnd, headLines, tailLines);
  if (!format) {
    return Result::Failure(Fill(Translate("{file}: its lines are neither UTF-8 nor GBK, so "
                                          "nothing was added to it"),
                                {{"file", path}}));
  }
  ending.format = std::move(*format);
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

std::string HistoryAppendPrefix(std::size_t size, char last, std::string_view lineEnd) {
  if (size == 0) return std::string(kHistoryByteOrderMark) + HistoryHeader() + "\r\n";
  // A lone CR at the end of a CR LF file may be the first half of a cut line end: a whole one
  // follows, and the reader takes the CR for the end of a record.
  return last == lineEnd.back() ? std::string() : std::string(lineEnd);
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

HistoryResult<> AppendHistoryRows(const std::string& path, const std::vector<HistoryRow>& rows) {
  return AppendHistoryLines(path, [&](const HistoryFormat& format) {
    std::string lines;
    for (const HistoryRow& row : rows) lines += HistoryLine(row, format);
    return lines;
  });
}

HistoryResult<> AppendHistoryLines(const std::string& path, const HistoryLinesOf& linesOf) {
  auto opened = OpenForAppending(path);
  if (!opened.file) return HistoryResult<>::Failure(opened.problem);
  PlatformFile& file = *opened.file;
  if (auto locked = file.Lock(); !locked) return Failed(path, locked.problem());
  const auto size = file.Size();
  if (!size) return Failed(path, size.problem());
  const auto ending = ReadEnding(path, file, *size);
  if (!ending) return HistoryResult<>::Failure(ending.problem());
  // One write of everything; a regular file takes it whole unless the disk is full or the file
  // too large. What a failed write left is cut off again, under the lock, so the file stays whole
  // lines for every reader.
  const std::string bytes =
      HistoryAppendPrefix(static_cast<std::size_t>(*size), ending->last, ending->format.lineEnd) +
      linesOf(ending->format);
  const auto appended = file.Append(bytes);
  if (!appended) return TakeBack(path, file, *size, appended.problem());
  return {};
}

HistoryResult<> AppendHistoryLines(const std::string& path, std::string_view lines) {
  return AppendHistoryLines(path, [&](const HistoryFormat&) { return std::string(lines); });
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
  // The base-directory variables hold absolute paths; a relative one would land wherever the
  // program happens to run, so it names no place and is passed over, as other programs do.
  if (stateHome != nullptr && *stateHome == '/') {
    return std::string(stateHome) + "/pelmora/history.csv";
  }
  if (home != nullptr && *home == '/') {
    return std::string(home) + "/.local/state/pelmora/history.csv";
  }
  return std::nullopt;
}

}  // namespace pelmora

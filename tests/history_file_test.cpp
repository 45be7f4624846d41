// Appending to the history file: the header and byte order mark once, whole lines under a lock
// from many threads at once, a cut last line mended by a line break, missing folders made, and
// the places that cannot be written.
#include "history/history_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "encoding/codepage.h"
#include "history/history_columns.h"
#include "history/history_file_platform.h"
#include "history/history_line.h"
#include "history/history_reader.h"
#include "history/utc_time.h"
#include "history_read.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#endif

namespace pelmora {
namespace {

namespace fs = std::filesystem;

// A folder of the test's own, removed afterwards.
class HistoryFileTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = fs::temp_directory_path() / (std::string("pelmora-history-") + test->name() + "-" +
                                           std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  fs::path folder_;
};

std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void Write(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kHeadLine = std::string(kHistoryByteOrderMark) + HistoryHeader() + "\r\n";
HistoryRow PowerOnlyRow(std::int64_t time, std::string name, std::int64_t power) {
  HistoryRow row;
  row.time = time;
  row.serverName = "艾欧尼亚";
  row.name = std::move(name);
  row.power = power;
  return row;
}

const std::string kRow = "2026-12-01T08:00:00Z,艾欧尼亚,Quillfen,1368,,,,,,\r\n";

TEST_F(HistoryFileTest, HeaderOnceThenRows) {
  const std::string path = Path("deeper/still/history.csv");
  EXPECT_TRUE(AppendHistoryLines(path, kRow));
  EXPECT_TRUE(AppendHistoryLines(path, kRow + kRow));
  EXPECT_EQ(Contents(path), kHeadLine + kRow + kRow + kRow);
  EXPECT_EQ(Contents(path).substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(HistoryHeader(),
            "time,server,name,power,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,duo_rank");
}

TEST_F(HistoryFileTest, WhatGoesBeforeTheNewRows) {
  const struct {
    const char* label;
    std::string before;
    std::string after;
  } cases[] = {
      {"empty file", "", kHeadLine + kRow},
      {"whole lines", kHeadLine + kRow, kHeadLine + kRow + kRow},
      {"a bare line feed", kHeadLine + "x\n", kHeadLine + "x\n" + kRow},
      {"cut last line", kHeadLine + "2026-12-01T08:00:00Z,艾欧",
       kHeadLine + "2026-12-01T08:00:00Z,艾欧\r\n" + kRow},
      {"cut after its CR", kHeadLine + "x\r", kHeadLine + "x\r\r\n" + kRow},
  };
  for (const auto& c : cases) {
    const std::string path = Path("history.csv");
    Write(path, c.before);
    EXPECT_TRUE(AppendHistoryLines(path, kRow)) << c.label;
    EXPECT_EQ(Contents(path), c.after) << c.label;
    const HistoryRead read = ReadHistory(path, "艾欧尼亚", {"Quillfen"});
    EXPECT_EQ(read.rows[0].size(), 1u + (c.before.find(kRow) != std::string::npos)) << c.label;
  }
}

// Threads appending at once, each its own lines: every line is there once, whole.
// A history a spreadsheet saved again is appended to in its own layout and encoding: the
// header's order, its other columns and empty header cells left empty, its line ends, UTF-8
// with or without a byte order mark or GBK; the row reads back, and so do the rows before it. A
// file whose lines are neither UTF-8 nor GBK gets nothing.
TEST_F(HistoryFileTest, RowsAppendedInTheFilesOwnLayoutAndEncoding) {
  const std::string path = Path("saved.csv");
  HistoryRow row{1797152400, "艾欧尼亚", "Quillfen", 1368, 321, 1234, 56, 78, 15, 27};
  const std::string ours = "2026-12-13T09:00:00Z,艾欧尼亚,Quillfen,1368,321,1234,56,78,15,27";
  const std::string moved =
      "name,time,power,server,note,likes,base_score,win_rate_bonus,wins_bonus,solo_rank,"
      "duo_rank,,";
  const std::string movedRow =
      "Ashgrove,2026-12-01T08:00:00Z,1100,艾欧尼亚,hi,0,1100,-45,12,230,198,,";
  const std::string movedOurs =
      "Quillfen,2026-12-13T09:00:00Z,1368,艾欧尼亚,,321,1234,56,78,15,27,,";
  const std::string header = HistoryHeader();
  const std::string oldRow = "2026-12-01T08:00:00Z,艾欧尼亚,Ashgrove,1100,0,1100,-45,12,230,198";
  const struct {
    const char* label;
    std::string before;
    std::string added;  // empty: refused
  } cases[] = {
      {"ours", kHeadLine + oldRow + "\r\n", ours + "\r\n"},
      {"moved, with a note and empty header cells, LF", moved + "\n" + movedRow + "\n",
       movedOurs + "\n"},
      {"the same saved as GBK", Utf8ToGbk(moved + "\n" + movedRow + "\n"),
       Utf8ToGbk(movedOurs + "\n")},
      {"GBK, its last line without its end", Utf8ToGbk(header + "\r\n" + oldRow),
       "\r\n" + Utf8ToGbk(ours + "\r\n")},
      {"UTF-8 without a mark, CR line ends", header + "\r" + oldRow + "\r", ours + "\r"},
      {"a mark: UTF-8 whatever a line holds", kHeadLine + Utf8ToGbk(oldRow) + "\r\n",
       ours + "\r\n"},
      {"neither UTF-8 nor GBK", header + "\r\n" + "2026-12-01T08:00:00Z,\xFF\xFF,a,1,,,,,,\r\n",
       ""},
  };
  for (const auto& c : cases) {
    Write(path, c.before);
    const auto appended = AppendHistoryRows(path, {row});
    if (c.added.empty()) {
      EXPECT_FALSE(appended) << c.label;
      EXPECT_NE(appended.problem().find("neither UTF-8 nor GBK"), std::string::npos) << c.label;
      EXPECT_EQ(Contents(path), c.before) << c.label;
      continue;
    }
    EXPECT_TRUE(appended) << c.label << appended.problem();
    EXPECT_EQ(Contents(path), c.before + c.added) << c.label;
    const HistoryRead read = ReadHistory(path, "艾欧尼亚", {"Quillfen", "Ashgrove"});
    EXPECT_EQ(read.problem, "") << c.label;
    EXPECT_EQ(read.skippedLines, 0) << c.label;
    EXPECT_EQ(read.rows[0], std::vector<HistoryRow>{row}) << c.label;
    EXPECT_EQ(read.rows[1].size(), 1u) << c.label;
  }
}

TEST_F(HistoryFileTest, ConcurrentAppendsKeepEveryLineWhole) {
  const std::string path = Path("history.csv");
  constexpr int kThreads = 8;
  constexpr int kRows = 75;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRows; ++r) {
        const HistoryRow row = PowerOnlyRow(1764576000 + r, "p" + std::to_string(t), 1000 + r);
        EXPECT_TRUE(AppendHistoryLines(path, HistoryLine(row)));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<std::string> names;
  for (int t = 0; t < kThreads; ++t) names.push_back("p" + std::to_string(t));
  const HistoryRead read = ReadHistory(path, "艾欧尼亚", names);
  EXPECT_EQ(read.skippedLines, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(read.rows[t].size(), static_cast<std::size_t>(kRows));
    for (int r = 0; r < kRows; ++r) EXPECT_EQ(read.rows[t][r].power, 1000 + r);
  }
  EXPECT_EQ(Contents(path).size(),
            kHeadLine.size() +
                kThreads * kRows * HistoryLine(PowerOnlyRow(1764576000, "p0", 1000)).size());
}

// An exclusive lock on the history file, held as another process's append would hold it.
class HeldLock {
 public:
#ifdef _WIN32
  explicit HeldLock(const std::string& path)
      : file_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
    at_.OffsetHigh = 0x7FFFFFFF;  // the byte writers lock, far past the data
    EXPECT_TRUE(LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at_));
  }
  ~HeldLock() {
    UnlockFileEx(file_, 0, 1, 0, &at_);
    CloseHandle(file_);
  }

 private:
  HANDLE file_;
  OVERLAPPED at_{};
#else
  explicit HeldLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() {
    ::close(fd_);
  }

 private:
  int fd_;
#endif
};

// An append waits for the lock another writer holds, and lands once it is let go.
TEST_F(HistoryFileTest, AppendWaitsForTheLock) {
  const std::string path = Path("history.csv");
  Write(path, kHeadLine);
  auto lock = std::make_unique<HeldLock>(path);
  std::thread appender([&] { EXPECT_TRUE(AppendHistoryLines(path, kRow)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Contents(path), kHeadLine);
  lock.reset();
  appender.join();
  EXPECT_EQ(Contents(path), kHeadLine + kRow);
}

TEST_F(HistoryFileTest, PlacesThatCannotBeWritten) {
  fs::create_directories(folder_ / "a-folder");
  Write(Path("a-file"), "x");
  for (const std::string& path : {Path("a-folder"), Path("a-file/history.csv")}) {
    const auto appended = AppendHistoryLines(path, kRow);
    ASSERT_FALSE(appended) << path;
    EXPECT_NE(appended.problem().find(path), std::string::npos) << appended.problem();
  }
  const auto opened = OpenHistory(Path("a-folder"));
  ASSERT_FALSE(opened);
  EXPECT_NE(opened.problem().find(Path("a-folder")), std::string::npos) << opened.problem();
  EXPECT_FALSE(ReadHistory(Path("a-folder"), "艾欧尼亚", {"a"}).problem.empty());
}

// The cut-back of a failed append cuts the file that was written, even when its name was given
// to another file in between: a reader or a user may rename or replace the history at any time.
// Wine's ReOpenFile opens the handle's file again by the path it was opened by, so under Wine
// only POSIX and a real Windows can show this.
TEST_F(HistoryFileTest, CutBackCutsTheFileThatWasWrittenAfterARename) {
#ifdef _WIN32
  if (GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr) {
    GTEST_SKIP() << "Wine's ReOpenFile reopens by the path";
  }
#endif
  const std::string path = Path("history.csv");
  Write(path, kHeadLine);
  auto opened = PlatformFile::Open(path, PlatformFile::Use::kAppend);
  ASSERT_TRUE(opened.file) << opened.problem;
  ASSERT_TRUE(opened.file->Lock());
  ASSERT_TRUE(opened.file->Append(kRow));
  fs::rename(path, Path("renamed.csv"));
  Write(path, kHeadLine + kRow + kRow);  // another file under the old name
  const auto cut = opened.file->CutBack(kHeadLine.size());
  EXPECT_TRUE(cut) << cut.problem();
  opened.file.reset();
  EXPECT_EQ(Contents(Path("renamed.csv")), kHeadLine);
  EXPECT_EQ(Contents(path), kHeadLine + kRow + kRow);
}

// Two paths name one file whatever their spelling; a missing file is the same as nothing.
TEST_F(HistoryFileTest, SameFileByIdentityNotByName) {
  fs::create_directories(folder_ / "sub");
  Write(Path("history.csv"), kHeadLine);
  Write(Path("other.csv"), kHeadLine);
  const struct {
    std::string a;
    std::string b;
    bool same;
  } cases[] = {
      {Path("history.csv"), Path("history.csv"), true},
      {Path("history.csv"), Path("sub/../history.csv"), true},
      {Path("history.csv"), Path("other.csv"), false},
      {Path("history.csv"), Path("missing.csv"), false},
      {Path("missing.csv"), Path("missing.csv"), false},
  };
  for (const auto& c : cases) EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

// A write that fails part way under a file size limit the caller set, as a full disk would stop
// it: what it left is taken back, so the file is as it was. PELMORA_FILE_SIZE_LIMIT names the
// limit in bytes; tests/history_take_back_test.py runs this under Wine with the limit set from
// outside (ulimit -f), where WriteFile fails with "disk full" after writing up to the limit.
TEST_F(HistoryFileTest, WriteStoppedByTheFileSizeLimitIsTakenBack) {
  const char* limitText = std::getenv("PELMORA_FILE_SIZE_LIMIT");
  if (limitText == nullptr) GTEST_SKIP() << "run by tests/history_take_back_test.py";
  const std::size_t limit = std::stoul(limitText);
  const std::string path = Path("history.csv");
  std::string before = kHeadLine;
  while (before.size() + kRow.size() <= limit - 10) before += kRow;
  Write(path, before);
  ASSERT_EQ(Contents(path), before);
  const auto appended = AppendHistoryLines(path, kRow + kRow);
  ASSERT_FALSE(appended);
  EXPECT_NE(appended.problem().find(path), std::string::npos) << appended.problem();
  EXPECT_EQ(appended.problem().find("could not be taken back"), std::string::npos)
      << appended.problem();
  EXPECT_EQ(Contents(path), before);
}

#ifndef _WIN32
// Permissions say nothing to root, who may write anywhere.
TEST_F(HistoryFileTest, ReadOnlyFolderAndUnreadableFile) {
  if (geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  fs::create_directories(folder_ / "locked");
  fs::permissions(folder_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const auto appended = AppendHistoryLines(Path("locked/history.csv"), kRow);
  ASSERT_FALSE(appended);
  EXPECT_NE(appended.problem().find("Permission denied"), std::string::npos) << appended.problem();
  Write(Path("secret.csv"), kRow);
  fs::permissions(Path("secret.csv"), fs::perms::none);
  EXPECT_NE(ReadHistory(Path("secret.csv"), "艾欧尼亚", {"a"}).problem.find("Permission denied"),
            std::string::npos);
}

// A disk that fills part way through an append: the part written is taken back under the lock,
// so the file stays whole lines. A file size limit stands in for the full disk: the write stops
// at it with EFBIG as it would at a full disk with ENOSPC.
TEST_F(HistoryFileTest, AppendThatCannotBeWrittenWholeIsTakenBack) {
  const std::string path = Path("history.csv");
  Write(path, kHeadLine + kRow);
  const std::string before = Contents(path);
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = before.size() + 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto appended = AppendHistoryLines(path, kRow + kRow);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(appended);
  EXPECT_NE(appended.problem().find(path), std::string::npos) << appended.problem();
  EXPECT_EQ(Contents(path), before);
  EXPECT_TRUE(AppendHistoryLines(path, kRow));
  EXPECT_EQ(Contents(path), before + kRow);
}

TEST(HistoryPlace, StateFolder) {
  const struct {
    const char* stateHome;
    const char* home;
    std::optional<std::string> path;
  } cases[] = {
      {"/s", "/h", "/s/pelmora/history.csv"},
      {"", "/h", "/h/.local/state/pelmora/history.csv"},
      {nullptr, "/h", "/h/.local/state/pelmora/history.csv"},
      {nullptr, nullptr, std::nullopt},
      {"", "", std::nullopt},
      // A relative XDG_STATE_HOME names no place: it is ignored.
      {"relstate", "/h", "/h/.local/state/pelmora/history.csv"},
      {"./s", nullptr, std::nullopt},
      {"relstate", "home", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(XdgStateHistoryPath(c.stateHome, c.home), c.path);
}
#endif

}  // namespace
}  // namespace pelmora

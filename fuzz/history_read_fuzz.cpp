// The history's reader (ScanHistory, then HistoryRowReader in time order, as --history reads) on
// any file and any asked names:
// - no input crashes it or makes it hang, and the file read in small blocks, handed over a few
//   bytes a read, gives what one read of the whole file in one block gives: the same rows, the
//   same skipped lines, the same problem. The default block would hold every file made here
//   whole; a block of the file's size does the same without a fresh buffer of 2 MiB, whose pages
//   would take most of each run's time;
// - every row it yields, written back as the writer writes it (HistoryLine), reads as the same
//   row again, alone and among the others in a history of such lines;
// - a history the writer made (the header and rows built from the input) with the file's bytes
//   appended yields the written rows first and unchanged. The appended bytes cannot reach back
//   into the written lines, which end in CR LF, but they may form rows of their own, and those
//   come in time order among the written ones. So each written row gets a time no later than the
//   earliest time text anywhere in the appended bytes (a time field holds no quote, so a row's
//   time stands in the bytes as it is, quoted or not): no row of theirs comes before a written
//   one, and one of the same time comes after it, equal times keeping file order.
// The last two hold for the servers and names pelmora-cli asks for (UTF-8 without control
// characters: a name with a line break would make lines of its own); other texts are asked in the
// first alone.
//
// Input: five fields separated by zero bytes: the server, the first asked name, a second asked
// name (asked when not empty), the rows to write, the file. The rows field is read 16 bytes a row,
// each byte XOR 1 (so that any value can be given without a zero): bytes 0-1 are how many
// minutes before the latest allowed time the row is; 2-9 the power, shifted right by 1 + byte 10
// % 63 (so within the powers a row may hold); byte 11 says which number columns are filled (bits
// 0-5) and whose the row is (bit 6: the second name's); 12-15 the numbers, each column's shifted
// right 5 bits further than the one before.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "history/history_columns.h"
#include "history/history_line.h"
#include "history/history_reader.h"
#include "history_read.h"  // tests/: a history held in memory, read as --history reads it

using namespace pelmora;

namespace {

constexpr std::int64_t kLatestTime = 253402300799;  // 9999-12-31T23:59:59Z
constexpr std::size_t kRowBytes = 16;

std::string Header() {
  return std::string(kHistoryByteOrderMark) + HistoryHeader() + "\r\n";
}

HistoryRead Read(const std::string& file, const HistoryQuery& query, std::size_t block,
                 std::size_t piece) {
  MemoryInput input(file, piece);
  return ReadHistoryInput(input, query, block);
}

// A read as text, for a failure's message: the problem, the skipped lines, each name's rows.
std::string Shown(const HistoryRead& read) {
  std::string out = read.problem + "\nskipped " + std::to_string(read.skippedLines) + ":";
  for (const long long line : read.firstSkippedLines) out += " " + std::to_string(line);
  for (const std::vector<HistoryRow>& rows : read.rows) {
    out += "\n--\n";
    for (const HistoryRow& row : rows) out += HistoryLine(row);
  }
  return out;
}

bool Same(const HistoryRead& a, const HistoryRead& b) {
  return a.rows == b.rows && a.skippedLines == b.skippedLines &&
         a.firstSkippedLines == b.firstSkippedLines && a.problem == b.problem;
}

bool Askable(std::string_view text) {
  const std::optional<std::u32string> characters = fuzz::RefUtf8Decode(text);
  return characters && std::none_of(characters->begin(), characters->end(),
                                    [](char32_t c) { return c < 0x20 || c == 0x7F; });
}

// The file read in one block, after the same read in small blocks is checked against it.
HistoryRead ReadBothWays(const std::string& file, const HistoryQuery& query, std::size_t block,
                         std::size_t piece) {
  const HistoryRead whole = Read(file, query, file.size() + 1, file.size() + 1);
  const HistoryRead small = Read(file, query, block, piece);
  if (!Same(small, whole)) {
    fuzz::Fail("a read in small blocks, a few bytes a read, gives what one read gives",
               Shown(small), Shown(whole));
  }
  return whole;
}

void CheckRowsReadBack(const HistoryRead& read, const HistoryQuery& query) {
  std::string file = Header();
  for (std::size_t k = 0; k < query.names.size(); ++k) {
    const bool askedBefore = std::find(query.names.begin(), query.names.begin() + k,
                                       query.names[k]) != query.names.begin() + k;
    for (const HistoryRow& row : read.rows[k]) {
      const std::string line = HistoryLine(row);
      fuzz::Check(row.serverName == query.serverName && row.name == query.names[k],
                  "a row is of the asked server and name", line);
      const std::optional<HistoryRow> again =
          ParseHistoryRecord(std::string_view(line).substr(0, line.size() - 2));
      fuzz::Check(again && *again == row, "a row written back reads as itself",
                  again ? HistoryLine(*again) : "", line);
      if (!askedBefore) file += line;
    }
  }
  HistoryRead want = read;
  want.skippedLines = 0;
  want.firstSkippedLines.clear();
  want.problem.clear();
  const HistoryRead again = Read(file, query, file.size() + 1, file.size() + 1);
  if (!Same(again, want)) {
    fuzz::Fail("rows written back as a history read again as the same rows", Shown(again),
               Shown(want));
  }
}

std::int64_t EarliestTimeIn(std::string_view bytes) {
  std::int64_t earliest = kLatestTime;
  for (std::size_t at = 0; at + 20 <= bytes.size(); ++at) {
    if (const auto time = ParseUtcTime(bytes.substr(at, 20))) earliest = std::min(earliest, *time);
  }
  return earliest;
}

std::vector<HistoryRow> RowsToWrite(std::string_view field, const HistoryQuery& query,
                                    std::int64_t latest) {
  const std::int64_t earliest = *ParseUtcTime("0000-01-01T00:00:00Z");
  std::vector<HistoryRow> rows;
  for (std::size_t at = 0; at + kRowBytes <= field.size(); at += kRowBytes) {
    unsigned char b[kRowBytes];
    for (std::size_t k = 0; k < kRowBytes; ++k) {
      b[k] = static_cast<unsigned char>(field[at + k] ^ 1);
    }
    HistoryRow row;
    row.time = std::max(earliest, latest - 60 * (b[0] << 8 | b[1]));
    std::uint64_t power = 0;
    for (int k = 2; k <= 9; ++k) power = power << 8 | b[k];
    row.power = static_cast<std::int64_t>(power) >> (1 + b[10] % 63);
    row.serverName = query.serverName;
    row.name = query.names[(b[11] & 0x40) != 0 && query.names.size() > 1 ? 1 : 0];
    const auto numbers = static_cast<std::int32_t>(static_cast<std::uint32_t>(b[12]) << 24 |
                                                   b[13] << 16 | b[14] << 8 | b[15]);
    int column = 0;
    for (const HistoryColumnInfo& info : kHistoryColumns) {
      if (info.number == nullptr) continue;
      if ((b[11] >> column & 1) != 0) row.*info.number = numbers >> (5 * column);
      ++column;
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> fields = fuzz::Fields(data, size, 5);
  HistoryQuery query{std::string(fields[0]), {std::string(fields[1])}};
  if (!fields[2].empty()) query.names.emplace_back(fields[2]);
  const std::string file(fields[4]);
  const std::size_t block = 1 + size % 64;
  const std::size_t piece = 1 + size % 7;

  const HistoryRead read = ReadBothWays(file, query, block, piece);
  if (!Askable(query.serverName) || !std::all_of(query.names.begin(), query.names.end(), Askable)) {
    return 0;
  }
  CheckRowsReadBack(read, query);

  std::vector<HistoryRow> written = RowsToWrite(fields[3], query, EarliestTimeIn(file));
  std::string made = Header();
  for (const HistoryRow& row : written) made += HistoryLine(row);
  made += file;
  const HistoryRead madeRead = ReadBothWays(made, query, block, piece);
  CheckRowsReadBack(madeRead, query);
  std::stable_sort(written.begin(), written.end(),
                   [](const HistoryRow& a, const HistoryRow& b) { return a.time < b.time; });
  for (std::size_t k = 0; k < query.names.size(); ++k) {
    std::vector<HistoryRow> want;
    std::copy_if(written.begin(), written.end(), std::back_inserter(want),
                 [&](const HistoryRow& row) { return row.name == query.names[k]; });
    const std::vector<HistoryRow>& got = madeRead.rows[k];
    if (!madeRead.problem.empty() || got.size() < want.size() ||
        !std::equal(want.begin(), want.end(), got.begin())) {
      HistoryRead wanted;
      wanted.rows = {want};
      fuzz::Fail("the rows the writer wrote come first and unchanged, whatever bytes follow",
                 Shown(madeRead), Shown(wanted));
    }
  }
  return 0;
}

// pelmora-cli --history --json: one object a row, null for what a power-only lookup did not read.
#include "history_view/history_json.h"

#include <gtest/gtest.h>

#include "history_rows.h"

namespace pelmora {
namespace {

// The writer is built once from the server's labels, and each Append adds one line ending in a
// line feed to the string it is given. A member that was not read is written as null rather than
// left out.
TEST(HistoryJson, NullForWhatWasNotRead) {
  // The three labels become the server, serverName and serverIndex members of every line, with the
  // index written as a bare number.
  const ServerLabels server{"电信一", "艾欧尼亚", 1};
  std::string lines;
  HistoryJsonWriter json(server);
  for (const HistoryRow& row : ThreeDays("a\"b\\c\n")) json.Append(lines, row);
  // The second row holds only power, so its six other members are null, while the first and third
  // carry their numbers.
  EXPECT_EQ(lines,
            "{\"time\":\"2026-12-01T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
            "\"serverIndex\":1,"
            "\"name\":\"a\\\"b\\\\c\\n\",\"power\":1368,\"likes\":321,\"baseScore\":1234,"
            "\"winRateBonus\":56,\"winsBonus\":78,\"soloRank\":15,\"duoRank\":27}\n"
            "{\"time\":\"2026-12-02T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
            "\"serverIndex\":1,"
            "\"name\":\"a\\\"b\\\\c\\n\",\"power\":1380,\"likes\":null,\"baseScore\":null,"
            "\"winRateBonus\":null,\"winsBonus\":null,\"soloRank\":null,\"duoRank\":null}\n"
            "{\"time\":\"2026-12-03T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
            "\"serverIndex\":1,"
            "\"name\":\"a\\\"b\\\\c\\n\",\"power\":1377,\"likes\":330,\"baseScore\":1250,"
            "\"winRateBonus\":50,\"winsBonus\":77,\"soloRank\":1024,\"duoRank\":9}\n");
  // The members a name's rows share are written again for the next name.
  std::string next;
  // Index 1 picks the power-only row, so the nulls are checked again under a plain name that needs
  // no escaping.
  json.Append(next, ThreeDays("Quillfen")[1]);
  EXPECT_EQ(next,
            "{\"time\":\"2026-12-02T08:00:00Z\",\"server\":\"电信一\",\"serverName\":\"艾欧尼亚\","
            "\"serverIndex\":1,\"name\":\"Quillfen\",\"power\":1380,\"likes\":null,"
            "\"baseScore\":null,\"winRateBonus\":null,\"winsBonus\":null,\"soloRank\":null,"
            "\"duoRank\":null}\n");
}

}  // namespace
}  // namespace pelmora

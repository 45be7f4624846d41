// One row of the power history: a found lookup, as the history file keeps it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pelmora {

struct HistoryRow {
  std::int64_t time = 0;   // seconds since 1970-01-01 00:00:00 UTC
  std::string serverName;  // the server's display name (艾欧尼亚), UTF-8
  std::string name;        // the name as given, UTF-8
  std::int64_t power = 0;
  // What a power-only lookup does not read is absent; its fields in the file are empty.
  std::optional<int> likes;
  std::optional<int> baseScore;
  std::optional<int> winRateBonus;
  std::optional<int> winsBonus;
  std::optional<int> soloRank;
  std::optional<int> duoRank;

  bool operator==(const HistoryRow&) const = default;
};

}  // namespace pelmora

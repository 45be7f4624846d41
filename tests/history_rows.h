// Rows of one name for the history's output tests: a full row, a power-only one, a rise and a
// fall, a day apart.
#pragma once

#include <string>
#include <vector>

#include "history/history_row.h"

namespace pelmora {

inline std::vector<HistoryRow> ThreeDays(const std::string& name) {
  return {
      {1796112000, "艾欧尼亚", name, 1368, 321, 1234, 56, 78, 15, 27},   // 2026-12-01T08:00:00Z
      {1796198400, "艾欧尼亚", name, 1380, {}, {}, {}, {}, {}, {}},      // 2026-12-02T08:00:00Z
      {1796284800, "艾欧尼亚", name, 1377, 330, 1250, 50, 77, 1024, 9},  // 2026-12-03T08:00:00Z
  };
}

}  // namespace pelmora

// The player lookup: a server index, a name and the power-only choice in, a PlayerRecord out.
#pragma once

#include "net/fetch.h"
#include "text/text.h"

namespace pelmora {

struct ScoreParts {
  int baseScore = 0;
  int winRateBonus = 0;
  int winsBonus = 0;
};

struct RankPair {
  int soloRank = 0;
  int duoRank = 0;
};

enum class LookupOutcome {
  kFound,       // the page holds the base-score marker
  kNotFound,    // the service answered with a page without it
  kNoResponse,  // no page: unreachable, timed out, or an empty body
  kIncomplete,  // the page ended early, before a field the report shows
};

struct PlayerRecord {
  int likes = 0;  // 0 in power-only mode
  Text power;     // baseScore + winRateBonus + winsBonus as decimal text
  ScoreParts scoreParts;
  RankPair ranks;  // both 0 in power-only mode
  LookupOutcome outcome = LookupOutcome::kNoResponse;
};

// "Http://" + host + "/playerDetail.php?serverName=" + encoded server value + "&playerName=" +
// encoded name.
Text PlayerPageUrl(std::string_view host, int serverIndex, std::string_view name);

// Power-only mode applies when powerOnly is 1; it reads, and its report shows, the three score
// parts, while full mode reads every field. The pump runs before every read of the page.
PlayerRecord QueryPlayer(int serverIndex, std::string_view name, int powerOnly, const Pump& pump,
                         std::string_view host);

// QueryPlayer's fetch and reading of the page, for a page at any URL. The page is decoded as it
// arrives, in the buffer it arrives in.
PlayerRecord LookUpPage(std::string_view url, int powerOnly, const Pump& pump,
                        const FetchLimits& limits = {});

}  // namespace pelmora

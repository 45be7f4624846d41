#include "lookup/player.h"

#include <span>

#include "encoding/codepage.h"
#include "encoding/page_decode.h"
#include "encoding/url_encode.h"
#include "lookup/page_fields.h"
#include "lookup/player_detail.h"
#include "servers/server_names.h"

namespace pelmora {
namespace {

struct Markers {
  Text left;
  Text right;
};

// The markers around each field of a profile page, as the page places them.
struct PageMarkers {
  Markers likes{GbkLiteral("被赞 "), GbkLiteral(" 次</div>")};
  Markers baseScore{GbkLiteral("其中基础分"), GbkLiteral(" 胜率加成分")};
  Markers winRateBonus{GbkLiteral(" 胜率加成分"), GbkLiteral(" 胜场加成分")};
  Markers winsBonus{GbkLiteral("胜场加成分"), "'>"};
  Markers soloRank{"<span id=\"rank_", "\">"};
  Markers duoRank{GbkLiteral("<td>5v5组队</td> \r\n             <td>\r\n             \t"
                             "             \t <span id=\"rank_"),
                  "\">"};
};

const PageMarkers& Fields() {
  static const PageMarkers kMarkers;
  return kMarkers;
}

// Decodes the page as the fetch reads it, in the fetch's own buffer (the bytes up to the first
// zero, as BytesToText would cut them), so the raw page and the decoded one are never both held.
class DecodingSink final : public BodySink {
 public:
  void Settle(Bytes& buffer, bool last) override {
    sawBytes_ = sawBytes_ || !buffer.empty();
    const std::span<char> bytes(reinterpret_cast<char*>(buffer.data()), buffer.size());
    buffer.resize(decoder_.Decode(bytes, last));
  }

  // The decoded page, which lies at the start of the fetch's body once the fetch is done.
  std::string_view Page(const Bytes& body) const {
    return {reinterpret_cast<const char*>(body.data()), decoder_.DecodedSize()};
  }
  // The service sent at least one byte of body.
  bool SawBytes() const { return sawBytes_; }

 private:
  PageDecoder decoder_;
  bool sawBytes_ = false;
};

// One search of each field's markers gives both the field's number and whether the field is on
// the page.
PlayerRecord RecordFromPage(std::string_view page, bool noBody, bool cutShort, int powerOnly) {
  const PageMarkers& fields = Fields();
  // Whether a field the lookup reads lacks its markers: on a page that ended early its zero
  // would be a guess, not the player's number.
  bool lacksAField = false;
  const auto read = [&](const Markers& markers) {
    const FoundField found = FindField(page, markers.left, markers.right);
    lacksAField = lacksAField || !found.whole;
    return found;
  };

  PlayerRecord record;
  if (powerOnly != 1) record.likes = TextToInt(read(fields.likes).text);
  const FoundField baseScore = read(fields.baseScore);
  record.scoreParts.baseScore = TextToInt(baseScore.text);
  record.scoreParts.winRateBonus = TextToInt(read(fields.winRateBonus).text);
  record.scoreParts.winsBonus = TextToInt(read(fields.winsBonus).text);
  if (powerOnly != 1) {
    record.ranks.soloRank = TextToInt(read(fields.soloRank).text);
    record.ranks.duoRank = TextToInt(read(fields.duoRank).text);
  }
  const ScoreParts& parts = record.scoreParts;
  record.power = PowerText(parts.baseScore, parts.winRateBonus, parts.winsBonus);

  if (noBody) {
    record.outcome = LookupOutcome::kNoResponse;
  } else if (cutShort && lacksAField) {
    record.outcome = LookupOutcome::kIncomplete;
  } else if (!baseScore.left) {
    record.outcome = LookupOutcome::kNotFound;
  } else {
    record.outcome = LookupOutcome::kFound;
  }
  return record;
}

}  // namespace

Text PlayerPageUrl(std::string_view host, int serverIndex, std::string_view name) {
  return ConcatText({"Http://", host, "/playerDetail.php?serverName=",
                     UrlEncode(ServerValue(serverIndex)), "&playerName=", UrlEncode(name)});
}

PlayerRecord ReadFetchedPage(int powerOnly, const PageFetch& fetch) {
  DecodingSink page;
  const FetchResult fetched = fetch(page);
  return RecordFromPage(page.Page(fetched.body), !page.SawBytes(), fetched.incomplete, powerOnly);
}

PlayerRecord QueryPlayer(int serverIndex, std::string_view name, int powerOnly, const Pump& pump,
                         std::string_view host) {
  return LookUpPage(PlayerPageUrl(host, serverIndex, name), powerOnly, pump);
}

PlayerRecord LookUpPage(std::string_view url, int powerOnly, const Pump& pump,
                        const FetchLimits& limits) {
  return ReadFetchedPage(powerOnly,
                         [&](BodySink& sink) { return FetchUrl(url, pump, sink, limits); });
}

}  // namespace pelmora

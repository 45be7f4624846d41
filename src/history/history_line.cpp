/*
 * Turns a row into one line of an existing history file's format, and judges that format from a
 * file's header and sample lines. HistoryLine places each column at the field index the layout
 * gives it, converts the server and name text to GBK when the format asks for it, and joins the
 * fields with commas before the format's line end. JudgeHistoryFormat reads the layout from the
 * header, then picks UTF-8 when both samples decode as UTF-8, and otherwise GBK when both decode
 * as GBK.
 */
#include "history/history_line.h"

#include <vector>

#include "encoding/codepage.h"
#include "encoding/system_codepage.h"
#include "encoding/escaping.h"
#include "encoding/unicode.h"
#include "history/csv_fields.h"
#include "history/utc_time.h"

namespace pelmora {
namespace {

// Whether the bytes are text in GBK, as strictly on every platform (kernel32 takes bytes that
// are no GBK character for private-use ones).
bool IsGbk(std::string_view bytes) {
  return DecodeStrictly(CodePage::kGbk, bytes).has_value();
}

}  // namespace

std::string HistoryLine(const HistoryRow& row, const HistoryFormat& format) {
  const auto text = [&](const std::string& utf8) {
    return format.encoding == HistoryEncoding::kGbk ? std::string(Utf8ToGbk(utf8)) : utf8;
  };
  // Sized to the header's field count, so a field that no column maps to is written empty and the
  // line keeps as many commas as the header.
  std::vector<std::string> fields(format.layout.fieldCount);
  const auto put = [&](HistoryColumn column, std::string value) {
    fields[format.layout.field[static_cast<std::size_t>(column)]] = std::move(value);
  };
  const auto time = UtcTimeChars(row.time);
  put(HistoryColumn::kTime, std::string(time.begin(), time.end()));
  put(HistoryColumn::kServer, CsvField(text(row.serverName)));
  put(HistoryColumn::kName, CsvField(text(FormulaGuarded(row.name))));
  put(HistoryColumn::kPower, std::to_string(row.power));
  // An absent optional number leaves its field empty rather than writing a zero.
  for (std::size_t c = kFirstNumberColumn; c < kHistoryColumnCount; ++c) {
    if (const std::optional<int>& value = row.*kHistoryColumns[c].number) {
      put(static_cast<HistoryColumn>(c), std::to_string(*value));
    }
  }
  std::string line;
  for (std::size_t f = 0; f < fields.size(); ++f) {
    if (f > 0) line += ',';
    line += fields[f];
  }
  return line + format.lineEnd;
}

std::optional<HistoryFormat> JudgeHistoryFormat(std::string_view header, std::string_view lineEnd,
                                                std::string_view head, std::string_view tail) {
  CsvSplitter fields;
  if (!fields.Split(header)) return std::nullopt;
  const auto layout = ReadHistoryHeader(fields.fields());
  if (!layout) return std::nullopt;
  HistoryFormat format{*layout, HistoryEncoding::kUtf8, std::string(lineEnd)};
  // UTF-8 is tried first, so samples of plain ASCII, which also pass the GBK check, get UTF-8.
  if (IsUtf8(head) && IsUtf8(tail)) return format;
  if (!IsGbk(head) || !IsGbk(tail)) return std::nullopt;
  format.encoding = HistoryEncoding::kGbk;
  return format;
}

}  // namespace pelmora

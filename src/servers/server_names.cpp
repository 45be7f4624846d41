/*
 * Maps server indexes 1..kServerCount to their GBK value and display name, and maps UTF-8 text
 * back to an index. Each GBK column is converted once, on first use, into a function-local static
 * built from kServers. Lookups by name compare against the UTF-8 table directly, trying digits
 * first, then display names, then values.
 */
#include "servers/server_names.h"

#include <array>

#include "encoding/codepage.h"
#include "servers/server_table.h"

namespace pelmora {
namespace {

// A column of the table in GBK, item k - 1 for server index k.
using GbkColumn = std::array<Text, kServerCount>;

GbkColumn ColumnInGbk(std::string_view Server::*column) {
  GbkColumn texts;
  for (int i = 0; i < kServerCount; ++i) texts[i] = GbkLiteral(kServers[i].*column);
  return texts;
}

const Text& Item(const GbkColumn& column, int serverIndex) {
  static const Text kNone;
  // Out-of-range indexes, including 0 and negatives, return a shared empty Text instead of reading
  // outside the array.
  if (serverIndex < 1 || serverIndex > kServerCount) return kNone;
  return column[static_cast<std::size_t>(serverIndex) - 1];
}

const GbkColumn& Values() {
  static const GbkColumn kValues = ColumnInGbk(&Server::value);
  return kValues;
}

const GbkColumn& DisplayNames() {
  static const GbkColumn kDisplayNames = ColumnInGbk(&Server::displayName);
  return kDisplayNames;
}

}  // namespace

Text ServerValue(int serverIndex) {
  return Item(Values(), serverIndex);
}

Text ServerDisplayName(int serverIndex) {
  return Item(DisplayNames(), serverIndex);
}

int ServerIndexNamed(std::string_view utf8) {
  // Text made only of digits goes to SmallNumber with kServerCount as its bound, and is never
  // compared with names.
  if (!utf8.empty() && utf8.find_first_not_of("0123456789") == std::string_view::npos) {
    return SmallNumber(utf8, kServerCount);
  }
  for (int i = 1; i <= kServerCount; ++i) {
    if (kServers[i - 1].displayName == utf8) return i;
  }
  // Values are tried only after every display name.
  for (int i = 1; i <= kServerCount; ++i) {
    if (kServers[i - 1].value == utf8) return i;
  }
  return 0;
}

}  // namespace pelmora

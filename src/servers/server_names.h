// Every way of naming one of the 24 servers: its index (1..24, the server box's order), its
// display name and its server value, from the one table in server_table.h.
#pragma once

#include <string_view>

#include "text/text.h"

namespace pelmora {

// The server value of a 1-based server index, what the profile service knows the server by, in
// GBK: 1 -> 电信一. Empty outside 1..kServerCount.
Text ServerValue(int serverIndex);

// The display name of a 1-based server index, what the server box shows, in GBK: 1 -> 艾欧尼亚.
// Empty outside 1..kServerCount.
Text ServerDisplayName(int serverIndex);

// The server index a person's UTF-8 text names: 1..24 in digits (leading zeros allowed), a
// display name (艾欧尼亚) or a server value (电信一); 0 if it names none.
int ServerIndexNamed(std::string_view utf8);

}  // namespace pelmora

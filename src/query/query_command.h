// The query command: run when 查询 is clicked or Enter is pressed in the name box.
#pragma once

#include <string_view>

#include "controls/controls.h"

namespace pelmora {

// Reads the name, server and power-only box, looks the player up and writes the report into
// 标签1; an empty name shows kEmptyNameMessage instead.
void OnQueryClicked(Controls& controls, std::string_view host);

// What an empty name gets instead of a lookup, in UTF-8; pelmora-cli says the same.
inline constexpr std::string_view kEmptyNameMessage = "查询的名字不能为空!";

}  // namespace pelmora

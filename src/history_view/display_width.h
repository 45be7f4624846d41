// How wide UTF-8 text stands in a terminal or a chart's text: East Asian wide and full-width
// characters (Chinese, full-width forms) take two columns, others one.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pelmora {

// "战斗力 12" -> 9.
int DisplayWidth(std::string_view utf8);

// The text cut to at most `width` columns, "…" in place of what was cut: "Quillfen", 5 ->
// "Quil…". Text that fits is as it is.
std::string ShortenedToWidth(std::string_view utf8, int width);

}  // namespace pelmora

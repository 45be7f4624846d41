// The window's two fonts as controls/window_layout.h asks for them, each in a face that can draw
// what its controls show (font_fallback_win32.h): the label's font, which must also fit the longest
// reports within the label, and the font of every other control. Windows only.
#pragma once

#include <string_view>

#include "win/handles.h"

namespace pelmora {

// The label's font: a face with a glyph for every report the label may show around any name typed
// on any keyboard, that draws the longest reports within `width` × `height` (the label's client
// area). The label's faces of the layout table are tried first, at the same height.
Font CreateLabelFont(int width, int height);

// The font of every other control: a face with a glyph for each character of `shown` (the
// controls' texts and the servers' names) and for any name typed on any keyboard.
Font CreateControlFont(std::wstring_view shown);

}  // namespace pelmora

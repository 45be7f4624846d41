// Fonts that can draw what the window shows. Where a requested face is missing, the font mapper
// hands back whatever it maps the request to, and that may lack glyphs the window needs (a CJK
// face without Latin letters turns every digit of a report into a box). Windows only.
#pragma once

#include <windows.h>

#include <string_view>

#include "win/handles.h"

namespace pelmora {

// How many of the characters of `text` `font` has no glyph for. Line breaks are not drawn and
// are not counted.
int CountMissingGlyphs(HFONT font, std::wstring_view text);

// The font `wanted` describes, when the face the system gives for it has a glyph for every
// character of `text`. Otherwise the same font (height and every other field kept) in the first
// installed face of the wanted character set that has them all; where no face has them all, the
// face missing the fewest, the wanted font winning a tie.
Font CreateFontFor(const LOGFONTW& wanted, std::wstring_view text);

}  // namespace pelmora

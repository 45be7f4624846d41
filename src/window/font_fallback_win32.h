// Fonts that can draw what the window shows. Where a requested face is missing, the font mapper
// hands back whatever it maps the request to, and that may lack glyphs the window needs (a CJK
// face without Latin letters turns every digit of a report into a box), or draw lines too tall
// for the control (an English Windows without 黑体 may hand back a face whose five lines of a
// report overflow the label), or draw a word too wide for it (a long run of digits, which a static
// control cuts at its edge). Windows only.
#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>

#include "win/handles.h"

namespace pelmora {

// How many of the characters of `text` `font` has no glyph for. Line breaks are not drawn and
// are not counted.
int CountMissingGlyphs(HFONT font, std::wstring_view text);

// What a font must do for a control: have a glyph for every character of `characters`, and draw
// each of `texts` within `width` × `height` as a left-aligned static control draws its text,
// wrapped at word boundaries, a line per CR LF, no word wider than `width` (no texts: any size
// will do).
struct FontNeeds {
  std::wstring_view characters;
  std::span<const std::wstring> texts;
  int width = 0;
  int height = 0;
};

// The font `wanted` describes, when the face the system gives for it has every glyph and fits.
// Otherwise the same font (height and every other field kept) in the first face that does: the
// faces of `preferredFaces` in their order, then the installed faces of the wanted character set
// in the order the system lists them. Where none does, the face missing the fewest glyphs, and of
// those the one whose worst text runs the fewest pixels past the width and the height together;
// the wanted font wins a tie.
Font CreateFontFor(const LOGFONTW& wanted, const FontNeeds& needs,
                   std::span<const std::wstring_view> preferredFaces = {});

// The same, with glyphs as the only need.
Font CreateFontFor(const LOGFONTW& wanted, std::wstring_view characters);

}  // namespace pelmora

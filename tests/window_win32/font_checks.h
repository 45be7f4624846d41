// What a window test needs to know of a font: the face the system draws it with, its line, the
// characters it has no glyph for, and the height of a text drawn in it as a static control draws
// its text; and the label's font asked for in another face. The window tests check what is drawn
// with these, not only what a control holds.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "encoding/codepage.h"
#include "win/handles.h"

namespace pelmora {

inline std::string Utf8Of(std::wstring_view text) {
  return Utf16ToUtf8(std::u16string(text.begin(), text.end()));
}

inline std::wstring Wide(std::string_view utf8) {
  const std::u16string text = Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

inline std::wstring WideOf(std::string_view gbk) {
  const std::u16string text = GbkToUtf16(gbk);
  return std::wstring(text.begin(), text.end());
}

// The face the system draws `font` with.
inline std::string FaceOf(HFONT font) {
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  const SelectedObject selected(dc.get(), font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc.get(), LF_FACESIZE, face);
  return Utf8Of(face);
}

inline int LineHeight(HFONT font) {
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  const SelectedObject selected(dc.get(), font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc.get(), &metrics);
  return metrics.tmHeight;
}

// The characters of `text` that `font` has no glyph for, each once; line breaks are not drawn.
inline std::string MissingGlyphs(HFONT font, std::wstring_view text) {
  std::wstring drawn;
  for (wchar_t c : text) {
    if (c != L'\r' && c != L'\n' && drawn.find(c) == std::wstring::npos) drawn += c;
  }
  std::vector<WORD> glyphs(drawn.size());
  {
    const MemoryDC dc(CreateCompatibleDC(nullptr));
    const SelectedObject selected(dc.get(), font);
    GetGlyphIndicesW(dc.get(), drawn.data(), static_cast<int>(drawn.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
  }
  std::wstring missing;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (glyphs[i] == 0xFFFF) missing += drawn[i];
  }
  return Utf8Of(missing);
}

// The height of `text` as a left-aligned static control draws it: wrapped at word boundaries to
// `width`.
inline int DrawnHeight(HFONT font, std::wstring_view text, int width) {
  const MemoryDC dc(CreateCompatibleDC(nullptr));
  const SelectedObject selected(dc.get(), font);
  RECT needed{0, 0, width, 0};
  DrawTextW(dc.get(), text.data(), static_cast<int>(text.size()), &needed,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
  return needed.bottom;
}

// The label's font, field by field, in another face.
inline LOGFONTW LabelLikeRequest(const wchar_t* face) {
  LOGFONTW font{};
  font.lfHeight = -16;
  font.lfWeight = 400;
  font.lfCharSet = GB2312_CHARSET;
  font.lfOutPrecision = 3;
  font.lfClipPrecision = 2;
  font.lfQuality = 1;
  font.lfPitchAndFamily = 2;
  lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
  return font;
}

}  // namespace pelmora

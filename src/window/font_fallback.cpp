/*
 * Picks fonts that have glyphs for a text: the text is reduced to its distinct drawn characters,
 * and a font is scored by selecting it into a memory DC and counting the characters GDI marks as
 * having no glyph. CreateFontFor scores the wanted font first, then tries the same LOGFONTW with
 * each installed face of its character set, keeping the one missing the fewest.
 */
#include "window/font_fallback.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace pelmora {

namespace {

// The characters of `text` that are drawn, each once.
std::wstring DrawnCharacters(std::wstring_view text) {
  std::wstring drawn(text);
  // Sorting and removing repeats count each character once: "aab\r\n" becomes "ab", 2 characters.
  std::erase_if(drawn, [](wchar_t c) { return c == L'\r' || c == L'\n'; });
  std::sort(drawn.begin(), drawn.end());
  drawn.erase(std::unique(drawn.begin(), drawn.end()), drawn.end());
  return drawn;
}

int CountMissing(HDC dc, HFONT font, const std::wstring& drawn) {
  if (drawn.empty()) return 0;
  const SelectedObject selected(dc, font);
  std::vector<WORD> glyphs(drawn.size());
  const DWORD done = GetGlyphIndicesW(dc, drawn.data(), static_cast<int>(drawn.size()),
                                      glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  // A failed lookup counts every character as missing, so that font can never beat another.
  if (done == GDI_ERROR) return static_cast<int>(drawn.size());
  // GGI_MARK_NONEXISTING_GLYPHS makes GDI write 0xFFFF for each character with no glyph.
  return static_cast<int>(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}));
}

int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
  auto& list = *reinterpret_cast<std::vector<std::wstring>*>(faces);
  const std::wstring face = font->lfFaceName;
  // Faces named with '@' are the same fonts turned for vertical writing.
  if (!face.empty() && face[0] != L'@' && std::find(list.begin(), list.end(), face) == list.end()) {
    list.push_back(face);
  }
  // Returning nonzero keeps the enumeration going through every face.
  return 1;
}

// The installed faces that hold the character set, in the order the system lists them.
std::vector<std::wstring> InstalledFaces(HDC dc, BYTE charSet) {
  LOGFONTW query{};
  query.lfCharSet = charSet;
  std::vector<std::wstring> faces;
  // With the face name left empty, the enumeration lists one entry per face for the given
  // character set.
  EnumFontFamiliesExW(dc, &query, &AddFace, reinterpret_cast<LPARAM>(&faces), 0);
  return faces;
}

}  // namespace

int CountMissingGlyphs(HFONT font, std::wstring_view text) {
  MemoryDC dc(CreateCompatibleDC(nullptr));
  return CountMissing(dc.get(), font, DrawnCharacters(text));
}

Font CreateFontFor(const LOGFONTW& wanted, std::wstring_view text) {
  Font best(CreateFontIndirectW(&wanted));
  MemoryDC dc(CreateCompatibleDC(nullptr));
  const std::wstring drawn = DrawnCharacters(text);
  int bestMissing = CountMissing(dc.get(), best.get(), drawn);
  if (bestMissing == 0) return best;

  for (const std::wstring& face : InstalledFaces(dc.get(), wanted.lfCharSet)) {
    LOGFONTW request = wanted;
    // At most LF_FACESIZE - 1 characters are copied, leaving room for the terminator set on the
    // next line.
    face.copy(request.lfFaceName, LF_FACESIZE - 1);
    request.lfFaceName[std::min<std::size_t>(face.size(), LF_FACESIZE - 1)] = L'\0';
    Font candidate(CreateFontIndirectW(&request));
    const int missing = CountMissing(dc.get(), candidate.get(), drawn);
    // Only a strictly smaller count replaces the best, so on a tie the wanted font, or the earlier
    // face, stays.
    if (missing < bestMissing) {
      best = std::move(candidate);
      bestMissing = missing;
      if (missing == 0) break;
    }
  }
  return best;
}

}  // namespace pelmora

#include "window/font_fallback_win32.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace pelmora {

namespace {

// The characters of `text` that are drawn, each once.
std::wstring DrawnCharacters(std::wstring_view text) {
  std::wstring drawn(text);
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
  if (done == GDI_ERROR) return static_cast<int>(drawn.size());
  return static_cast<int>(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}));
}

// The flags a static control with SS_LEFT | SS_NOPREFIX draws its text with.
constexpr UINT kStaticTextFormat = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

// The size of `text` as the control draws it, wrapped at word boundaries to `width`. A word wider
// than `width` is not broken: the control cuts it at its edge, and the size is then wider than
// `width`.
SIZE WrappedSize(HDC dc, HFONT font, std::wstring_view text, int width) {
  const SelectedObject selected(dc, font);
  RECT needed{0, 0, width, 0};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &needed,
            kStaticTextFormat | DT_CALCRECT);
  return {needed.right - needed.left, needed.bottom - needed.top};
}

// How well a font meets the needs; a smaller score is better.
struct Score {
  int missing = 0;   // characters without a glyph
  int overflow = 0;  // pixels the worst text runs past the width and the height, added

  bool Meets() const { return missing == 0 && overflow == 0; }
  bool operator<(const Score& other) const {
    return std::tie(missing, overflow) < std::tie(other.missing, other.overflow);
  }
};

Score ScoreOf(HDC dc, HFONT font, const std::wstring& drawn, const FontNeeds& needs) {
  Score score{CountMissing(dc, font, drawn), 0};
  for (const std::wstring& text : needs.texts) {
    const SIZE size = WrappedSize(dc, font, text, needs.width);
    const int overflow = std::max(0, static_cast<int>(size.cx) - needs.width) +
                         std::max(0, static_cast<int>(size.cy) - needs.height);
    score.overflow = std::max(score.overflow, overflow);
  }
  return score;
}

int CALLBACK AddFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM faces) {
  auto& list = *reinterpret_cast<std::vector<std::wstring>*>(faces);
  const std::wstring face = font->lfFaceName;
  // Faces named with '@' are the same fonts turned for vertical writing.
  if (!face.empty() && face[0] != L'@' && std::find(list.begin(), list.end(), face) == list.end()) {
    list.push_back(face);
  }
  return 1;
}

// The preferred faces, then the installed faces that hold the character set in the order the
// system lists them; each once, and none that is the wanted face again.
std::vector<std::wstring> CandidateFaces(HDC dc, const LOGFONTW& wanted,
                                         std::span<const std::wstring_view> preferredFaces) {
  std::vector<std::wstring> faces{std::wstring(wanted.lfFaceName)};
  for (std::wstring_view face : preferredFaces) {
    if (std::find(faces.begin(), faces.end(), face) == faces.end()) faces.emplace_back(face);
  }
  LOGFONTW query{};
  query.lfCharSet = wanted.lfCharSet;
  EnumFontFamiliesExW(dc, &query, &AddFace, reinterpret_cast<LPARAM>(&faces), 0);
  faces.erase(faces.begin());
  return faces;
}

LOGFONTW WithFace(const LOGFONTW& font, std::wstring_view face) {
  LOGFONTW request = font;
  const std::size_t length = face.copy(request.lfFaceName, LF_FACESIZE - 1);
  request.lfFaceName[length] = L'\0';
  return request;
}

}  // namespace

int CountMissingGlyphs(HFONT font, std::wstring_view text) {
  MemoryDC dc(CreateCompatibleDC(nullptr));
  return CountMissing(dc.get(), font, DrawnCharacters(text));
}

Font CreateFontFor(const LOGFONTW& wanted, const FontNeeds& needs,
                   std::span<const std::wstring_view> preferredFaces) {
  Font best(CreateFontIndirectW(&wanted));
  MemoryDC dc(CreateCompatibleDC(nullptr));
  const std::wstring drawn = DrawnCharacters(needs.characters);
  Score bestScore = ScoreOf(dc.get(), best.get(), drawn, needs);
  if (bestScore.Meets()) return best;

  for (const std::wstring& face : CandidateFaces(dc.get(), wanted, preferredFaces)) {
    const LOGFONTW request = WithFace(wanted, face);
    Font candidate(CreateFontIndirectW(&request));
    if (!candidate) continue;
    const Score score = ScoreOf(dc.get(), candidate.get(), drawn, needs);
    if (score < bestScore) {
      best = std::move(candidate);
      bestScore = score;
      if (score.Meets()) break;
    }
  }
  return best;
}

Font CreateFontFor(const LOGFONTW& wanted, std::wstring_view characters) {
  return CreateFontFor(wanted, FontNeeds{characters, {}, 0, 0});
}

}  // namespace pelmora

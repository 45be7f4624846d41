#include "encoding/system_codepage.h"

#include "encoding/unicode.h"

namespace pelmora {
namespace {

bool HasPrivateUseCharacter(std::string_view utf8) {
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Character c = DecodeUtf8(utf8, at);
    if (c.value >= 0xE000 && c.value <= 0xF8FF) return true;
    at += c.length;
  }
  return false;
}

}  // namespace

const char* CodePageName(CodePage codePage) {
  switch (codePage) {
    case CodePage::kGbk:
      return "GBK (936)";
    case CodePage::kBig5:
      return "Big5 (950)";
    case CodePage::kUtf8:
      return "UTF-8 (65001)";
  }
  return "";
}

std::optional<std::string> DecodeStrictly(CodePage codePage, std::string_view bytes) {
  if (codePage == CodePage::kUtf8) {
    if (!IsUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
  }
  // Both converters put a stand-in where they cannot convert, and a stand-in never converts
  // back to the bytes it stood for: bytes that come back whole were characters throughout.
  std::string utf8 = CodePageToUtf8(codePage, bytes);
  if (Utf8ToCodePage(codePage, utf8) != bytes || HasPrivateUseCharacter(utf8)) return std::nullopt;
  return utf8;
}

}  // namespace pelmora

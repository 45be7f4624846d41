// Windows: the Chinese catalog compiled into the program (po/CMakeLists.txt), chosen by the
// user's display languages, so the program needs no DLL and no file beside it.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>

#include "encoding/codepage.h"
#include "messages/chinese_catalog.h"
#include "messages/messages.h"
#include "messages/mo_catalog.h"

namespace pelmora {
namespace {

const MoCatalog* ChineseCatalog() {
  static const std::optional<MoCatalog> catalog =
      MoCatalog::Read({reinterpret_cast<const char*>(kChineseCatalog), kChineseCatalogSize});
  return catalog ? &*catalog : nullptr;
}

// The catalog in use, as the process's locale is gettext's: chosen once at start, read by all.
std::atomic<const MoCatalog*>& Chosen() {
  static std::atomic<const MoCatalog*> chosen = nullptr;
  return chosen;
}

// Whether a language name ("zh-CN", "zh-Hant-TW", "en") is of the language `code`.
bool IsLanguage(std::wstring_view name, std::wstring_view code) {
  return name.starts_with(code) && (name.size() == code.size() || name[code.size()] == L'-');
}

// Whether the user's display languages, in the order the user put them, name Chinese before
// English: the first of the two that the list holds chooses, as LANGUAGE's list does on Linux. A
// list that cannot be read falls back to the first display language alone.
bool ChineseChosen() {
  ULONG count = 0;
  ULONG size = 0;
  if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, nullptr, &size) && size > 0) {
    std::wstring names(size, L'\0');
    if (GetUserPreferredUILanguages(MUI_LANGUAGE_NAME, &count, names.data(), &size)) {
      // Names end in a NUL each, the list in one more.
      for (std::wstring_view rest(names.data(), size); !rest.empty() && rest[0] != L'\0';) {
        const std::wstring_view name = rest.substr(0, rest.find(L'\0'));
        if (IsLanguage(name, L"zh")) return true;
        if (IsLanguage(name, L"en")) return false;
        rest.remove_prefix(std::min(rest.size(), name.size() + 1));
      }
      return false;
    }
  }
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
}

}  // namespace

void UseUserLanguage() {
  // Any Chinese (Simplified or Traditional, any region) gets the one Chinese catalog.
  Chosen().store(ChineseChosen() ? ChineseCatalog() : nullptr);
}

MessageLanguage CurrentMessageLanguage() {
  const MoCatalog* catalog = Chosen().load();
  return catalog != nullptr ? LanguageOfHeader(catalog->Header()) : MessageLanguage::kEnglish;
}

const char* Translate(const char* english) {
  const MoCatalog* catalog = Chosen().load();
  if (catalog == nullptr || *english == '\0') return english;
  return catalog->Find(english).value_or(english);
}

std::string WindowsReason(unsigned long code) {
  // The chosen language where this Windows has its messages, else English, else whatever the
  // system has.
  const bool chinese = Chosen().load() != nullptr;
  constexpr DWORD kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
  constexpr DWORD kChinese = MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED);
  const DWORD languages[] = {chinese ? kChinese : kEnglish, kEnglish, 0};
  std::wstring message;
  for (const DWORD language : languages) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, language, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (text != nullptr) {
      message.assign(text, length);
      LocalFree(text);
    }
    if (!message.empty()) break;
  }
  // Without its line break and final full stop, as the messages go on after it.
  while (!message.empty() &&
         (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
          message.back() == L'.' || message.back() == L'\x3002')) {
    message.pop_back();
  }
  if (message.empty()) return "error " + std::to_string(code);
  return Utf16ToUtf8(
      std::u16string_view(reinterpret_cast<const char16_t*>(message.data()), message.size()));
}

std::string LastSystemReason() {
  // The C runtime's errno text is English only; the Win32 error behind it is what Windows words
  // in the user's language.
  return WindowsReason(GetLastError());
}

const char* TranslateCount(const char* one, const char* many, unsigned long count) {
  const MoCatalog* catalog = Chosen().load();
  if (catalog != nullptr) {
    if (const auto found = catalog->Find(one, count)) return *found;
  }
  return count == 1 ? one : many;
}

}  // namespace pelmora

// Windows: the Chinese catalog compiled into the program (po/CMakeLists.txt), chosen by the
// user's UI language, so the program needs no DLL and no file beside it.
#include <windows.h>

#include <atomic>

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

}  // namespace

void UseUserLanguage() {
  // Any Chinese (Simplified or Traditional, any region) gets the one Chinese catalog.
  const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
  Chosen().store(chinese ? ChineseCatalog() : nullptr);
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

const char* TranslateCount(const char* one, const char* many, unsigned long count) {
  const MoCatalog* catalog = Chosen().load();
  if (catalog != nullptr) {
    if (const auto found = catalog->Find(one, count)) return *found;
  }
  return count == 1 ? one : many;
}

}  // namespace pelmora

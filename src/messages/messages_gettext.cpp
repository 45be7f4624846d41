// Linux: GNU gettext (glibc's libintl), the catalogs found beside the program in the build tree,
// else where the package installs them relative to the program, else under the install prefix.
#include <libintl.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "messages/messages.h"
#include "messages/mo_catalog.h"

namespace pelmora {
namespace {

constexpr char kDomain[] = "pelmora-cli";

std::string CatalogFolder() {
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return PELMORA_INSTALL_LOCALE_DIR;
  const auto folder = program.parent_path();
  // The build tree: the catalogs beside the program, so tests and scripts/run.sh need no install.
  const auto built = folder / "locale";
  if (std::filesystem::is_regular_file(built / "zh_CN/LC_MESSAGES/pelmora-cli.mo", error)) {
    return built.string();
  }
  // Installed: as the bin folder lies to the locale folder under any prefix (/usr, /usr/local).
  const auto installed = (folder / PELMORA_LOCALE_DIR_FROM_BIN).lexically_normal();
  if (std::filesystem::is_directory(installed, error)) return installed.string();
  return PELMORA_INSTALL_LOCALE_DIR;
}

}  // namespace

void UseUserLanguage() {
  // The messages and the character type follow the user: without the character type, the C
  // library's own messages (strerror's) turn every character outside ASCII into '?'. Numbers
  // and times (LC_NUMERIC, LC_TIME) stay those of the C locale, so what the program writes
  // (JSON, CSV, the chart's SVG) is the same in every locale; the program classifies and converts
  // characters itself, never through the C library's locale-dependent calls.
  std::setlocale(LC_MESSAGES, "");
  std::setlocale(LC_CTYPE, "");
  bindtextdomain(kDomain, CatalogFolder().c_str());
  // The output is UTF-8 in every locale, as the report is, the C library's reasons included.
  bind_textdomain_codeset(kDomain, "UTF-8");
  bind_textdomain_codeset("libc", "UTF-8");
}

MessageLanguage CurrentMessageLanguage() {
  // gettext gives the header of the catalog in use as the translation of "", or "" for none.
  return LanguageOfHeader(dgettext(kDomain, ""));
}

const char* Translate(const char* english) {
  return dgettext(kDomain, english);
}

std::string LastSystemReason() {
  const int error = errno;
  char buffer[256];
  // The GNU strerror_r, which gives its own text or one written into the buffer.
  return strerror_r(error, buffer, sizeof buffer);
}

const char* TranslateCount(const char* one, const char* many, unsigned long count) {
  return dngettext(kDomain, one, many, count);
}

}  // namespace pelmora

// POSIX only: the codeset of the user's locale, and text converted to and from it, for a terminal
// that shows and types text in it (LANG=zh_CN.GBK, zh_TW.BIG5).
#pragma once

#include <string>
#include <string_view>

namespace pelmora {

// The codeset nl_langinfo(CODESET) names for the locale the environment chooses for the
// character type (LC_ALL, LC_CTYPE, LANG): "UTF-8", "GBK", "BIG5", "ANSI_X3.4-1968" for C. It is
// read without changing the process's own locale, so numbers and times stay the C locale's.
std::string EnvironmentCodeset();

// Whether text in the codeset differs from UTF-8 bytes: false for UTF-8 and for ASCII (the C
// locale), whose terminals get the program's bytes as they are.
bool CodesetNeedsConversion(std::string_view codeset);

// UTF-8 in the codeset, each character it lacks (or an invalid sequence) written as '?'.
std::string Utf8ToCodeset(const std::string& codeset, std::string_view utf8);

// Bytes in the codeset as UTF-8, or the bytes as they are where any of them is no character of it.
std::string CodesetToUtf8(const std::string& codeset, std::string_view bytes);

}  // namespace pelmora

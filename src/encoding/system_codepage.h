// The code page a system writes its plain text files in ("ANSI" on Windows, the locale's codeset
// on Linux), and strict conversions to and from it. Names piped in by Notepad, Windows PowerShell
// 5.1 or a shell in a Chinese locale arrive in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pelmora {

// The code pages read, by their Windows numbers.
enum class CodePage : unsigned { kGbk = 936, kBig5 = 950, kUtf8 = 65001 };

// As a message names it: "GBK (936)", "Big5 (950)", "UTF-8 (65001)".
const char* CodePageName(CodePage codePage);

// The system's code page: on Windows GetACP() where it is 936, 950 or 65001; on Linux the
// codeset of the environment's locale where it is GBK or Big5 (a UTF-8 locale says nothing about
// files written elsewhere); GBK otherwise.
CodePage SystemCodePage();

// The UTF-8 of bytes in the code page, or nothing where any of them is no character of it. A
// private-use character counts as none: kernel32 gives one for some unassigned GBK and Big5
// pairs that iconv refuses, and a name is never one, so both platforms refuse the same bytes.
std::optional<std::string> DecodeStrictly(CodePage codePage, std::string_view bytes);

// Implementation details only, past this point.

// The code page's bytes to UTF-8 and back, as the platform's converter gives them: what is no
// character becomes U+FFFD (or '?'), and a character the code page lacks becomes '?'.
std::string CodePageToUtf8(CodePage codePage, std::string_view bytes);
std::string Utf8ToCodePage(CodePage codePage, std::string_view utf8);

}  // namespace pelmora

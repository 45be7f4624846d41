// pelmora-cli's messages in the user's language: Simplified Chinese where the user's language is
// Chinese, English otherwise. The English text is the key, as in gettext: a message without a
// translation shows in English. po/ holds the catalogs; po/update.py says which calls xgettext
// reads (Translate, TranslateCount, Translatable).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pelmora {

enum class MessageLanguage { kEnglish, kChinese };

// Chooses the messages' language from the user's settings: the locale's messages category on
// Linux (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, as gettext reads them), the user's UI language on
// Windows. Called once, at the start of the program, before any other thread; until then, and in
// the tests, the messages are English.
void UseUserLanguage();

// The language the messages are in now.
MessageLanguage CurrentMessageLanguage();

// The message in the chosen language. The text lives as long as the program.
const char* Translate(const char* english);

// The message that counts `count` things: in English `one` for 1 and `many` otherwise; a
// language's catalog has its own forms (Chinese has one).
const char* TranslateCount(const char* one, const char* many, unsigned long count);

// Marks a message where it is stored (a table, a constant) for xgettext; the code that shows it
// translates it there.
constexpr const char* Translatable(const char* english) {
  return english;
}

// The message with each "{name}" replaced by its value, so that a translation may put the values
// in its own order: Fill("unknown server '{server}'", {{"server", "99"}}). A name without a value
// stays as it is.
using MessageValues = std::initializer_list<std::pair<std::string_view, std::string_view>>;
std::string Fill(std::string_view message, MessageValues values);

// The reason the system gives for the last failed call (errno on Linux, GetLastError on Windows),
// in the messages' language where the system has it, else in English. Read it at once after
// the call, before another can change the error.
std::string LastSystemReason();

#ifdef _WIN32
// The system's message for a Windows error code, as LastSystemReason words it.
std::string WindowsReason(unsigned long code);
#endif

// The items as a list inside a sentence, with the language's separator: "3, 4, 5" in English,
// "3、4、5" in Chinese.
std::string ListOf(const std::vector<std::string>& items);

// A name quoted as a sentence of the language quotes it: 'Quillfen' in English, “Quillfen” in
// Chinese.
std::string Quoted(std::string_view name);

}  // namespace pelmora

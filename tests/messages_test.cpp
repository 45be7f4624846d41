// The messages in the user's language: filling a message's places, and the compiled Chinese
// catalog read as the Windows program reads it.
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <string>

#include "messages/chinese_catalog.h"
#include "messages/mo_catalog.h"

namespace pelmora {
namespace {

TEST(Messages, FillPutsEachValueInItsPlace) {
  const struct {
    const char* message;
    const char* filled;
  } cases[] = {
      {"unknown server '{server}'", "unknown server '99'"},
      {"{file}：跳过 {count} 个", "a.csv：跳过 3 个"},  // another order than the English
      {"{count}{count}", "33"},
      {"{nobody} and {file}", "{nobody} and a.csv"},  // a place without a value stays
      {"{ {file}", "{ a.csv"},
      {"{file", "{file"},
      {"}{}", "}{}"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fill(c.message, {{"file", "a.csv"}, {"count", "3"}, {"server", "99"}}), c.filled)
        << c.message;
  }
  // A value is not searched for places again.
  EXPECT_EQ(Fill("{a}{b}", {{"a", "{b}"}, {"b", "x"}}), "{b}x");
}

TEST(Messages, EnglishUntilTheUserLanguageIsChosen) {
  EXPECT_EQ(CurrentMessageLanguage(), MessageLanguage::kEnglish);
  EXPECT_STREQ(Translate("power"), "power");
  EXPECT_STREQ(TranslateCount("a line", "lines", 1), "a line");
  EXPECT_STREQ(TranslateCount("a line", "lines", 2), "lines");
}

std::string_view ChineseBytes() {
  return {reinterpret_cast<const char*>(kChineseCatalog), kChineseCatalogSize};
}

TEST(Messages, ChineseCatalogAsCompiledIn) {
  const auto catalog = MoCatalog::Read(ChineseBytes());
  ASSERT_TRUE(catalog);
  EXPECT_EQ(LanguageOfHeader(catalog->Header()), MessageLanguage::kChinese);
  const struct {
    const char* english;
    unsigned long count;
    const char* chinese;  // null: not in the catalog
  } cases[] = {
      {"power", 1, "战斗力"},
      {"unknown server '{server}'", 1, "未知的服务器“{server}”"},
      // Chinese has one form, for every count.
      {"{file}: skipped {count} line that is not a row (line {lines})", 1,
       "{file}：跳过 {count} 行（第 {lines} 行），它们不是记录"},
      {"{file}: skipped {count} line that is not a row (line {lines})", 7,
       "{file}：跳过 {count} 行（第 {lines} 行），它们不是记录"},
      {"{file}: skipped {count} lines that are not rows (lines {lines})", 7, nullptr},
      {"Power", 1, nullptr},
      {"powe", 1, nullptr},
      {"powerful", 1, nullptr},
      {"\xFF", 1, nullptr},
  };
  for (const auto& c : cases) {
    const auto found = catalog->Find(c.english, c.count);
    if (c.chinese == nullptr) {
      EXPECT_FALSE(found) << c.english;
      continue;
    }
    EXPECT_TRUE(found) << c.english;
    if (found) {
      EXPECT_STREQ(*found, c.chinese) << c.english;
    }
  }
}

TEST(Messages, CatalogReadRefusesCutOrBrokenBytes) {
  const std::string whole(ChineseBytes());
  // The strings end the file: every shorter prefix cuts the last one, or a table.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    EXPECT_FALSE(MoCatalog::Read(std::string_view(whole).substr(0, size))) << size;
  }
  std::string broken = whole;
  broken[0] = '\0';  // the magic number
  EXPECT_FALSE(MoCatalog::Read(broken));
  broken = whole;
  broken[11] = '\x7F';  // a count of strings whose tables run past the end
  EXPECT_FALSE(MoCatalog::Read(broken));
  broken = whole;
  broken[whole.size() - 1] = 'x';  // the last string without its NUL
  EXPECT_FALSE(MoCatalog::Read(broken));
}

TEST(Messages, LanguageOfHeader) {
  const struct {
    const char* header;
    MessageLanguage language;
  } cases[] = {
      {"Language: zh_CN\n", MessageLanguage::kChinese},
      {"Project-Id-Version: x\nLanguage: zh_TW\nMIME-Version: 1.0\n", MessageLanguage::kChinese},
      {"Language: en\n", MessageLanguage::kEnglish},
      {"Last-Translator: zh\nLanguage-Team: zh\n", MessageLanguage::kEnglish},
      {"", MessageLanguage::kEnglish},
  };
  for (const auto& c : cases) EXPECT_EQ(LanguageOfHeader(c.header), c.language) << c.header;
}

}  // namespace
}  // namespace pelmora

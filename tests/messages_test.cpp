// The messages in the user's language: filling a message's places, and the compiled Chinese
// catalog read as the Windows program reads it.
#include "messages/messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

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

// A catalog laid out the other way round from msgfmt's: the strings first, then the table of
// originals and the table of translations, which end the file. Words in either byte order.
std::string TablesLastCatalog(const std::vector<std::pair<std::string, std::string>>& entries,
                              bool bigEndian = false, std::uint32_t revision = 0) {
  std::string strings;
  std::vector<std::uint32_t> originals;
  std::vector<std::uint32_t> translations;
  constexpr std::uint32_t kHeaderSize = 28;
  for (const auto& [original, translation] : entries) {
    originals.insert(originals.end(), {static_cast<std::uint32_t>(original.size()),
                                       kHeaderSize + static_cast<std::uint32_t>(strings.size())});
    strings += original + '\0';
  }
  for (const auto& [original, translation] : entries) {
    translations.insert(translations.end(),
                        {static_cast<std::uint32_t>(translation.size()),
                         kHeaderSize + static_cast<std::uint32_t>(strings.size())});
    strings += translation + '\0';
  }
  const auto count = static_cast<std::uint32_t>(entries.size());
  const auto originalsAt = kHeaderSize + static_cast<std::uint32_t>(strings.size());
  std::string bytes;
  const auto word = [&](std::uint32_t value) {
    for (int k = 0; k < 4; ++k) {
      bytes += static_cast<char>(value >> (8 * (bigEndian ? 3 - k : k)));
    }
  };
  for (const std::uint32_t value :
       {0x950412DEu, revision, count, originalsAt, originalsAt + 8 * count, 0u, 0u}) {
    word(value);
  }
  bytes += strings;
  for (const std::uint32_t value : originals) word(value);
  for (const std::uint32_t value : translations) word(value);
  return bytes;
}

// Read in either byte order, and refused when cut anywhere: here the tables end the file, so the
// last table's bound is what a cut meets first.
TEST(Messages, CatalogWithItsTablesLast) {
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"", "Language: zh_CN\nPlural-Forms: nplurals=1; plural=0;\n"},
      {"power", "战斗力"},
      {"team", "队伍"},
  };
  for (const bool bigEndian : {false, true}) {
    const std::string whole = TablesLastCatalog(entries, bigEndian);
    const auto catalog = MoCatalog::Read(whole);
    ASSERT_TRUE(catalog) << bigEndian;
    EXPECT_EQ(LanguageOfHeader(catalog->Header()), MessageLanguage::kChinese);
    EXPECT_STREQ(catalog->Find("team").value_or(""), "队伍");
    EXPECT_STREQ(catalog->Find("power", 7).value_or(""), "战斗力");
    EXPECT_FALSE(catalog->Find("teams"));
    // The bytes past each cut are still there, so a bound read wrongly would find whole tables.
    for (std::size_t size = 0; size < whole.size(); ++size) {
      EXPECT_FALSE(MoCatalog::Read(std::string_view(whole).substr(0, size)))
          << size << " of " << whole.size() << (bigEndian ? ", big-endian" : "");
    }
  }
  // Minor revisions are read; a major one is another format.
  EXPECT_TRUE(MoCatalog::Read(TablesLastCatalog(entries, false, 0x0000FFFF)));
  EXPECT_FALSE(MoCatalog::Read(TablesLastCatalog(entries, false, 0x00010000)));
  // Originals must be in strcmp order, each once, for the lookups' halving.
  EXPECT_FALSE(MoCatalog::Read(TablesLastCatalog({{"team", "队伍"}, {"power", "战斗力"}})));
  EXPECT_FALSE(MoCatalog::Read(TablesLastCatalog({{"power", "战斗力"}, {"power", "队伍"}})));
  EXPECT_TRUE(MoCatalog::Read(TablesLastCatalog({})));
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

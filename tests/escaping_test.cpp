// The escapers every output writes through, and the JSON line built with them.
#include "encoding/escaping.h"

#include <gtest/gtest.h>

#include "encoding/json_line.h"

namespace pelmora {
namespace {

TEST(Escaping, JsonString) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"", R"("")"},
      {"Quillfen", R"("Quillfen")"},
      {"a\"b\n", R"("a\"b\n")"},
      {"\\ \r \t", R"("\\ \r \t")"},
      {std::string("\x00\x1f\x7f", 3), "\"\\u0000\\u001f\x7f\""},
      {"艾欧尼亚", "\"艾欧尼亚\""},
      // Past the first eight bytes, at each place of a word and right at the end: the long runs
      // are passed over a word at a time.
      {"0123456789abcdef", R"("0123456789abcdef")"},
      {"01234567\"9abcdef", R"("01234567\"9abcdef")"},
      {"0123456789abcde\\", R"("0123456789abcde\\")"},
      {"艾欧尼亚\n", "\"艾欧尼亚\\n\""},
      {"0123456701234567\x01", R"("0123456701234567\u0001")"},
      {" !#$%&'()*+,-./0123456789:;<=>?@[]^_`{|}~",
       R"(" !#$%&'()*+,-./0123456789:;<=>?@[]^_`{|}~")"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonString(c.text), c.json) << c.json;
    std::string appended = "x";
    AppendJsonString(appended, c.text);
    EXPECT_EQ(appended, "x" + std::string(c.json)) << c.json;
  }
  // Every byte in every place of a word: how much its escape adds (\" \\ \n \r \t one byte,
  // \u00XX five).
  const auto added = [](int byte) {
    if (byte == '"' || byte == '\\' || byte == '\n' || byte == '\r' || byte == '\t') return 1;
    return byte < 0x20 ? 5 : 0;
  };
  for (int byte = 0; byte < 256; ++byte) {
    for (std::size_t at = 0; at < 9; ++at) {
      std::string text(9, 'a');
      text[at] = static_cast<char>(byte);
      EXPECT_EQ(JsonString(text).size(), text.size() + 2 + added(byte)) << byte << " at " << at;
    }
  }
}

TEST(Escaping, XmlCsvAndShownBytes) {
  EXPECT_EQ(XmlText("a<b & c>"), "a&lt;b &amp; c&gt;");
  EXPECT_EQ(XmlText("a\tb\nc\x01"), "a\tb\nc\xEF\xBF\xBD");
  EXPECT_EQ(XmlAttribute("say \"hi\"\t\n\r"), "say &quot;hi&quot;&#9;&#10;&#13;");
  EXPECT_EQ(CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField("a\rb"), "\"a\rb\"");
  EXPECT_EQ(CsvField("艾欧尼亚"), "艾欧尼亚");
  EXPECT_EQ(ShownBytes("a\n\xFF"), "a\\x0A\\xFF");
  EXPECT_EQ(ShownBytes("艾"), "艾");
  char escape[3];
  EXPECT_EQ(WritePercentEscape(escape, 0x2F), escape + 3);
  EXPECT_EQ(std::string(escape, 3), "%2F");
}

// XML text and attributes at the edges of the replaced bytes: U+001F and DEL become U+FFFD;
// space, tilde and U+0080 pass; TAB, LF and CR pass in text and are references in attributes.
TEST(Escaping, XmlControlCharacters) {
  const struct {
    std::string text;
    const char* xmlText;
    const char* xmlAttribute;
  } cases[] = {
      {std::string("a\0z", 3), "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
      {"a\x1Fz", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
      {"a z~", "a z~", "a z~"},
      {"a\x7Fz", "a\xEF\xBF\xBDz", "a\xEF\xBF\xBDz"},
      {"a\xC2\x80z", "a\xC2\x80z", "a\xC2\x80z"},
      {"\t\n\r", "\t\n\r", "&#9;&#10;&#13;"},
      {"\"'", "\"'", "&quot;'"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(XmlText(c.text), c.xmlText) << testing::PrintToString(c.text);
    EXPECT_EQ(XmlAttribute(c.text), c.xmlAttribute) << testing::PrintToString(c.text);
  }
}

TEST(Escaping, JsonLine) {
  std::string out = "before\n";
  JsonLine(out)
      .Add("name", "Quill\"fen")
      .Add("power", std::int64_t{-9223372036854775807 - 1})
      .Add("index", 17)
      .AddOptional("likes", std::nullopt)
      .AddOptional("rank", 3)
      .Raw("raw", "[1]")
      .Finish();
  EXPECT_EQ(out,
            "before\n{\"name\":\"Quill\\\"fen\",\"power\":-9223372036854775808,\"index\":17,"
            "\"likes\":null,\"rank\":3,\"raw\":[1]}\n");
  std::string empty;
  JsonLine(empty).Finish();
  EXPECT_EQ(empty, "{}\n");
}

}  // namespace
}  // namespace pelmora

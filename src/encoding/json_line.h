// One JSON object on one line, built key by key: the one writer of every JSON output, so a key
// is written the same way wherever it appears.
//
//   JsonLine line;
//   line.Add("name", "Quillfen").Add("power", 1368).AddOptional("likes", std::nullopt);
//   line.Finish()  // {"name":"Quillfen","power":1368,"likes":null} and a line feed
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "encoding/escaping.h"

namespace pelmora {

class JsonLine {
 public:
  JsonLine() { text_.reserve(256); }

  // A string value, UTF-8.
  JsonLine& Add(std::string_view key, std::string_view value) {
    Key(key);
    AppendJsonString(text_, value);
    return *this;
  }
  JsonLine& Add(std::string_view key, const char* value) {
    return Add(key, std::string_view(value));
  }
  JsonLine& Add(std::string_view key, std::int64_t value) {
    return Raw(key, std::to_string(value));
  }
  JsonLine& Add(std::string_view key, int value) { return Raw(key, std::to_string(value)); }
  // A number, or null when absent.
  JsonLine& AddOptional(std::string_view key, const std::optional<int>& value) {
    return Raw(key, value ? std::to_string(*value) : "null");
  }
  // A value already written as JSON (a number read from a page as digits).
  JsonLine& Raw(std::string_view key, std::string_view json) {
    Key(key);
    text_ += json;
    return *this;
  }
  // The object and its line feed.
  std::string Finish() {
    if (text_.empty()) text_ += '{';
    text_ += "}\n";
    return std::move(text_);
  }

 private:
  void Key(std::string_view key) {
    text_ += text_.empty() ? '{' : ',';
    text_ += '"';
    text_ += key;
    text_ += "\":";
  }
  std::string text_;
};

}  // namespace pelmora

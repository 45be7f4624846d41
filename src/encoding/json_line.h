// One JSON object on one line, built key by key and appended to a text: the one writer of every
// JSON output, so a key is written the same way wherever it appears.
//
//   std::string out;
//   JsonLine(out).Add("name", "Quillfen").Add("power", 1368).AddOptional("likes", {}).Finish();
//   // out: {"name":"Quillfen","power":1368,"likes":null} and a line feed
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/escaping.h"

namespace pelmora {

class JsonLine {
 public:
  // Appends to `out`, which must outlive the line.
  explicit JsonLine(std::string& out) : out_(out) {}

  // A string value, UTF-8.
  JsonLine& Add(std::string_view key, std::string_view value) {
    Key(key);
    AppendJsonString(out_, value);
    return *this;
  }
  JsonLine& Add(std::string_view key, const char* value) {
    return Add(key, std::string_view(value));
  }
  JsonLine& Add(std::string_view key, std::int64_t value) {
    Key(key);
    char digits[20];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out_.append(digits, end);
    return *this;
  }
  JsonLine& Add(std::string_view key, int value) { return Add(key, std::int64_t{value}); }
  // A number, or null when absent.
  JsonLine& AddOptional(std::string_view key, const std::optional<int>& value) {
    return value ? Add(key, *value) : Raw(key, "null");
  }
  // A value already written as JSON (a number read from a page as digits).
  JsonLine& Raw(std::string_view key, std::string_view json) {
    Key(key);
    out_ += json;
    return *this;
  }
  // Members as another line wrote them, `"a":1,"b":"x"` (its text without the opening brace):
  // what many lines share is written once and copied into each.
  JsonLine& Members(std::string_view members) {
    if (members.empty()) return *this;
    out_ += empty_ ? '{' : ',';
    out_ += members;
    empty_ = false;
    return *this;
  }
  // Closes the object and ends the line.
  void Finish() {
    if (empty_) out_ += '{';
    out_ += "}\n";
  }

 private:
  // `{"key":` or `,"key":`, written in one step: a history's JSON writes a dozen keys a row.
  void Key(std::string_view key) {
    const std::size_t at = out_.size();
    out_.resize(at + key.size() + 4);
    char* p = out_.data() + at;
    *p++ = empty_ ? '{' : ',';
    *p++ = '"';
    p = std::copy(key.begin(), key.end(), p);
    *p++ = '"';
    *p = ':';
    empty_ = false;
  }
  std::string& out_;
  bool empty_ = true;
};

}  // namespace pelmora

/*
 * Escapes UTF-8 text for JSON, XML, CSV and messages. AppendJsonString first skips eight-byte
 * words that MayNeedJsonEscape passes, then copies unescaped runs whole between escapes;
 * JsonString wraps it. XmlText and XmlAttribute share one byte loop that differs only in how a
 * quote and TAB, LF and CR are written. ShownBytes steps by Utf8SequenceLength, so it keeps a
 * whole valid sequence or hex-escapes every byte of a bad one.
 */
#include "encoding/escaping.h"

#include <cstdint>
#include <cstring>

#include "encoding/unicode.h"

namespace pelmora {
namespace {

void AppendHexEscape(std::string& out, std::string_view prefix, unsigned char byte,
                     DigitCase letters) {
  out += prefix;
  out += HexDigit(byte >> 4, letters);
  out += HexDigit(byte, letters);
}

// Whether one of the eight bytes is below 0x20, a quote or a backslash (the word-at-a-time tests
// of "Bit Twiddling Hacks": a byte below n, a byte equal to zero).
constexpr bool MayNeedJsonEscape(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto below = [&](std::uint64_t x, std::uint64_t n) {
    // A byte's high bit stays set only when subtracting n borrowed below zero and the byte had no
    // high bit of its own, so bytes of 0x80 and above never count.
    return (x - kOnes * n) & ~x & kHighs;
  };
  // XOR turns only the quote or backslash bytes to zero, which the below-1 test catches: 0x22 ^
  // 0x22 = 0, 0 - 1 borrows to 0xFF, and ~0 keeps the high bit.
  return (below(word, 0x20) | below(word ^ (kOnes * '"'), 1) | below(word ^ (kOnes * '\\'), 1)) !=
         0;
}

enum class XmlPlace { kText, kAttribute };

std::string Xml(std::string_view utf8, XmlPlace place) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      default:
        break;
    }
    // In text a quote passes, and TAB, LF and CR fall to the test below, which lets them through.
    if (place == XmlPlace::kAttribute && (c == '"' || c == '\t' || c == '\n' || c == '\r')) {
      out += c == '"' ? "&quot;" : c == '\t' ? "&#9;" : c == '\n' ? "&#10;" : "&#13;";
    } else if ((byte < 0x20 && c != '\t' && c != '\n' && c != '\r') || byte == 0x7F) {
      out += kReplacementUtf8;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string out;
  AppendJsonString(out, utf8);
  return out;
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  // Most text needs no escape: it is passed over eight bytes at a time up to the first word that
  // may hold a byte to escape.
  std::size_t i = 0;
  for (std::uint64_t word; i + sizeof word <= utf8.size(); i += sizeof word) {
    std::memcpy(&word, utf8.data() + i, sizeof word);
    if (MayNeedJsonEscape(word)) break;
  }
  // plain starts at 0, so the bytes the word loop skipped are copied with the first run.
  std::size_t plain = 0;  // the start of the bytes not yet written, which need no escape
  for (; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(utf8, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        AppendHexEscape(out, "\\u00", c, DigitCase::kLower);
    }
  }
  out.append(utf8, plain);
  out += '"';
}

std::string XmlText(std::string_view utf8) {
  return Xml(utf8, XmlPlace::kText);
}

std::string XmlAttribute(std::string_view utf8) {
  return Xml(utf8, XmlPlace::kAttribute);
}

std::string CsvField(std::string_view value) {
  if (value.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(value);
  std::string out = "\"";
  for (const char c : value) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string FormulaGuarded(std::string_view text) {
  if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos) {
    return "'" + std::string(text);
  }
  return std::string(text);
}

std::string_view FormulaUnguarded(std::string_view cell) {
  // Exactly one apostrophe is removed: "''x" gives "'x", the text FormulaGuarded was given.
  return cell.starts_with('\'') ? cell.substr(1) : cell;
}

std::string ShownBytes(std::string_view bytes) {
  std::string out;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = p + bytes.size();
  while (p < end) {
    bool valid = false;
    const std::size_t length = Utf8SequenceLength(p, end, valid);
    if (valid && *p >= 0x20 && *p != 0x7F) {
      out.append(reinterpret_cast<const char*>(p), length);
    } else {
      for (std::size_t k = 0; k < length; ++k) {
        AppendHexEscape(out, "\\x", p[k], DigitCase::kUpper);
      }
    }
    p += length;
  }
  return out;
}

}  // namespace pelmora

// Reading numbers out of text and writing them as text: the leading number of a field as a page
// or a person writes it, full-width digits included, and the fixed formats numbers go out in.
#include <cstdio>
#include <cstdlib>

#include "text/text.h"
#include "text/text_search.h"

namespace pelmora {
namespace {

// Full-width forms (GBK A3A1..A3FE, the ideographic space and a few signs) read as ASCII.
Text NarrowFullWidth(std::string_view t) {
  Text out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    const auto lead = static_cast<unsigned char>(t[i]);
    if (CharLength(t, i) == 1) {
      out.push_back(t[i++]);
      continue;
    }
    const auto trail = static_cast<unsigned char>(t[i + 1]);
    if (lead == 0xA3 && trail >= 0xA1 && trail <= 0xFE) {
      out.push_back(static_cast<char>(trail - 0x80));
    } else if (lead == 0xA1 && trail == 0xA1) {
      out.push_back(' ');
    } else if (lead == 0xA1 && trail == 0xAB) {
      out.push_back('~');
    } else if (lead == 0xA1 && (trail == 0xEE || trail == 0xEF)) {
      out.push_back('*');
    } else {
      out.append(t.substr(i, 2));
    }
    i += 2;
  }
  return out;
}

std::size_t SkipSpace(std::string_view t) {
  const std::size_t i = t.find_first_not_of(" \t\n\v\f\r");
  return i == std::string_view::npos ? t.size() : i;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int TextToInt(std::string_view t) {
  const Text s = NarrowFullWidth(t);
  std::size_t i = SkipSpace(s);
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  // Unsigned arithmetic wraps modulo 2^32 by definition; the conversion back to int is modular
  // in C++20.
  std::uint32_t value = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i)
    value = value * 10u + static_cast<std::uint32_t>(s[i] - '0');
  return static_cast<int>(negative ? 0u - value : value);
}

double TextToNumber(std::string_view t) {
  const Text s = NarrowFullWidth(t);
  const std::size_t begin = SkipSpace(s);
  std::size_t i = begin;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i) ++digits;
  }
  if (digits == 0) return 0;
  std::size_t end = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      end = j;
    }
  }
  // The prefix is a plain decimal number, which strtod reads in any locale that keeps '.'.
  return std::strtod(s.substr(begin, end - begin).c_str(), nullptr);
}

int SmallNumber(std::string_view t, int most) {
  if (t.empty()) return 0;
  int value = 0;
  for (const char c : t) {
    // Past most the answer is 0 whatever follows, so the value never grows beyond most * 10 + 9.
    if (!IsDigit(c) || value > most) return 0;
    value = value * 10 + (c - '0');
  }
  return value >= 1 && value <= most ? value : 0;
}

Text NumberToText(int v) {
  return std::to_string(v);
}

Text NumberToText(double v) {
  char buffer[32];
  const int n = std::snprintf(buffer, sizeof buffer, "%.13g", v);
  return Text(buffer, static_cast<std::size_t>(n));
}

}  // namespace pelmora

// One SVG element written as text: the tag, its attributes in the order given, and either no
// content or content already written as markup.
//   SvgElement("line").Attr("x1", 72.0).Attr("stroke", "#e4e4e4").Empty()
//     -> <line x1="72.0" stroke="#e4e4e4"/>
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "encoding/escaping.h"

namespace pelmora {

class SvgElement {
 public:
  explicit SvgElement(std::string_view tag) : tag_(tag), text_("<" + std::string(tag)) {}

  // A value as it is given (UTF-8), escaped for the attribute.
  SvgElement& Attr(std::string_view name, std::string_view value) {
    text_ += ' ';
    text_ += name;
    text_ += "=\"";
    text_ += XmlAttribute(value);
    text_ += '"';
    return *this;
  }
  SvgElement& Attr(std::string_view name, const char* value) {
    return Attr(name, std::string_view(value));
  }
  // A length or coordinate, to a tenth of a pixel.
  SvgElement& Attr(std::string_view name, double value) { return Attr(name, Fixed(value)); }

  std::string Empty() const { return text_ + "/>\n"; }
  // The element around markup (escaped already, or other elements).
  std::string With(std::string_view markup) const {
    return text_ + ">" + std::string(markup) + "</" + tag_ + ">\n";
  }

  static std::string Fixed(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
  }

 private:
  std::string tag_;
  std::string text_;
};

}  // namespace pelmora

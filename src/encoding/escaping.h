// Each output format's escaper, written once so that it agrees wherever the
// format is written. The inputs are UTF-8 unless a comment says bytes.
#pragma once

#include <string>
#include <string_view>

#include "text/hex_digit.h"

namespace pelmora {

// A JSON string with its quotes: `a"b` + LF -> "a\"b\n". Quote, backslash, LF, CR and TAB take
// their short escapes, other control bytes \u00XX; everything else passes as it is.
std::string JsonString(std::string_view utf8);
// The same, appended to `out`.
void AppendJsonString(std::string& out, std::string_view utf8);

// XML character data: `a<b & c` -> `a&lt;b &amp; c`. The control characters XML 1.0 cannot hold
// (below U+0020 but TAB, LF and CR) become U+FFFD, and so does DEL (U+007F), which XML 1.0 could
// hold: its section 2.2 asks documents to avoid it and XML 1.1 takes it only as a reference, and
// it draws nothing. pelmora-cli refuses names with control characters, so a DEL here came from a
// history edited by hand, and the mark shows that something stands there. TAB, LF and CR pass,
// as do U+0080 to U+009F.
std::string XmlText(std::string_view utf8);

// An XML attribute value, for double quotes: `say "hi"` -> `say &quot;hi&quot;`. As XmlText, and
// TAB, LF and CR as character references, which a parser keeps (bare ones it turns into spaces).
std::string XmlAttribute(std::string_view utf8);

// A CSV field as RFC 4180 writes it: `a,b` -> `"a,b"`, `say "hi"` -> `"say ""hi"""`; a field
// without a comma, quote, CR or LF as it is.
std::string CsvField(std::string_view value);

// A text as a CSV cell keeps it from spreadsheets. One that begins with '=', '+', '-', '@', a tab
// or a CR would be taken for a formula by a spreadsheet that opens the file, so it is kept behind
// an apostrophe, as OWASP advises against CSV injection; so is one that begins with an
// apostrophe, so that the apostrophe read back is always the one added: "=1+1" -> "'=1+1",
// "'x" -> "''x". FormulaUnguarded gives the text back: "'=1+1" -> "=1+1".
std::string FormulaGuarded(std::string_view text);
std::string_view FormulaUnguarded(std::string_view cell);

// Bytes as a message repeats them: valid UTF-8 as it is, each byte of an invalid sequence and
// each control byte as \xHH: "a" + LF + FF -> `a\x0A\xFF`. The result is UTF-8 on one line.
std::string ShownBytes(std::string_view bytes);

// A byte as a URL escapes it, at w: 0x2F -> "%2F". Gives the position after it.
inline char* WritePercentEscape(char* w, unsigned char byte) {
  w[0] = '%';
  w[1] = HexDigit(byte >> 4);
  w[2] = HexDigit(byte);
  return w + 3;
}

}  // namespace pelmora

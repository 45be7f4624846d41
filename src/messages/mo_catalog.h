// A compiled message catalog (GNU .mo, as msgfmt writes it) read in place: the Windows program
// carries its catalog compiled in, so it needs neither libintl nor a file beside it.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "messages/messages.h"

namespace pelmora {

// The language a catalog's header names ("Language: zh_CN"); English for no header.
MessageLanguage LanguageOfHeader(std::string_view header);

class MoCatalog {
 public:
  // The catalog in `bytes`, which must outlive it; nothing when they are no whole catalog (a
  // table or a string past the end, a string without its final NUL, originals out of order).
  static std::optional<MoCatalog> Read(std::string_view bytes);

  // The translation of `original` (a plural message's singular), NUL-terminated in the bytes;
  // nothing when the catalog has none. For a plural message, `count` picks the form.
  std::optional<const char*> Find(std::string_view original, unsigned long count = 1) const;

  // The catalog's header entry (the translation of ""): "Language: zh_CN\n..." and so on.
  std::string_view Header() const { return header_; }

 private:
  MoCatalog(std::string_view bytes, std::size_t count, std::size_t originals,
            std::size_t translations)
      : bytes_(bytes), count_(count), originals_(originals), translations_(translations) {}
  std::string_view String(std::size_t table, std::size_t index) const;

  std::string_view bytes_;
  std::size_t count_;
  std::size_t originals_;     // offset of the table of originals' lengths and offsets
  std::size_t translations_;  // offset of the table of translations' lengths and offsets
  bool swapped_ = false;      // the file's words are in the other byte order
  std::string_view header_;
  unsigned long forms_ = 2;  // nplurals of the header's Plural-Forms
};

}  // namespace pelmora

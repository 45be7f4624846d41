#include "messages/mo_catalog.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace pelmora {
namespace {

constexpr std::uint32_t kMagic = 0x950412DE;

// A 32-bit word of the file at `offset`, in the byte order its magic number shows.
std::uint32_t Word(std::string_view bytes, std::size_t offset, bool swapped) {
  std::uint32_t word = 0;
  std::memcpy(&word, bytes.data() + offset, sizeof word);
  if (swapped) {
    word = (word >> 24) | ((word >> 8) & 0xFF00) | ((word << 8) & 0xFF0000) | (word << 24);
  }
  return word;
}

}  // namespace

MessageLanguage LanguageOfHeader(std::string_view header) {
  constexpr std::string_view kField = "Language: ";
  for (std::size_t at = 0; at < header.size();) {
    const std::size_t end = std::min(header.find('\n', at), header.size());
    const std::string_view line = header.substr(at, end - at);
    if (line.starts_with(kField)) {
      return line.substr(kField.size()).starts_with("zh") ? MessageLanguage::kChinese
                                                          : MessageLanguage::kEnglish;
    }
    at = end + 1;
  }
  return MessageLanguage::kEnglish;
}

std::optional<MoCatalog> MoCatalog::Read(std::string_view bytes) {
  if (bytes.size() < 20) return std::nullopt;
  bool swapped = false;
  if (Word(bytes, 0, false) != kMagic) {
    swapped = true;
    if (Word(bytes, 0, true) != kMagic) return std::nullopt;
  }
  if (Word(bytes, 4, swapped) >> 16 != 0) return std::nullopt;  // a major revision we do not know
  const std::size_t count = Word(bytes, 8, swapped);
  const std::size_t originals = Word(bytes, 12, swapped);
  const std::size_t translations = Word(bytes, 16, swapped);
  for (const std::size_t table : {originals, translations}) {
    if (table > bytes.size() || count > (bytes.size() - table) / 8) return std::nullopt;
  }
  // Each string's length and offset, checked once: past this the lookups trust them.
  MoCatalog catalog(bytes, count, originals, translations);
  catalog.swapped_ = swapped;
  std::string_view previous;
  for (std::size_t k = 0; k < count; ++k) {
    for (const std::size_t table : {originals, translations}) {
      const std::size_t length = Word(bytes, table + 8 * k, swapped);
      const std::size_t offset = Word(bytes, table + 8 * k + 4, swapped);
      if (offset >= bytes.size() || length >= bytes.size() - offset ||
          bytes[offset + length] != '\0') {
        return std::nullopt;
      }
    }
    // Lookups halve the table of originals, which msgfmt sorts as strcmp does.
    const std::string_view original = catalog.String(originals, k);
    if (k > 0 && std::strcmp(previous.data(), original.data()) >= 0) return std::nullopt;
    previous = original;
  }
  if (count > 0 && catalog.String(originals, 0).empty()) {
    catalog.header_ = catalog.String(translations, 0);
    const std::size_t at = catalog.header_.find("nplurals=");
    if (at != std::string_view::npos) {
      const char* first = catalog.header_.data() + at + 9;
      std::from_chars(first, catalog.header_.data() + catalog.header_.size(), catalog.forms_);
    }
  }
  return catalog;
}

std::string_view MoCatalog::String(std::size_t table, std::size_t index) const {
  const std::size_t length = Word(bytes_, table + 8 * index, swapped_);
  const std::size_t offset = Word(bytes_, table + 8 * index + 4, swapped_);
  return bytes_.substr(offset, length);
}

std::optional<const char*> MoCatalog::Find(std::string_view original, unsigned long count) const {
  std::size_t low = 0;
  std::size_t high = count_;
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    // A plural message's original is its singular, a NUL, its plural: the singular is the key.
    const std::string_view key = String(originals_, middle);
    const std::string_view singular = key.substr(0, key.find('\0'));
    if (singular == original) {
      // The forms follow one another, each ended by a NUL. A catalog of one form (Chinese) has
      // it for every count; otherwise English's rule picks the second form for counts but 1.
      std::string_view forms = String(translations_, middle);
      if (forms_ > 1 && count != 1) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        forms.remove_prefix(end + 1);
      }
      if (forms.empty()) return std::nullopt;
      return forms.data();
    }
    if (singular < original) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

}  // namespace pelmora

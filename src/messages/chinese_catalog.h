// The Chinese catalog, po/zh_CN.po as msgfmt compiles it, as bytes compiled into the program
// (made at build time by po/CMakeLists.txt): what the Windows program reads its messages from.
#pragma once

#include <cstddef>

namespace pelmora {

extern const unsigned char kChineseCatalog[];
extern const std::size_t kChineseCatalogSize;

}  // namespace pelmora

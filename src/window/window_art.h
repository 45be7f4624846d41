// The window's pictures from res/, built into the GTK program by cmake/embed_file.cmake so that
// it reads no files at run time.
#pragma once

#include <cstddef>

namespace pelmora {

extern const unsigned char kBackgroundJpeg[];  // res/background.jpg, 501 x 559
extern const std::size_t kBackgroundJpegSize;
extern const unsigned char kBackgroundJpeg2x[];  // res/background@2x.jpg, 1002 x 1118: the same
extern const std::size_t kBackgroundJpeg2xSize;  // art drawn at twice the size
extern const unsigned char kIconFile[];          // res/pelmora.ico, one 48 x 48 32-bit image
extern const std::size_t kIconFileSize;

}  // namespace pelmora

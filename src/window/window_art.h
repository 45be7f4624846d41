// The window's pictures from res/, built into the GTK program so that it reads no files at run
// time: as the files are, by cmake/embed_file.cmake, and decoded at build time into GTK's pixels,
// by res/art_pixels_gtk.cpp, for the pictures of every start.
#pragma once

#include <gdk/gdk.h>

#include <cstddef>

namespace pelmora {

extern const unsigned char kBackgroundJpeg[];  // res/background.jpg, 501 x 559
extern const std::size_t kBackgroundJpegSize;
extern const unsigned char kBackgroundJpeg2x[];  // res/background@2x.jpg, 1002 x 1118: the same
extern const std::size_t kBackgroundJpeg2xSize;  // art drawn at twice the size
extern const unsigned char kIconFile[];          // res/pelmora.ico, one 48 x 48 32-bit image
extern const std::size_t kIconFileSize;

// A picture decoded: `height` rows of `stride` bytes, each of `width` pixels in `format`.
struct ArtPixels {
  const unsigned char* pixels;
  int width, height;
  std::size_t stride;
  GdkMemoryFormat format;
};

// res/background.jpg and res/pelmora.ico as GTK decodes them (the JPEG with its own loader, the
// icon with gdk-pixbuf's): decoding the picture and loading an image loader took a good part of
// the time to the first frame. The larger picture is decoded only where it is drawn.
extern const ArtPixels kBackgroundPixels;
extern const ArtPixels kIconPixels;

}  // namespace pelmora

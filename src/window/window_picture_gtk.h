// The GTK window's background picture: the two sizes built into the program, and the choice
// between them for the size the client area is drawn at.
#pragma once

#include <gtk/gtk.h>

#include <cstddef>

#include "window/gobject_ptr.h"
#include "window/window_art.h"

namespace pelmora {

// A texture of the image file held in `data` (`size` bytes, kept by the caller); null where it
// cannot be read.
GObjectPtr<GdkTexture> TextureOf(const unsigned char* data, std::size_t size);
// A texture of pixels decoded at build time, which it uses where they are (nothing is copied).
GObjectPtr<GdkTexture> TextureOf(const ArtPixels& art);

// A picture widget showing `picture` stretched over all of its place, taking no input.
GtkWidget* NewPicture(GdkTexture* picture);

// The picture to draw a client area of `width` x `height` in at the device scale `deviceScale`:
// `picture` while it has a pixel for each pixel drawn, else `picture2x`, which is twice its size,
// where there is one. At a scale of 2 (or a large text scale) the picture stays sharp.
GdkTexture* PictureFor(int width, int height, int deviceScale, GdkTexture* picture,
                       GdkTexture* picture2x);
// Whether a client area of `width` x `height` at the device scale `deviceScale` has more pixels
// across or down than `picture`: where PictureFor would take the larger picture.
bool OutgrowsPicture(int width, int height, int deviceScale, GdkTexture* picture);

}  // namespace pelmora

/*
 * Wraps image data built into the program in GdkTextures without copying it, makes a stretched
 * picture widget for one, and picks between the normal and the double-size texture by comparing
 * device pixels with the texture's size.
 */
#include "window/window_picture_gtk.h"

#include "text/owned.h"

namespace pelmora {
namespace {

using BytesPtr = Owned<GBytes*, g_bytes_unref>;

}  // namespace

GObjectPtr<GdkTexture> TextureOf(const unsigned char* data, std::size_t size) {
  // The bytes are not copied, so `data` must outlive the texture.
  const BytesPtr bytes(g_bytes_new_static(data, size));
  return GObjectPtr<GdkTexture>(gdk_texture_new_from_bytes(bytes.get(), nullptr));
}

GObjectPtr<GdkTexture> TextureOf(const ArtPixels& art) {
  const BytesPtr bytes(
      g_bytes_new_static(art.pixels, art.stride * static_cast<std::size_t>(art.height)));
  return GObjectPtr<GdkTexture>(
      gdk_memory_texture_new(art.width, art.height, art.format, bytes.get(), art.stride));
}

GtkWidget* NewPicture(GdkTexture* picture) {
  GtkWidget* widget = gtk_picture_new_for_paintable(GDK_PAINTABLE(picture));
  gtk_picture_set_content_fit(GTK_PICTURE(widget), GTK_CONTENT_FIT_FILL);
  gtk_picture_set_can_shrink(GTK_PICTURE(widget), TRUE);
  // Not targetable, so pointer events go to the widgets beneath it.
  gtk_widget_set_can_target(widget, FALSE);
  return widget;
}

GdkTexture* PictureFor(int width, int height, int deviceScale, GdkTexture* picture,
                       GdkTexture* picture2x) {
  return OutgrowsPicture(width, height, deviceScale, picture) && picture2x != nullptr ? picture2x
                                                                                      : picture;
}

bool OutgrowsPicture(int width, int height, int deviceScale, GdkTexture* picture) {
  // A 400 x 450 client area at device scale 2 needs 800 pixels across, more than the 501 of the
  // normal picture.
  return width * deviceScale > gdk_texture_get_width(picture) ||
         height * deviceScale > gdk_texture_get_height(picture);
}

}  // namespace pelmora

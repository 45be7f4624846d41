#include "window/window_picture_gtk.h"

namespace pelmora {

GObjectPtr<GdkTexture> TextureOf(const unsigned char* data, std::size_t size) {
  GBytes* bytes = g_bytes_new_static(data, size);
  GdkTexture* texture = gdk_texture_new_from_bytes(bytes, nullptr);
  g_bytes_unref(bytes);
  return GObjectPtr<GdkTexture>(texture);
}

GtkWidget* NewPicture(GdkTexture* picture) {
  GtkWidget* widget = gtk_picture_new_for_paintable(GDK_PAINTABLE(picture));
  gtk_picture_set_content_fit(GTK_PICTURE(widget), GTK_CONTENT_FIT_FILL);
  gtk_picture_set_can_shrink(GTK_PICTURE(widget), TRUE);
  gtk_widget_set_can_target(widget, FALSE);
  return widget;
}

GdkTexture* PictureFor(int width, int height, int deviceScale, GdkTexture* picture,
                       GdkTexture* picture2x) {
  const bool large = width * deviceScale > gdk_texture_get_width(picture) ||
                     height * deviceScale > gdk_texture_get_height(picture);
  return large && picture2x != nullptr ? picture2x : picture;
}

}  // namespace pelmora

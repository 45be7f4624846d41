// pelmora_art_pixels: a build step of the GTK program. Decodes one picture of src/window/res into
// the pixels GTK would make of it at run time, and writes them as a C++ source defining one
// ArtPixels (window/window_art.h), so that the window shows its picture without decoding it at
// start.
//   pelmora_art_pixels INPUT OUTPUT.cpp NAME
// The decoder is GTK's own, picked as gdk_texture_new_from_bytes picks it: GTK's loader for a JPEG
// (pixels as it stores them, three bytes each), gdk-pixbuf for anything else (a pixbuf's bytes,
// with its alpha as it is, not premultiplied). So the texture made of the output is the one the
// file would have given, pixel for pixel.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/owned.h"

namespace {

using pelmora::Owned;
using ErrorPtr = Owned<GError*, g_error_free>;
using TexturePtr = Owned<GdkTexture*, g_object_unref>;
using PixbufPtr = Owned<GdkPixbuf*, g_object_unref>;
using FilePtr = Owned<std::FILE*, std::fclose>;
using GlibText = Owned<gchar*, g_free>;

struct Pixels {
  std::vector<unsigned char> bytes;  // rows of width * bytes a pixel, no padding
  int width = 0;
  int height = 0;
  const char* format = "";  // the GdkMemoryFormat's name
  int pixelBytes = 0;
};

bool IsJpeg(const std::vector<unsigned char>& file) {
  return file.size() > 2 && file[0] == 0xff && file[1] == 0xd8;
}

// GTK's JPEG loader gives an opaque texture of three bytes a pixel; its download adds an alpha of
// 255 (premultiplying by it changes nothing), which is dropped again here.
bool FromTexture(const char* path, Pixels& out) {
  GError* failure = nullptr;
  const TexturePtr texture(gdk_texture_new_from_filename(path, &failure));
  const ErrorPtr error(failure);
  if (!texture) {
    std::fprintf(stderr, "pelmora_art_pixels: %s: %s\n", path, error->message);
    return false;
  }
  out.width = gdk_texture_get_width(texture.get());
  out.height = gdk_texture_get_height(texture.get());
  std::vector<unsigned char> argb(static_cast<std::size_t>(out.width) * out.height * 4);
  gdk_texture_download(texture.get(), argb.data(), static_cast<gsize>(out.width) * 4);
  out.format = "GDK_MEMORY_R8G8B8";
  out.pixelBytes = 3;
  out.bytes.reserve(argb.size() / 4 * 3);
  for (std::size_t at = 0; at < argb.size(); at += 4) {
    // The download is cairo's: a native-endian 32-bit word per pixel, B G R A in memory here.
    if (argb[at + 3] != 0xff) {
      std::fprintf(stderr, "pelmora_art_pixels: %s: a JPEG with transparency\n", path);
      return false;
    }
    out.bytes.insert(out.bytes.end(), {argb[at + 2], argb[at + 1], argb[at]});
  }
  return true;
}

bool FromPixbuf(const char* path, Pixels& out) {
  GError* failure = nullptr;
  const PixbufPtr pixbuf(gdk_pixbuf_new_from_file(path, &failure));
  const ErrorPtr error(failure);
  if (!pixbuf) {
    std::fprintf(stderr, "pelmora_art_pixels: %s: %s\n", path, error->message);
    return false;
  }
  out.width = gdk_pixbuf_get_width(pixbuf.get());
  out.height = gdk_pixbuf_get_height(pixbuf.get());
  const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf.get());
  out.format = alpha ? "GDK_MEMORY_R8G8B8A8" : "GDK_MEMORY_R8G8B8";
  out.pixelBytes = alpha ? 4 : 3;
  const guchar* rows = gdk_pixbuf_read_pixels(pixbuf.get());
  const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
  for (int y = 0; y < out.height; ++y) {
    const guchar* row = rows + static_cast<std::size_t>(y) * stride;
    out.bytes.insert(out.bytes.end(), row,
                     row + static_cast<std::size_t>(out.width) * out.pixelBytes);
  }
  return true;
}

bool Write(const Pixels& pixels, const char* input, const char* output, const char* name) {
  std::string text = "// Generated from " + std::string(input) + " by pelmora_art_pixels.\n";
  text += "#include \"window/window_art.h\"\n\nnamespace pelmora {\n\nnamespace {\n\n";
  // A string literal: compiled far faster than a list of as many numbers.
  text += "const unsigned char kPixels[] =\n";
  static const char kDigits[] = "0123456789abcdef";
  for (std::size_t at = 0; at < pixels.bytes.size(); at += 32) {
    text += "    \"";
    for (std::size_t i = at; i < at + 32 && i < pixels.bytes.size(); ++i) {
      text += {'\\', 'x', kDigits[pixels.bytes[i] >> 4], kDigits[pixels.bytes[i] & 15]};
    }
    text += "\"\n";
  }
  text += ";\n\n}  // namespace\n\n";
  text += "extern const ArtPixels " + std::string(name) + " = {kPixels, " +
          std::to_string(pixels.width) + ", " + std::to_string(pixels.height) + ", " +
          std::to_string(pixels.width * pixels.pixelBytes) + ", " + pixels.format + "};\n\n";
  text += "}  // namespace pelmora\n";
  const std::string temporary = std::string(output) + ".tmp";
  FilePtr file(std::fopen(temporary.c_str(), "wb"));
  if (!file) {
    std::perror(temporary.c_str());
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // Closed here rather than by the owner: a close that fails loses what was written.
  if (std::fclose(file.release()) != 0 || !written || std::rename(temporary.c_str(), output) != 0) {
    std::perror(output);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: pelmora_art_pixels INPUT OUTPUT.cpp NAME\n", stderr);
    return 2;
  }
  gchar* read = nullptr;
  gsize length = 0;
  const bool opened = g_file_get_contents(argv[1], &read, &length, nullptr);
  const GlibText contents(read);
  if (!opened) {
    std::fprintf(stderr, "pelmora_art_pixels: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<unsigned char> file(contents.get(), contents.get() + length);
  Pixels pixels;
  const bool decoded = IsJpeg(file) ? FromTexture(argv[1], pixels) : FromPixbuf(argv[1], pixels);
  return decoded && Write(pixels, argv[1], argv[2], argv[3]) ? 0 : 1;
}

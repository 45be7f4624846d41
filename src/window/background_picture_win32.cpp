/*
 * Turns an RCDATA resource of the module into a bitmap: the resource's bytes are found, WIC
 * decodes the first frame from a stream over those bytes, a converter turns it into 32-bit
 * premultiplied BGRA, and the pixels are copied into a top-down DIB section. Every step that
 * fails, or finds nothing, ends the load with an empty Bitmap, so the caller sees either a whole
 * picture or none.
 */
#include "window/background_picture_win32.h"

#include <wincodec.h>

#include <cstdint>

#include "win/com.h"

namespace pelmora {

namespace {

struct ResourceBytes {
  const BYTE* data = nullptr;
  DWORD size = 0;
};

// Resource memory belongs to the module: nothing to free.
ResourceBytes FindResourceBytes(HINSTANCE instance, int id) {
  HRSRC found = FindResourceW(instance, MAKEINTRESOURCEW(id), RT_RCDATA);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(instance, found);
  if (loaded == nullptr) return {};
  // The pointer runs straight into the module's mapped image, and the size is the resource's byte
  // count.
  return {static_cast<const BYTE*>(LockResource(loaded)), SizeofResource(instance, found)};
}

}  // namespace

Bitmap LoadPictureResource(HINSTANCE instance, int id) {
  const ResourceBytes bytes = FindResourceBytes(instance, id);
  // An empty resource would give WIC nothing to decode, so it ends here like a missing one.
  if (bytes.data == nullptr || bytes.size == 0) return {};

  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, factory.PutVoid())))
    return {};
  ComPtr<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.Put())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data), bytes.size)))
    return {};
  ComPtr<IWICBitmapDecoder> decoder;
  // With no vendor given, WIC picks whatever installed decoder recognises the bytes.
  if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnLoad,
                                              decoder.Put())))
    return {};
  ComPtr<IWICBitmapFrameDecode> frame;
  // Only frame 0 is used; further frames of a multi-frame image are ignored.
  if (FAILED(decoder->GetFrame(0, frame.Put()))) return {};
  ComPtr<IWICFormatConverter> converter;
  // The converter yields premultiplied BGRA, the byte order of a 32-bit BI_RGB DIB, so CopyPixels
  // can write straight into it.
  if (FAILED(factory->CreateFormatConverter(converter.Put())) ||
      FAILED(converter->Initialize(frame.Get(), GUID_WICPixelFormat32bppPBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return {};

  UINT width = 0;
  UINT height = 0;
  if (FAILED(converter->GetSize(&width, &height)) || width == 0 || height == 0) return {};

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = static_cast<LONG>(width);
  info.bmiHeader.biHeight = -static_cast<LONG>(height);  // top-down, as WIC delivers rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  Bitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return {};

  // Four bytes a pixel with no padding: a 640-pixel-wide picture has rows of 2560 bytes and needs
  // 2560 × height bytes in all.
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, static_cast<BYTE*>(bits))))
    return {};
  return bitmap;
}

}  // namespace pelmora

// Bitmaps: monochrome and colour creation, stored paletted images and the system bitmaps.
#include <cstring>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Builds bitmaps that hold one 32-bit value per pixel from packed rows of bits, palette indices or
// colour bytes. The creation functions check their input, get an object from newBitmap, fill its
// pixels and hand it to addBitmap for a handle; refused input gives a null handle. Stored images
// pass through decodeImage, which serves both the colour and the monochrome variant. Monochrome
// pixels are written as either 0 or white.
constexpr int maxBitmapSide = 16384;

// The upper limit also keeps index arithmetic within int: 16384 * 16384 is 268435456.
bool validSize(int width, int height) {
  return width >= 1 && height >= 1 && width <= maxBitmapSide && height <= maxBitmapSide;
}

// The leftmost pixel is in the highest bits. At 4 bits per pixel, byte 0xA5 holds index 10 and
// then index 5.
unsigned indexAt(const uint8_t* row, int x, int bpp) {
  if (bpp == 8) return row[x];
  if (bpp == 4) return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
  return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void fillMonoBits(BitmapObject& bitmap, const uint8_t* bits) {
  const int w = bitmap.surface.width, h = bitmap.surface.height;
  // Rows are padded to 16 bits: a width of 13 takes 2 bytes and 17 takes 4.
  const size_t rowBytes = static_cast<size_t>((w + 15) / 16 * 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      bool on =
          (bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x >> 3)] >> (7 - (x & 7))) &
          1;
      bitmap.pixels[static_cast<size_t>(y * w + x)] = on ? white : 0;
    }
}

void fillColourBits(BitmapObject& bitmap, const uint8_t* bits, UINT bpp) {
  const int w = bitmap.surface.width, h = bitmap.surface.height;
  // 24-bit rows are padded to an even length, so 3 pixels take 10 bytes; 32-bit rows need no
  // padding.
  const size_t rowBytes =
      bpp == 32 ? static_cast<size_t>(w) * 4 : static_cast<size_t>((w * 3 + 1) / 2 * 2);
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = bits + static_cast<size_t>(y) * rowBytes;
    for (int x = 0; x < w; ++x) {
      uint32_t p = 0;
      // memcpy is used because the caller's bits need not be aligned for a 32-bit read.
      if (bpp == 32)
        std::memcpy(&p, row + static_cast<size_t>(x) * 4, 4);
      else
        p = (static_cast<uint32_t>(row[x * 3 + 2]) << 16) |
            (static_cast<uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3];
      bitmap.pixels[static_cast<size_t>(y * w + x)] = p & white;
    }
  }
}

// The check mark: 0 (black) for the mark, 1 (white) around it.
constexpr const char* checkMark[gdiCheckMarkSize] = {
    ".............", ".............", ".............", "..........#..", ".........##..",
    "..#.....###..", "..##...###...", "..###.###....", "...#####.....", "....###......",
    ".....#.......", ".............", "............."};

}  // namespace

bool decodeImage(const GdiPaletteImage& image, std::vector<uint32_t>& pixels) {
  const int bpp = image.bitsPerPixel;
  if (!validSize(image.width, image.height) || image.bits == nullptr) return false;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24) return false;
  const size_t need = (static_cast<size_t>(image.width) * static_cast<size_t>(bpp) + 7) / 8;
  // Dividing instead of multiplying rowBytes by the height avoids overflow. rowBytes cannot be 0
  // here, because need is at least 1.
  if (image.rowBytes < need || image.bitsSize / image.rowBytes < static_cast<size_t>(image.height))
    return false;
  // A 1-bit image without a palette is read as black for 0 and white for 1.
  const bool defaultMono = bpp == 1 && image.palette == nullptr;
  if (bpp != 24 && !defaultMono && (image.paletteCount < 1 || image.paletteCount > (1 << bpp)))
    return false;
  pixels.assign(static_cast<size_t>(image.width) * static_cast<size_t>(image.height), 0);
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* row = image.bits + static_cast<size_t>(y) * image.rowBytes;
    for (int x = 0; x < image.width; ++x) {
      uint32_t p = 0;
      // The first byte goes to the high bits, the reverse of the order fillColourBits reads.
      if (bpp == 24) {
        p = (static_cast<uint32_t>(row[x * 3]) << 16) |
            (static_cast<uint32_t>(row[x * 3 + 1]) << 8) | row[x * 3 + 2];
      } else {
        unsigned index = indexAt(row, x, bpp);
        if (defaultMono) {
          p = index ? white : 0;
        } else {
          // Fails partway with pixels partly filled, so callers must ignore the vector when this
          // returns false.
          if (index >= static_cast<unsigned>(image.paletteCount)) return false;
          p = toPixel(image.palette[index] & 0xFFFFFF);
        }
      }
      pixels[static_cast<size_t>(y * image.width + x)] = p;
    }
  }
  return true;
}

}  // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (!validSize(width, height) || planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 24 && bitsPerPixel != 32) return nullptr;
  std::unique_ptr<BitmapObject> bitmap = newBitmap(width, height, bitsPerPixel == 1);
  const auto* bytes = static_cast<const uint8_t*>(bits);
  // With null bits the bitmap keeps the contents newBitmap gave it.
  if (bytes != nullptr) {
    if (bitsPerPixel == 1)
      fillMonoBits(*bitmap, bytes);
    else
      fillColourBits(*bitmap, bytes, bitsPerPixel);
  }
  return addBitmap(std::move(bitmap));
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || !validSize(width, height)) return nullptr;
  // Monochrome only for a memory DC that is itself monochrome; any other DC gets a colour bitmap.
  return addBitmap(newBitmap(width, height, dc->memory && dc->mono));
}

HBITMAP gdiCreateBitmapFromPalette(const GdiPaletteImage* image) {
  std::vector<uint32_t> pixels;
  if (image == nullptr || !decodeImage(*image, pixels)) return nullptr;
  std::unique_ptr<BitmapObject> bitmap = newBitmap(image->width, image->height, false);
  bitmap->pixels = std::move(pixels);
  // The move replaced the vector's buffer, so the surface must be pointed at the new one.
  bitmap->surface.pixels = bitmap->pixels.data();
  return addBitmap(std::move(bitmap));
}

HBITMAP gdiCreateMonoBitmapFromPalette(const GdiPaletteImage* image) {
  std::vector<uint32_t> pixels;
  if (image == nullptr || image->bitsPerPixel != 1 || !decodeImage(*image, pixels)) return nullptr;
  std::unique_ptr<BitmapObject> bitmap = newBitmap(image->width, image->height, true);
  // Only exact white stays white; every other palette colour, even a light grey, becomes 0.
  for (size_t i = 0; i < pixels.size(); ++i) bitmap->pixels[i] = pixels[i] == white ? white : 0;
  return addBitmap(std::move(bitmap));
}

HBITMAP gdiLoadSystemBitmap(int id) {
  if (id != OBM_CHECK) return nullptr;
  // The mark is read as a square, so each checkMark string needs at least gdiCheckMarkSize
  // characters.
  std::unique_ptr<BitmapObject> bitmap = newBitmap(gdiCheckMarkSize, gdiCheckMarkSize, true);
  for (int y = 0; y < gdiCheckMarkSize; ++y)
    for (int x = 0; x < gdiCheckMarkSize; ++x)
      bitmap->pixels[static_cast<size_t>(y * gdiCheckMarkSize + x)] =
          checkMark[y][x] == '#' ? 0 : white;
  return addBitmap(std::move(bitmap));
}

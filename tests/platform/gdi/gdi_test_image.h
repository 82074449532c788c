// Test helpers of the drawing tests: canvases (a colour bitmap in a memory context), PNG fixtures
// read and written with libpng, and pixel comparisons that print a readable difference.
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace gditest {

struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// 0x00RRGGBB as a COLORREF, and back.
inline COLORREF colorOf(uint32_t p) {
  return RGB(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
             static_cast<int>(p & 0xFF));
}
inline uint32_t pixelOf(COLORREF c) {
  return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) |
         GetBValue(c);
}

// A memory context holding a colour bitmap, filled with `background` (a COLORREF).
class Canvas {
 public:
  Canvas(int width, int height, COLORREF background = RGB(255, 255, 255)) {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
    HBRUSH brush = CreateSolidBrush(background);
    RECT all{0, 0, width, height};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  Image image() const {
    const PixelSurface* s = gdiBitmapSurface(bitmap);
    Image out{s->width, s->height, {}};
    for (int y = 0; y < s->height; ++y)
      for (int x = 0; x < s->width; ++x)
        out.pixels.push_back(s->pixels[y * s->stride + x] & 0xFFFFFF);
    return out;
  }
  uint32_t pixel(int x, int y) const {
    const PixelSurface* s = gdiBitmapSurface(bitmap);
    return s->pixels[y * s->stride + x] & 0xFFFFFF;
  }

  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;

 private:
  HGDIOBJ old = nullptr;
};

inline bool readPng(const std::string& path, Image& out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) return false;
  png.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) return false;
  out.width = static_cast<int>(png.width);
  out.height = static_cast<int>(png.height);
  out.pixels.clear();
  for (size_t i = 0; i + 2 < bytes.size(); i += 3)
    out.pixels.push_back((uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
  return true;
}

inline bool writePng(const std::string& path, const Image& image) {
  std::vector<png_byte> bytes;
  for (uint32_t p : image.pixels) {
    bytes.push_back(static_cast<png_byte>(p >> 16));
    bytes.push_back(static_cast<png_byte>(p >> 8));
    bytes.push_back(static_cast<png_byte>(p));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
}

// A readable difference: sizes, the count of differing pixels, a map ('.' equal, 'X' differs)
// for images up to 120 pixels wide, and the first differing pixels with both colours.
inline std::string describeDifference(const Image& expected, const Image& actual) {
  std::ostringstream out;
  if (expected.width != actual.width || expected.height != actual.height) {
    out << "size differs: expected " << expected.width << "x" << expected.height << ", actual "
        << actual.width << "x" << actual.height << "\n";
    return out.str();
  }
  int count = 0;
  std::ostringstream first;
  std::string map;
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      bool same = expected.at(x, y) == actual.at(x, y);
      map += same ? '.' : 'X';
      if (!same && ++count <= 10) {
        char line[96];
        std::snprintf(line, sizeof line, "  (%d, %d): expected %06X, actual %06X\n", x, y,
                      expected.at(x, y), actual.at(x, y));
        first << line;
      }
    }
    map += '\n';
  }
  if (count == 0) return "";
  out << count << " of " << actual.width * actual.height << " pixels differ\n" << first.str();
  if (actual.width <= 120) out << map;
  return out.str();
}

inline std::string fixturePath(const std::string& name) {
  return std::string(GD_TEST_DATA) + "/gdi/" + name;
}

// Compares with the PNG fixture; the actual picture is written beside the test binary as
// actual-<name> when it differs. With GD_UPDATE_FIXTURES set the fixture is (re)written instead.
inline void expectMatchesFixture(const Image& actual, const std::string& name) {
  if (std::getenv("GD_UPDATE_FIXTURES") != nullptr) {
    ASSERT_TRUE(writePng(fixturePath(name), actual)) << "cannot write " << fixturePath(name);
    return;
  }
  Image expected;
  ASSERT_TRUE(readPng(fixturePath(name), expected)) << "cannot read fixture " << fixturePath(name);
  std::string difference = describeDifference(expected, actual);
  if (!difference.empty()) writePng("actual-" + name, actual);
  EXPECT_TRUE(difference.empty()) << name << ":\n" << difference;
}

inline void expectSameImage(const Image& expected, const Image& actual) {
  std::string difference = describeDifference(expected, actual);
  EXPECT_TRUE(difference.empty()) << difference;
}

// Counts the pixels of a colour inside a rectangle.
inline int countColour(const Image& image, uint32_t colour, RECT r) {
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) n += image.at(x, y) == colour;
  return n;
}

}  // namespace gditest

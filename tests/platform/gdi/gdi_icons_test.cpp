// Icons (colour picture and mask, 32 × 32 and 16 × 16, scaled), the check-mark bitmap, and
// bitmaps from stored paletted images, good and malformed.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_image.h"
#include "platform/gdi.h"

using gditest::Canvas;
using gditest::Image;

namespace {

// A size × size icon: a 1-bit mask with a transparent border and a transparent centre square,
// over a 4-bit picture of red; one corner square is black in the picture but 1 in the mask
// (the screen shows through unchanged) and one is white with mask 1 (the screen is inverted).
HICON ringIcon(int size) {
  // Index 0 fills the two transparent zones, 1 the red ring and 2 the inverted corner. The
  // transparent zones must be black: where the mask is 1 the picture is XORed onto the screen, and
  // only 0 leaves it as it was.
  static const COLORREF palette[3] = {RGB(0, 0, 0), RGB(220, 0, 0), RGB(255, 255, 255)};
  std::vector<uint8_t> colour, mask;
  // Two pixels share a colour byte, so a row takes 16 bytes at size 32 and 8 at size 16. Mask rows
  // are rounded up to whole 4-byte units: both sizes give 4, which leaves two unused bytes per row
  // at size 16.
  const size_t colourRow = static_cast<size_t>((size + 1) / 2),
               maskRow = static_cast<size_t>((size + 31) / 32 * 4);
  colour.assign(colourRow * static_cast<size_t>(size), 0);
  mask.assign(maskRow * static_cast<size_t>(size), 0);
  const int q = size / 4;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      bool border = x < 2 || y < 2 || x >= size - 2 || y >= size - 2;
      // At size 32, q is 8, so the centre covers 10 to 21 on both axes and the inverted corner 24
      // to 29; at size 16 they cover 6 to 9 and 12 to 13. The points sampled by the drawing test
      // depend on these ranges.
      bool centre = x >= q + 2 && x < size - q - 2 && y >= q + 2 && y < size - q - 2;
      bool invert = x >= size - q && y >= size - q && !border;
      uint8_t index = border || centre ? 0 : invert ? 2 : 1;
      // The left pixel of each pair sits in the high four bits, so an even x shifts by 4. The OR
      // relies on the zero fill above.
      colour[static_cast<size_t>(y) * colourRow + static_cast<size_t>(x / 2)] |=
          static_cast<uint8_t>(index << (x % 2 ? 0 : 4));
      // The top bit of a mask byte is the leftmost pixel: x = 10 sets 0x20 in byte 1. Red pixels
      // keep mask 0, which makes them opaque.
      if (border || centre || invert)
        mask[static_cast<size_t>(y) * maskRow + static_cast<size_t>(x / 8)] |=
            static_cast<uint8_t>(0x80 >> (x % 8));
    }
  GdiPaletteImage picture{size, size, 4, palette, 3, colour.data(), colourRow, colour.size()};
  GdiPaletteImage transparency{size, size, 1, nullptr, 0, mask.data(), maskRow, mask.size()};
  return gdiCreateIconFromPalette(&picture, &transparency);
}

TEST(GdiIconTest, IconsShowTheScreenThroughTheirMaskAndInvertWhereThePictureIsSet) {
  Canvas canvas(100, 40);
  for (int x = 0; x < 100; x += 4) {  // a background with something to show through
    RECT stripe{x, 0, x + 2, 40};
    FillRect(canvas.dc, &stripe, GetSysColorBrush(COLOR_HIGHLIGHT));
  }
  HICON large = ringIcon(gdiIconSize), small = ringIcon(gdiSmallIconSize);
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  int w = 0, h = 0;
  ASSERT_TRUE(gdiIconSizeOf(small, &w, &h));
  EXPECT_EQ(w, 16);
  Image before = canvas.image();
  ASSERT_TRUE(DrawIcon(canvas.dc, 4, 4, large));
  ASSERT_TRUE(DrawIcon(canvas.dc, 40, 4, small));
  ASSERT_TRUE(DrawIconEx(canvas.dc, 60, 4, small, 32, 32, 0, nullptr, DI_NORMAL));
  Image after = canvas.image();
  EXPECT_EQ(after.at(4 + 0, 4 + 0), before.at(4, 4));                  // border: transparent
  EXPECT_EQ(after.at(4 + 16, 4 + 16), before.at(20, 20));              // centre: transparent
  // Point (5, 3) is outside border and centre, so it has index 1. RGB(220, 0, 0) reads back as
  // 0xDC0000 because canvas pixels hold red in the high byte, the reverse of COLORREF.
  EXPECT_EQ(after.at(4 + 5, 4 + 3), 0xDC0000u);                        // the red ring
  EXPECT_EQ(after.at(4 + 28, 4 + 28), before.at(32, 32) ^ 0xFFFFFFu);  // inverted corner
  // The 16-pixel icon is doubled here, so (6, 5) comes from its pixel (3, 2), just inside the
  // 2-pixel border and therefore red.
  EXPECT_EQ(after.at(60 + 6, 4 + 5), 0xDC0000u);                       // the scaled copy
  gditest::expectMatchesFixture(after, "icons.png");
  DestroyIcon(large);
  DestroyIcon(small);
}

TEST(GdiIconTest, SystemIconsAreSharedAndSurviveDestroyIcon) {
  for (int id : {32512, 32513, 32514, 32515, 32516}) {
    HICON icon = gdiLoadSystemIcon(id);
    ASSERT_NE(icon, nullptr) << id;
    EXPECT_EQ(gdiLoadSystemIcon(id), icon);
    // DestroyIcon reports success yet leaves a system icon alive, which the size query confirms;
    // that query also accepts a null height pointer.
    EXPECT_TRUE(DestroyIcon(icon));
    int w = 0;
    EXPECT_TRUE(gdiIconSizeOf(icon, &w, nullptr));
    EXPECT_EQ(w, gdiIconSize);
  }
  EXPECT_EQ(gdiLoadSystemIcon(1), nullptr);
  Canvas canvas(40, 40);
  DrawIcon(canvas.dc, 4, 4, gdiLoadSystemIcon(32516));
  EXPECT_GT(gditest::countColour(canvas.image(), 0x0000FF, RECT{4, 4, 36, 36}), 100);
  EXPECT_EQ(gditest::countColour(canvas.image(), 0xFFFFFF, RECT{0, 0, 40, 4}), 40 * 4);
}

TEST(GdiIconTest, IconsFromBitmapsKeepTheirOwnCopies) {
  HBITMAP colour = CreateBitmap(2, 1, 1, 32, nullptr);
  // Bit 7 is x = 0 and bit 6 is x = 1, so 0x40 reads 0, 1. CreateBitmap expects rows padded to 16
  // bits, hence the second byte.
  const uint8_t maskBits[2] = {0x40, 0};  // left opaque, right transparent
  HBITMAP mask = CreateBitmap(2, 1, 1, 1, maskBits);
  ICONINFO info{TRUE, 0, 0, mask, colour};
  HICON icon = CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  // Both source bitmaps are gone before the icon is drawn, so the right pixels can appear only if
  // the icon holds copies.
  DeleteObject(colour);
  DeleteObject(mask);
  Canvas canvas(2, 1, RGB(0, 255, 0));
  DrawIcon(canvas.dc, 0, 0, icon);
  EXPECT_EQ(canvas.pixel(0, 0), 0x000000u);
  EXPECT_EQ(canvas.pixel(1, 0), 0x00FF00u);
  HBITMAP other = CreateBitmap(3, 1, 1, 1, nullptr), third = CreateBitmap(2, 1, 1, 32, nullptr);
  ICONINFO mismatched{TRUE, 0, 0, other, third};
  EXPECT_EQ(CreateIconIndirect(&mismatched), nullptr);
  DeleteObject(other);
  DeleteObject(third);
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_FALSE(DestroyIcon(icon));
}

TEST(GdiIconTest, CheckMarkIsAMonochromeBitmapDrawnInTheTextColour) {
  HBITMAP check = gdiLoadSystemBitmap(OBM_CHECK);
  ASSERT_NE(check, nullptr);
  BITMAP bm{};
  GetObject(check, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, gdiCheckMarkSize);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, check);
  Canvas canvas(13, 13);
  SetTextColor(canvas.dc, RGB(0, 0, 128));
  SetBkColor(canvas.dc, RGB(255, 255, 255));
  // A 1-bit source takes its colours from the destination context: 0 bits become the text colour,
  // 1 bits the background. The mark is stored as 0 and so comes out navy.
  BitBlt(canvas.dc, 0, 0, 13, 13, dc, 0, 0, SRCCOPY);
  int mark = gditest::countColour(canvas.image(), 0x000080, RECT{0, 0, 13, 13});
  EXPECT_GT(mark, 10);
  EXPECT_EQ(mark + gditest::countColour(canvas.image(), 0xFFFFFF, RECT{0, 0, 13, 13}), 169);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(check);
  EXPECT_EQ(gdiLoadSystemBitmap(1), nullptr);
}

TEST(GdiBitmapTest, StoredImagesOfEveryDepthDecodeThroughTheirPalette) {
  const COLORREF palette[16] = {RGB(1, 2, 3), RGB(10, 20, 30), RGB(100, 0, 0), RGB(0, 100, 0)};
  // Palette entry 1 is 10, 20, 30, or 0x0A141E, so 0x80 yields that and then entry 0. In 0x32 the
  // high half comes first: entry 3, 0x006400, then entry 2, 0x640000.
  const uint8_t one[1] = {0x80};                  // 1 bit: index 1, 0
  const uint8_t four[1] = {0x32};                 // 4 bits: index 3, 2
  const uint8_t eight[2] = {1, 0};                // 8 bits
  const uint8_t rgb[6] = {255, 0, 0, 0, 0, 255};  // 24 bits: R, G, B
  struct Case {
    int bpp;
    const uint8_t* bits;
    size_t row;
    uint32_t first, second;
  } cases[] = {{1, one, 1, 0x0A141E, 0x010203},
               {4, four, 1, 0x006400, 0x640000},
               {8, eight, 2, 0x0A141E, 0x010203},
               {24, rgb, 6, 0xFF0000, 0x0000FF}};
  for (const Case& c : cases) {
    GdiPaletteImage image{2, 1, c.bpp, palette, 4, c.bits, c.row, c.row};
    // A 1-bit image may have at most two colours; with 4 it would be refused, as the
    // malformed-image test shows for 3.
    if (c.bpp == 1) image.paletteCount = 2;
    HBITMAP bitmap = gdiCreateBitmapFromPalette(&image);
    ASSERT_NE(bitmap, nullptr) << c.bpp;
    const PixelSurface* s = gdiBitmapSurface(bitmap);
    EXPECT_EQ(s->pixels[0], c.first) << c.bpp;
    EXPECT_EQ(s->pixels[1], c.second) << c.bpp;
    DeleteObject(bitmap);
  }
}

TEST(GdiBitmapTest, MalformedStoredImagesAreRefused) {
  const COLORREF palette[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
  const uint8_t bits[8] = {0x05, 0, 0, 0, 0, 0, 0, 0};
  GdiPaletteImage good{4, 2, 8, palette, 2, bits, 4, 8};
  auto refused = [](GdiPaletteImage image) {
    return gdiCreateBitmapFromPalette(&image) == nullptr;
  };
  GdiPaletteImage image = good;
  EXPECT_TRUE(refused(image));  // index 5 is beyond the two colours
  const uint8_t fine[8] = {};
  // The out-of-range index has to go before the defects are tried, or each copy of good would be
  // refused for that reason instead.
  good.bits = fine;
  HBITMAP ok = gdiCreateBitmapFromPalette(&good);
  EXPECT_NE(ok, nullptr);
  DeleteObject(ok);
  // Each entry breaks one rule: 3-byte rows cannot hold four 8-bit pixels, and 7 bytes are one
  // short of two rows of 4.
  struct Defect {
    const char* what;
    void (*apply)(GdiPaletteImage&);
  } defects[] = {
      {"zero width", [](GdiPaletteImage& i) { i.width = 0; }},
      {"huge height", [](GdiPaletteImage& i) { i.height = 1 << 20; }},
      {"depth 7", [](GdiPaletteImage& i) { i.bitsPerPixel = 7; }},
      {"short rows", [](GdiPaletteImage& i) { i.rowBytes = 3; }},
      {"too few bytes", [](GdiPaletteImage& i) { i.bitsSize = 7; }},
      {"no bits", [](GdiPaletteImage& i) { i.bits = nullptr; }},
      {"no palette", [](GdiPaletteImage& i) { i.palette = nullptr, i.paletteCount = 0; }},
      {"palette too large", [](GdiPaletteImage& i) { i.bitsPerPixel = 1, i.paletteCount = 3; }},
  };
  for (const Defect& d : defects) {
    GdiPaletteImage bad = good;
    d.apply(bad);
    EXPECT_TRUE(refused(bad)) << d.what;
  }
  EXPECT_EQ(gdiCreateBitmapFromPalette(nullptr), nullptr);
}

}  // namespace

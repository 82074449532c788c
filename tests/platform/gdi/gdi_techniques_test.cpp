// The drawing techniques the callers build from raster operations, against PNG fixtures: the
// transparent bitmap, the toolbar's disabled and checked pictures, and pattern brushes.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_image.h"
#include "platform/gdi.h"

using gditest::Canvas;
using gditest::Image;

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);

// A 10 × 10 picture on pure blue: a red diamond with a yellow centre and a black rim (8 bits
// per pixel with a colour table, as resource bitmaps are stored).
HBITMAP diamondBitmap() {
  static const COLORREF palette[4] = {kBlue, RGB(255, 0, 0), RGB(255, 255, 0), RGB(0, 0, 0)};
  static std::vector<uint8_t> bits;
  bits.clear();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {  // rows padded to 12 bytes
      int d = std::abs(2 * x - 9) + std::abs(2 * y - 9);
      bits.push_back(x >= 10 ? 0 : d > 9 ? 0 : d == 9 || d == 8 ? 3 : d <= 3 ? 2 : 1);
    }
  GdiPaletteImage image{10, 10, 8, palette, 4, bits.data(), 12, bits.size()};
  return gdiCreateBitmapFromPalette(&image);
}

// Draws bitmap at (x, y) with every pixel of colour `transparent` left out: the classic
// technique of a monochrome mask, SRCAND and SRCPAINT.
void drawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent) {
  BITMAP bm{};
  GetObject(bitmap, sizeof bm, &bm);
  const int w = bm.bmWidth, h = bm.bmHeight;
  HDC source = CreateCompatibleDC(dc), work = CreateCompatibleDC(dc),
      maskDc = CreateCompatibleDC(dc);
  HBITMAP workBitmap = CreateCompatibleBitmap(dc, w, h);
  HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
  HGDIOBJ oldSource = SelectObject(source, bitmap);
  HGDIOBJ oldWork = SelectObject(work, workBitmap);
  HGDIOBJ oldMask = SelectObject(maskDc, mask);
  BitBlt(work, 0, 0, w, h, source, 0, 0, SRCCOPY);
  SetBkColor(work, transparent);
  BitBlt(maskDc, 0, 0, w, h, work, 0, 0, SRCCOPY);  // transparent pixels white
  SetBkColor(work, RGB(0, 0, 0));
  SetTextColor(work, RGB(255, 255, 255));
  BitBlt(work, 0, 0, w, h, maskDc, 0, 0, SRCAND);  // and black in the picture
  COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
  COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  BitBlt(dc, x, y, w, h, maskDc, 0, 0, SRCAND);  // a black hole where the picture is
  BitBlt(dc, x, y, w, h, work, 0, 0, SRCPAINT);
  SetBkColor(dc, oldBk);
  SetTextColor(dc, oldText);
  SelectObject(source, oldSource);
  SelectObject(work, oldWork);
  SelectObject(maskDc, oldMask);
  DeleteDC(source);
  DeleteDC(work);
  DeleteDC(maskDc);
  DeleteObject(workBitmap);
  DeleteObject(mask);
}

TEST(GdiTechniqueTest, TransparentBitmapShowsTheBackgroundThroughItsTransparentColour) {
  Canvas canvas(28, 14);
  for (int x = 0; x < 14; x += 2) {  // green stripes on the left, the highlight on the right
    RECT stripe{x, 0, x + 1, 14};
    HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
    FillRect(canvas.dc, &stripe, green);
    DeleteObject(green);
  }
  RECT right{14, 0, 28, 14};
  FillRect(canvas.dc, &right, GetSysColorBrush(COLOR_HIGHLIGHT));
  Image background = canvas.image();
  HBITMAP diamond = diamondBitmap();
  ASSERT_NE(diamond, nullptr);
  drawTransparentBitmap(canvas.dc, 2, 2, diamond, kBlue);
  drawTransparentBitmap(canvas.dc, 16, 2, diamond, kBlue);
  Image drawn = canvas.image();
  const PixelSurface* picture = gdiBitmapSurface(diamond);
  for (int ox : {2, 16})
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 10; ++x) {
        uint32_t p = picture->pixels[y * picture->stride + x];
        uint32_t want = p == 0x0000FF ? background.at(ox + x, 2 + y) : p;
        ASSERT_EQ(drawn.at(ox + x, 2 + y), want) << "at " << ox + x << ", " << 2 + y;
      }
  gditest::expectMatchesFixture(drawn, "transparent.png");
  DeleteObject(diamond);
}

// A 20 × 20 toolbar picture: a white page with a black rim and a dark grey fold on light grey.
HBITMAP pagePicture() {
  static const COLORREF palette[4] = {RGB(192, 192, 192), RGB(0, 0, 0), RGB(255, 255, 255),
                                      RGB(128, 128, 128)};
  static std::vector<uint8_t> bits;
  bits.clear();
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; x += 2) {  // 4 bits per pixel
      auto at = [&](int px) -> uint8_t {
        if (px < 4 || px > 15 || y < 2 || y > 17) return 0;
        if (px == 4 || px == 15 || y == 2 || y == 17) return 1;
        return (px >= 11 && y <= 6 && px - 11 >= y - 2) ? 3 : 2;
      };
      bits.push_back(static_cast<uint8_t>((at(x) << 4) | at(x + 1)));
    }
  GdiPaletteImage image{20, 20, 4, palette, 4, bits.data(), 10, bits.size()};
  return gdiCreateBitmapFromPalette(&image);
}

HBRUSH ditherBrush() {
  HBITMAP pattern = CreateBitmap(8, 8, 1, 32, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, pattern);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      SetPixel(dc, x, y, GetSysColor((x + y) % 2 ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
  SelectObject(dc, old);
  DeleteDC(dc);
  HBRUSH brush = CreatePatternBrush(pattern);
  DeleteObject(pattern);
  return brush;
}

TEST(GdiTechniqueTest, ToolbarDrawsDisabledAndCheckedPicturesThroughAMask) {
  Canvas canvas(72, 24, GetSysColor(COLOR_BTNFACE));
  HBITMAP picture = pagePicture();
  ASSERT_NE(picture, nullptr);
  HDC pictureDc = CreateCompatibleDC(canvas.dc), maskDc = CreateCompatibleDC(canvas.dc);
  HBITMAP mask = CreateBitmap(20, 20, 1, 1, nullptr);
  HGDIOBJ oldPicture = SelectObject(pictureDc, picture), oldMask = SelectObject(maskDc, mask);
  // Enabled: the picture as it is.
  BitBlt(canvas.dc, 2, 2, 20, 20, pictureDc, 0, 0, SRCCOPY);
  // The mask: face and highlight white, all else black.
  SetBkColor(pictureDc, GetSysColor(COLOR_BTNFACE));
  BitBlt(maskDc, 0, 0, 20, 20, pictureDc, 0, 0, SRCCOPY);
  SetBkColor(pictureDc, GetSysColor(COLOR_BTNHIGHLIGHT));
  BitBlt(maskDc, 0, 0, 20, 20, pictureDc, 0, 0, SRCPAINT);
  // Disabled: the black of the mask in highlight one pixel down-right, then in shadow.
  SetTextColor(canvas.dc, RGB(0, 0, 0));
  SetBkColor(canvas.dc, RGB(255, 255, 255));
  HGDIOBJ oldBrush = SelectObject(canvas.dc, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  BitBlt(canvas.dc, 27, 3, 20, 20, maskDc, 0, 0, ROP_PSDPXAX);
  SelectObject(canvas.dc, GetSysColorBrush(COLOR_BTNSHADOW));
  BitBlt(canvas.dc, 26, 2, 20, 20, maskDc, 0, 0, ROP_PSDPXAX);
  // Checked: the picture, then the dither brush over the mask's white pixels.
  BitBlt(canvas.dc, 50, 2, 20, 20, pictureDc, 0, 0, SRCCOPY);
  HBRUSH dither = ditherBrush();
  SelectObject(canvas.dc, dither);
  BitBlt(canvas.dc, 50, 2, 20, 20, maskDc, 0, 0, ROP_DSPDXAX);
  SelectObject(canvas.dc, oldBrush);
  Image drawn = canvas.image();
  EXPECT_EQ(drawn.at(26 + 4, 2 + 5), 0x808080u);    // the rim in shadow
  EXPECT_EQ(drawn.at(26 + 8, 2 + 10), 0xC0C0C0u);   // the page's inside: face
  EXPECT_EQ(drawn.at(26 + 5, 2 + 5), 0xFFFFFFu);    // highlight down-right of the rim's corner
  EXPECT_EQ(drawn.at(26 + 16, 2 + 18), 0xFFFFFFu);  // and of its bottom-right corner
  EXPECT_EQ(drawn.at(50 + 4, 2 + 5), 0x000000u);    // checked: the rim stays black
  EXPECT_NE(drawn.at(50 + 5, 2 + 5), drawn.at(50 + 6, 2 + 5));  // and the page is dithered
  gditest::expectMatchesFixture(drawn, "toolbar.png");
  SelectObject(pictureDc, oldPicture);
  SelectObject(maskDc, oldMask);
  DeleteDC(pictureDc);
  DeleteDC(maskDc);
  DeleteObject(mask);
  DeleteObject(picture);
  DeleteObject(dither);
}

TEST(GdiTechniqueTest, PatternBrushesRepeatEveryEightPixelsFromTheContextOrigin) {
  // Monochrome: diagonal stripes, 0 in the text colour and 1 in the background colour.
  uint8_t rows[16] = {};
  for (int y = 0; y < 8; ++y) rows[y * 2] = static_cast<uint8_t>(~(0xC0C0 >> (y % 8)) & 0xFF);
  HBITMAP stripes = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH mono = CreatePatternBrush(stripes);
  HBRUSH dither = ditherBrush();
  Canvas canvas(34, 16);
  SetTextColor(canvas.dc, RGB(200, 0, 0));
  SetBkColor(canvas.dc, RGB(255, 230, 0));
  RECT left{0, 0, 16, 16}, right{17, 3, 34, 16};
  FillRect(canvas.dc, &left, mono);
  FillRect(canvas.dc, &right, dither);
  Image drawn = canvas.image();
  const PixelSurface* bits = gdiBitmapSurface(stripes);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      ASSERT_EQ(drawn.at(x, y),
                bits->pixels[(y % 8) * bits->stride + x % 8] ? 0xFFE600u : 0xC80000u);
  for (int y = 3; y < 16; ++y)
    for (int x = 17; x < 34; ++x) ASSERT_EQ(drawn.at(x, y), (x + y) % 2 ? 0xFFFFFFu : 0xC0C0C0u);
  gditest::expectMatchesFixture(drawn, "patterns.png");

  // Over a window surface the pattern starts at the context's own (0, 0).
  std::vector<uint32_t> pixels(20 * 20, 0);
  PixelSurface surface{pixels.data(), 20, 20, 20};
  HDC window = gdiCreateSurfaceDC(&surface, POINT{3, 5}, RECT{0, 0, 20, 20});
  SetTextColor(window, RGB(200, 0, 0));
  SetBkColor(window, RGB(255, 230, 0));
  RECT cell{0, 0, 8, 8};
  FillRect(window, &cell, mono);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(pixels[(5 + y) * 20 + 3 + x],
                bits->pixels[y * bits->stride + x] ? 0xFFE600u : 0xC80000u);
  gdiReleaseSurfaceDC(window);
  DeleteObject(mono);
  DeleteObject(dither);
  DeleteObject(stripes);
}

}  // namespace

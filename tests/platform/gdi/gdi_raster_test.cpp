// Raster operations, monochrome/colour conversion, the transparent-bitmap and disabled-picture
// techniques, pattern brushes, clipping, origins, saved states and object lifetimes.
#include <gtest/gtest.h>

#include <functional>

#include "gdi_test_image.h"
#include "platform/gdi.h"

using gditest::Canvas;
using gditest::Image;

namespace {

// The eight bit positions of F0, CC and AA run through every combination of pattern, source and
// destination bits, from 1, 1, 1 in bit 7 to 0, 0, 0 in bit 0. A result byte is therefore the
// whole truth table: SRCAND gives CC & AA = 88. The three channels are equal, so their byte order
// does not matter.
constexpr uint32_t kP = 0xF0F0F0, kS = 0xCCCCCC, kD = 0xAAAAAA;

// One pixel of destination kD, a source pixel kS and a brush of kP through the operation.
uint32_t runRop(DWORD rop) {
  Canvas dest(1, 1, gditest::colorOf(kD)), source(1, 1, gditest::colorOf(kS));
  HBRUSH brush = CreateSolidBrush(gditest::colorOf(kP));
  // The pattern operand comes from the brush selected in the destination context. The old brush
  // goes back before the delete, since a selected object must not be deleted.
  HGDIOBJ old = SelectObject(dest.dc, brush);
  EXPECT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, rop));
  SelectObject(dest.dc, old);
  DeleteObject(brush);
  return dest.pixel(0, 0);
}

struct NamedRop {
  const char* name;
  DWORD code;
  std::function<uint32_t(uint32_t, uint32_t, uint32_t)> meaning;  // of pattern, source, dest
};

class NamedRopTest : public ::testing::TestWithParam<NamedRop> {};

TEST_P(NamedRopTest, CombinesPatternSourceAndDestinationAsNamed) {
  const NamedRop& rop = GetParam();
  // The lambdas work on 32 bits, so an inversion also sets the top byte: ~kS is 0xFF333333 and
  // must be cut to 0x333333 to match a pixel.
  EXPECT_EQ(runRop(rop.code), rop.meaning(kP, kS, kD) & 0xFFFFFF) << rop.name;
}

// The last two operations let the source choose: its 1 bits keep the destination under PSDPxax but
// take the brush under DSPDxax. The expected bytes are B8 and E2.
INSTANTIATE_TEST_SUITE_P(
    Gdi, NamedRopTest,
    ::testing::Values(
        NamedRop{"SRCCOPY", SRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return s; }},
        NamedRop{"SRCAND", SRCAND, [](uint32_t, uint32_t s, uint32_t d) { return s & d; }},
        NamedRop{"SRCPAINT", SRCPAINT, [](uint32_t, uint32_t s, uint32_t d) { return s | d; }},
        NamedRop{"SRCINVERT", SRCINVERT, [](uint32_t, uint32_t s, uint32_t d) { return s ^ d; }},
        NamedRop{"SRCERASE", SRCERASE, [](uint32_t, uint32_t s, uint32_t d) { return s & ~d; }},
        NamedRop{"NOTSRCCOPY", NOTSRCCOPY, [](uint32_t, uint32_t s, uint32_t) { return ~s; }},
        NamedRop{"NOTSRCERASE", NOTSRCERASE,
                 [](uint32_t, uint32_t s, uint32_t d) { return ~(s | d); }},
        NamedRop{"MERGECOPY", MERGECOPY, [](uint32_t p, uint32_t s, uint32_t) { return p & s; }},
        NamedRop{"MERGEPAINT", MERGEPAINT, [](uint32_t, uint32_t s, uint32_t d) { return ~s | d; }},
        NamedRop{"PATCOPY", PATCOPY, [](uint32_t p, uint32_t, uint32_t) { return p; }},
        NamedRop{"PATPAINT", PATPAINT,
                 [](uint32_t p, uint32_t s, uint32_t d) { return p | ~s | d; }},
        NamedRop{"PATINVERT", PATINVERT, [](uint32_t p, uint32_t, uint32_t d) { return p ^ d; }},
        NamedRop{"DSTINVERT", DSTINVERT, [](uint32_t, uint32_t, uint32_t d) { return ~d; }},
        NamedRop{"BLACKNESS", BLACKNESS, [](uint32_t, uint32_t, uint32_t) { return 0u; }},
        NamedRop{"WHITENESS", WHITENESS, [](uint32_t, uint32_t, uint32_t) { return ~0u; }},
        NamedRop{"PSDPxax", ROP_PSDPXAX,
                 [](uint32_t p, uint32_t s, uint32_t d) { return (s & d) | (~s & p); }},
        NamedRop{"DSPDxax", ROP_DSPDXAX,
                 [](uint32_t p, uint32_t s, uint32_t d) { return (s & p) | (~s & d); }}));

// Only bits 16 to 23 of the code are set, so the result has to follow from that byte alone: 0x88
// << 16 must give 0x888888.
TEST(GdiRasterTest, EveryOperationFollowsTheTruthTableOfItsCode) {
  // With pattern F0, source CC and destination AA in every byte, the result byte is the code.
  for (uint32_t code = 0; code < 256; ++code)
    ASSERT_EQ(runRop(code << 16), code * 0x010101) << "operation " << code;
}

TEST(GdiRasterTest, PatBltRefusesOperationsThatNeedASource) {
  Canvas canvas(2, 2);
  // PatBlt has no source context, so SRCCOPY, which depends on one, must return false, while
  // BLACKNESS needs no operand and passes.
  EXPECT_FALSE(PatBlt(canvas.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_TRUE(PatBlt(canvas.dc, 0, 0, 2, 2, BLACKNESS));
  EXPECT_EQ(canvas.pixel(1, 1), 0u);
}

TEST(GdiRasterTest, ColourToMonochromeMakesTheSourceBackgroundWhite) {
  Canvas colour(3, 1);
  SetPixel(colour.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(colour.dc, 1, 0, RGB(0, 0, 255));
  SetPixel(colour.dc, 2, 0, RGB(255, 255, 255));
  HDC maskDc = CreateCompatibleDC(nullptr);
  HBITMAP mask = CreateBitmap(3, 1, 1, 1, nullptr);
  HGDIOBJ old = SelectObject(maskDc, mask);
  // The background colour of the source context decides the conversion: pixels equal to it become
  // 1 and the others 0, so it is set on colour.dc. With blue the row becomes 0, 1, 0.
  SetBkColor(colour.dc, RGB(0, 0, 255));
  ASSERT_TRUE(BitBlt(maskDc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
  const PixelSurface* bits = gdiBitmapSurface(mask);
  EXPECT_EQ(bits->pixels[0], 0u);         // red: not the background
  EXPECT_EQ(bits->pixels[1], 0xFFFFFFu);  // blue: the background
  EXPECT_EQ(bits->pixels[2], 0u);         // white is not the background either
  SelectObject(maskDc, old);
  DeleteDC(maskDc);
  DeleteObject(mask);
}

TEST(GdiRasterTest, MonochromeToColourPaintsTextAndBackgroundColours) {
  const uint8_t rows[2] = {0x40, 0x00};  // 0 1 0 0 ... (one 16-bit row)
  HBITMAP mono = CreateBitmap(3, 1, 1, 1, rows);
  HDC monoDc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(monoDc, mono);
  Canvas dest(3, 1);
  // In this direction the destination context supplies the colours: 0 bits take its text colour
  // and 1 bits its background, so 0x40 gives red, green, red.
  SetTextColor(dest.dc, RGB(255, 0, 0));
  SetBkColor(dest.dc, RGB(0, 255, 0));
  ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 3, 1, monoDc, 0, 0, SRCCOPY));
  EXPECT_EQ(dest.pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(dest.pixel(1, 0), 0x00FF00u);
  EXPECT_EQ(dest.pixel(2, 0), 0xFF0000u);
  SelectObject(monoDc, old);
  DeleteDC(monoDc);
  DeleteObject(mono);
}

TEST(GdiRasterTest, CompatibleBitmapOfAFreshMemoryContextIsMonochrome) {
  // A new memory context holds a 1 × 1 monochrome bitmap, and a compatible bitmap takes its format
  // from there. To get colour, pass a context that already draws in colour, as the 32-bit case
  // below does.
  HDC fresh = CreateCompatibleDC(nullptr);
  HBITMAP made = CreateCompatibleBitmap(fresh, 4, 4);
  BITMAP info{};
  ASSERT_EQ(GetObject(made, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 1);
  Canvas colour(2, 2);
  HBITMAP second = CreateCompatibleBitmap(colour.dc, 5, 3);
  ASSERT_EQ(GetObject(second, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmBitsPixel, 32);
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 3);
  DeleteObject(made);
  DeleteObject(second);
  DeleteDC(fresh);
}

}  // namespace

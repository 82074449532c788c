// Device contexts over window surfaces: origin and clipping, IntersectClipRect, origins, saved
// states, object lifetimes; lines, rectangles, the focus frame, scaling and the system colours.
#include <gtest/gtest.h>

#include <vector>

#include "gdi_test_image.h"
#include "platform/gdi.h"

using gditest::Canvas;

namespace {

// Draws through device contexts and checks the result pixel by pixel, along with the values the
// calls return. The first tests use this 20 by 20 buffer, which starts as zeros and has (x, y) at
// pixels[y * 20 + x], under a surface context; the others draw on a Canvas with its own bitmap.
// Pixels read as 0xRRGGBB, while the colours passed in are COLORREFs with red lowest. The surface
// points into the vector, so pixels must be declared first and a Window must not be copied. System
// colours and their hook are shared by the process, so the last test puts them back.
struct Window {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(20 * 20, 0);
  PixelSurface surface{pixels.data(), 20, 20, 20};
  int count(uint32_t value) const {
    int n = 0;
    for (uint32_t p : pixels) n += p == value;
    return n;
  }
};

TEST(GdiContextTest, SurfaceContextsDrawFromTheirOriginWithinTheirClip) {
  Window window;
  // Origin and clip are both given in surface pixels. The clip spans columns 2 to 9 and rows 2 to
  // 11, hence the 8 * 10 white pixels below; row 12 is the first one left alone.
  HDC dc = gdiCreateSurfaceDC(&window.surface, POINT{4, 6}, RECT{2, 2, 10, 12});
  ASSERT_NE(dc, nullptr);
  RECT all{-100, -100, 100, 100};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(window.count(0xFFFFFF), 8 * 10);
  EXPECT_EQ(window.pixels[2 * 20 + 2], 0xFFFFFFu);
  EXPECT_EQ(window.pixels[12 * 20 + 2], 0u);
  SetPixel(dc, 0, 0, RGB(255, 0, 0));
  EXPECT_EQ(window.pixels[6 * 20 + 4], 0xFF0000u);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  // The box comes back in the context's own coordinates: left is 2 - 4 = -2 and bottom is 12 - 6 =
  // 6.
  EXPECT_EQ(box.left, -2);
  EXPECT_EQ(box.bottom, 6);
  EXPECT_EQ(GetPixel(dc, 10, 10), CLR_INVALID);  // outside the clip
  gdiReleaseSurfaceDC(dc);
  EXPECT_EQ(gdiCreateSurfaceDC(nullptr, POINT{0, 0}, RECT{0, 0, 1, 1}), nullptr);
  HDC wide = gdiCreateSurfaceDC(&window.surface, POINT{0, 0}, RECT{-50, -50, 500, 500});
  FillRect(wide, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));  // cut to the surface
  // All 20 * 20 pixels are black, so the white block and the red pixel from before were painted
  // over.
  EXPECT_EQ(window.count(0), 400);
  gdiReleaseSurfaceDC(wide);
}

TEST(GdiContextTest, ClippingAndOriginsAreSavedAndRestored) {
  Window window;
  HDC dc = gdiCreateSurfaceDC(&window.surface, POINT{0, 0}, RECT{0, 0, 20, 20});
  RECT all{0, 0, 20, 20};
  // SaveDC answers the depth of the saved state. Level 1 holds the full clip and origin 0; level
  // 2, saved further down, holds the 5 by 5 clip and the moved origin.
  EXPECT_EQ(SaveDC(dc), 1);
  EXPECT_EQ(IntersectClipRect(dc, 5, 5, 10, 10), SIMPLEREGION);
  // Comes after the clip was set, to show that moving the origin does not drag the clip along.
  SetViewportOrgEx(dc, 1, 0, nullptr);
  EXPECT_EQ(SaveDC(dc), 2);
  EXPECT_EQ(IntersectClipRect(dc, 50, 50, 60, 60), NULLREGION);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(window.count(0xFFFFFF), 0);
  // -1 means the state saved last, level 2, so the empty clip is undone while the 5 by 5 one
  // stays.
  EXPECT_TRUE(RestoreDC(dc, -1));
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EXPECT_EQ(window.count(0xFFFFFF), 25);  // the clip is in device pixels: 5..9 stays put
  EXPECT_EQ(window.pixels[5 * 20 + 5], 0xFFFFFFu);
  SetWindowOrgEx(dc, 3, 3, nullptr);
  SetPixel(dc, 8, 8, RGB(255, 0, 0));  // device 8 - 3 + 1 = 6, 5
  EXPECT_EQ(window.pixels[5 * 20 + 6], 0xFF0000u);
  // A positive number names a level: this goes straight back to the first state and uses it up.
  EXPECT_TRUE(RestoreDC(dc, 1));
  // Starts with values that cannot be right, so a call that wrote nothing would be noticed.
  POINT origin{9, 9};
  GetViewportOrgEx(dc, &origin);
  EXPECT_EQ(origin.x, 0);
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  EXPECT_EQ(window.count(0x808080), 400);
  EXPECT_FALSE(RestoreDC(dc, -1));  // nothing saved any more
  gdiReleaseSurfaceDC(dc);
}

TEST(GdiContextTest, SelectedObjectsCannotBeDeletedAndStockObjectsNeverAre) {
  Canvas canvas(4, 4);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HGDIOBJ old = SelectObject(canvas.dc, brush);
  // A new context already holds stock objects, and the old one has to be selected again before the
  // brush can be deleted.
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(brush));  // still in use
  SelectObject(canvas.dc, old);
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_FALSE(DeleteObject(brush));  // gone
  // Deleting a stock object reports success but changes nothing, as the next line shows.
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_NE(SelectObject(canvas.dc, GetStockObject(BLACK_PEN)), nullptr);  // still usable
  HDC other = CreateCompatibleDC(nullptr);
  EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);  // a bitmap lives in one context
  EXPECT_EQ(SelectObject(other, nullptr), nullptr);
  DeleteDC(other);
  EXPECT_FALSE(DeleteDC(other));
  LOGPEN pen{};
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(0, 0, 255));
  // GetObject answers the number of bytes it wrote.
  ASSERT_EQ(GetObject(dotted, sizeof pen, &pen), static_cast<int>(sizeof pen));
  EXPECT_EQ(pen.lopnStyle, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(pen.lopnColor, RGB(0, 0, 255));
  DeleteObject(dotted);
}

TEST(GdiContextTest, LinesLeaveOutTheirEndAndRectanglesUsePenAndBrush) {
  Canvas canvas(10, 10);
  MoveToEx(canvas.dc, 1, 1, nullptr);
  // Covers x = 1 to 5; the end point 6 keeps the white the canvas started with.
  LineTo(canvas.dc, 6, 1);
  EXPECT_EQ(canvas.pixel(5, 1), 0u);
  EXPECT_EQ(canvas.pixel(6, 1), 0xFFFFFFu);
  HPEN dotted = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(canvas.dc, dotted);
  MoveToEx(canvas.dc, 0, 3, nullptr);
  // The dots are single pixels: columns 0 and 2 are red and column 1 stays white.
  LineTo(canvas.dc, 6, 3);
  EXPECT_EQ(canvas.pixel(0, 3), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(1, 3), 0xFFFFFFu);
  EXPECT_EQ(canvas.pixel(2, 3), 0xFF0000u);
  SelectObject(canvas.dc, oldPen);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldBrush = SelectObject(canvas.dc, green);
  // Right and bottom are left out too, so the frame lies on columns 4 and 7 and rows 5 and 8, with
  // the brush filling what is between.
  Rectangle(canvas.dc, 4, 5, 8, 9);
  EXPECT_EQ(canvas.pixel(4, 5), 0u);
  EXPECT_EQ(canvas.pixel(7, 8), 0u);
  EXPECT_EQ(canvas.pixel(5, 6), 0x00FF00u);
  EXPECT_EQ(canvas.pixel(8, 8), 0xFFFFFFu);
  SetROP2(canvas.dc, R2_XORPEN);
  SelectObject(canvas.dc, GetStockObject(WHITE_PEN));
  MoveToEx(canvas.dc, 0, 0, nullptr);
  LineTo(canvas.dc, 3, 0);
  EXPECT_EQ(canvas.pixel(1, 0), 0u);  // white XOR white
  // Takes the green brush out of the context, without which DeleteObject would refuse it. The
  // dotted pen was already replaced above.
  SelectObject(canvas.dc, oldBrush);
  DeleteObject(green);
  DeleteObject(dotted);
}

TEST(GdiContextTest, FocusFrameTwiceLeavesThePixelsAsTheyWere) {
  Canvas canvas(12, 8, RGB(10, 20, 30));
  gditest::Image before = canvas.image();
  RECT r{1, 1, 11, 7};
  // The frame is drawn by XOR, so a second call with the same rectangle cancels the first.
  DrawFocusRect(canvas.dc, &r);
  gditest::Image once = canvas.image();
  EXPECT_NE(once.at(1, 1), before.at(1, 1));
  EXPECT_EQ(once.at(2, 1), before.at(2, 1));  // dotted
  EXPECT_EQ(once.at(5, 4), before.at(5, 4));  // inside untouched
  DrawFocusRect(canvas.dc, &r);
  gditest::expectSameImage(before, canvas.image());
}

TEST(GdiContextTest, StretchBltScalesByNearestPixel) {
  Canvas source(2, 2), dest(4, 4);
  SetPixel(source.dc, 0, 0, RGB(255, 0, 0));
  SetPixel(source.dc, 1, 1, RGB(0, 0, 255));
  // Each source pixel becomes a 2 by 2 block: (1, 1) comes from source (0, 0), (2, 1) from (1, 0)
  // and (3, 3) from (1, 1). A source width of 0 fails.
  ASSERT_TRUE(StretchBlt(dest.dc, 0, 0, 4, 4, source.dc, 0, 0, 2, 2, SRCCOPY));
  EXPECT_EQ(dest.pixel(1, 1), 0xFF0000u);
  EXPECT_EQ(dest.pixel(2, 1), 0xFFFFFFu);
  EXPECT_EQ(dest.pixel(3, 3), 0x0000FFu);
  EXPECT_FALSE(StretchBlt(dest.dc, 0, 0, 4, 4, source.dc, 0, 0, 0, 2, SRCCOPY));
}

// The hook takes no argument, so its count has to be a global, set to 0 before the hook is
// installed.
int hookCalls = 0;
void onColourChange() {
  ++hookCalls;
}

TEST(GdiContextTest, SystemColoursChangeAtRunTimeAndTheirBrushesFollow) {
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
  EXPECT_EQ(GetSysColor(99), 0u);
  EXPECT_EQ(GetSysColorBrush(99), nullptr);
  hookCalls = 0;
  gdiSetSysColorChangeHook(onColourChange);
  // Fetched before the colour changes. The fill below uses the same handle and must show the new
  // colour.
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const int index = COLOR_BTNFACE;
  const COLORREF colour = RGB(1, 100, 200);
  ASSERT_TRUE(SetSysColors(1, &index, &colour));
  EXPECT_EQ(hookCalls, 1);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), colour);
  Canvas canvas(2, 2);
  RECT r{0, 0, 2, 2};
  FillRect(canvas.dc, &r, face);
  // RGB(1, 100, 200) in hexadecimal is 01, 64, C8.
  EXPECT_EQ(canvas.pixel(0, 0), 0x0164C8u);
  // A class background given as colour index + 1.
  FillRect(canvas.dc, &r,
           reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(canvas.pixel(1, 1), 0x000080u);
  // Puts back the standard colours for the tests that follow. It calls the hook as well, so the
  // hook is removed only after the count was checked.
  gdiResetSysColors();
  EXPECT_EQ(hookCalls, 2);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
  gdiSetSysColorChangeHook(nullptr);
}

}  // namespace

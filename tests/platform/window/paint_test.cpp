// The paint cycle: update regions and their union, background erasing, validation, UpdateWindow,
// WM_SETREDRAW, contexts clipped to their window, PNG screenshots read back.
#include <png.h>

#include <cstdio>
#include <memory>

#include "support/temp_dir.h"
#include "window_fixture.h"

namespace wintest {
namespace {

// Drives the paint cycle through real windows and judges it by the recorded messages and by the
// pixels left on the window surface. A test usually creates its windows, pumps once so that the
// first paint is over, invalidates some area, clears the log and pumps again. The handlers
// installed by paintWith and recordPaints answer WM_PAINT, and sysBrush makes the index + 1
// brushes they and the tests fill with. The last test writes PNG files and reads them back with
// libpng through readPng.
HBRUSH sysBrush(int index) {
  return reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(index + 1));
}

class PaintTest : public WindowTest {
 protected:
  // Paints the whole client area in colour (a system colour index) on every WM_PAINT.
  void paintWith(HWND w, const int* colour) {
    // The handler keeps the pointer, not the colour, so a test can change the int between two
    // paints and see which pixels were painted again. The int must live as long as the window can
    // still get WM_PAINT.
    handle(w, [colour](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      RECT all;
      GetClientRect(h, &all);
      // The rectangle is the whole client area, but the context from BeginPaint limits the fill to
      // the update region. Pixels outside the region keep the colour of an earlier paint.
      FillRect(ps.hdc, &all, sysBrush(*colour));
      EndPaint(h, &ps);
      return 0;
    });
  }
  // The PAINTSTRUCT of every WM_PAINT of w, painting nothing.
  void recordPaints(HWND w, std::vector<PAINTSTRUCT>* paints) {
    // A window has one handler, so this takes the place of one set by paintWith. Whatever changes
    // on the surface afterwards comes from background erasing.
    handle(w, [paints](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      BeginPaint(h, &ps);
      // Copied after BeginPaint, when rcPaint and fErase are filled in. The hdc in the copy is of
      // no use once EndPaint has run.
      paints->push_back(ps);
      EndPaint(h, &ps);
      return 0;
    });
  }
};

TEST_F(PaintTest, UpdateRegionIsTheUnionOfInvalidations) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  int colour = kColourHighlight;
  paintWith(w, &colour);
  pump();
  EXPECT_EQ(pixelAt(w, 70, 70), standinSysColour(kColourHighlight));
  colour = kColourWindow;
  // The two overlap between (20, 20) and (30, 40). Their bounding box is 10, 10 to 50, 50, which
  // is what GetUpdateRect answers.
  RECT a{10, 10, 30, 40}, b{20, 20, 50, 50};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, FALSE);
  RECT update;
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.bottom, 50);
  clearLog();
  pump();
  // Two invalidations are answered with one WM_PAINT, as the region gathers them until it is
  // painted.
  EXPECT_EQ(messagesOf(w, {WM_PAINT}).size(), 1u);
  EXPECT_EQ(pixelAt(w, 10, 10), standinSysColour(kColourWindow));
  EXPECT_EQ(pixelAt(w, 49, 49), standinSysColour(kColourWindow));
  // Right and bottom edges are exclusive: (49, 49) is the last pixel of b and (50, 50) already
  // lies outside.
  EXPECT_EQ(pixelAt(w, 50, 50), standinSysColour(kColourHighlight)) << "outside the region";
  EXPECT_EQ(pixelAt(w, 9, 30), standinSysColour(kColourHighlight));
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
}

struct EraseCase {
  const char* name;
  const char* windowClass;
  // Passed to InvalidateRect as its erase argument.
  BOOL erase;
  bool erased;  // WM_ERASEBKGND sent
  // What BeginPaint reports: TRUE when an erase was asked for and WM_ERASEBKGND did not do it, so
  // the painter still has to.
  BOOL fErase;
  // Expected inside the invalidated square after a paint that draws nothing: the class brush if
  // erased, else the colour from before.
  std::uint32_t pixel;
};

class EraseTest : public PaintTest, public ::testing::WithParamInterface<EraseCase> {};

TEST_P(EraseTest, BeginPaintErasesWithTheClassBrush) {
  const EraseCase& c = GetParam();
  HWND w = topLevel("W", {0, 0, 60, 60}, WS_POPUP | WS_VISIBLE, 0, nullptr, c.windowClass);
  int colour = kColourHighlight;
  // The first paint lays down a known colour with paintWith. Only then does recordPaints take
  // over, so a changed pixel at (10, 10) can only come from erasing.
  paintWith(w, &colour);
  pump();
  std::vector<PAINTSTRUCT> paints;
  recordPaints(w, &paints);
  RECT r{5, 5, 15, 15};
  InvalidateRect(w, &r, c.erase);
  clearLog();
  pump();
  ASSERT_EQ(paints.size(), 1u);
  EXPECT_EQ(paints[0].rcPaint.left, 5);
  EXPECT_EQ(paints[0].rcPaint.right, 15);
  EXPECT_EQ(paints[0].fErase, c.fErase);
  EXPECT_EQ(messagesOf(w, {WM_ERASEBKGND}).size(), c.erased ? 1u : 0u);
  EXPECT_EQ(pixelAt(w, 10, 10), c.pixel);
  EXPECT_EQ(pixelAt(w, 20, 20), standinSysColour(kColourHighlight));
}

// Without a class brush WM_ERASEBKGND is still sent but erases nothing, hence fErase TRUE and the
// old pixel. With a brush the default procedure does the work and fErase comes back FALSE.
INSTANTIATE_TEST_SUITE_P(Cases, EraseTest,
                         ::testing::Values(EraseCase{"ClassBrush", kClass, TRUE, true, FALSE,
                                                     standinSysColour(kColourButtonFace)},
                                           EraseCase{"NoErase", kClass, FALSE, false, FALSE,
                                                     standinSysColour(kColourHighlight)},
                                           EraseCase{"NoBrush", kPlainClass, TRUE, true, TRUE,
                                                     standinSysColour(kColourHighlight)}),
                         [](const auto& p) { return std::string(p.param.name); });

// The icon background of a minimised window is what lies behind it: the parent's background,
// and the desktop's colour behind a top-level window or a parent without a background.
TEST_F(PaintTest, IconBackgroundIsWhatLiesBehindTheWindow) {
  HWND top = topLevel("T", {0, 0, 100, 100});  // button-face background
  HWND plain = topLevel("P", {100, 0, 200, 100}, WS_POPUP | WS_VISIBLE, 0, nullptr, kPlainClass);
  // The window's own class plays no part. The last child has a button-face brush itself, yet its
  // parent has none, so the desktop's colour is expected.
  struct Case {
    HWND window;
    std::uint32_t behind;
  } cases[] = {{top, standinSysColour(kColourDesktop)},
               {child(top, 1, {10, 10, 40, 40}, WS_CHILD | WS_VISIBLE, kPlainClass),
                standinSysColour(kColourButtonFace)},
               {child(plain, 2, {10, 10, 40, 40}), standinSysColour(kColourDesktop)}};
  pump();
  for (const Case& c : cases) {
    HDC dc = GetDC(c.window);
    RECT all;
    GetClientRect(c.window, &all);
    // Filled with a third colour first, so that the colour found afterwards must have been put
    // there by WM_ICONERASEBKGND.
    FillRect(dc, &all, sysBrush(kColourHighlight));
    EXPECT_EQ(SendMessageA(c.window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    ReleaseDC(c.window, dc);
    EXPECT_EQ(pixelAt(c.window, 2, 2), c.behind);
    EXPECT_EQ(pixelAt(c.window, all.right - 1, all.bottom - 1), c.behind);
  }
  EXPECT_EQ(SendMessageA(top, WM_ICONERASEBKGND, 0, 0), 0) << "no context, nothing erased";
}

TEST_F(PaintTest, ValidatedWindowsAreNotPainted) {
  HWND w = topLevel("W", {0, 0, 60, 60});
  pump();
  InvalidateRect(w, nullptr, TRUE);
  ValidateRect(w, nullptr);
  // As wide as the window, so what remains is the rectangle from y = 10 down. A narrower strip
  // would leave the bounding box, and with it left.top, unchanged.
  RECT part{0, 0, 60, 10};
  InvalidateRect(w, nullptr, TRUE);
  ValidateRect(w, &part);
  RECT left;
  GetUpdateRect(w, &left, FALSE);
  EXPECT_EQ(left.top, 10) << "a validated strip across the region shrinks it";
  ValidateRect(w, nullptr);
  clearLog();
  pump();
  EXPECT_TRUE(messagesOf(w, {WM_PAINT}).empty());
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceParentsFirst) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  HWND kid = child(w, 1, {10, 10, 40, 40});
  HWND away = child(w, 2, {60, 60, 90, 90});
  pump();
  // Overlaps the child at 10 to 40 and stops short of the one that begins at 60.
  RECT area{0, 0, 50, 50};
  InvalidateRect(w, &area, TRUE);
  clearLog();
  // No pump runs before the log is read, so the WM_PAINT messages found there were sent by this
  // call itself.
  EXPECT_TRUE(UpdateWindow(w));
  std::vector<HWND> painted;
  for (const Recorded& r : messageLog()) {
    if (r.message == WM_PAINT) painted.push_back(r.hwnd);
  }
  EXPECT_EQ(painted, (std::vector<HWND>{w, kid})) << "the covered child too, after its parent";
  EXPECT_TRUE(messagesOf(away, {WM_PAINT}).empty());
  clearLog();
  pump();
  EXPECT_TRUE(messagesOf(w, {WM_PAINT}).empty());
}

TEST_F(PaintTest, RedrawSwitchStopsPainting) {
  HWND w = topLevel("W", {0, 0, 60, 60});
  pump();
  SendMessageA(w, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(w, nullptr, TRUE);
  clearLog();
  pump();
  EXPECT_TRUE(messagesOf(w, {WM_PAINT}).empty());
  SendMessageA(w, WM_SETREDRAW, TRUE, 0);
  EXPECT_TRUE(IsWindowVisible(w));
  InvalidateRect(w, nullptr, TRUE);
  pump();
  // The log was last cleared while redrawing was off, so the one message counted is the paint
  // after it was switched on again.
  EXPECT_EQ(messagesOf(w, {WM_PAINT}).size(), 1u);
}

TEST_F(PaintTest, ContextsAreClippedToTheirWindow) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  HWND kid = child(w, 1, {10, 10, 40, 40}, WS_CHILD | WS_VISIBLE | WS_BORDER);
  pump();
  HDC dc = GetDC(kid);
  ASSERT_NE(dc, nullptr);
  // Far larger than the parent, so only the clipping of the context can keep the fill inside.
  RECT huge{-1000, -1000, 1000, 1000};
  FillRect(dc, &huge, sysBrush(kColourHighlight));
  EXPECT_EQ(ReleaseDC(kid, dc), 1);
  EXPECT_EQ(ReleaseDC(kid, dc), 0) << "released once";
  std::uint32_t navy = standinSysColour(kColourHighlight);
  // pixelAt counts from the window's corner. With a one-pixel border (0, 0) is border and (1, 1)
  // is the first client pixel.
  EXPECT_EQ(pixelAt(kid, 1, 1), navy) << "the child's client area";
  EXPECT_NE(pixelAt(kid, 0, 0), navy) << "its border is not client area";
  EXPECT_NE(pixelAt(w, 9, 9), navy);
  EXPECT_NE(pixelAt(w, 40, 40), navy);
  HDC whole = GetWindowDC(kid);
  FillRect(whole, &huge, sysBrush(kColourHighlight));
  ReleaseDC(kid, whole);
  EXPECT_EQ(pixelAt(kid, 0, 0), navy) << "the window context covers the border";
  EXPECT_NE(pixelAt(w, 40, 40), navy);
}

struct Png {
  int width = 0;
  int height = 0;
  // Rows follow each other without padding, three bytes per pixel.
  std::vector<png_byte> rgb;
  // Answers 0x00RRGGBB, the form of standinSysColour. In an image 40 wide, at(12, 10) starts at
  // byte (10 * 40 + 12) * 3 = 1236. Nothing checks the range, so x and y must lie inside the
  // image.
  std::uint32_t at(int x, int y) const {
    const png_byte* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Accepts only 8-bit RGB. On false the contents of out mean nothing, as the size may already have
// been stored.
bool readPng(const std::string& path, Png* out) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back to this point, so a damaged file ends in false. The file
  // itself is closed by the unique_ptr on each return.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  out->width = static_cast<int>(png_get_image_width(png, info));
  out->height = static_cast<int>(png_get_image_height(png, info));
  bool rgb8 =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8;
  out->rgb.resize(static_cast<std::size_t>(out->width) * out->height * 3);
  // Rows of another format are not read at all: they may need more than three bytes per pixel and
  // would run past the buffer.
  for (int y = 0; rgb8 && y < out->height; ++y) {
    png_read_row(png, &out->rgb[static_cast<std::size_t>(y) * out->width * 3], nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return rgb8;
}

TEST_F(PaintTest, ScreenshotsAreWrittenAsPng) {
  TempDir dir;
  // 40 by 30 pixels on the screen, with the child at (10, 5) inside it, 10 by 20.
  HWND w = topLevel("W", {100, 50, 140, 80});
  int colour = kColourHighlight;
  paintWith(w, &colour);
  HWND kid = child(w, 1, {10, 5, 20, 25});
  int white = kColourWindow;
  paintWith(kid, &white);
  pump();
  ASSERT_TRUE(platform::displayWritePng(w, dir.file("window.png").c_str()));
  Png img;
  ASSERT_TRUE(readPng(dir.file("window.png"), &img));
  EXPECT_EQ(img.width, 40);
  EXPECT_EQ(img.height, 30);
  EXPECT_EQ(img.at(2, 2), 0x000080u);
  EXPECT_EQ(img.at(12, 10), 0xFFFFFFu);
  ASSERT_TRUE(platform::displayWritePng(kid, dir.file("child.png").c_str()));
  ASSERT_TRUE(readPng(dir.file("child.png"), &img));
  EXPECT_EQ(img.width, 10);
  EXPECT_EQ(img.height, 20);
  EXPECT_EQ(img.at(0, 0), 0xFFFFFFu);
  // A null window stands for the whole screen.
  ASSERT_TRUE(platform::displayWritePng(nullptr, dir.file("screen.png").c_str()));
  ASSERT_TRUE(readPng(dir.file("screen.png"), &img));
  EXPECT_EQ(img.width, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(img.height, GetSystemMetrics(SM_CYSCREEN));
  // Screen positions: (101, 51) is pixel (1, 1) of the window at (100, 50), and (111, 56) is pixel
  // (1, 1) of the child at (100 + 10, 50 + 5).
  EXPECT_EQ(img.at(101, 51), 0x000080u);
  EXPECT_EQ(img.at(111, 56), 0xFFFFFFu);
  EXPECT_EQ(img.at(5, 5), 0x008080u) << "the desktop";
  ShowWindow(w, SW_HIDE);
  EXPECT_FALSE(platform::displayWritePng(w, dir.file("hidden.png").c_str()));
  EXPECT_FALSE(platform::displayWritePng(w, (dir.file("no-such-dir") + "/x.png").c_str()));
}

}  // namespace
}  // namespace wintest

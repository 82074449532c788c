// The toolbar's pixels: pictures from bitmap 6078 in the mapped system colours, 3-D frames,
// pressed, disabled, checked and indeterminate buttons, scheme changes, missing bitmaps.
#include <string>

#include "platform/resource_formats.h"
#include "platform/surface.h"
#include "ui_fixture.h"

namespace {

using uitest::rgbOf;

// Paints the toolbar under made-up system colours and compares the pixels on the window with those
// predicted from the stored bitmap. A test picks a scheme, changes button states by message,
// repaints, then reads pixels through at or expectPicture. The predictions look up the system
// colours at the moment of the call, so they must be made after the scheme is set. The colours set
// here outlive a single call and are put back by the fixture's TearDown.
constexpr int kIndexes[] = {COLOR_BTNTEXT,   COLOR_BTNSHADOW, COLOR_BTNFACE,    COLOR_BTNHIGHLIGHT,
                            COLOR_HIGHLIGHT, COLOR_WINDOW,    COLOR_WINDOWFRAME};
// Entry n is the colour for kIndexes[n], so the arrays must keep the same order and length. The
// seven colours all differ, which lets a pixel drawn in the wrong system colour show up.
constexpr COLORREF kSchemeA[] = {RGB(10, 20, 30),    RGB(90, 60, 40),  RGB(200, 190, 170),
                                 RGB(250, 240, 220), RGB(30, 60, 200), RGB(240, 255, 240),
                                 RGB(5, 5, 60)};
constexpr COLORREF kSchemeB[] = {RGB(60, 0, 0),      RGB(0, 90, 90),   RGB(150, 200, 150),
                                 RGB(230, 250, 230), RGB(200, 40, 40), RGB(255, 255, 200),
                                 RGB(70, 0, 70)};

// Returns void because ASSERT_TRUE leaves the function it stands in with a plain return.
void useScheme(const COLORREF (&scheme)[7]) {
  ASSERT_TRUE(SetSysColors(7, kIndexes, scheme));
}

// The colour a stored picture colour is drawn in under the scheme in force.
uint32_t mapped(COLORREF stored) {
  struct Row {
    COLORREF stored;
    int system;
  };
  const Row rows[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},       {RGB(128, 128, 128), COLOR_BTNSHADOW},
                      {RGB(192, 192, 192), COLOR_BTNFACE}, {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
                      {RGB(0, 0, 255), COLOR_HIGHLIGHT},   {RGB(255, 0, 255), COLOR_WINDOW}};
  for (const Row& r : rows)
    if (r.stored == stored) return ctltest::sysRgb(r.system);
  // A colour outside the six rows is expected exactly as stored, only reordered to the surface's
  // layout.
  return rgbOf(stored);
}

// Keeps its own view of bitmap 6078 beside the toolbar, so that expected pixels come from the
// resource and not from what the toolbar has drawn.
class ToolbarPaint : public uitest::ToolbarTest {
 protected:
  void SetUp() override {
    ToolbarTest::SetUp();
    ASSERT_TRUE(resourceLoadBitmap(uitest::programPictures(), 6078, pictures));
  }
  // Paints the toolbar after whatever else is due (the parent paints over its children).
  void repaint(HWND window = nullptr) {
    pump();
    InvalidateRect(window ? window : toolbar, nullptr, FALSE);
    // UpdateWindow has the invalidated window painted at once, so the pixels read next show the
    // current state.
    UpdateWindow(window ? window : toolbar);
    pump();
  }
  // Picture `image` of bitmap 6078, pixel (x, y), as drawn under the scheme in force.
  uint32_t expected(int image, int x, int y) {
    // The pictures lie side by side in one bitmap, each 20 wide: pixel 5 of picture 2 is column
    // 45.
    QzPaletteEntry e = bitmapPixelColour(pictures, static_cast<uint32_t>(image * 20 + x),
                                         static_cast<uint32_t>(y));
    return mapped(RGB(e.red, e.green, e.blue));
  }
  // Coordinates count from the button's drawn corner. The horizontal position comes from the
  // fixture's toolbar even when another window is given, so that window must hold the same buttons
  // up to this index.
  uint32_t at(int index, int x, int y, HWND window = nullptr) {
    POINT o = drawnAt(index, window ? window : toolbar);
    return ctltest::clientPixel(window ? window : toolbar, o.x + x, o.y + y);
  }
  // Compares the 20 x 20 picture of button `index` at `offset` inside its frame.
  void expectPicture(int index, int image, int offset) {
    // Each differing pixel is counted, but only the first three are named, so a wholly wrong
    // picture does not flood the output with 400 failures.
    int wrong = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        if (at(index, offset + x, offset + y) != expected(image, x, y) && wrong++ < 3)
          ADD_FAILURE() << "button " << index << " pixel " << x << "," << y;
    EXPECT_EQ(wrong, 0) << "button " << index;
  }
  bool dark(int image, int x, int y) {
    // Positions outside the picture count as not dark, so callers may ask one pixel beyond its
    // edges, as the embossing test does.
    if (x < 0 || y < 0 || x >= 20 || y >= 20) return false;
    uint32_t c = expected(image, x, y);
    return c != ctltest::sysRgb(COLOR_BTNFACE) && c != ctltest::sysRgb(COLOR_BTNHIGHLIGHT);
  }
  void screenshot(const char* name) {
    std::string path = std::string(::testing::TempDir()) + name;
    EXPECT_TRUE(platform::displayWritePng(toolbar, path.c_str())) << path;
  }

  BitmapView pictures{};
};

TEST_F(ToolbarPaint, EveryPictureComesFromBitmap6078InTheMappedColours) {
  useScheme(kSchemeA);
  repaint();
  screenshot("toolbar-scheme-a.png");
  for (int i = 0; i < 14; ++i) {
    int image = uitest::kMainButtons[i].image.get();
    // Separators have no picture and are passed over. In a raised button the picture starts 3
    // pixels inside the corner, in a pressed one 4.
    if (uitest::kMainButtons[i].style == 0) expectPicture(i, image, 3);
  }
}

TEST_F(ToolbarPaint, EachMappedColourIsReplacedAndOthersStayAsStored) {
  LRESULT first = send(toolbarAddBitmap, MAKEWPARAM(1, uitest::kAllColours),
                       reinterpret_cast<LPARAM>(uitest::testPictures()));
  // The table's bitmap holds pictures 0 to 8, so the added one becomes picture 9, the image of the
  // button below.
  ASSERT_EQ(first, 9);
  const QzToolbarButton b = toolbarButton(9, 800, toolbarStateEnabled, 0);
  ASSERT_EQ(send(toolbarAddButtons, 1, reinterpret_cast<LPARAM>(&b)), 1);
  for (const auto* scheme : {&kSchemeA, &kSchemeB}) {
    useScheme(*scheme);
    repaint();
    for (int x = 0; x < 20; ++x) {
      // Each palette entry fills three columns: 0 to 2 take entry 0, 3 to 5 entry 1, and so on.
      // The last entry, the unmapped one, has only columns 18 and 19.
      uint32_t want = mapped(uitest::kAllColourTable[x / 3 % 7]);
      EXPECT_EQ(at(14, 3 + x, 3 + 10), want) << "column " << x;
    }
  }
  EXPECT_EQ(at(14, 3 + 18, 3), rgbOf(RGB(18, 52, 86))) << "an unmapped colour";
}

TEST_F(ToolbarPaint, ASchemeChangeRedrawsThePicturesOfEveryToolbarInTheNewColours) {
  HWND second = CreateToolbar(parent, WS_VISIBLE, 7000, 9, uitest::programPictures(), 6078,
                              uitest::kMainButtons, 14);
  ASSERT_NE(second, nullptr);
  // Moves the second toolbar below the first, which is 32 high, so that neither covers the other's
  // pixels. The zero sizes are ignored because of SWP_NOSIZE.
  SetWindowPos(second, nullptr, 0, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  for (HWND t : {toolbar, second}) {
    SendMessageA(t, toolbarAddBitmap, MAKEWPARAM(1, uitest::kAllColours),
                 reinterpret_cast<LPARAM>(uitest::testPictures()));
    const QzToolbarButton b = toolbarButton(9, 800, toolbarStateEnabled, 0);
    SendMessageA(t, toolbarAddButtons, 1, reinterpret_cast<LPARAM>(&b));
  }
  useScheme(kSchemeA);
  repaint(toolbar);
  repaint(second);
  // Only the selection colour changes: not one of the colours the frames are drawn in.
  const int index = COLOR_HIGHLIGHT;
  const COLORREF selection = RGB(255, 128, 0);
  // A toolbar that compared only its frame colours to decide whether its pictures are out of date
  // would keep the old blue here.
  SetSysColors(1, &index, &selection);
  repaint(toolbar);
  repaint(second);
  for (HWND t : {toolbar, second}) {
    // Column 12 has palette entry 12 / 3 = 4, the stored blue that is drawn in COLOR_HIGHLIGHT.
    EXPECT_EQ(at(14, 3 + 12, 3, t), rgbOf(selection)) << "the blue of the picture";
  }
  useScheme(kSchemeB);
  repaint(toolbar);
  expectPicture(3, 2, 3);
}

TEST_F(ToolbarPaint, RaisedAndPressedFrames) {
  useScheme(kSchemeA);
  const uint32_t face = ctltest::sysRgb(COLOR_BTNFACE), frame = ctltest::sysRgb(COLOR_WINDOWFRAME),
                 light = ctltest::sysRgb(COLOR_BTNHIGHLIGHT),
                 shadow = ctltest::sysRgb(COLOR_BTNSHADOW);
  struct Row {
    int x, y;
    uint32_t raised, pressed;
  };
  // The button is drawn 28 wide and 27 high, with its corner pixels left in the face colour.
  // Raised, it has one light line at the left and top and two shadow lines at the right and
  // bottom: columns 25 and 26, rows 24 and 25. Pressed, one shadow line remains at the left and
  // top, and the right and bottom lines turn to face.
  const Row rows[] = {
      {0, 0, face, face},      {1, 0, frame, frame},   {0, 1, frame, frame},
      {27, 0, face, face},     {0, 26, face, face},    {13, 26, frame, frame},
      {27, 13, frame, frame},  {1, 1, light, shadow},  {25, 1, light, shadow},
      {26, 1, shadow, shadow}, {1, 24, light, shadow}, {1, 25, shadow, shadow},
      {25, 13, shadow, face},  {26, 13, shadow, face}, {13, 24, shadow, face},
      {13, 25, shadow, face},  {2, 2, face, face},
  };
  repaint();
  for (const Row& r : rows) EXPECT_EQ(at(0, r.x, r.y), r.raised) << "raised " << r.x << "," << r.y;
  send(toolbarPressButton, 15302, 1);
  repaint();
  for (const Row& r : rows)
    EXPECT_EQ(at(0, r.x, r.y), r.pressed) << "pressed " << r.x << "," << r.y;
  // Pressing moves the picture one pixel right and down, from offset 3 to 4.
  expectPicture(0, 0, 4);
}

TEST_F(ToolbarPaint, ADisabledPictureIsEmbossedInShadowAndHighlight) {
  useScheme(kSchemeA);
  send(toolbarEnableButton, 15301, 0);
  repaint();
  screenshot("toolbar-disabled.png");
  const uint32_t face = ctltest::sysRgb(COLOR_BTNFACE), light = ctltest::sysRgb(COLOR_BTNHIGHLIGHT),
                 shadow = ctltest::sysRgb(COLOR_BTNSHADOW);
  int wrong = 0;
  // Runs to 20 inclusive because the highlight copy lies one pixel right and down, beyond the 20 x
  // 20 picture.
  for (int y = 0; y <= 20; ++y)
    for (int x = 0; x <= 20; ++x) {
      // Shadow is asked first, since it lies over the highlight where both fall. A pixel that is
      // not dark itself is light only if its upper left neighbour is dark; the rest is face.
      uint32_t want = dark(2, x, y) ? shadow : dark(2, x - 1, y - 1) ? light : face;
      if (at(3, 3 + x, 3 + y) != want && wrong++ < 3) ADD_FAILURE() << x << "," << y;
    }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ToolbarPaint, ACheckedPictureSitsOnADitheredBackground) {
  useScheme(kSchemeA);
  send(toolbarCheckButton, 15301, 1);
  repaint();
  screenshot("toolbar-checked.png");
  const uint32_t face = ctltest::sysRgb(COLOR_BTNFACE), light = ctltest::sysRgb(COLOR_BTNHIGHLIGHT);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // Offset 4 shows that a checked picture is shifted like a pressed one.
      uint32_t got = at(3, 4 + x, 4 + y);
      if (dark(2, x, y)) {
        EXPECT_EQ(got, expected(2, x, y)) << x << "," << y;
      } else {
        EXPECT_TRUE(got == face || got == light) << x << "," << y;
        // Two background pixels side by side must differ, which tells a dither from a plain fill
        // of either colour. Column 0 has no left neighbour inside the picture and is skipped.
        if (x > 0 && !dark(2, x - 1, y)) {
          EXPECT_NE(got, at(3, 3 + x, 4 + y)) << "dither " << x;
        }
      }
    }
  EXPECT_NE(at(3, 2, 2), at(3, 3, 2)) << "around the picture too";
  EXPECT_EQ(at(3, 1, 1), light) << "the edges stay";
}

TEST_F(ToolbarPaint, AnIndeterminatePictureIsGreyedWithoutHighlightOnTheDither) {
  useScheme(kSchemeA);
  send(toolbarIndeterminateButton, 15301, 1);
  repaint();
  const uint32_t face = ctltest::sysRgb(COLOR_BTNFACE), light = ctltest::sysRgb(COLOR_BTNHIGHLIGHT),
                 shadow = ctltest::sysRgb(COLOR_BTNSHADOW);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) {
      // Offset 3: unlike a checked picture, an indeterminate one keeps the raised position.
      uint32_t got = at(3, 3 + x, 3 + y);
      if (dark(2, x, y))
        EXPECT_EQ(got, shadow) << x << "," << y;
      else
        EXPECT_TRUE(got == face || got == light) << x << "," << y;
    }
  EXPECT_EQ(at(3, 1, 1), light) << "raised: indeterminate stands for the other bits";
  send(toolbarPressButton, 15301, 1);
  repaint();
  expectPicture(3, 2, 4);  // pressed: the indeterminate bit is dropped
}

TEST_F(ToolbarPaint, AMissingBitmapLeavesEmptyFramesAndSeparatorsShowTheFace) {
  useScheme(kSchemeA);
  // The new toolbar takes the place of the fixture's in the same member, so at, repaint and
  // drawnAt work on it unchanged.
  DestroyWindow(toolbar);
  toolbar = CreateToolbar(parent, WS_VISIBLE | WS_BORDER, 6326, 9, uitest::programPictures(), 9999,
                          uitest::kMainButtons, 14);
  ASSERT_NE(toolbar, nullptr);
  repaint();
  screenshot("toolbar-missing.png");

  const uint32_t face = ctltest::sysRgb(COLOR_BTNFACE);
  // Pixels 2 to 23 lie inside the bevel and take in the whole picture area, 3 to 22, so any trace
  // of a picture would show.
  for (int y = 2; y < 24; ++y)
    for (int x = 2; x < 24; ++x) ASSERT_EQ(at(3, x, y), face) << x << "," << y;
  POINT o = drawnAt(2);
  // The separator's item starts at 62, which is also the right frame line of button 1 (35 + 27).
  // The loop therefore covers columns 63 to 69 and stops before the next button at 70.
  for (int x = o.x + 1; x < o.x + 8; ++x)  // column o.x is the last of the button before
    EXPECT_EQ(ctltest::clientPixel(toolbar, x, o.y + 13), face) << "separator column " << x;
  EXPECT_EQ(at(0, 1, 0), ctltest::sysRgb(COLOR_WINDOWFRAME)) << "the frames are there";
}

}  // namespace

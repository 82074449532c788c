// Static controls: text alignment and wrapping, prefixes, repainting on new text, the parent's
// colours, frames, etched lines, the run-time style switch, icons and transparency to clicks.
#include "controls_test_util.h"

namespace {

using ctltest::clientPixel;
using ctltest::sysRgb;

// Creates static controls of many styles and judges them by the pixels they leave on the display,
// mostly through the bounding box of everything that differs from the background. Text tests
// compare that box with loose limits, so they do not depend on exact glyph shapes, while frame
// tests read single pixels at corners and edges. Changes made after creation are pumped before the
// pixels are read. Parameterised tests share the same measuring code and supply only a style and
// its expectations.
class StaticTest : public ctltest::ControlTest {
 protected:
  // The first and last client columns (and rows) holding a pixel other than the background.
  struct Ink {
    // -1 stands for no ink at all, so a negative left means that the control looks blank.
    int left = -1, right = -1, top = -1, bottom = -1;
  };
  Ink inkOf(HWND window, std::uint32_t background) {
    Ink ink;
    RECT r{0, 0, 0, 0};
    GetClientRect(window, &r);
    for (int y = 0; y < r.bottom; ++y) {
      for (int x = 0; x < r.right; ++x) {
        if (clientPixel(window, x, y) == background) continue;
        if (ink.left < 0 || x < ink.left) ink.left = x;
        if (x > ink.right) ink.right = x;
        // Rows are visited from top to bottom, so the first hit is the top and the latest hit the
        // bottom. Columns start again on each row and need the comparisons above.
        if (ink.top < 0) ink.top = y;
        ink.bottom = y;
      }
    }
    return ink;
  }
};

struct AlignCase {
  DWORD style;
  int minLeft, maxLeft;    // where the ink starts in a 200-pixel control
  int minRight, maxRight;  // where it ends
};

class StaticAlignTest : public StaticTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(StaticAlignTest, TextSitsWhereTheStyleSays) {
  const AlignCase& c = GetParam();
  HWND s = control("Static", 10, c.style, {10, 10, 210, 40}, "Word");
  Ink ink = inkOf(s, sysRgb(COLOR_3DFACE));
  // Without this stop a blank control would report -1 and fail the range checks with a misleading
  // message.
  ASSERT_GE(ink.left, 0) << "no text drawn";
  EXPECT_GE(ink.left, c.minLeft);
  EXPECT_LE(ink.left, c.maxLeft);
  EXPECT_GE(ink.right, c.minRight);
  EXPECT_LE(ink.right, c.maxRight);
}

// The control spans columns 0 to 199. The centred limits mirror each other around 100: 60 + 140
// and 95 + 105 both make 200.
INSTANTIATE_TEST_SUITE_P(Styles, StaticAlignTest,
                         ::testing::Values(AlignCase{SS_LEFT, 0, 3, 20, 70},
                                           AlignCase{SS_CENTER, 60, 95, 105, 140},
                                           AlignCase{SS_RIGHT, 130, 180, 195, 199},
                                           AlignCase{SS_LEFTNOWORDWRAP, 0, 3, 20, 70}));

TEST_F(StaticTest, WrapsLongTextUnlessTheStyleForbidsIt) {
  const char* text = "one two three four five six";
  HWND wrapped = control("Static", 10, SS_LEFT, {10, 10, 90, 110}, text);
  HWND single = control("Static", 11, SS_LEFTNOWORDWRAP, {100, 10, 180, 110}, text);
  Ink a = inkOf(wrapped, sysRgb(COLOR_3DFACE));
  Ink b = inkOf(single, sysRgb(COLOR_3DFACE));
  EXPECT_GT(a.bottom - a.top, 30) << "several lines";
  EXPECT_LT(b.bottom - b.top, 20) << "one line";
  // The control is 180 - 100 = 80 pixels wide, so column 79 is its last one; ink there shows that
  // the text was cut off and not wrapped.
  EXPECT_EQ(b.right, 79) << "the single line runs to the edge and is clipped";
}

TEST_F(StaticTest, AmpersandIsAPrefixUnlessNoPrefix) {
  HWND prefixed = control("Static", 10, SS_LEFT, {10, 10, 110, 30}, "&&&&");
  HWND plain = control("Static", 11, SS_LEFT | SS_NOPREFIX, {10, 40, 110, 60}, "&&&&");
  Ink a = inkOf(prefixed, sysRgb(COLOR_3DFACE));
  Ink b = inkOf(plain, sysRgb(COLOR_3DFACE));
  ASSERT_GE(a.left, 0);
  // Two ampersands with the prefix rule, four without it.
  EXPECT_GT(b.right - b.left, (a.right - a.left) * 3 / 2);
}

TEST_F(StaticTest, NewTextRepaints) {
  HWND s = control("Static", 10, SS_LEFT, {10, 10, 110, 30});
  EXPECT_LT(inkOf(s, sysRgb(COLOR_3DFACE)).left, 0);
  SetWindowTextA(s, "Text");
  pump();
  EXPECT_GE(inkOf(s, sysRgb(COLOR_3DFACE)).left, 0);
  // Clearing the text must also erase the old glyphs, not merely stop drawing new ones.
  SetWindowTextA(s, "");
  pump();
  EXPECT_LT(inkOf(s, sysRgb(COLOR_3DFACE)).left, 0);
}

TEST_F(StaticTest, ParentChoosesTheColoursThroughCtlColorStatic) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  HWND seen = nullptr;
  // The handler is installed before the control exists so that its first painting already asks for
  // the colours. The returned brush fills the background, and the text colour is set on the device
  // context that came with the message.
  handle(parent, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_CTLCOLORSTATIC) return std::nullopt;
    seen = reinterpret_cast<HWND>(lp);
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(0, 0, 255));
    return reinterpret_cast<LRESULT>(red);
  });
  HWND s = control("Static", 10, SS_LEFT, {10, 10, 110, 30}, "Blue");
  EXPECT_EQ(seen, s);
  // Column 95 lies to the right of the short word, so it shows the brush alone.
  EXPECT_EQ(clientPixel(s, 95, 15), 0xFF0000u);
  Ink ink = inkOf(s, 0xFF0000);
  ASSERT_GE(ink.left, 0);
  // Ink limits are inclusive while a RECT excludes its right and bottom edges, hence the + 1.
  EXPECT_TRUE(ctltest::anyPixel(s, {ink.left, ink.top, ink.right + 1, ink.bottom + 1}, 0x0000FF));
  // The handler refers to local variables of this test and returns the brush, so the control goes
  // first; after that no painting can ask for either.
  DestroyWindow(s);
  DeleteObject(red);
}

struct FrameCase {
  DWORD style;
  int colour;  // of the outer ring
};

class StaticFrameTest : public StaticTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(StaticFrameTest, DrawsAOnePixelFrameAndLeavesTheInside) {
  HWND s = control("Static", 10, GetParam().style, {20, 20, 60, 50});
  std::uint32_t want = sysRgb(GetParam().colour);
  EXPECT_EQ(clientPixel(s, 0, 0), want);
  // The control is 40 by 30, so this is the bottom right corner and shows that the frame closes on
  // the far sides too.
  EXPECT_EQ(clientPixel(s, 39, 29), want);
  EXPECT_EQ(clientPixel(s, 20, 0), want);
  EXPECT_EQ(clientPixel(s, 20, 15), sysRgb(COLOR_3DFACE)) << "the parent's background stays";
}

INSTANTIATE_TEST_SUITE_P(Frames, StaticFrameTest,
                         ::testing::Values(FrameCase{SS_BLACKFRAME, COLOR_WINDOWFRAME},
                                           FrameCase{SS_GRAYFRAME, COLOR_3DSHADOW},
                                           FrameCase{SS_WHITEFRAME, COLOR_3DHILIGHT}));

TEST_F(StaticTest, EtchedLinesAndFrames) {
  HWND horz = control("Static", 10, SS_ETCHEDHORZ, {10, 10, 110, 12});
  EXPECT_EQ(clientPixel(horz, 50, 0), sysRgb(COLOR_3DSHADOW));
  EXPECT_EQ(clientPixel(horz, 50, 1), sysRgb(COLOR_3DHILIGHT));
  // An etched frame is two rings in opposite order: shadow outside and highlight inside at the top
  // left, the reverse at the bottom right. The size is 50 by 40, so the outer corner is (49, 39)
  // and the inner one (48, 38).
  HWND frame = control("Static", 11, SS_ETCHEDFRAME, {10, 20, 60, 60});
  EXPECT_EQ(clientPixel(frame, 0, 0), sysRgb(COLOR_3DSHADOW));
  EXPECT_EQ(clientPixel(frame, 1, 1), sysRgb(COLOR_3DHILIGHT));
  EXPECT_EQ(clientPixel(frame, 49, 39), sysRgb(COLOR_3DHILIGHT));
  EXPECT_EQ(clientPixel(frame, 48, 38), sysRgb(COLOR_3DSHADOW));
}

TEST_F(StaticTest, GrayFrameBecomesEtchedWhenItsStyleChanges) {
  HWND s = control("Static", 15330, SS_GRAYFRAME, {10, 10, 60, 60});
  // The plain frame is one pixel wide, so (1, 1) is still background. An etched frame puts its
  // inner ring there, which makes this pixel tell the two apart.
  ASSERT_EQ(clientPixel(s, 1, 1), sysRgb(COLOR_3DFACE));
  LONG style = GetWindowLongA(s, GWL_STYLE);
  // The gray frame's type is 0x08. Clearing the bits of 0x0D leaves 0, and setting 0x12 gives the
  // etched frame's type, with the style bits outside the type kept.
  SetWindowLongA(s, GWL_STYLE, (style & ~0x0D) | 0x12);
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(s, GWL_STYLE)) & SS_TYPEMASK, DWORD{SS_ETCHEDFRAME});
  // Nothing invalidates the control here, so the new look must come from the style change itself.
  pump();
  EXPECT_EQ(clientPixel(s, 1, 1), sysRgb(COLOR_3DHILIGHT));
}

TEST_F(StaticTest, IconControlKeepsDrawsAndSizesToItsIcon) {
  HWND s = control("Static", 10, SS_ICON, {10, 10, 20, 20});
  EXPECT_EQ(SendMessageA(s, STM_GETICON, 0, 0), 0);
  HICON icon = gdiLoadSystemIcon(32515);
  ASSERT_NE(icon, nullptr);
  // The message answers with the icon held before: none the first time, and the first icon when
  // the second one is set below.
  EXPECT_EQ(SendMessageA(s, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(s, STM_GETICON, 0, 0)), icon);
  pump();
  RECT r;
  GetClientRect(s, &r);
  // The control was created 20 by 20, so a size of 32 shows that it grew to fit the icon.
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(r.bottom, 32);
  Ink ink = inkOf(s, sysRgb(COLOR_3DFACE));
  EXPECT_GE(ink.left, 0) << "the icon's pixels show";
  HICON other = gdiLoadSystemIcon(32516);
  EXPECT_EQ(
      reinterpret_cast<HICON>(SendMessageA(s, STM_SETICON, reinterpret_cast<WPARAM>(other), 0)),
      icon);
}

TEST_F(StaticTest, ClicksGoThroughToTheParentUnlessNotify) {
  HWND s = control("Static", 10, SS_LEFT, {10, 10, 110, 30}, "Label");
  HWND n = control("Static", 11, SS_LEFT | SS_NOTIFY, {10, 40, 110, 60}, "Notify");
  clickAt(s, 5, 5);
  EXPECT_EQ(messagesOf(parent, {WM_LBUTTONDOWN}).size(), 1u);
  // The log still holds the parent's click from the first control, which would spoil the check
  // that the second one passes nothing on.
  clearLog();
  clickAt(n, 5, 5);
  EXPECT_TRUE(messagesOf(parent, {WM_LBUTTONDOWN}).empty());
  EXPECT_EQ(notifications(n), std::vector<int>{STN_CLICKED});
  EXPECT_EQ(SendMessageA(s, WM_GETDLGCODE, 0, 0), LRESULT{DLGC_STATIC});
}

}  // namespace

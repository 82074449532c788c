// The list box's vertical scroll bar: shown only when needed, range, page and position, arrow and
// page clicks with repeat, thumb drags, the wheel, keyboard scrolling and the drawn bar.
#include <string>

#include "controls_test_util.h"

namespace {

// Drives a list box with room for six whole rows through simulated mouse, clock and key input,
// then reads back the top index, the scroll information and the window style. Bar positions are
// computed in screen coordinates, because the simulated pointer works on the display and not on
// the window. Input only takes effect once messages are pumped, which the helpers do after each
// action. A press must be paired with a release, since the bar holds the mouse capture in between.
class ListBoxScroll : public ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // The outer size is 150 by 98; without the one-pixel border the client area is 148 by 96 while
    // no bar is shown.
    list = control("ListBox", 15308, WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY,
                   {10, 10, 160, 10 + 2 + 96});
  }
  void fill(int n) {
    for (int i = 0; i < n; ++i)
      SendMessageA(list, LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(("file" + std::to_string(i)).c_str()));
    pump();
  }
  // The bar in screen coordinates.
  RECT bar() {
    RECT w;
    GetWindowRect(list, &w);
    return {w.right - 1 - GetSystemMetrics(SM_CXVSCROLL), w.top + 1, w.right - 1, w.bottom - 1};
  }
  void pressAt(int x, int y) {
    platform::displayMouseMove(x, y);
    platform::displayMouseButton(1, true);
    pump();
  }
  void release() {
    platform::displayMouseButton(1, false);
    pump();
  }
  void clickScreen(int x, int y) {
    // A second passes before each click so that two clicks in a row are not taken for a double
    // click.
    platform::displayAdvanceClock(1000);
    platform::displayClick(x, y);
    pump();
  }
  LRESULT top() { return SendMessageA(list, LB_GETTOPINDEX, 0, 0); }
  SCROLLINFO info() {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(list, SB_VERT, &si));
    return si;
  }
  // The list removes this style bit while everything fits, so the bit tells whether the bar is
  // shown, not what was asked for at creation.
  bool hasBar() { return GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL; }
  HWND list = nullptr;
};

TEST_F(ListBoxScroll, BarAppearsOnlyWhenTheEntriesOverflow) {
  fill(6);
  EXPECT_FALSE(hasBar()) << "six rows fit";
  RECT c;
  GetClientRect(list, &c);
  EXPECT_EQ(c.right, 148);
  fill(14);
  EXPECT_TRUE(hasBar());
  GetClientRect(list, &c);
  EXPECT_EQ(c.right, 148 - GetSystemMetrics(SM_CXVSCROLL)) << "the bar takes its room";
  SCROLLINFO si = info();
  EXPECT_EQ(si.nMin, 0);
  // 6 + 14 = 20 entries give a zero-based maximum of 19. With a page of 6 the highest top index is
  // 20 - 6 = 14.
  EXPECT_EQ(si.nMax, 19);
  EXPECT_EQ(si.nPage, 6u);
  EXPECT_EQ(si.nPos, 0);
  for (int i = 0; i < 14; ++i) SendMessageA(list, LB_DELETESTRING, 0, 0);
  EXPECT_FALSE(hasBar());
}

TEST_F(ListBoxScroll, ArrowAndPageClicksScroll) {
  fill(20);
  RECT b = bar();
  int x = (b.left + b.right) / 2;
  clickScreen(x, b.bottom - 4);
  EXPECT_EQ(top(), 1);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 1);
  // Twenty pixels up from the end is just past the 16-pixel arrow, in the track below the thumb.
  // The top moves by 6 - 1 = 5, from 1 to 6.
  clickScreen(x, b.bottom - 20);
  EXPECT_EQ(top(), 6) << "a page is the visible rows less one";
  clickScreen(x, b.top + 4);
  EXPECT_EQ(top(), 5);
  // At position 5 the thumb has moved down, so this point two pixels below the up arrow is free
  // track and pages back from 5 to 0.
  clickScreen(x, b.top + 18);
  EXPECT_EQ(top(), 0);
  EXPECT_EQ(GetFocus(), list);
  EXPECT_TRUE(notifications(list) == std::vector<int>{LBN_SETFOCUS}) << "scrolling is no selection";
}

TEST_F(ListBoxScroll, HeldArrowRepeats) {
  fill(20);
  RECT b = bar();
  pressAt((b.left + b.right) / 2, b.bottom - 4);
  EXPECT_EQ(top(), 1);
  // The press scrolls once at once, and the first repeat comes after a longer wait than the later
  // ones. Each 60 ms step below then adds one row: 2 + 3 = 5.
  platform::displayAdvanceClock(450);
  pump();
  EXPECT_EQ(top(), 2);
  for (int i = 0; i < 3; ++i) {
    platform::displayAdvanceClock(60);
    pump();
  }
  EXPECT_EQ(top(), 5);
  release();
  platform::displayAdvanceClock(500);
  pump();
  EXPECT_EQ(top(), 5) << "no repeat after the release";
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxScroll, ThumbDragFollowsThePointer) {
  fill(20);
  RECT b = bar();
  int x = (b.left + b.right) / 2;
  int trackTop = b.top + 16;
  pressAt(x, trackTop + 3);
  platform::displayMouseMove(x, trackTop + 3 + 22);
  pump();
  LRESULT middle = top();
  // The bounds are loose so that the check does not depend on the exact length of the thumb.
  EXPECT_GT(middle, 2);
  EXPECT_LT(middle, 14);
  // The pointer leaves the bar by 40 pixels; the capture keeps the drag going and the position
  // stops at 14.
  platform::displayMouseMove(x, b.bottom + 40);
  pump();
  EXPECT_EQ(top(), 14) << "the last page";
  release();
  EXPECT_EQ(top(), 14);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 14);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxScroll, WheelKeysAndSelectionScroll) {
  fill(20);
  // The wheel distance is a signed 16-bit value in the high word, so -120 is passed as 0xFF88. One
  // notch moves three rows.
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(top(), 3);
  SendMessageA(list, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(top(), 0);
  SetFocus(list);
  key(VK_END);
  EXPECT_EQ(top(), 14);
  EXPECT_EQ(GetScrollPos(list, SB_VERT), 14);
  key(VK_HOME);
  EXPECT_EQ(top(), 0);
  SendMessageA(list, WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(top(), 14);
}

TEST_F(ListBoxScroll, BarIsDrawnWithArrowsAndThumb) {
  fill(20);
  RECT w;
  GetWindowRect(list, &w);
  RECT b = bar();
  // Turns screen coordinates into window coordinates, since the bar lies outside the client area,
  // and drops the top byte so that only the colour is compared.
  auto at = [&](int sx, int sy) {
    return wintest::pixelAt(list, sx - w.left, sy - w.top) & 0xFFFFFF;
  };
  int x = (b.left + b.right) / 2;
  EXPECT_EQ(at(b.left + 3, b.top + 3), ctltest::sysRgb(COLOR_3DFACE));
  bool glyph = false;
  for (int y = b.top + 2; y < b.top + 14; ++y)
    glyph = glyph || at(x, y) == ctltest::sysRgb(COLOR_BTNTEXT);
  EXPECT_TRUE(glyph) << "the up arrow's triangle";
  EXPECT_EQ(at(b.left, b.top + 17), ctltest::sysRgb(COLOR_3DLIGHT)) << "the thumb's raised edge";
  // At position 0 the thumb sits at the top, so this height shows bare track, where neighbouring
  // pixels must alternate.
  std::uint32_t a = at(b.left + 4, b.bottom - 30), c = at(b.left + 5, b.bottom - 30);
  EXPECT_NE(a, c) << "a checkered track";
}

}  // namespace

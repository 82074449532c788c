// Push buttons: clicks by mouse (capture, pressed look, release inside or outside), the space bar,
// BM_CLICK, state and style messages, WM_GETDLGCODE, the default frame and the focus rectangle.
#include "controls_test_util.h"

namespace {

using ctltest::clientPixel;
using ctltest::sysRgb;

// The button is 100 pixels wide and 26 high, so client points run from (0, 0) to (99, 25) and x =
// 200 lies well outside. Notifications add up from creation on, so the tests compare the whole
// list or its length.
class ButtonTest : public ctltest::ControlTest {
 protected:
  HWND makeButton(DWORD style = BS_PUSHBUTTON, int id = 1) {
    return control("Button", id, style | WS_TABSTOP, {20, 20, 120, 46}, "&OK");
  }
  LRESULT state(HWND b) { return SendMessageA(b, BM_GETSTATE, 0, 0); }
};

TEST_F(ButtonTest, MouseClickTakesFocusAndNotifiesOnRelease) {
  HWND b = makeButton();
  POINT p{50, 10};
  // The display takes screen coordinates, so the client point is converted first.
  ClientToScreen(b, &p);
  platform::displayMouseMove(p.x, p.y);
  button(true);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetCapture(), b);
  EXPECT_EQ(state(b) & BST_PUSHED, LRESULT{BST_PUSHED});
  EXPECT_TRUE(notifications(b).empty()) << "nothing before the release";
  button(false);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(state(b) & BST_PUSHED, 0);
  EXPECT_EQ(notifications(b), std::vector<int>{BN_CLICKED});
}

TEST_F(ButtonTest, ReleaseOutsideDoesNotClickAndMovingBackPressesAgain) {
  HWND b = makeButton();
  moveTo(b, 50, 10);
  button(true);
  // The button has the capture and so still hears of the pointer beyond its edge. It pops out
  // there, goes down again on return, and the release outside ends without a notification.
  moveTo(b, 200, 10);
  EXPECT_EQ(state(b) & BST_PUSHED, 0) << "the button pops out while the pointer is away";
  moveTo(b, 60, 12);
  EXPECT_EQ(state(b) & BST_PUSHED, LRESULT{BST_PUSHED});
  moveTo(b, 200, 10);
  button(false);
  EXPECT_TRUE(notifications(b).empty());
}

TEST_F(ButtonTest, SpaceBarClicksOnRelease) {
  HWND b = makeButton();
  SetFocus(b);
  pump();
  // The key goes to the focused window, so the focus must be set first. Pressing shows the pushed
  // look; the notification comes with the release.
  platform::displayKey(VK_SPACE, true);
  pump();
  EXPECT_EQ(state(b) & BST_PUSHED, LRESULT{BST_PUSHED});
  EXPECT_TRUE(notifications(b).empty());
  platform::displayKey(VK_SPACE, false);
  pump();
  EXPECT_EQ(state(b) & BST_PUSHED, 0);
  EXPECT_EQ(notifications(b), std::vector<int>{BN_CLICKED});
  key('A');
  // Still the one from the space bar.
  EXPECT_EQ(notifications(b).size(), 1u) << "other keys do not click";
}

TEST_F(ButtonTest, BmClickNotifiesUnlessDisabled) {
  HWND b = makeButton();
  SendMessageA(b, BM_CLICK, 0, 0);
  EXPECT_EQ(notifications(b), std::vector<int>{BN_CLICKED});
  EnableWindow(b, FALSE);
  // Neither the message nor a real click on the disabled button may add to the one notification
  // from before.
  SendMessageA(b, BM_CLICK, 0, 0);
  clickAt(b, 50, 10);
  EXPECT_EQ(notifications(b).size(), 1u);
}

TEST_F(ButtonTest, SetStateAndFocusShowInGetState) {
  HWND b = makeButton();
  // The full state is compared here, not one bit of it, so a stray flag would fail.
  EXPECT_EQ(state(b), 0);
  SendMessageA(b, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(state(b), LRESULT{BST_PUSHED});
  SendMessageA(b, BM_SETSTATE, FALSE, 0);
  SetFocus(b);
  EXPECT_EQ(state(b), LRESULT{BST_FOCUS});
  SetFocus(parent);
  EXPECT_EQ(state(b), 0);
}

TEST_F(ButtonTest, DialogCodesFollowTheDefaultStyle) {
  HWND push = makeButton(BS_PUSHBUTTON, 1);
  HWND def = makeButton(BS_DEFPUSHBUTTON, 2);
  EXPECT_EQ(SendMessageA(push, WM_GETDLGCODE, 0, 0), LRESULT{DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON});
  EXPECT_EQ(SendMessageA(def, WM_GETDLGCODE, 0, 0), LRESULT{DLGC_BUTTON | DLGC_DEFPUSHBUTTON});
  // The two buttons swap roles, and the dialog codes must follow the new style and not the one
  // given at creation.
  SendMessageA(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  SendMessageA(def, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessageA(push, WM_GETDLGCODE, 0, 0), LRESULT{DLGC_BUTTON | DLGC_DEFPUSHBUTTON});
  EXPECT_EQ(SendMessageA(def, WM_GETDLGCODE, 0, 0), LRESULT{DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON});
  // BM_SETSTYLE replaces the button's own style bits; losing the tab stop or visible bit with them
  // would take the button out of the dialog's keyboard order.
  EXPECT_TRUE(GetWindowLongA(push, GWL_STYLE) & WS_TABSTOP) << "window styles are kept";
  EXPECT_TRUE(GetWindowLongA(push, GWL_STYLE) & WS_VISIBLE);
}

TEST_F(ButtonTest, DefaultFrameAndPressedLookArePainted) {
  HWND push = makeButton(BS_PUSHBUTTON, 1);
  EXPECT_EQ(clientPixel(push, 0, 0), sysRgb(COLOR_3DHILIGHT));
  EXPECT_EQ(clientPixel(push, 99, 25), sysRgb(COLOR_3DDKSHADOW));
  SendMessageA(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  // The default frame takes the outermost pixel and moves the raised edge one pixel inward, so the
  // highlight that was at (0, 0) is now at (1, 1).
  EXPECT_EQ(clientPixel(push, 0, 0), sysRgb(COLOR_WINDOWFRAME));
  EXPECT_EQ(clientPixel(push, 1, 1), sysRgb(COLOR_3DHILIGHT));
  SendMessageA(push, BM_SETSTATE, TRUE, 0);
  EXPECT_EQ(clientPixel(push, 1, 1), sysRgb(COLOR_3DSHADOW)) << "pressed: a flat shadow frame";
}

TEST_F(ButtonTest, FocusRectangleAppearsWithTheFocus) {
  HWND b = makeButton();
  // Reads one row of 94 pixels, x from 3 to 96, three pixels in from the edges where the focus
  // rectangle's upper side is expected.
  auto row = [&] {
    std::vector<std::uint32_t> out;
    for (int x = 3; x < 97; ++x) out.push_back(clientPixel(b, x, 3));
    return out;
  };
  std::vector<std::uint32_t> before = row();
  SetFocus(b);
  pump();
  std::vector<std::uint32_t> focused = row();
  EXPECT_NE(before, focused);
  SetFocus(parent);
  pump();
  // The row must come back pixel for pixel, so no trace of the rectangle stays behind.
  EXPECT_EQ(row(), before);
}

}  // namespace

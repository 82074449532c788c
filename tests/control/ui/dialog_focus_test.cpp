// Focus that follows the mouse: the window under the mouse comes to the front after the delay,
// unless the mouse went on, a window that stays above is in front, or the settings, the
// registered dialogs or the window under the mouse forbid it.
#include "dialog_control_fixture.h"

using namespace dlgctl;

namespace {

constexpr int kFocusDelayTime = 1064;
constexpr int kFocusFollowsMouse = 1065;
constexpr int kWindowMode = 1132;

class FocusFollowsMouse : public DialogControlTest {
 protected:
  void SetUp() override {
    DialogControlTest::SetUp();
    platform::displayHoldClock(true);  // only wait() moves the time on
    setting(kFocusFollowsMouse, 1);
    a = open(dlgCtrlModeless, "A", {0, 0});
    b = open(dlgCtrlModeless, "B", {340, 0});
    c = open(dlgCtrlModeless, "C", {680, 0});
    ASSERT_TRUE(a && b && c);
    SetForegroundWindow(a);
    moveOnto(a);  // the mouse starts on the window in front
    ASSERT_EQ(GetForegroundWindow(), a);
  }
  void TearDown() override {
    platform::displayHoldClock(false);
    DialogControlTest::TearDown();
  }
  void wait(DWORD ms) {
    platform::displayAdvanceClock(ms);
    loop();
  }
  HWND a = nullptr, b = nullptr, c = nullptr;
};

TEST_F(FocusFollowsMouse, TheWindowUnderTheMouseComesToTheFrontAfterTheDelay) {
  moveOnto(b);
  moveOnto(b, 40, 30);  // moving on within it starts nothing new
  wait(499);
  EXPECT_EQ(GetForegroundWindow(), a);
  wait(1);
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(GetActiveWindow(), b);
  // Resting there, nothing more happens; the way back brings A again.
  wait(2000);
  EXPECT_EQ(GetForegroundWindow(), b);
  moveOnto(a);
  wait(500);
  EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(FocusFollowsMouse, TheDelayIsTheSetting) {
  setting(kFocusDelayTime, 800);
  moveOnto(b);
  wait(799);
  EXPECT_EQ(GetForegroundWindow(), a);
  wait(1);
  EXPECT_EQ(GetForegroundWindow(), b);
}

TEST_F(FocusFollowsMouse, AMouseThatWentOnToAThirdWindowBringsOnlyThatOne) {
  moveOnto(b);
  wait(300);
  moveOnto(c);
  wait(200);
  EXPECT_EQ(GetForegroundWindow(), a) << "B's delay was over, but the mouse had gone on";
  wait(299);
  EXPECT_EQ(GetForegroundWindow(), a);
  wait(1);
  EXPECT_EQ(GetForegroundWindow(), c);
}

TEST_F(FocusFollowsMouse, AWindowThatStaysAboveKeepsTheFront) {
  HWND above = open(dlgCtrlModeless | dlgCtrlAbovePlain, "Above", {0, 300});
  SetForegroundWindow(above);
  loop();
  moveOnto(b);
  for (int i = 0; i < 4; ++i) {
    wait(500);
    EXPECT_EQ(GetForegroundWindow(), above);
  }
  // Once it has left the front, the mouse moving on over B brings B.
  DestroyWindow(above);
  loop();
  moveOnto(b, 30, 40);
  wait(500);
  EXPECT_EQ(GetForegroundWindow(), b);
}

TEST_F(FocusFollowsMouse, ResetStopsAPendingDelay) {
  moveOnto(b);
  EXPECT_TRUE(dlgCtrlReset(FALSE));
  EXPECT_FALSE(dlgCtrlReset(FALSE)) << "nothing left to stop";
  wait(1000);
  EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(FocusFollowsMouse, ForbiddenBySettingsRegisteredDialogsOrTheWindowUnderTheMouse) {
  enum Kind { followOff, windowMode, suspending, notModeless, overCombo };
  const std::pair<Kind, const char*> cases[] = {{followOff, "FocusFollowsMouse off"},
                                                {windowMode, "WindowMode not 0"},
                                                {suspending, "a dialog that suspends it"},
                                                {notModeless, "a dialog that is not modeless"},
                                                {overCombo, "the mouse over a combo box"}};
  for (auto [kind, what] : cases) {
    SCOPED_TRACE(what);
    HWND extra = nullptr;
    if (kind == followOff) setting(kFocusFollowsMouse, 0);
    if (kind == windowMode) setting(kWindowMode, 1);
    if (kind == suspending) extra = open(dlgCtrlModeless | dlgCtrlNoFocusFollow, "S", {0, 400});
    if (kind == notModeless) extra = open(dlgCtrlAbovePlain, "M", {0, 400});
    if (kind == overCombo)
      extra = CreateWindowExA(0, "ComboBox", "", WS_CHILD | WS_VISIBLE | 3, 100, 60, 100, 80, b,
                              nullptr, mainInstance(), nullptr);
    loop();
    SetForegroundWindow(a);
    loop();
    if (kind == overCombo) {
      ASSERT_NE(extra, nullptr);
      RECT r{};
      GetWindowRect(extra, &r);
      platform::displayMouseMove(r.left + 10, r.top + 5);
      loop();
    } else {
      moveOnto(b);
    }
    wait(1000);
    EXPECT_EQ(GetForegroundWindow(), a);
    // Undone: the settings back, the extra window gone, the mouse back on A.
    setting(kFocusFollowsMouse, 1);
    setting(kWindowMode, 0);
    if (extra) DestroyWindow(extra);
    moveOnto(a);
    wait(1000);
  }
  // With everything undone, B comes again.
  moveOnto(b);
  wait(500);
  EXPECT_EQ(GetForegroundWindow(), b);
}

TEST_F(FocusFollowsMouse, ACallerMayAskForNoFocus) {
  POINT p{20, 20};
  ClientToScreen(b, &p);
  EXPECT_EQ(dlgCtrlSystemMouseMove(GetDlgItem(b, kFirstEdit), p.x, p.y, FALSE, FALSE), 0);
  wait(1000);
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(dlgCtrlSystemMouseMove(GetDlgItem(c, kFirstEdit), p.x, p.y, FALSE, TRUE), 0);
  wait(500);
  EXPECT_EQ(GetForegroundWindow(), c);
}

}  // namespace

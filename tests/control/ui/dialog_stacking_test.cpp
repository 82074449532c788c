// The product's stacking order: flag-8 dialogs above all registered windows, flag-2 dialogs above
// the plain ones, whatever is activated or raised; message 2075 after every adjustment.
#include "dialog_control_fixture.h"

using namespace dlgctl;

namespace {

// Opens dialogs with different stacking flags, disturbs their order by activating, clicking or
// placing them, and compares the titles from the top down with an expected string. The order is
// corrected within SetWindowPos, so it can be read straight afterwards, whereas the notice to
// listeners is posted and needs loop(). kPlaceOnly limits SetWindowPos to the Z order, so that
// neither a move nor an activation takes part in the result.
constexpr UINT kPlaceOnly = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;

class Stacking : public DialogControlTest {
 protected:
  // Eight (flag 8), Two (flag 2) and Plain, side by side, all modeless.
  void openThree() {
    // Opened from the highest rank to the lowest: without the stacking rules the last one shown,
    // Plain, would end on top.
    eight = open(dlgCtrlModeless | dlgCtrlAboveAll, "Eight", {0, 0});
    two = open(dlgCtrlModeless | dlgCtrlAbovePlain, "Two", {340, 0});
    plain = open(dlgCtrlModeless, "Plain", {680, 0});
    ASSERT_TRUE(eight && two && plain);
    loop();
  }
  // Aims at the title bar, where a click activates the window without pressing a control. The
  // dialogs must not overlap there, or the click would hit another one.
  void clickCaption(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    platform::displayClick(r.left + 60, r.top + GetSystemMetrics(SM_CYCAPTION) / 2 + 2);
    loop();
  }
  // Members because the case tables hold their addresses; one table is built before openThree()
  // has filled them in and reads the handles only when a case runs.
  HWND eight = nullptr, two = nullptr, plain = nullptr;
};

TEST_F(Stacking, ActivatingAPlainWindowLeavesTheFlag8WindowAboveIt) {
  eight = open(dlgCtrlModeless | dlgCtrlAboveAll, "Eight", {0, 0});
  plain = open(dlgCtrlModeless, "Plain", {340, 0});
  loop();
  EXPECT_EQ(stacking(), "Eight Plain");
  EXPECT_EQ(GetActiveWindow(), plain) << "shown last, active";
  // Takes the activation away from Plain first, so that the click really has to activate it again.
  SetActiveWindow(eight);
  clickCaption(plain);
  EXPECT_EQ(GetActiveWindow(), plain);
  EXPECT_EQ(stacking(), "Eight Plain");
  SetWindowPos(plain, HWND_TOP, 0, 0, 0, 0, kPlaceOnly);
  EXPECT_EQ(stacking(), "Eight Plain");
}

TEST_F(Stacking, EveryActivationKeepsEightAboveTwoAbovePlain) {
  openThree();
  EXPECT_EQ(stacking(), "Eight Two Plain");
  for (HWND w : {plain, two, eight, plain, two}) {
    char title[16];
    GetWindowTextA(w, title, sizeof title);
    SCOPED_TRACE(title);
    clickCaption(w);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(stacking(), "Eight Two Plain");
  }
}

TEST_F(Stacking, PlacesAskedForAndThoseLeftAlone) {
  struct Case {
    const char* what;
    HWND* mover;
    HWND* after;  // null: the top
    UINT flags;
    bool minimiseFirst;
    const char* expected;
  };
  // HWND_TOP and HWND_BOTTOM are constants without an address; these variables let them share a
  // column with the window handles.
  HWND top = HWND_TOP;
  HWND bottom = HWND_BOTTOM;
  // The cases build on each other and cannot be reordered: each starts from the order the one
  // before it left. After "two to the bottom" leaves Eight Plain Two, raising Two lifts it over
  // Plain but not over Eight.
  const Case cases[] = {
      {"plain raised", &plain, &top, kPlaceOnly, false, "Eight Two Plain"},
      {"plain put below nothing", &plain, &bottom, kPlaceOnly, false, "Eight Two Plain"},
      {"two to the bottom: left alone", &two, &bottom, kPlaceOnly, false, "Eight Plain Two"},
      {"two raised again", &two, &top, kPlaceOnly, false, "Eight Two Plain"},
      {"eight below plain: as asked", &eight, &plain, kPlaceOnly, false, "Two Plain Eight"},
      {"eight raised", &eight, &top, kPlaceOnly, false, "Eight Two Plain"},
      {"two below plain: eight stays", &two, &plain, kPlaceOnly, false, "Eight Plain Two"},
      {"no Z order: left alone", &two, &top, kPlaceOnly | SWP_NOZORDER, false, "Eight Plain Two"},
      {"minimised eight goes to the top", &eight, &plain, kPlaceOnly, true, "Eight Plain Two"},
  };
  openThree();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.minimiseFirst) {
      // The order so far is Eight Plain Two. Putting Eight behind Plain gives Plain Eight Two, so
      // Eight has to climb again to meet the expected order.
      SetWindowPos(eight, plain, 0, 0, 0, 0, kPlaceOnly);
      ASSERT_EQ(stacking(), "Plain Eight Two");
      ShowWindow(eight, SW_SHOWMINNOACTIVE);
      ASSERT_TRUE(IsIconic(eight));
    }
    SetWindowPos(*c.mover, c.after == &top ? HWND_TOP : *c.after, 0, 0, 0, 0, c.flags);
    loop();
    EXPECT_EQ(stacking(), c.expected);
  }
}

TEST_F(Stacking, WindowsWithFlag16HearOfEveryAdjustment) {
  openThree();
  HWND listener = open(dlgCtrlModeless | dlgCtrlStackNotify, "Listener", {0, 300});
  loop();
  auto heard = [&] { return recordsOf(listener, dlgCtrlStackingChanged).size(); };
  struct Step {
    const char* what;
    HWND* mover;
    HWND after;
    UINT flags;
    std::size_t notices;
  };
  // One request for the top gives one notice, even when the listener raises itself. The last two
  // steps give none, as they keep the place or go to the bottom.
  const Step steps[] = {
      {"plain raised", &plain, HWND_TOP, kPlaceOnly, 1},
      {"two raised", &two, HWND_TOP, kPlaceOnly, 1},
      {"eight raised", &eight, HWND_TOP, kPlaceOnly, 1},
      {"the listener itself raised", &listener, HWND_TOP, kPlaceOnly, 1},
      {"moved without a new place", &plain, HWND_TOP, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
       0},
      {"put at the bottom", &plain, HWND_BOTTOM, kPlaceOnly, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Each step is counted by itself; without this, notices of earlier steps would add up.
    clearLog();
    SetWindowPos(*s.mover, s.after, 10, 10, 0, 0, s.flags);
    EXPECT_EQ(heard(), 0u) << "posted, not sent";
    loop();
    EXPECT_EQ(heard(), s.notices);
  }
  // The others were never told.
  EXPECT_TRUE(recordsOf(plain, dlgCtrlStackingChanged).empty());
}

}  // namespace

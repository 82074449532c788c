// The mouse at the screen's edge over a window that hangs over it: the dialog control hands the
// window to panning when the settings say so for the program's dialogs and for other windows.
#include "dialog_control_fixture.h"
#include "message_hooks.h"

using namespace dlgctl;

namespace {

constexpr int kPanWindows = 1085;
constexpr int kPanWindowsDialogs = 1087;
constexpr int kPanWindowsExternal = 1089;

class Panning : public DialogControlTest {
 protected:
  void settings(int pan, int dialogs, int external) {
    setting(kPanWindows, pan);
    setting(kPanWindowsDialogs, dialogs);
    setting(kPanWindowsExternal, external);
    panReset();
  }
  // Puts the window 10 pixels over the right edge of the screen, in front, and moves the mouse
  // over it at that edge; answers the mouse move's result and how far the window went.
  int atTheEdge(HWND window, BOOL skipExternal, int* moved) {
    RECT r{};
    GetWindowRect(window, &r);
    const int screen = GetSystemMetrics(SM_CXSCREEN);
    const int left = screen + 10 - (r.right - r.left);
    SetWindowPos(window, nullptr, left, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetForegroundWindow(window);
    loop();
    HWND under = GetWindow(window, GW_CHILD) ? GetWindow(window, GW_CHILD) : window;
    int result = dlgCtrlSystemMouseMove(under, screen - 1, 150, skipExternal, FALSE);
    GetWindowRect(window, &r);
    *moved = left - r.left;
    return result;
  }
};

TEST_F(Panning, TheSettingsChooseWhichWindowsPan) {
  HWND dialog = open(dlgCtrlModeless, "Dialog");
  HWND other = topLevel("Other", {0, 0, 300, 200});
  ASSERT_TRUE(dialog && other);
  struct Case {
    const char* what;
    int pan, dialogs, external;
    bool ofTheProgram;
    BOOL skipExternal;
    int moved;
  };
  const Case cases[] = {
      {"a dialog", 1, 1, 0, true, FALSE, 10},
      {"a dialog, the skip flag only for others", 1, 1, 0, true, TRUE, 10},
      {"a dialog, dialogs not panned", 1, 0, 1, true, FALSE, 0},
      {"another window", 1, 0, 1, false, FALSE, 10},
      {"another window, skipped by the caller", 1, 1, 1, false, TRUE, 0},
      {"another window, others not panned", 1, 1, 0, false, FALSE, 0},
      {"panning off", 0, 1, 1, true, FALSE, 0},
      {"panning off, another window", 0, 1, 1, false, FALSE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings(c.pan, c.dialogs, c.external);
    int moved = -1;
    int result = atTheEdge(c.ofTheProgram ? dialog : other, c.skipExternal, &moved);
    EXPECT_EQ(moved, c.moved);
    EXPECT_EQ(result, c.moved != 0 ? 1 : 0) << "the panning check's answer";
  }
}

}  // namespace

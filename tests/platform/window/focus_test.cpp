// Focus, activation and the foreground window, capture, enabling.
#include "window_fixture.h"

namespace wintest {
namespace {

// Drives focus, activation, capture and enabling through the window calls and reads back both the
// resulting state and the messages each window recorded. Tests create windows with the fixture's
// helpers, clear the log once the starting state is reached, make one change and then compare the
// records. Clearing matters because creating and activating windows sends messages of the same
// kinds. Mouse tests inject a click in screen coordinates and pump before they look at the log.
class FocusTest : public WindowTest {};

TEST_F(FocusTest, FocusMovesWithKillAndSetMessages) {
  HWND top = topLevel("T", {0, 0, 100, 100});
  HWND a = child(top, 1, {0, 0, 10, 10});
  HWND b = child(top, 2, {20, 0, 30, 10});
  EXPECT_EQ(GetFocus(), top) << "activation gave the window the focus";
  SetFocus(a);
  clearLog();
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(b), a);
  EXPECT_EQ(GetFocus(), b);
  std::vector<Recorded> kill = recordsOf(a, WM_KILLFOCUS);
  std::vector<Recorded> set = recordsOf(b, WM_SETFOCUS);
  ASSERT_EQ(kill.size(), 1u);
  ASSERT_EQ(set.size(), 1u);
  // Each message names the other side: the loser is told who gains the focus, the gainer who lost
  // it.
  EXPECT_EQ(reinterpret_cast<HWND>(kill[0].wParam), b);
  EXPECT_EQ(reinterpret_cast<HWND>(set[0].wParam), a);
  EXPECT_EQ(messagesOf(a, {WM_KILLFOCUS}).size() + messagesOf(b, {WM_SETFOCUS}).size(), 2u);
  EXPECT_EQ(SetFocus(b), b) << "no messages when the focus stays";
  // The log hasn't been cleared since the first move, so the count staying at 1 shows that nothing
  // new was sent.
  EXPECT_EQ(recordsOf(b, WM_SETFOCUS).size(), 1u);
  EXPECT_EQ(SetFocus(nullptr), b);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(FocusTest, ActivationTellsBothWindowsAndRaises) {
  HWND a = topLevel("A", {0, 0, 100, 100});
  HWND b = topLevel("B", {50, 50, 150, 150}, WS_POPUP);
  // Shows the window without activating it, which leaves A active for the real change below.
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), a);
  clearLog();
  EXPECT_EQ(SetActiveWindow(b), a);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetForegroundWindow(), b);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetTopWindow(nullptr), b);
  // The filtered list keeps the order of arrival, so this checks the sequence as well as the
  // presence of the messages.
  EXPECT_EQ(messagesOf(a, {WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
  EXPECT_EQ(messagesOf(b, {WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}),
            (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS}));
  Recorded off = recordsOf(a, WM_ACTIVATE).at(0);
  Recorded on = recordsOf(b, WM_ACTIVATE).at(0);
  EXPECT_EQ(LOWORD(off.wParam), WA_INACTIVE);
  // The window being deactivated gets the newly active one in lParam, and the other way round.
  EXPECT_EQ(reinterpret_cast<HWND>(off.lParam), b);
  EXPECT_EQ(LOWORD(on.wParam), WA_ACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(on.lParam), a);
  EXPECT_TRUE(SetForegroundWindow(a));
  EXPECT_EQ(GetForegroundWindow(), a);
}

TEST_F(FocusTest, FocusInAnInactiveWindowActivatesIt) {
  HWND a = topLevel("A", {0, 0, 100, 100});
  HWND b = topLevel("B", {0, 0, 100, 100});
  HWND inA = child(a, 1, {0, 0, 10, 10});
  EXPECT_EQ(GetActiveWindow(), b);
  // The focus goes to a child of A while B is active, so A has to become active first.
  SetFocus(inA);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), inA);
  SetActiveWindow(b);
  // B has no child with the focus, so activating it gives the focus to B itself.
  EXPECT_EQ(GetFocus(), b);
}

TEST_F(FocusTest, HidingOrDestroyingTheActiveWindowActivatesTheOwner) {
  HWND main = topLevel("M", {0, 0, 100, 100});
  // Created after the main window and therefore above it, which makes the choice between owner and
  // next window visible.
  HWND other = topLevel("O", {0, 0, 100, 100});
  HWND dialog = topLevel("D", {0, 0, 50, 50}, WS_POPUP | WS_VISIBLE, 0, main);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetTopWindow(nullptr), dialog);
  DestroyWindow(dialog);
  EXPECT_EQ(GetActiveWindow(), main) << "the owner, though another window was above it";
  // The main window has no owner, so the activation passes to the remaining shown window.
  ShowWindow(main, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), other);
  DestroyWindow(other);
  // The main window still exists but is hidden, so it isn't a candidate.
  EXPECT_EQ(GetActiveWindow(), nullptr) << "no shown window is left";
}

TEST_F(FocusTest, CaptureChangesAreAnnounced) {
  HWND a = topLevel("A", {0, 0, 100, 100});
  HWND b = topLevel("B", {200, 0, 300, 100});
  EXPECT_EQ(SetCapture(a), nullptr);
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(GetCapture(), b);
  std::vector<Recorded> lost = recordsOf(a, WM_CAPTURECHANGED);
  ASSERT_EQ(lost.size(), 1u);
  // lParam names the window that takes the capture over.
  EXPECT_EQ(reinterpret_cast<HWND>(lost[0].lParam), b);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // Releasing tells the window that held the capture, even though no other window gains it.
  EXPECT_EQ(recordsOf(b, WM_CAPTURECHANGED).size(), 1u);
}

TEST_F(FocusTest, CapturedMouseInputGoesToTheCapturingWindow) {
  HWND a = topLevel("A", {0, 0, 100, 100});
  HWND b = topLevel("B", {200, 0, 300, 100});
  SetCapture(a);
  clearLog();
  // The point lies inside B, which spans 200 to 300, so without the capture B would get the click.
  platform::displayClick(250, 40);
  pump();
  EXPECT_TRUE(messagesOf(b, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
  std::vector<Recorded> down = recordsOf(a, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  // A starts at 0, 0, so the screen position 250, 40 stays the same in its coordinates and lies
  // beyond its width of 100.
  EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 250) << "client coordinates, outside the window";
  EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 40);
}

TEST_F(FocusTest, DisablingTakesTheFocusAndInput) {
  HWND top = topLevel("T", {0, 0, 100, 100});
  HWND kid = child(top, 1, {10, 10, 50, 50});
  SetFocus(kid);
  clearLog();
  // The return value tells whether the window was disabled before the call, not whether the call
  // succeeded.
  EXPECT_FALSE(EnableWindow(kid, FALSE)) << "it was enabled";
  EXPECT_FALSE(IsWindowEnabled(kid));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(recordsOf(kid, WM_ENABLE).at(0).wParam, WPARAM{FALSE});
  // The point 20, 20 lies inside the child, so only its disabled state sends the click on to the
  // parent.
  platform::displayClick(20, 20);
  pump();
  EXPECT_TRUE(messagesOf(kid, {WM_LBUTTONDOWN}).empty());
  EXPECT_EQ(messagesOf(top, {WM_LBUTTONDOWN}).size(), 1u) << "the parent gets the click";
  EXPECT_TRUE(EnableWindow(kid, TRUE)) << "it was disabled";
  EXPECT_TRUE(IsWindowEnabled(kid));
  // The child is enabled again by now; disabling its parent alone must be enough to keep the click
  // from both.
  EnableWindow(top, FALSE);
  clearLog();
  platform::displayClick(20, 20);
  pump();
  EXPECT_TRUE(messagesOf(kid, {WM_LBUTTONDOWN}).empty());
  EXPECT_TRUE(messagesOf(top, {WM_LBUTTONDOWN}).empty()) << "a disabled window takes no input";
}

}  // namespace
}  // namespace wintest

// In-process hooks: chains newest first, CallNextHookEx, mouse hooks that throw messages away,
// message hooks that change them, unhooking while a hook runs.
#include <string>

#include "window_fixture.h"

namespace wintest {
namespace {

// Exercises hook chains by installing callbacks, sending, posting or clicking, and then reading
// what ran and what the window received. Hook callbacks are plain functions with no room for a
// context argument, so they share these globals with the tests: the trail of names and the handles
// they hand to CallNextHookEx. A test therefore has to store a new hook in the variable its
// callback reads, and clear the trail before the step it measures.
std::vector<std::string> trail;
HHOOK hookA;
HHOOK hookB;

LRESULT callHookA(int code, WPARAM wp, LPARAM lp) {
  auto* call = reinterpret_cast<CWPSTRUCT*>(lp);
  // Other sent messages pass through here too; recording WM_USER alone keeps them out of the
  // trail.
  if (call->message == WM_USER) trail.push_back("A");
  return CallNextHookEx(hookA, code, wp, lp);
}

// Passes the call on unless the message asks it to stop the chain.
LRESULT callHookB(int code, WPARAM wp, LPARAM lp) {
  auto* call = reinterpret_cast<CWPSTRUCT*>(lp);
  if (call->message != WM_USER) return CallNextHookEx(hookB, code, wp, lp);
  trail.push_back("B");
  // Returning without CallNextHookEx ends the chain, so a WM_USER with wParam 1 leaves just "B" in
  // the trail.
  if (call->wParam == 1) return 0;
  return CallNextHookEx(hookB, code, wp, lp);
}

class HookTest : public WindowTest {
 protected:
  // Hooks outlive the test body unless removed, so leftovers go before the base class tears down.
  // A test that has already unhooked one sets its variable to null, which skips it here.
  void TearDown() override {
    for (HHOOK* h : {&hookA, &hookB}) {
      if (*h) UnhookWindowsHookEx(*h);
      *h = nullptr;
    }
    WindowTest::TearDown();
  }
};

TEST_F(HookTest, CallWindowProcedureHooksRunNewestFirst) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  hookA = SetWindowsHookExA(WH_CALLWNDPROC, callHookA, nullptr, 0);
  hookB = SetWindowsHookExA(WH_CALLWNDPROC, callHookB, nullptr, 0);
  ASSERT_NE(hookA, nullptr);
  ASSERT_NE(hookB, nullptr);
  trail.clear();
  clearLog();
  SendMessageA(w, WM_USER, 0, 0);
  EXPECT_EQ(trail, (std::vector<std::string>{"B", "A"}));
  EXPECT_EQ(messagesOf(w, {WM_USER}).size(), 1u) << "the window gets the message after the hooks";
  trail.clear();
  SendMessageA(w, WM_USER, 1, 0);
  EXPECT_EQ(trail, (std::vector<std::string>{"B"}))
      << "a hook that does not pass on ends the chain";
  EXPECT_EQ(messagesOf(w, {WM_USER}).size(), 2u) << "the message is still delivered";
  PostMessageA(w, WM_USER, 0, 0);
  trail.clear();
  pump();
  EXPECT_TRUE(trail.empty()) << "dispatched messages do not pass these hooks";
  EXPECT_TRUE(UnhookWindowsHookEx(hookB));
  EXPECT_FALSE(UnhookWindowsHookEx(hookB));
  hookB = nullptr;
  trail.clear();
  SendMessageA(w, WM_USER, 0, 0);
  EXPECT_EQ(trail, (std::vector<std::string>{"A"}));
  EXPECT_EQ(SetWindowsHookExA(99, callHookA, nullptr, 0), nullptr);
}

HWND swallowOver;
LRESULT mouseHook(int code, WPARAM wp, LPARAM lp) {
  auto* data = reinterpret_cast<MOUSEHOOKSTRUCT*>(lp);
  // A nonzero result discards the message. Just the press is matched, so the release over the same
  // window still arrives.
  if (code == HC_ACTION && wp == WM_LBUTTONDOWN && data->hwnd == swallowOver) return 1;
  return CallNextHookEx(hookA, code, wp, lp);
}

TEST_F(HookTest, MouseHookThrowsMessagesAway) {
  HWND left = topLevel("L", {0, 0, 100, 100});
  HWND right = topLevel("R", {100, 0, 200, 100});
  swallowOver = right;
  hookA = SetWindowsHookExA(WH_MOUSE, mouseHook, nullptr, 0);
  clearLog();
  platform::displayClick(150, 50);
  platform::displayClick(50, 50);
  pump();
  EXPECT_EQ(messagesOf(right, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONUP}));
  EXPECT_EQ(messagesOf(left, {WM_LBUTTONDOWN, WM_LBUTTONUP}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

LRESULT getMessageHook(int code, WPARAM wp, LPARAM lp) {
  auto* msg = reinterpret_cast<MSG*>(lp);
  // Changing the message on removal alone keeps a peek from adding 100 as well: the peek sees 1,
  // the later retrieval 101.
  if (wp == PM_REMOVE && msg->message == WM_USER) msg->wParam += 100;
  return CallNextHookEx(hookA, code, wp, lp);
}

TEST_F(HookTest, GetMessageHookMayChangeTheMessage) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  hookA = SetWindowsHookExA(WH_GETMESSAGE, getMessageHook, nullptr, 0);
  pump();
  clearLog();
  PostMessageA(w, WM_USER, 1, 0);
  MSG peeked;
  ASSERT_TRUE(PeekMessageA(&peeked, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
  EXPECT_EQ(peeked.wParam, 1u);
  pump();
  EXPECT_EQ(recordsOf(w, WM_USER).at(0).wParam, 101u);
}

LRESULT selfRemovingHook(int code, WPARAM wp, LPARAM lp) {
  auto* call = reinterpret_cast<CWPSTRUCT*>(lp);
  if (call->message == WM_USER) {
    trail.push_back("self");
    // The handle is null by the time it reaches CallNextHookEx below, so the chain must continue
    // from the hook now running, not from that argument.
    UnhookWindowsHookEx(hookB);
    hookB = nullptr;
  }
  return CallNextHookEx(hookB, code, wp, lp);
}

TEST_F(HookTest, UnhookingInsideTheHookIsSafe) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  hookA = SetWindowsHookExA(WH_CALLWNDPROC, callHookA, nullptr, 0);
  // Installed last, so it runs first: the first send gives "self", "A" and the second just "A".
  hookB = SetWindowsHookExA(WH_CALLWNDPROC, selfRemovingHook, nullptr, 0);
  trail.clear();
  SendMessageA(w, WM_USER, 0, 0);
  SendMessageA(w, WM_USER, 0, 0);
  EXPECT_EQ(trail, (std::vector<std::string>{"self", "A", "A"}))
      << "the chain goes on after a hook that unhooked itself, which runs no more";
}

}  // namespace
}  // namespace wintest

// The message queue: posting order, peeking, filters, WM_QUIT, broadcast, registered messages,
// retrieval order, timers, a post from another thread.
#include <thread>

#include "window_fixture.h"

namespace wintest {
namespace {

// Exercises the message queue from both ends: posts, timers, the simulated mouse and invalidation
// put work in, and PeekMessageA, GetMessageA or the fixture's pump take it out. Tests that pump
// look at the log written by the window procedure, while tests that retrieve messages themselves
// look at the MSG. An early pump in many of them removes what creating the window left behind,
// which would otherwise mix with the messages under test. Time for timers is moved with
// displayAdvanceClock.
class QueueTest : public WindowTest {
 protected:
  // The WM_USER offsets of the window's WM_USER range messages, in arrival order.
  std::vector<WPARAM> userParams(HWND w) const {
    // Only messages equal to WM_USER count and their wParam is collected, so tests number their
    // posts through wParam.
    std::vector<WPARAM> out;
    for (const Recorded& r : messageLog()) {
      if (r.hwnd == w && r.message == WM_USER) out.push_back(r.wParam);
    }
    return out;
  }
};

TEST_F(QueueTest, PostedMessagesArriveInOrder) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  for (WPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(PostMessageA(w, WM_USER, i, 0));
  EXPECT_TRUE(userParams(w).empty()) << "nothing before the loop runs";
  pump();
  EXPECT_EQ(userParams(w), (std::vector<WPARAM>{1, 2, 3}));
  // A handle that belongs to no window makes the post fail.
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(std::uintptr_t{0x12345}), WM_USER, 0, 0));
}

TEST_F(QueueTest, PeekWithoutRemovalLeavesTheMessage) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  pump();
  PostMessageA(w, WM_USER + 1, 5, 6);
  MSG m;
  // PM_NOREMOVE fills in the message but keeps it queued, so the next call must find the same one.
  // After that the queue has to be empty.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, UINT{WM_USER + 1});
  ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, w);
  EXPECT_EQ(m.wParam, 5u);
  EXPECT_EQ(m.lParam, 6);
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

struct FilterCase {
  const char* name;
  // Index into the filters array of the test.
  int window;  // 0 none, 1 the parent, 2 the other window, 3 thread messages only
  // Both ends are included. 0 and 0 mean no limit on the message number.
  UINT first, last;
  // In the order of posting, since a filter skips messages but does not reorder them.
  std::vector<UINT> taken;
};

class FilterTest : public QueueTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(FilterTest, FiltersChooseWindowAndRange) {
  HWND parent = topLevel("P", {0, 0, 10, 10});
  HWND kid = child(parent, 1, {0, 0, 5, 5});
  HWND other = topLevel("O", {0, 0, 10, 10});
  pump();
  PostMessageA(kid, WM_USER + 1, 0, 0);
  PostMessageA(other, WM_USER + 2, 0, 0);
  PostMessageA(nullptr, WM_USER + 3, 0, 0);
  PostMessageA(parent, WM_USER + 4, 0, 0);
  const FilterCase& c = GetParam();
  // Filtering by the parent also takes its child's messages. The handle -1 takes only messages
  // posted to no window, such as WM_USER + 3 here.
  HWND filters[] = {nullptr, parent, other, reinterpret_cast<HWND>(std::intptr_t{-1})};
  std::vector<UINT> taken;
  MSG m;
  while (PeekMessageA(&m, filters[c.window], c.first, c.last, PM_REMOVE))
    taken.push_back(m.message);
  EXPECT_EQ(taken, c.taken);
  // Takes out the messages the filter passed over.
  pump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterTest,
    ::testing::Values(
        FilterCase{"All", 0, 0, 0, {WM_USER + 1, WM_USER + 2, WM_USER + 3, WM_USER + 4}},
        FilterCase{"WindowAndChildren", 1, 0, 0, {WM_USER + 1, WM_USER + 4}},
        FilterCase{"OtherWindow", 2, 0, 0, {WM_USER + 2}},
        FilterCase{"ThreadOnly", 3, 0, 0, {WM_USER + 3}},
        FilterCase{"Range", 0, WM_USER + 2, WM_USER + 3, {WM_USER + 2, WM_USER + 3}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(QueueTest, QuitComesAfterThePostedMessages) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  pump();
  PostMessageA(w, WM_USER, 1, 0);
  // Posted between the two messages, yet it is expected after both: WM_QUIT is held back until no
  // posted message is left.
  PostQuitMessage(3);
  PostMessageA(w, WM_USER, 2, 0);
  MSG m;
  std::vector<WPARAM> seen;
  // GetMessageA answers 0 for WM_QUIT and -1 for an error, so the loop has to test for > 0. A
  // plain truth test would go on after an error.
  BOOL r;
  while ((r = GetMessageA(&m, nullptr, 0, 0)) > 0) seen.push_back(m.wParam);
  EXPECT_EQ(r, FALSE);
  EXPECT_EQ(m.message, UINT{WM_QUIT});
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_EQ(seen, (std::vector<WPARAM>{1, 2}));
  EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
  EXPECT_EQ(GetMessageA(&m, reinterpret_cast<HWND>(std::uintptr_t{0x12345}), 0, 0), -1);
}

TEST_F(QueueTest, RetrievalOrderIsPostedInputPaintTimer) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  pump();
  // The four sources are set up in the reverse of the expected order, so the result cannot come
  // from the order of arrival.
  SetTimer(w, 1, 10, nullptr);
  platform::displayAdvanceClock(20);
  InvalidateRect(w, nullptr, FALSE);
  platform::displayMouseMove(50, 50);
  PostMessageA(w, WM_USER, 0, 0);
  std::vector<UINT> order;
  MSG m;
  for (int i = 0; i < 4 && PeekMessageA(&m, w, 0, 0, PM_REMOVE); ++i) {
    order.push_back(m.message);
    // WM_PAINT is offered again for as long as the window has an update region. Without validating
    // it the loop would never get to WM_TIMER.
    if (m.message == WM_PAINT) ValidateRect(w, nullptr);
  }
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
  KillTimer(w, 1);
}

TEST_F(QueueTest, SendIsImmediateAndBroadcastReachesTopLevelWindows) {
  HWND a = topLevel("A", {0, 0, 10, 10});
  HWND b = topLevel("B", {0, 0, 10, 10}, WS_POPUP);
  HWND kid = child(a, 1, {0, 0, 5, 5});
  // Doubles wParam so that the answer of SendMessageA can be told apart: 21 must come back as 42.
  handle(a, [](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) return static_cast<LRESULT>(wp * 2);
    return std::nullopt;
  });
  EXPECT_EQ(SendMessageA(a, WM_USER, 21, 0), 42);
  clearLog();
  SendMessageA(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
  EXPECT_EQ(messagesOf(a, {WM_FONTCHANGE}).size(), 1u);
  EXPECT_EQ(messagesOf(b, {WM_FONTCHANGE}).size(), 1u) << "hidden windows too";
  EXPECT_TRUE(messagesOf(kid, {WM_FONTCHANGE}).empty());
  EXPECT_TRUE(PostMessageA(HWND_BROADCAST, WM_USER, 9, 0));
  pump();
  EXPECT_EQ(userParams(a), (std::vector<WPARAM>{9}));
  EXPECT_EQ(userParams(b), (std::vector<WPARAM>{9}));
  EXPECT_TRUE(userParams(kid).empty());
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  // Registered messages lie in 0xC000 to 0xFFFF, and the same name in other letter case gives the
  // same number. An empty name is refused with 0.
  UINT help = RegisterWindowMessageA("QzF1HelpMessage");
  EXPECT_GE(help, 0xC000u);
  EXPECT_LE(help, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageA("qzf1helpmessage"), help);
  EXPECT_NE(RegisterWindowMessageA("QzOtherMessage"), help);
  EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

TEST_F(QueueTest, WindowTimersComeDueAndStop) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  pump();
  EXPECT_EQ(SetTimer(w, 7, 100, nullptr), 7u);
  pump();
  EXPECT_TRUE(recordsOf(w, WM_TIMER).empty()) << "not due yet";
  // Two and a half periods of 100 pass at once, yet one tick is expected, as missed ticks do not
  // pile up.
  platform::displayAdvanceClock(250);
  pump();
  std::vector<Recorded> ticks = recordsOf(w, WM_TIMER);
  ASSERT_EQ(ticks.size(), 1u) << "one pending WM_TIMER however long it was";
  EXPECT_EQ(ticks[0].wParam, 7u);
  platform::displayAdvanceClock(100);
  pump();
  // The log was not cleared, so 2 is the earlier tick and one new one. It must still be 2 after
  // the timer is killed.
  EXPECT_EQ(recordsOf(w, WM_TIMER).size(), 2u);
  EXPECT_TRUE(KillTimer(w, 7));
  EXPECT_FALSE(KillTimer(w, 7));
  platform::displayAdvanceClock(500);
  pump();
  EXPECT_EQ(recordsOf(w, WM_TIMER).size(), 2u);
}

// A timer procedure is a plain function without a context argument, so it reports through this
// global. Tests empty it before use.
std::vector<UINT_PTR> callbackIds;
void timerCallback(HWND, UINT message, UINT_PTR id, DWORD) {
  if (message == WM_TIMER) callbackIds.push_back(id);
}

TEST_F(QueueTest, CallbackTimersCallTheirProcedure) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  pump();
  callbackIds.clear();
  // Without a window the id asked for is ignored and the system chooses one. That answer is needed
  // later for KillTimer.
  UINT_PTR first = SetTimer(nullptr, 0, 50, timerCallback);
  UINT_PTR second = SetTimer(nullptr, 0, 50, timerCallback);
  EXPECT_NE(first, 0u);
  EXPECT_NE(first, second) << "thread timers get ids of their own";
  SetTimer(w, 3, 50, timerCallback);
  platform::displayAdvanceClock(60);
  pump();
  EXPECT_EQ(callbackIds.size(), 3u);
  EXPECT_TRUE(recordsOf(w, WM_TIMER).empty()) << "the callback takes the window's tick";
  KillTimer(nullptr, first);
  KillTimer(nullptr, second);
  KillTimer(w, 3);
  callbackIds.clear();
  // A WM_TIMER posted with a callback address calls nothing unless that timer exists.
  PostMessageA(w, WM_TIMER, 3, reinterpret_cast<LPARAM>(timerCallback));
  // Timer 3 was killed above, so dispatching the posted message must not call the address in its
  // lParam.
  pump();
  EXPECT_TRUE(callbackIds.empty());
}

TEST_F(QueueTest, AnotherThreadsPostEndsTheWait) {
  HWND w = topLevel("W", {0, 0, 10, 10});
  pump();
  std::thread poster([w] { PostMessageA(w, WM_USER, 11, 0); });
  MSG m;
  // Works whether the post comes before or during the wait. The filter on WM_USER alone keeps
  // other messages from ending it.
  ASSERT_EQ(GetMessageA(&m, w, WM_USER, WM_USER), TRUE);
  EXPECT_EQ(m.wParam, 11u);
  // A std::thread that is still joinable when destroyed terminates the program.
  poster.join();
}

}  // namespace
}  // namespace wintest

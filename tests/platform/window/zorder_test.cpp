// Z order walks, SetWindowPos and deferred batches, the topmost band, owned windows, rectangles,
// point mapping and searches, show states.
#include <string>

#include "window_fixture.h"

namespace wintest {
namespace {

// Builds small trees of real windows, changes them through Win32 calls and checks the resulting
// stack, rectangles and messages. The stacking tests turn a GetWindow walk into a string such as
// "DABC", so one comparison covers the whole order. Tests that look at messages call clearLog just
// before the action, so that creation traffic does not count, then query the log with messagesOf
// or recordsOf. The parameterized suites build their windows afresh for each row of their tables,
// and those for frames and point searches derive from WindowTest directly because they need no
// order strings.
class ZOrderTest : public WindowTest {
 protected:
  // The children of parent from the top, by their ids as letters.
  static std::string order(HWND parent) {
    std::string out;
    for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      // The id is an offset from 'A', so ids 0 to 3 read as A to D. A test that compares this
      // string must number its children from 0.
      out += static_cast<char>('A' + GetWindowLongPtrA(h, GWLP_ID));
    }
    return out;
  }
  // Top-level windows of the test, from the top, by their titles' first letters.
  static std::string topOrder() {
    std::string out;
    char title[8];
    // The walk is not filtered, so any other window in the top-level list would add its own letter
    // and break the comparisons.
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
      GetWindowTextA(h, title, sizeof title);
      out += title[0];
    }
    return out;
  }
  HWND parent_ = nullptr;
  HWND kids_[4] = {};
  void makeKids() {
    parent_ = topLevel("P", {0, 0, 200, 200});
    // The index serves as both id and position: child 3 reads as "D" and spans x 30 to 60.
    // Neighbours overlap, and a left edge of index * 10 tells later checks that a child has not
    // moved.
    for (int i = 0; i < 4; ++i) kids_[i] = child(parent_, i, {i * 10, 0, i * 10 + 30, 30});
  }
};

TEST_F(ZOrderTest, ChildrenKeepCreationOrderFromTheTop) {
  makeKids();
  // A new child goes below its older siblings, the reverse of top-level windows, where the newest
  // lands on top.
  EXPECT_EQ(order(parent_), "ABCD");
  EXPECT_EQ(GetWindow(kids_[0], GW_HWNDFIRST), kids_[0]);
  EXPECT_EQ(GetWindow(kids_[0], GW_HWNDLAST), kids_[3]);
  EXPECT_EQ(GetWindow(kids_[2], GW_HWNDPREV), kids_[1]);
  EXPECT_EQ(GetWindow(kids_[0], GW_HWNDPREV), nullptr);
  EXPECT_EQ(GetWindow(kids_[3], GW_CHILD), nullptr);
  EXPECT_TRUE(IsChild(parent_, kids_[2]));
  EXPECT_EQ(GetAncestor(kids_[2], GA_PARENT), parent_);
  EXPECT_EQ(GetAncestor(parent_, GA_PARENT), GetDesktopWindow());
}

struct Restack {
  const char* name;
  // An index into kids_, which also gives the letter and the expected left edge.
  int mover;
  int after;  // an index, or -1 top, -2 bottom
  const char* expected;
};

class RestackTest : public ZOrderTest, public ::testing::WithParamInterface<Restack> {};

TEST_P(RestackTest, SetWindowPosPlacesTheWindow) {
  makeKids();
  const Restack& c = GetParam();
  // The negative markers must be resolved first, since only the remaining values are valid indexes
  // into kids_.
  HWND after = c.after == -1 ? HWND_TOP : c.after == -2 ? HWND_BOTTOM : kids_[c.after];
  EXPECT_TRUE(SetWindowPos(kids_[c.mover], after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
  EXPECT_EQ(order(parent_), c.expected);
  RECT r;
  GetWindowRect(kids_[c.mover], &r);
  // The call passes 0, 0 as the position, so for mover 3 a left edge of 30 shows that those zeros
  // were ignored.
  EXPECT_EQ(r.left, c.mover * 10) << "SWP_NOMOVE keeps the place";
}

// The mover is taken out before it is inserted: moving A below C goes from ABCD through BCD to
// BCAD. Naming the window itself as the one to follow succeeds and changes nothing.
INSTANTIATE_TEST_SUITE_P(Cases, RestackTest,
                         ::testing::Values(Restack{"LastToTop", 3, -1, "DABC"},
                                           Restack{"FirstToBottom", 0, -2, "BCDA"},
                                           Restack{"FirstBelowThird", 0, 2, "BCAD"},
                                           Restack{"LastBelowFirst", 3, 0, "ADBC"},
                                           Restack{"BelowItself", 1, 1, "ABCD"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ZOrderTest, NoZOrderKeepsTheStackAndMovesAndSizes) {
  makeKids();
  clearLog();
  // HWND_TOP is passed on purpose: SWP_NOZORDER must make the call ignore it, or the order would
  // become DABC.
  EXPECT_TRUE(SetWindowPos(kids_[3], HWND_TOP, 50, 60, 70, 80, SWP_NOZORDER));
  EXPECT_EQ(order(parent_), "ABCD");
  RECT r;
  GetWindowRect(kids_[3], &r);
  EXPECT_EQ(r.left, 50);
  // The top at 60 plus the height of 80.
  EXPECT_EQ(r.bottom, 140);
  // The order matters too: WM_MOVE and WM_SIZE follow WM_WINDOWPOSCHANGED, because default
  // processing of that message generates them.
  EXPECT_EQ(messagesOf(kids_[3], {WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE}));
  std::vector<Recorded> size = recordsOf(kids_[3], WM_SIZE);
  EXPECT_EQ(size.back().lParam, MAKELPARAM(70, 80));
}

TEST_F(ZOrderTest, PositionChangingMayRedirectTheInsertAfterWindow) {
  makeKids();
  HWND redirect = kids_[2];
  handle(kids_[0], [redirect](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // The structure belongs to the SetWindowPos call in progress and is read back after the
    // handler, so writing to it in place changes where the window lands.
    if (m == WM_WINDOWPOSCHANGING) reinterpret_cast<WINDOWPOS*>(lp)->hwndInsertAfter = redirect;
    return std::nullopt;
  });
  clearLog();
  SetWindowPos(kids_[0], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The requested HWND_BOTTOM would have given BCDA; following C instead gives BCAD.
  EXPECT_EQ(order(parent_), "BCAD");
  EXPECT_EQ(recordsOf(kids_[0], WM_WINDOWPOSCHANGED).size(), 1u);
}

TEST_F(ZOrderTest, ActivationRaisesThroughThePositionMessages) {
  HWND a = topLevel("A", {0, 0, 50, 50});
  topLevel("B", {60, 0, 110, 50});
  HWND c = topLevel("C", {120, 0, 170, 50});
  ASSERT_EQ(topOrder(), "CBA");
  // A keeps C above it whenever it is raised.
  handle(a, [c](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
    // The message test comes first because the lParam of other messages need not point to a
    // WINDOWPOS. Only a raise to the very top is redirected, so other placements pass through
    // unchanged.
    if (m == WM_WINDOWPOSCHANGING && pos->hwndInsertAfter == HWND_TOP) pos->hwndInsertAfter = c;
    return std::nullopt;
  });
  clearLog();
  SetActiveWindow(a);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(topOrder(), "CAB");
  std::vector<Recorded> changing = recordsOf(a, WM_WINDOWPOSCHANGING);
  // A single request means that activation asked once and accepted the altered place, without a
  // second raise that would put A over C.
  ASSERT_EQ(changing.size(), 1u);
  EXPECT_EQ(messagesOf(a, {WM_WINDOWPOSCHANGED, WM_ACTIVATE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGED, WM_ACTIVATE}));
  EXPECT_TRUE(recordsOf(a, WM_MOVE).empty()) << "raised in place";
  // Activating it again raises nothing.
  clearLog();
  SetActiveWindow(a);
  EXPECT_TRUE(recordsOf(a, WM_WINDOWPOSCHANGING).empty());
}

TEST_F(ZOrderTest, DeferredBatchAppliesInOrder) {
  makeKids();
  HDWP batch = BeginDeferWindowPos(3);
  ASSERT_NE(batch, nullptr);
  // Each call may return a different handle, so the result replaces the old one and is what the
  // next call must use.
  batch = DeferWindowPos(batch, kids_[3], HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  batch = DeferWindowPos(batch, kids_[2], kids_[3], 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  batch = DeferWindowPos(batch, kids_[1], nullptr, 100, 110, 5, 6, SWP_NOZORDER);
  ASSERT_NE(batch, nullptr);
  EXPECT_EQ(order(parent_), "ABCD") << "nothing happens before the batch ends";
  EXPECT_TRUE(EndDeferWindowPos(batch));
  // Each entry sees the result of the one before: D to the top gives DABC, then C below D gives
  // DCAB. B only moves, as its entry carries SWP_NOZORDER.
  EXPECT_EQ(order(parent_), "DCAB");
  RECT r;
  GetWindowRect(kids_[1], &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 105);
  EXPECT_FALSE(EndDeferWindowPos(batch)) << "a batch ends once";
}

TEST_F(ZOrderTest, DeferringAnInvalidWindowFreesTheBatch) {
  makeKids();
  HDWP batch = BeginDeferWindowPos(1);
  batch = DeferWindowPos(batch, kids_[0], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  HDWP kept = batch;
  DestroyWindow(kids_[1]);
  // The window was destroyed above, so its handle is no longer valid. The failure discards the
  // entire batch, including the good entry for A.
  EXPECT_EQ(DeferWindowPos(batch, kids_[1], HWND_TOP, 0, 0, 0, 0, 0), nullptr);
  EXPECT_FALSE(EndDeferWindowPos(kept));
  // B is missing because it was destroyed. Had the entry for A been applied, the order would be
  // CDA.
  EXPECT_EQ(order(parent_), "ACD") << "nothing of the batch was applied";
  EXPECT_EQ(BeginDeferWindowPos(-1), nullptr);
}

TEST_F(ZOrderTest, TopmostWindowsStayAboveTheOthers) {
  HWND a = topLevel("A", {0, 0, 10, 10});
  HWND t = topLevel("T", {0, 0, 10, 10}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  HWND b = topLevel("B", {0, 0, 10, 10});
  EXPECT_EQ(topOrder(), "TBA") << "a new window goes below the topmost band";
  BringWindowToTop(a);
  // A rises above B but stops under T, since raising an ordinary window does not carry it into the
  // topmost band.
  EXPECT_EQ(topOrder(), "TAB");
  EXPECT_EQ(GetActiveWindow(), a);
  SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(topOrder(), "BTA");
  // Leaving the band puts T at the head of the ordinary windows, still above A, so the string
  // stays the same and only the style bit checked below shows the change.
  SetWindowPos(t, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(topOrder(), "BTA") << "first below the band";
  EXPECT_EQ(GetWindowLongA(t, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
  SetWindowPos(a, t, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(topOrder(), "BTA");
  SetWindowPos(t, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(topOrder(), "BAT");
}

TEST_F(ZOrderTest, OwnedWindowsStayAboveTheirOwner) {
  HWND o = topLevel("O", {0, 0, 10, 10});
  HWND d = topLevel("D", {0, 0, 10, 10}, WS_POPUP | WS_VISIBLE, 0, o);
  HWND x = topLevel("X", {0, 0, 10, 10});
  EXPECT_EQ(topOrder(), "XDO");
  // Raising O alone would give OXD; D has to move with it to remain above.
  SetWindowPos(o, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(topOrder(), "DOX") << "the owned window comes along";
  SetWindowPos(d, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(topOrder(), "DOX") << "never below its owner";
  // Puts X back on top, giving XDO, so that the next call has something to raise O over.
  SetWindowPos(x, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(o, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
  EXPECT_EQ(topOrder(), "OXD") << "SWP_NOOWNERZORDER leaves the owned window";
  EXPECT_EQ(GetParent(d), o) << "a popup's parent is its owner";
  EXPECT_EQ(GetParent(o), nullptr);
  // The popup is found through ownership, even though D now lies below O.
  EXPECT_EQ(GetWindow(o, GW_ENABLEDPOPUP), d);
}

struct FrameCase {
  const char* name;
  DWORD style;
  DWORD exStyle;
  // Four insets stored in a RECT, not a rectangle: right and bottom are widths of frame to
  // subtract.
  RECT
      client;  // relative to the window rectangle's top-left corner, right/bottom from the far edge
};

class FrameTest : public WindowTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameTest, ClientRectangleLeavesRoomForTheFrame) {
  const FrameCase& c = GetParam();
  HWND w = topLevel("F", {100, 50, 300, 250}, c.style, c.exStyle);
  RECT client;
  GetClientRect(w, &client);
  EXPECT_EQ(client.left, 0);
  EXPECT_EQ(client.top, 0);
  // For Caption this is 200 - 3 - 3 = 194, and the height is 200 - 21 - 3 = 176, with the client
  // origin at screen (103, 71).
  EXPECT_EQ(client.right, 200 - c.client.left - c.client.right);
  EXPECT_EQ(client.bottom, 200 - c.client.top - c.client.bottom);
  POINT origin{0, 0};
  ClientToScreen(w, &origin);
  EXPECT_EQ(origin.x, 100 + c.client.left);
  EXPECT_EQ(origin.y, 50 + c.client.top);
  RECT adjusted{0, 0, client.right, client.bottom};
  AdjustWindowRectEx(&adjusted, c.style, FALSE, c.exStyle);
  EXPECT_EQ(adjusted.right - adjusted.left, 200);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);
}

// The insets are literal pixels, not values from GetSystemMetrics, so these cases depend on a
// system whose frame metrics match them.
INSTANTIATE_TEST_SUITE_P(
    Styles, FrameTest,
    ::testing::Values(FrameCase{"Plain", WS_POPUP, 0, {0, 0, 0, 0}},
                      FrameCase{"Border", WS_POPUP | WS_BORDER, 0, {1, 1, 1, 1}},
                      FrameCase{"Caption", WS_POPUP | WS_CAPTION, 0, {3, 21, 3, 3}},
                      FrameCase{"Thick", WS_OVERLAPPEDWINDOW, 0, {4, 22, 4, 4}},
                      FrameCase{"ModalFrame", WS_POPUP, WS_EX_DLGMODALFRAME, {3, 3, 3, 3}},
                      FrameCase{"ClientEdge", WS_POPUP, WS_EX_CLIENTEDGE, {2, 2, 2, 2}},
                      FrameCase{
                          "ScrollBars", WS_POPUP | WS_VSCROLL | WS_HSCROLL, 0, {0, 0, 16, 16}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ZOrderTest, PointsMapBetweenNestedWindows) {
  HWND top = topLevel("T", {100, 100, 400, 400}, WS_POPUP | WS_VISIBLE | WS_BORDER);
  HWND a = child(top, 1, {10, 20, 110, 120});
  HWND b = child(a, 2, {5, 5, 50, 50}, WS_CHILD | WS_VISIBLE | WS_BORDER);
  POINT p{0, 0};
  ClientToScreen(b, &p);
  // The client origin of T is at 101, past its one-pixel border. A adds its offset of 10, and b
  // adds its offset of 5 and its own border of 1, giving 117.
  EXPECT_EQ(p.x, 101 + 10 + 5 + 1);
  EXPECT_EQ(p.y, 101 + 20 + 5 + 1);
  ScreenToClient(a, &p);
  EXPECT_EQ(p.x, 6);
  EXPECT_EQ(p.y, 6);
  POINT pts[2] = {{0, 0}, {3, 4}};
  // The return value packs the shift applied to each point, x in the low word and y in the high
  // word. Both are signed, hence the SHORT casts below.
  int offsets = MapWindowPoints(b, top, pts, 2);
  EXPECT_EQ(pts[1].x, 3 + 16);
  EXPECT_EQ(pts[1].y, 4 + 26);
  EXPECT_EQ(static_cast<SHORT>(LOWORD(offsets)), 16);
  EXPECT_EQ(static_cast<SHORT>(HIWORD(offsets)), 26);
  RECT r;
  GetWindowRect(b, &r);
  // The window rectangle starts outside the border of b, so its left edge is 116 while its client
  // area starts at 117.
  EXPECT_EQ(r.left, 101 + 15);
  EXPECT_EQ(r.right, 101 + 10 + 50);
}

struct PointCase {
  const char* name;
  POINT screen;
  int expected;  // 0 top-level, 1 child, 2 grandchild, -1 none
};

class PointSearchTest : public WindowTest, public ::testing::WithParamInterface<PointCase> {};

TEST_P(PointSearchTest, WindowFromPointFindsTheDeepestShownEnabledWindow) {
  // In screen coordinates kid covers 100 to 200 both ways and grand 110 to 130. The hidden child
  // lies to the right of kid and the disabled one beneath it, so each search point has one
  // possible answer.
  HWND top = topLevel("T", {100, 100, 300, 300});
  HWND kid = child(top, 1, {0, 0, 100, 100});
  HWND grand = child(kid, 2, {10, 10, 30, 30});
  HWND hidden = child(top, 3, {100, 0, 200, 100}, WS_CHILD);
  HWND disabled = child(top, 4, {0, 100, 100, 200}, WS_CHILD | WS_VISIBLE | WS_DISABLED);
  (void)hidden;
  (void)disabled;
  HWND windows[] = {top, kid, grand};
  const PointCase& c = GetParam();
  HWND found = WindowFromPoint(c.screen);
  // The -1 marker must be tested before indexing. Points over the hidden or disabled child expect
  // index 0, as the search falls through to the top-level window.
  EXPECT_EQ(found, c.expected < 0 ? nullptr : windows[c.expected]);
}

INSTANTIATE_TEST_SUITE_P(Points, PointSearchTest,
                         ::testing::Values(PointCase{"Grandchild", {115, 115}, 2},
                                           PointCase{"Child", {150, 150}, 1},
                                           PointCase{"UnderHiddenChild", {250, 150}, 0},
                                           PointCase{"UnderDisabledChild", {150, 250}, 0},
                                           PointCase{"Outside", {50, 50}, -1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ZOrderTest, ChildWindowFromPointSearchesOnlyDirectChildren) {
  HWND top = topLevel("T", {100, 100, 300, 300});
  HWND kid = child(top, 1, {0, 0, 100, 100});
  child(kid, 2, {10, 10, 30, 30});
  HWND hidden = child(top, 3, {100, 0, 200, 100}, WS_CHILD);
  // Points are in client coordinates of top here, not screen ones. This one also lies inside the
  // grandchild, which is not considered.
  EXPECT_EQ(ChildWindowFromPoint(top, {15, 15}), kid);
  EXPECT_EQ(ChildWindowFromPoint(top, {150, 50}), hidden) << "hidden children count";
  EXPECT_EQ(ChildWindowFromPointEx(top, {150, 50}, CWP_SKIPINVISIBLE), top);
  // A point inside the client area but over no child returns the parent itself; x = 250 in the
  // next check is beyond the 200-pixel client width and returns null.
  EXPECT_EQ(ChildWindowFromPoint(top, {150, 150}), top);
  EXPECT_EQ(ChildWindowFromPoint(top, {250, 50}), nullptr);
}

TEST_F(ZOrderTest, ShowStatesMinimiseMaximiseRestore) {
  HWND w = topLevel("W", {10, 10, 110, 110}, WS_OVERLAPPEDWINDOW);
  // ShowWindow returns whether the window was visible before, not whether it succeeded. The style
  // given lacks WS_VISIBLE, so the first call returns FALSE.
  EXPECT_FALSE(ShowWindow(w, SW_SHOWNORMAL));
  EXPECT_TRUE(IsWindowVisible(w));
  EXPECT_EQ(GetActiveWindow(), w);
  clearLog();
  EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(w));
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 3000);
  EXPECT_EQ(recordsOf(w, WM_SIZE).back().wParam, WPARAM{SIZE_MINIMIZED});
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsZoomed(w));
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, work.right - work.left);
  EXPECT_EQ(recordsOf(w, WM_SIZE).back().wParam, WPARAM{SIZE_MAXIMIZED});
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &r);
  // The normal rectangle survives both the minimised and the maximised state, and SW_RESTORE
  // brings it back.
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.right, 110);
  EXPECT_TRUE(ShowWindow(w, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(w));
  // The log was cleared after the first show, so the hide accounts for the single message; the
  // state changes in between kept the window visible and sent none.
  EXPECT_EQ(messagesOf(w, {WM_SHOWWINDOW}).size(), 1u);
}

}  // namespace
}  // namespace wintest

// Window panning: the step arithmetic as tables (edges, clamps, the point beside a task bar, an
// empty work area), and panCheckPosition on the headless display with the settings in a store of
// the test's own: windows inside the work area never move, an overhang comes back by at most the
// pan distance with the pointer following, and what stops panning.
#include <climits>
#include <cstdlib>

#include "library_frame.h"
#include "message_hooks.h"
#include "pan_step.h"
#include "settings_store.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace {

using qz::pan::PanArea;
using qz::pan::PanMove;
using qz::pan::PanSettings;

// The right and bottom edges are exclusive, as in Windows rectangles, so the pointer is at an edge
// at x 1023 or y 767, while a window ending at 1024 or 768 does not overhang.
constexpr PanArea kScreen{{0, 0, 1024, 768}, 1024, 768};  // last pixels 1023, 767; step 115

// The defaults stay inside the clamps, so a row that passes nothing tests the plain case: a window
// step of 115 pixels and a pointer step of 2.
PanSettings settings(int distance = 15, int sensitivity = 2, int warp = 0) {
  PanSettings s;
  s.on = 1;
  s.distance = distance;
  s.sensitivity = sensitivity;
  s.cursorWarp = warp;
  return s;
}

TEST(PanStep, AWindowInsideTheWorkAreaNeverMoves) {
  // One window lies clear of every edge. The other touches all four with no overhang, which would
  // expose an off-by-one in the edge comparison.
  const RECT inside{100, 100, 400, 300};
  const RECT whole{0, 0, 1024, 768};  // exactly the work area
  for (const RECT& w : {inside, whole}) {
    // Steps of 31 land exactly on 1023 (33 x 31), so the last column is tested as well as the
    // first.
    for (int x = 0; x <= 1023; x += 31) {
      for (int y : {0, 1, 300, 766, 767}) {
        // The second settings are the largest distance and sensitivity with the warp on, where a
        // wrongly computed move would be biggest.
        for (const PanSettings& s : {settings(), settings(100, 25, 1)}) {
          PanMove m = qz::pan::panStep(kScreen, w, POINT{x, y}, s);
          EXPECT_EQ(m.dx, 0) << x << "," << y;
          EXPECT_EQ(m.dy, 0) << x << "," << y;
          EXPECT_EQ(m.px, 0);
          EXPECT_EQ(m.py, 0);
        }
      }
    }
  }
}

TEST(PanStep, AnOverhangComesBackByAtMostTheStepWithThePointerBehind) {
  struct Row {
    const char* what;
    RECT window;
    POINT pointer;
    PanSettings s;
    PanMove want;
  };
  // The window moves by the smaller of overhang and step, the pointer by the smaller of that move
  // and the sensitivity, or by the whole move when warped. With right edge 1034 the overhang is
  // 10, below the step of 115, so dx is -10 and px is -2; sensitivity 25 is cut to 10. With left
  // edge -200 the step wins and dx is 115. An empty PanMove means that nothing moves, because the
  // pointer is not on the edge the window hangs over.
  const Row rows[] = {
      {"10 over the right", {824, 100, 1034, 300}, {1023, 200}, settings(), {-10, 0, -2, 0}},
      {"warped pointer", {824, 100, 1034, 300}, {1023, 200}, settings(15, 2, 1), {-10, 0, -10, 0}},
      {"pointer step cut", {824, 100, 1034, 300}, {1023, 200}, settings(15, 25), {-10, 0, -10, 0}},
      {"not at the edge", {824, 100, 1034, 300}, {1022, 200}, settings(), {}},
      {"the other edge", {824, 100, 1034, 300}, {0, 200}, settings(), {}},
      {"200 over the left", {-200, 100, 300, 300}, {0, 150}, settings(), {115, 0, 2, 0}},
      {"30 over the top", {100, -30, 300, 200}, {150, 0}, settings(), {0, 30, 0, 2}},
      {"32 under the bottom", {100, 700, 300, 800}, {150, 767}, settings(), {0, -32, 0, -2}},
      {"a corner", {-20, -20, 100, 100}, {0, 0}, settings(15, 5), {20, 20, 5, 5}},
      {"distance 1: step 7", {824, 100, 1034, 300}, {1023, 200}, settings(1), {-7, 0, -2, 0}},
      {"distance 100", {-900, 0, 100, 100}, {0, 50}, settings(100), {767, 0, 2, 0}},
      {"distance 0 counts as 1", {824, 100, 1034, 300}, {1023, 200}, settings(0), {-7, 0, -2, 0}},
      {"distance 500 as 100", {-900, 0, 100, 100}, {0, 50}, settings(500), {767, 0, 2, 0}},
      {"sensitivity 0 as 1", {824, 100, 1034, 300}, {1023, 200}, settings(15, 0), {-10, 0, -1, 0}},
      {"sensitivity 99 as 25", {-200, 0, 100, 100}, {0, 50}, settings(15, 99), {115, 0, 25, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    PanMove m = qz::pan::panStep(kScreen, r.window, r.pointer, r.s);
    EXPECT_EQ(m.dx, r.want.dx);
    EXPECT_EQ(m.dy, r.want.dy);
    EXPECT_EQ(m.px, r.want.px);
    EXPECT_EQ(m.py, r.want.py);
  }
}

TEST(PanStep, DistanceAndSensitivityAreClamped) {
  struct Row {
    int value, distance, sensitivity;
  };
  // Both clamps start at 1, but sensitivity ends at 25 and distance at 100; 26 is the first value
  // where the two differ. INT_MIN and INT_MAX check that extreme stored values are clamped too.
  const Row rows[] = {{INT_MIN, 1, 1}, {-5, 1, 1},        {0, 1, 1},    {1, 1, 1},
                      {25, 25, 25},    {26, 26, 25},      {50, 50, 25}, {100, 100, 25},
                      {101, 100, 25},  {INT_MAX, 100, 25}};
  for (const Row& r : rows) {
    EXPECT_EQ(qz::pan::clampDistance(r.value), r.distance) << r.value;
    EXPECT_EQ(qz::pan::clampSensitivity(r.value), r.sensitivity) << r.value;
  }
}

TEST(PanStep, ThePointBesideATaskBarOnEachSide) {
  struct Row {
    const char* side;
    RECT work;
    RECT bar;
    POINT pointer;
    POINT want;
  };
  // A pointer on the bar goes to the nearest pixel of the work area, and only across the bar. Left
  // and top are inclusive, so a top bar gives y 28; right and bottom are exclusive, so a bottom
  // bar at 740 gives 739 and a right bar at 964 gives 963. A bar that lies inside the work area
  // leaves the point alone.
  const Row rows[] = {
      {"top", {0, 28, 1024, 768}, {0, 0, 1024, 28}, {500, 5}, {500, 28}},
      {"left", {60, 0, 1024, 768}, {0, 0, 60, 768}, {10, 300}, {60, 300}},
      {"bottom", {0, 0, 1024, 740}, {0, 740, 1024, 768}, {500, 760}, {500, 739}},
      {"right", {0, 0, 964, 768}, {964, 0, 1024, 768}, {1000, 300}, {963, 300}},
      {"a tool window inside", {0, 0, 1024, 740}, {300, 200, 400, 300}, {350, 250}, {350, 250}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.side);
    POINT p = qz::pan::besideBar(PanArea{r.work, 1024, 768}, r.bar, r.pointer);
    EXPECT_EQ(p.x, r.want.x);
    EXPECT_EQ(p.y, r.want.y);
  }
}

TEST(PanStep, AnEmptyWorkAreaOrScreenPansNothing) {
  // In turn: a work area of no size, an inverted one, a good one on a screen of no size, and all
  // zeros. Each must count as unusable by itself.
  const PanArea empty[] = {{{100, 100, 100, 100}, 1024, 768},
                           {{300, 300, 200, 200}, 1024, 768},
                           {{0, 0, 1024, 768}, 0, 0},
                           {{0, 0, 0, 0}, 0, 0}};
  for (const PanArea& a : empty) {
    EXPECT_FALSE(qz::pan::panAreaUsable(a));
    // This window hangs over every side with the pointer in the corner and the largest distance,
    // so only the check for a usable area can keep the move at zero.
    PanMove m = qz::pan::panStep(a, RECT{-50, -50, 2000, 2000}, POINT{0, 0}, settings(100));
    EXPECT_EQ(m.dx, 0);
    EXPECT_EQ(m.dy, 0);
    POINT p = qz::pan::besideBar(a, RECT{0, 0, 10, 10}, POINT{500, 500});
    // The last pixel of a zero-width area is one left of its start, 99 for 100 to 100, hence the
    // allowance of 1. In the inverted area, following the right edge to 199 would fail against
    // 299.
    EXPECT_GE(p.x, a.work.left - 1);
    EXPECT_GE(p.y, a.work.top - 1);
  }
  EXPECT_TRUE(qz::pan::panAreaUsable(kScreen));
}

// panCheckPosition with windows, the settings in a store of the test's own.
class PanWindows : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ::setenv("QZ_REGISTRY_CURRENT_USER", dir_.file("user.db").c_str(), 1);
    ::setenv("QZ_REGISTRY_USERS", dir_.file("default.db").c_str(), 1);
    ::setenv("QZ_REGISTRY_LOCAL_MACHINE", dir_.file("machine.db").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", dir_.file("config").c_str(), 1);
    // The reset stands between naming the store files and registryInit, so the settings are read
    // from this test's files and not from what an earlier test left loaded.
    qz::settingsStoreReset();
    ASSERT_EQ(registryInit(nullptr, nullptr), 1);
    ASSERT_EQ(panInit(), 1);
  }
  void TearDown() override {
    // Lifts an inhibition a test may have left on, while panning is still initialised.
    panReenable();
    panTerm();
    registryTerm();
    qz::settingsStoreReset();
    WindowTest::TearDown();
    panReset();
  }
  // Stores a setting, then resets panning so that the next check uses it. Below, 1085 switches
  // panning, 1086 the pointer warp and 1090 the panning of inactive windows; 1088 is the distance
  // and 1091 the sensitivity. A failed ASSERT here leaves only this helper, and the calling test
  // goes on.
  void set(int keyword, int value) {
    ASSERT_NE(registrySetInt(keyword, value), 0) << keyword;
    panReset();
  }
  // A foreground window hanging `over` pixels over the right edge of the screen.
  HWND hanging(int over, DWORD exStyle = 0) {
    // The window is 200 pixels wide, so its left edge starts at 824 + over and returns to 824 once
    // the overhang is gone. It is made active because inactive windows may be excluded from
    // panning.
    HWND w =
        topLevel("hanging", {824 + over, 100, 1024 + over, 300}, WS_POPUP | WS_VISIBLE, exStyle);
    SetActiveWindow(w);
    pump();
    return w;
  }
  // The pointer put at the right edge and the pan check run there, as a program does on a move.
  int atRightEdge(HWND over) {
    // Row 200 lies within the height of the hanging window (100 to 300). The result is 1 when
    // something was panned and 0 when not.
    SetCursorPos(1023, 200);
    pump();
    return panCheckPosition(over, 1023, 200);
  }
  static RECT rectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
  }
  static POINT cursor() {
    POINT p{};
    GetCursorPos(&p);
    return p;
  }
  TempDir dir_;
};

TEST_F(PanWindows, AWindowInsideTheWorkAreaNeverMovesWhereverThePointerIs) {
  HWND w = topLevel("inside", {100, 100, 400, 300});
  SetActiveWindow(w);
  for (int warp : {0, 1}) {
    set(1086, warp);
    set(1088, 100);
    // The last two columns, like the last two rows below, separate the edge pixel from its
    // neighbour.
    for (int x : {0, 1, 250, 1022, 1023}) {
      for (int y : {0, 1, 200, 766, 767}) {
        SetCursorPos(x, y);
        EXPECT_EQ(panCheckPosition(w, x, y), 0) << x << "," << y;
        RECT r = rectOf(w);
        EXPECT_EQ(r.left, 100);
        EXPECT_EQ(r.top, 100);
      }
    }
  }
}

TEST_F(PanWindows, TenPixelsOverTheRightEdgeComeBackWithThePointerBehind) {
  struct Row {
    int sensitivity, warp, pointerStep;
  };
  // Expected pointer steps for a move of 10: 2 stays 2, 25 is cut to 10, the warp takes all 10, a
  // stored 0 counts as 1, and 99 becomes 25 and is then cut to 10.
  const Row rows[] = {{2, 0, 2}, {25, 0, 10}, {2, 1, 10}, {0, 0, 1}, {99, 0, 10}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "sensitivity " << r.sensitivity << " warp " << r.warp);
    set(1091, r.sensitivity);
    set(1086, r.warp);
    HWND w = hanging(10);
    EXPECT_EQ(atRightEdge(w), 1);
    EXPECT_EQ(rectOf(w).left, 824);
    EXPECT_EQ(rectOf(w).right, 1024);
    EXPECT_EQ(rectOf(w).top, 100) << "only across";
    EXPECT_EQ(cursor().x, 1023 - r.pointerStep);
    EXPECT_EQ(cursor().y, 200);
    // The pointer is put back on the edge first, so the 0 comes from the window having no overhang
    // left, not from the pointer having moved away.
    EXPECT_EQ(atRightEdge(w), 0) << "inside now";
    DestroyWindow(w);
  }
}

TEST_F(PanWindows, TheStoredDistanceIsClampedToOneToAHundredPercent) {
  struct Row {
    int distance, moved;
  };
  // A 300-pixel overhang; the step is min(1023, 767) x distance / 100.
  const Row rows[] = {{0, 7}, {-5, 7}, {1, 7}, {15, 115}, {100, 300}, {150, 300}};
  for (const Row& r : rows) {
    set(1088, r.distance);
    HWND w = hanging(300);
    EXPECT_EQ(atRightEdge(w), 1) << r.distance;
    // The window starts at 824 + 300 = 1124. At 15 percent it moves 115, to 1009; at 100 percent
    // the step of 767 exceeds the overhang, so it moves 300 and stops at 824.
    EXPECT_EQ(rectOf(w).left, 1124 - r.moved) << r.distance;
    DestroyWindow(w);
  }
}

TEST_F(PanWindows, WhatStopsPanning) {
  struct Row {
    const char* what;
    std::function<void(HWND)> before;
    std::function<void(HWND)> after;
  };
  // Each row sets up one obstacle and then removes it. The same window must pan afterwards, which
  // shows that the obstacle alone held it.
  const Row rows[] = {
      {"a button held", [](HWND) { platform::displayMouseButton(1, true); },
       [](HWND) { platform::displayMouseButton(1, false); }},
      {"the right button held", [](HWND) { platform::displayMouseButton(2, true); },
       [](HWND) { platform::displayMouseButton(2, false); }},
      {"panning off", [this](HWND) { set(1085, 0); }, [this](HWND) { set(1085, 1); }},
      {"inhibited", [](HWND) { panInhibit(); }, [](HWND) { panReenable(); }},
      {"inactive windows not panned, another in front",
       [this](HWND) {
         set(1090, 0);
         // Activating a second window makes the hanging one inactive, which matters only while
         // 1090 is 0.
         SetActiveWindow(topLevel("front", {10, 10, 50, 50}));
       },
       [this](HWND) { set(1090, 1); }},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    HWND w = hanging(40);
    r.before(w);
    pump();
    EXPECT_EQ(atRightEdge(w), 0);
    EXPECT_EQ(rectOf(w).left, 864);
    r.after(w);
    pump();
    // The last row gave the activation to another window, so it is handed back before the second
    // check.
    SetActiveWindow(w);
    EXPECT_EQ(atRightEdge(w), 1) << "panned again";
    DestroyWindow(w);
  }
}

TEST_F(PanWindows, AMaximisedWindowStaysWhereItIs) {
  HWND w = hanging(40);
  // Only the style bit is set, with no resize, so the 40-pixel overhang remains and there is still
  // something to pan.
  SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) | WS_MAXIMIZE);
  ASSERT_TRUE(IsZoomed(w));
  EXPECT_EQ(atRightEdge(w), 0);
  EXPECT_EQ(rectOf(w).left, 864);
  SetWindowLongA(w, GWL_STYLE, GetWindowLongA(w, GWL_STYLE) & ~WS_MAXIMIZE);
  EXPECT_EQ(atRightEdge(w), 1);
}

TEST_F(PanWindows, AChildWindowPansItsTopLevelWindow) {
  HWND w = hanging(20);
  HWND inner = child(w, 5, {150, 50, 190, 90});
  // The check is given the child, yet it is the parent that moves, from 844 to 824.
  EXPECT_EQ(atRightEdge(inner), 1);
  EXPECT_EQ(rectOf(w).left, 824);
}

// A task bar of this program along the bottom: the pointer on it pans the window beside it; the
// bar and tool windows themselves are never panned while it runs.
TEST_F(PanWindows, ThePointerOnTheTaskBarPansTheWindowBesideIt) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = wintest::testInstance();
  // The frame metrics recognise the task bar by this class name, the one Windows uses, as the
  // ASSERT on trayWindow confirms.
  wc.lpszClassName = "Shell_TrayWnd";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND tray = CreateWindowExA(WS_EX_TOPMOST, "Shell_TrayWnd", "", WS_POPUP | WS_VISIBLE, 0, 740,
                              1024, 28, nullptr, nullptr, wintest::testInstance(), nullptr);
  ASSERT_NE(tray, nullptr);
  RECT work{0, 0, 1024, 740};
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0);
  // The bar and the new work area exist by now; the reset makes the metrics take them up.
  panReset();
  ASSERT_EQ(qz::frameDisplayMetrics().trayWindow, tray);
  EXPECT_EQ(qz::frameDisplayMetrics().workArea.bottom, 740);

  // Its bottom at 760 is 20 below the work area's 740. The pointer at x 150 on the bar maps to
  // (150, 739), which lies on this window; x 900 maps to a point with no window.
  HWND w = topLevel("low", {100, 600, 300, 760});
  SetActiveWindow(w);
  pump();
  SetCursorPos(150, 767);
  EXPECT_EQ(panCheckPosition(tray, 150, 767), 1);
  EXPECT_EQ(rectOf(w).bottom, 740) << "20 pixels up, out from under the bar";
  EXPECT_EQ(rectOf(tray).top, 740);
  EXPECT_EQ(panCheckPosition(tray, 900, 767), 0) << "nothing beside the bar there";
  EXPECT_EQ(rectOf(tray).top, 740) << "the bar itself stays";
  EXPECT_EQ(panCheckPosition(GetDesktopWindow(), 900, 767), 0) << "nor the desktop";
  EXPECT_EQ(rectOf(GetDesktopWindow()).bottom, 768);

  HWND tool = hanging(30, WS_EX_TOOLWINDOW);
  EXPECT_EQ(atRightEdge(tool), 0) << "a tool window while the task bar runs";
  EXPECT_EQ(rectOf(tool).left, 854);
  // The window goes before its class, since a class with a window still open cannot be
  // unregistered. The work area is then set back and panning reset, so the tool window is checked
  // without a bar.
  DestroyWindow(tray);
  UnregisterClassA("Shell_TrayWnd", wintest::testInstance());
  SystemParametersInfoA(SPI_SETWORKAREA, 0, nullptr, 0);
  panReset();
  EXPECT_EQ(atRightEdge(tool), 1) << "without the task bar a tool window is panned";
}

TEST_F(PanWindows, AnEmptyWorkAreaPansNothing) {
  HWND w = hanging(40);
  // A reference to the live metrics: the changes below act at once, without panReset, and have to
  // be undone from the copy.
  DisplayMetrics& m = qz::libraryFrame().metrics;
  const DisplayMetrics kept = m;
  for (RECT empty : {RECT{500, 500, 500, 500}, RECT{0, 0, 0, 0}, RECT{600, 600, 100, 100}}) {
    m.workArea = empty;
    EXPECT_EQ(atRightEdge(w), 0);
    m.trayWindow = w;  // the task-bar path too
    EXPECT_EQ(atRightEdge(w), 0);
    m.trayWindow = nullptr;
  }
  // The good work area returns first, so the next check fails on the screen size alone.
  m = kept;
  m.screenWidth = 0;
  m.screenHeight = 0;
  EXPECT_EQ(atRightEdge(w), 0);
  m = kept;
  EXPECT_EQ(rectOf(w).left, 864);
  // With the metrics restored the same window pans, so the zeros above came from the empty areas.
  EXPECT_EQ(atRightEdge(w), 1);
}

}  // namespace

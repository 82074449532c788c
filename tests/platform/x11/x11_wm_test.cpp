// End-to-end tests of our windows under a window manager's hands (and without one): the X focus
// as activation and back, moves and resizes from outside, minimise and restore, a modal dialog
// over its owner, the window class another program finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "x11_fixture.h"

namespace {

using x11test::Box;
using x11test::boxOf;
using x11test::Child;
using x11test::kWaitMs;
using x11test::numbers;
using x11test::Session;
using x11test::waitFor;
using x11test::waitRect;

struct Probe {
  Child child;
  std::string window;  // its X window
  Box rect;            // its window rectangle when it was ready
  int clientX = 0, clientY = 0;
  std::vector<std::pair<int, Box>> controls;  // relative to the window rectangle
};

class X11Wm : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.start(GetParam(), &why)) GTEST_SKIP() << why;
  }
  bool withWm() const { return GetParam(); }
  // Starts a probe on the "Font preview" dialog titled title, waits until X shows it.
  void open(Probe& p, const std::string& title) {
    ASSERT_TRUE(p.child.start({GD_X11_PROBE, "7050", "--title", title}, session_.env()));
    ASSERT_TRUE(p.child.waitLine("ready", nullptr, kWaitMs));
    for (const std::string& l : p.child.seen) {
      std::istringstream in(l);
      std::string word, client;
      Box b;
      if (in >> word >> b.left >> b.top >> b.right >> b.bottom >> client >> p.clientX >>
              p.clientY &&
          word == "window")
        p.rect = b;
      std::vector<int> c = numbers(l, "control");
      if (c.size() == 5) p.controls.push_back({c[0], boxOf(c, 1)});
    }
    p.window = session_.windowNamed(title, kWaitMs);
    ASSERT_FALSE(p.window.empty());
  }
  // The window that has the input: the window manager's active one, else the X focus.
  std::string inputWindow() {
    std::string out;
    session_.xdotool({withWm() ? "getactivewindow" : "getwindowfocus"}, &out);
    return out.substr(0, out.find('\n'));
  }
  bool clickAt(const std::string& window, int x, int y) {
    return session_.xdotool(
               {"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)}) &&
           session_.xdotool({"click", "1"});
  }
  // The line among those already read after the last one starting with since, or the next one to
  // come.
  static bool seenOrWait(Child& c, const std::string& since, const std::string& want) {
    auto last = std::find_if(c.seen.rbegin(), c.seen.rend(),
                             [&](const std::string& l) { return l.rfind(since, 0) == 0; });
    if (std::find(c.seen.rbegin(), last, want) != last) return true;
    return c.waitLine(want, nullptr, kWaitMs);
  }
  Session session_;
};

TEST_P(X11Wm, XFocusMovedFromOutsideActivatesOurDialog) {
  Probe one, two;
  open(one, "Probe one");
  open(two, "Probe two");
  // The second dialog's activation took the X focus from the first.
  EXPECT_TRUE(one.child.waitLine("activate 0", nullptr, kWaitMs));
  EXPECT_TRUE(waitFor([&] { return inputWindow() == two.window; }, kWaitMs));
  ASSERT_TRUE(session_.xdotool({withWm() ? "windowactivate" : "windowfocus", one.window}));
  EXPECT_TRUE(one.child.waitLine("activate 1", nullptr, kWaitMs));
  EXPECT_TRUE(two.child.waitLine("activate 0", nullptr, kWaitMs));
  std::string line;
  ASSERT_TRUE(one.child.waitLine("focus", &line, kWaitMs));
  EXPECT_NE(line, "focus 0");  // the dialog's control has the focus again
  // Its own request coming back does not activate it again.
  ASSERT_TRUE(session_.xdotool({"key", "Tab"}));
  ASSERT_TRUE(one.child.waitLine("focus", &line, kWaitMs));
  EXPECT_NE(line, "focus 0");
  // Once when it opened, once when the X focus came back.
  EXPECT_EQ(std::count(one.child.seen.begin(), one.child.seen.end(), "activate 1"), 2);
}

TEST_P(X11Wm, SetForegroundWindowMovesTheXFocus) {
  Probe one, two;
  open(one, "Probe one");
  open(two, "Probe two");
  ASSERT_TRUE(waitFor([&] { return inputWindow() == two.window; }, kWaitMs));
  ASSERT_TRUE(one.child.send("foreground"));
  ASSERT_TRUE(one.child.waitLine("foreground", nullptr, kWaitMs));
  EXPECT_TRUE(waitFor([&] { return inputWindow() == one.window; }, kWaitMs));
  EXPECT_TRUE(two.child.waitLine("activate 0", nullptr, kWaitMs));
  // Keys typed now reach the first dialog.
  std::string line;
  ASSERT_TRUE(session_.xdotool({"key", "Tab"}));
  EXPECT_TRUE(one.child.waitLine("focus", &line, kWaitMs));
}

TEST_P(X11Wm, MoveAndResizeFromOutsideReachTheLayer) {
  Probe p;
  open(p, "Probe moved");
  ASSERT_TRUE(session_.xdotool({"windowmove", p.window, "200", "150"}));
  int width = p.rect.right - p.rect.left, height = p.rect.bottom - p.rect.top;
  ASSERT_TRUE(waitRect(p.child, {200, 150, 200 + width, 150 + height}));
  // WM_MOVE came first with the client area's new corner.
  auto moved = std::find_if(p.child.seen.rbegin(), p.child.seen.rend(),
                            [](const std::string& l) { return l.rfind("move ", 0) == 0; });
  ASSERT_NE(moved, p.child.seen.rend());
  EXPECT_EQ(*moved,
            "move " + std::to_string(200 + p.clientX) + " " + std::to_string(150 + p.clientY));
  ASSERT_TRUE(session_.xdotool({"windowsize", p.window, "420", "330"}));
  ASSERT_TRUE(waitRect(p.child, {200, 150, 620, 480}));
  auto sized = std::find_if(p.child.seen.rbegin(), p.child.seen.rend(),
                            [](const std::string& l) { return l.rfind("size ", 0) == 0; });
  ASSERT_NE(sized, p.child.seen.rend());
  std::vector<int> s = numbers(*sized, "size");
  ASSERT_EQ(s.size(), 3u);
  EXPECT_EQ(s[0], 0);  // SIZE_RESTORED
  EXPECT_EQ(s[1], 420 - 2 * p.clientX);
  EXPECT_GT(s[2], 0);
  EXPECT_LT(s[2], 330 - p.clientY);
  // Where X has it: no move of its own came back.
  std::string out;
  ASSERT_TRUE(session_.xdotool({"getwindowgeometry", p.window}, &out));
  EXPECT_NE(out.find("Geometry: 420x330"), std::string::npos) << out;
  EXPECT_EQ(std::count_if(p.child.seen.begin(), p.child.seen.end(),
                          [](const std::string& l) { return l.rfind("size ", 0) == 0; }),
            1);
}

TEST_P(X11Wm, MinimisedAndRestoredFromOutside) {
  Probe other, p;
  open(other, "Probe other");
  open(p, "Probe iconic");
  ASSERT_TRUE(waitFor([&] { return inputWindow() == p.window; }, kWaitMs));
  // Without a window manager another client's unmap is the nearest there is.
  ASSERT_TRUE(session_.xdotool({withWm() ? "windowminimize" : "windowunmap", p.window}));
  std::string line;
  ASSERT_TRUE(p.child.waitLine("size 1", nullptr, kWaitMs));  // SIZE_MINIMIZED
  // The window manager may move the focus away before it unmaps the window, or after.
  EXPECT_TRUE(seenOrWait(p.child, "ready", "activate 0"));
  EXPECT_TRUE(session_.windowNamed("Probe iconic", 0).empty());
  ASSERT_TRUE(session_.xdotool({withWm() ? "windowactivate" : "windowmap", p.window}));
  ASSERT_TRUE(p.child.waitLine("size 0", &line, kWaitMs));
  EXPECT_TRUE(waitRect(p.child, p.rect));  // back where it was
  EXPECT_TRUE(seenOrWait(p.child, "size 1", "activate 1"));
  EXPECT_TRUE(waitFor([&] { return inputWindow() == p.window; }, kWaitMs));
}

TEST_P(X11Wm, ShowWindowMinimisesAndRestoresTheXWindow) {
  Probe p;
  open(p, "Probe iconic");
  ASSERT_TRUE(p.child.send("minimize"));
  ASSERT_TRUE(p.child.waitLine("iconic 1", nullptr, kWaitMs));
  EXPECT_TRUE(waitFor([&] { return session_.windowNamed("Probe iconic", 0).empty(); }, kWaitMs));
  if (withWm()) {
    std::string out;
    ASSERT_TRUE(session_.xdotool({"search", "--name", "^Probe iconic$"}, &out));
    EXPECT_EQ(out.substr(0, out.find('\n')), p.window);  // iconified, not withdrawn
  }
  ASSERT_TRUE(p.child.send("restore"));
  ASSERT_TRUE(p.child.waitLine("iconic 0", nullptr, kWaitMs));
  EXPECT_FALSE(session_.windowNamed("Probe iconic", kWaitMs).empty());
  EXPECT_TRUE(waitFor([&] { return inputWindow() == p.window; }, kWaitMs));
  // The window manager's view and ours agree: nothing came back as a second minimise.
  EXPECT_EQ(std::count_if(p.child.seen.begin(), p.child.seen.end(),
                          [](const std::string& l) { return l.rfind("size 1", 0) == 0; }),
            1);
}

TEST_P(X11Wm, ModalDialogKeepsItsOwnerOut) {
  Probe p;
  open(p, "Probe owner");
  ASSERT_TRUE(p.child.send("modal"));
  std::string line;
  ASSERT_TRUE(p.child.waitLine("modal window", &line, kWaitMs));
  Box modal = boxOf(numbers(line, "modal window"));
  std::string dialog = session_.windowNamed("Probe modal", kWaitMs);
  ASSERT_FALSE(dialog.empty());
  ASSERT_TRUE(waitFor([&] { return inputWindow() == dialog; }, kWaitMs));
  // A button of the owner outside the dialog, and one of the dialog over the owner.
  const Box* outside = nullptr;
  const Box* over = nullptr;
  for (const auto& [id, b] : p.controls) {
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    if (id != 7052) continue;  // a push button
    if (!modal.contains(p.rect.left + cx, p.rect.top + cy)) outside = &b;
    if (p.rect.contains(modal.left + cx, modal.top + cy)) over = &b;
  }
  ASSERT_TRUE(outside && over) << "the dialogs do not overlap as expected";
  ASSERT_TRUE(clickAt(p.window, (outside->left + outside->right) / 2,
                      (outside->top + outside->bottom) / 2));
  EXPECT_TRUE(waitFor([&] { return inputWindow() == dialog; }, kWaitMs));
  ASSERT_TRUE(clickAt(dialog, (over->left + over->right) / 2, (over->top + over->bottom) / 2));
  ASSERT_TRUE(p.child.waitLine("modal command 7052", nullptr, kWaitMs));  // on top still
  for (const std::string& l : p.child.seen) EXPECT_NE(l.rfind("command ", 0), 0u) << l;
  ASSERT_TRUE(p.child.send("end"));
  EXPECT_TRUE(p.child.waitLine("modal ended 1", nullptr, kWaitMs));
  // The owner is active again, and has the X focus.
  auto last = std::find_if(p.child.seen.rbegin(), p.child.seen.rend(),
                           [](const std::string& l) { return l.rfind("activate ", 0) == 0; });
  ASSERT_NE(last, p.child.seen.rend());
  EXPECT_EQ(*last, "activate 1");
  EXPECT_TRUE(waitFor([&] { return inputWindow() == p.window; }, kWaitMs));
}

TEST_P(X11Wm, ModalDialogAndClassAreToldToTheWindowManager) {
  if (x11test::findProgram("xprop").empty()) GTEST_SKIP() << "xprop is missing (x11-utils)";
  Probe p;
  open(p, "Probe owner");
  ASSERT_TRUE(p.child.send("modal"));
  std::string dialog = session_.windowNamed("Probe modal", kWaitMs);
  ASSERT_FALSE(dialog.empty());
  Child xprop;
  ASSERT_TRUE(xprop.start({x11test::findProgram("xprop"), "-id", dialog, "WM_CLASS",
                           "_NET_WM_STATE", "WM_TRANSIENT_FOR"},
                          {"DISPLAY=" + session_.display()}));
  std::string cls, state, transient;
  ASSERT_TRUE(xprop.waitLine("WM_CLASS", &cls, kWaitMs));
  ASSERT_TRUE(xprop.waitLine("_NET_WM_STATE", &state, kWaitMs));
  ASSERT_TRUE(xprop.waitLine("WM_TRANSIENT_FOR", &transient, kWaitMs));
  EXPECT_EQ(cls, "WM_CLASS(STRING) = \"x11_probe\", \"#32770\"");
  EXPECT_NE(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << state;
  std::ostringstream owner;
  owner << std::hex << std::stoul(p.window);
  EXPECT_NE(transient.find("0x" + owner.str()), std::string::npos) << transient;
}

TEST_P(X11Wm, AnotherCopyFindsOurWindowByClassAndTitle) {
  Probe p;
  open(p, "Probe single");
  struct Case {
    const char* className;
    const char* title;
    int status;
  } cases[] = {
      {"#32770", "Probe single", 0},        // the dialog class
      {"#32770", "PROBE SINGLE", 0},        // case aside
      {"QzMainWindow", "Probe single", 1},  // another class
      {"#32770", "Probe singl", 1},
  };
  for (const Case& c : cases) {
    Child finder;
    ASSERT_TRUE(finder.start({GD_X11_PROBE, "--find-class", c.className, c.title, "front"},
                             session_.env()));
    while (finder.waitLine("", nullptr, kWaitMs)) {
    }
    EXPECT_EQ(finder.waitExit(kWaitMs), c.status) << c.className << " " << c.title;
  }
  EXPECT_TRUE(waitFor([&] { return inputWindow() == p.window; }, kWaitMs));
}

INSTANTIATE_TEST_SUITE_P(Session, X11Wm, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "WithWM" : "Bare"; });

}  // namespace

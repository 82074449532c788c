// End-to-end tests of other programs' windows under Xvfb (without and with a window manager): a
// second program finds a dialog by title, moves it, brings it to the front, minimises and
// restores it; xdotool tells where the X server has it.
#include <gtest/gtest.h>

#include <sstream>

#include "x11_session.h"

namespace {

using x11test::Child;
using x11test::Session;
using x11test::waitFor;

constexpr int kWaitMs = 10000;

struct Place {
  int x = -1, y = -1;
  bool operator==(const Place&) const = default;
};

class X11Foreign : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.start(GetParam(), &why)) GTEST_SKIP() << why;
  }
  // Opens a probe dialog titled title and returns its X window.
  std::string openDialog(Child& probe, const std::string& title) {
    EXPECT_TRUE(probe.start({GD_X11_PROBE, "7050", "--title", title}, session_.env()));
    EXPECT_TRUE(probe.waitLine("ready", nullptr, kWaitMs));
    return session_.windowNamed(title, kWaitMs);
  }
  // Runs the finder with args; its output lines in lines, its exit status returned.
  int runFinder(const std::vector<std::string>& args, std::vector<std::string>* lines) {
    std::vector<std::string> argv{GD_X11_PROBE, "--find"};
    argv.insert(argv.end(), args.begin(), args.end());
    Child finder;
    if (!finder.start(argv, session_.env())) return -1;
    while (finder.waitLine("", nullptr, kWaitMs)) {
    }
    *lines = finder.seen;
    return finder.waitExit(kWaitMs);
  }
  Place placeOf(const std::string& window) {
    std::string out;
    Place p;
    if (!session_.xdotool({"getwindowgeometry", "--shell", window}, &out)) return p;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("X=", 0) == 0) p.x = std::stoi(line.substr(2));
      if (line.rfind("Y=", 0) == 0) p.y = std::stoi(line.substr(2));
    }
    return p;
  }
  // The window that has the input: the window manager's active one, else the X focus.
  std::string inputWindow() {
    std::string out;
    session_.xdotool({GetParam() ? "getactivewindow" : "getwindowfocus"}, &out);
    return out.substr(0, out.find('\n'));
  }
  bool shown(const std::string& title) { return !session_.windowNamed(title, 0).empty(); }
  Session session_;
};

TEST_P(X11Foreign, FindsMovesAndBringsAnotherProgramsWindowToTheFront) {
  Child target, cover;
  std::string window = openDialog(target, "Probe target");
  ASSERT_FALSE(window.empty());
  std::string coverWindow = openDialog(cover, "Probe cover");  // opened last: on top
  ASSERT_FALSE(coverWindow.empty());
  ASSERT_TRUE(waitFor([&] { return inputWindow() == coverWindow; }, kWaitMs));
  Place before = placeOf(window);
  std::vector<std::string> lines;
  ASSERT_EQ(runFinder({"Probe target", "move", "300", "200", "front"}, &lines), 0);
  ASSERT_EQ(lines.size(), 3u);
  std::istringstream found(lines[0]);
  std::string word, visibility;
  int left = 0, top = 0, right = 0, bottom = 0;
  ASSERT_TRUE(found >> word >> left >> top >> right >> bottom >> visibility) << lines[0];
  EXPECT_EQ(word, "found");
  EXPECT_EQ(visibility, "shown");
  EXPECT_GT(right - left, 0);
  EXPECT_GT(bottom - top, 0);
  EXPECT_EQ(lines[1], "moved");
  EXPECT_EQ(lines[2], "foreground");
  // The whole window (frame included) moved to 300,200: the client by as much.
  Place expected{before.x + 300 - left, before.y + 200 - top};
  EXPECT_TRUE(waitFor([&] { return placeOf(window) == expected; }, kWaitMs))
      << "at " << placeOf(window).x << "," << placeOf(window).y << ", expected " << expected.x
      << "," << expected.y;
  EXPECT_TRUE(waitFor([&] { return inputWindow() == window; }, kWaitMs))
      << "the input is in " << inputWindow() << ", not in " << window;
  // A second look reports the new place.
  ASSERT_EQ(runFinder({"probe TARGET"}, &lines), 0);  // titles match case aside
  EXPECT_EQ(lines[0].rfind("found 300 200 ", 0), 0u) << lines[0];
}

TEST_P(X11Foreign, MinimisesAndRestoresAnotherProgramsWindow) {
  Child target;
  std::string window = openDialog(target, "Probe target");
  ASSERT_FALSE(window.empty());
  std::vector<std::string> lines;
  ASSERT_EQ(runFinder({"Probe target", "minimize"}, &lines), 0);
  EXPECT_EQ(lines.back(), "shown minimize");
  EXPECT_TRUE(waitFor([&] { return !shown("Probe target"); }, kWaitMs));
  ASSERT_EQ(runFinder({"Probe target", "restore"}, &lines), 0);  // found while minimised
  EXPECT_NE(lines[0].find(" hidden"), std::string::npos) << lines[0];
  EXPECT_TRUE(waitFor([&] { return shown("Probe target"); }, kWaitMs));
  EXPECT_TRUE(waitFor([&] { return inputWindow() == window; }, kWaitMs));
}

TEST_P(X11Foreign, PointerAndTheWindowUnderItCoverTheWholeDisplay) {
  Child below, above;
  ASSERT_FALSE(openDialog(below, "Probe below").empty());
  std::string top = openDialog(above, "Probe above");  // opened last, over the first
  ASSERT_FALSE(top.empty());
  int x = -1, y = -1;  // inside both dialogs' rectangles, near the top one's corner
  for (const std::string& line : above.seen) {
    std::istringstream in(line);
    std::string word;
    if (in >> word >> x >> y && word == "window") break;
  }
  ASSERT_GE(x, 0);
  x += 5;
  y += 5;
  ASSERT_TRUE(session_.xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}));
  std::string where = "pointer " + std::to_string(x) + " " + std::to_string(y);
  // The dialog underneath sees the pointer over another program's window, not over its own.
  ASSERT_TRUE(below.send("pointer"));
  EXPECT_TRUE(below.waitLine(where + " other", nullptr, kWaitMs));
  ASSERT_TRUE(above.send("pointer"));
  EXPECT_TRUE(above.waitLine(where + " own 0", nullptr, kWaitMs));
  // A program without windows sees the same, and the handle FindWindow gives.
  std::vector<std::string> lines;
  ASSERT_EQ(runFinder({"Probe above", "pointer"}, &lines), 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], where + " found");
  // Over the bare desktop nothing is under the pointer.
  ASSERT_TRUE(session_.xdotool({"mousemove", "--sync", "1020", "760"}));
  ASSERT_TRUE(below.send("pointer"));
  EXPECT_TRUE(below.waitLine("pointer 1020 760 none", nullptr, kWaitMs));
}

TEST_P(X11Foreign, UnknownTitleIsNotFound) {
  Child target;
  ASSERT_FALSE(openDialog(target, "Probe target").empty());
  std::vector<std::string> lines;
  EXPECT_EQ(runFinder({"Probe targe"}, &lines), 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "not found");
}

INSTANTIATE_TEST_SUITE_P(Session, X11Foreign, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "WithWM" : "Bare"; });

}  // namespace

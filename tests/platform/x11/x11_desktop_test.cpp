// End-to-end tests of the desktop details under Xvfb (without and with a window manager): window
// icons as the X property, the task bar answered by a dock or panel, the demonstration program.
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "x11_fixture.h"

namespace {

using x11test::Child;
using x11test::kWaitMs;

class X11Desktop : public x11test::ProbeSession {};

TEST_P(X11Desktop, IconsBecomeTheWindowsIconProperty) {
  Child plain;
  std::string window = openProbe(plain, 7050, "Probe no icon");
  ASSERT_FALSE(window.empty());
  // A window manager may give windows without one an icon of its own.
  if (!GetParam()) {
    EXPECT_EQ(runToEnd({GD_X11_CLIENT, "icons", window}), std::vector<std::string>{"no icon"});
  }
  Child probe;
  window = openProbe(probe, 7050, "Probe icon", {"--icon"});
  ASSERT_FALSE(window.empty());
  // The large icon (the system's round information icon: its corner shows through, its centre
  // is white ink) first, then the small one (red, its corner shows through).
  EXPECT_EQ(
      runToEnd({GD_X11_CLIENT, "icons", window}),
      (std::vector<std::string>{"icon 32 32 00000000 ffffffff", "icon 16 16 00000000 ffff0000"}));
}

TEST_P(X11Desktop, DockWindowIsTheTaskBar) {
  EXPECT_EQ(runToEnd({GD_X11_PROBE, "--taskbar"}), std::vector<std::string>{"no taskbar"});
  Child dock;
  ASSERT_TRUE(dock.start({GD_X11_CLIENT, "dock"}, session_.env()));
  ASSERT_TRUE(dock.waitLine("ready", nullptr, kWaitMs));
  // Along the bottom of the 1024 x 768 screen, 30 pixels high.
  EXPECT_EQ(runToEnd({GD_X11_PROBE, "--taskbar"}),
            std::vector<std::string>{"taskbar 0 738 1024 768"});
  dock.stop();
  EXPECT_EQ(runToEnd({GD_X11_PROBE, "--taskbar"}), std::vector<std::string>{"no taskbar"});
}

TEST_P(X11Desktop, PanelCountsWhenTheWindowManagerReservesItsStrut) {
  Child panel;
  ASSERT_TRUE(panel.start({GD_X11_CLIENT, "panel"}, session_.env()));
  ASSERT_TRUE(panel.waitLine("ready", nullptr, kWaitMs));
  std::vector<std::string> lines = runToEnd({GD_X11_PROBE, "--taskbar"});
  ASSERT_EQ(lines.size(), 1u);
  if (GetParam())
    EXPECT_EQ(lines[0].rfind("taskbar ", 0), 0u) << lines[0];  // the manager places its frame
  else
    EXPECT_EQ(lines[0], "no taskbar");  // no work area is published without a window manager
}

// Its stdout lines: the screenshots it wrote, as paths under dir.
std::set<std::string> demoShots(const std::vector<std::string>& env, const std::string& dir,
                                int* status) {
  Child demo;
  std::set<std::string> shots;
  if (!demo.start({GD_PLATFORM_DEMO, dir}, env)) return shots;
  std::string line;
  while (demo.waitLine("", &line, 60000))
    if (std::filesystem::exists(line)) shots.insert(std::filesystem::path(line).filename());
  *status = demo.waitExit(kWaitMs);
  return shots;
}

TEST_P(X11Desktop, DemoWritesEveryScreenshotOnTheXDisplay) {
  char dir[] = "/tmp/x11-demo-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  int headlessStatus = -1, x11Status = -1;
  std::set<std::string> reference =
      demoShots({"QZ_DISPLAY=headless"}, std::string(dir) + "/headless", &headlessStatus);
  std::set<std::string> shown = demoShots(session_.env(), std::string(dir) + "/x11", &x11Status);
  EXPECT_EQ(headlessStatus, 0);
  EXPECT_EQ(x11Status, 0);
  EXPECT_TRUE(reference.count("dialog-6300-menu-1.png"));  // the menu the keys open
  EXPECT_EQ(shown, reference);
  std::filesystem::remove_all(dir);
}

TEST_P(X11Desktop, InteractiveDemoShowsItsDialogsAsXWindowsUntilTheyAreClosed) {
  Child demo;
  ASSERT_TRUE(demo.start({GD_PLATFORM_DEMO, "--interactive"}, session_.env()));
  // Its windows carry the program's name as their class name.
  std::vector<std::string> windows;
  x11test::waitFor(
      [&] {
        std::string out;
        session_.xdotool({"search", "--onlyvisible", "--classname", "platform-demo"}, &out);
        std::istringstream in(out);
        windows.clear();
        for (std::string w; std::getline(in, w);) windows.push_back(w);
        return windows.size() >= 5;
      },
      kWaitMs);
  ASSERT_EQ(windows.size(), 5u);  // one per dialog it shows
  for (const std::string& w : windows)
    EXPECT_EQ(runToEnd({GD_X11_CLIENT, "close", w}), std::vector<std::string>{"sent"});
  EXPECT_EQ(demo.waitExit(kWaitMs), 0);  // the last one closed ends it
}

INSTANTIATE_TEST_SUITE_P(Session, X11Desktop, ::testing::Values(false, true), x11test::sessionName);

}  // namespace

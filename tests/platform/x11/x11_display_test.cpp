// End-to-end tests of the X display under Xvfb (without and with a window manager): dialogs as X
// windows, clicks and keys from xdotool reaching their controls, server screenshots against the
// headless display's, and a second program finding a window by title.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "x11_fixture.h"

namespace {

using x11test::Child;
using x11test::kWaitMs;

class X11Display : public x11test::ProbeSession {
 protected:
  // Starts the probe on a dialog with its own title and waits until it is shown on the X display;
  // the controls it lists land in controls_.
  void openProbe(Child& probe, int dialog, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> argv{GD_X11_PROBE, std::to_string(dialog)};
    argv.insert(argv.end(), extra.begin(), extra.end());
    ASSERT_TRUE(probe.start(argv, session_.env()));
    std::string line;
    ASSERT_TRUE(probe.waitLine("display", &line, kWaitMs));
    ASSERT_EQ(line, "display x11");
    ASSERT_TRUE(probe.waitLine("ready", nullptr, kWaitMs));
    takeControls(probe);
  }
  void clickAt(const std::string& window, int x, int y) {
    ASSERT_TRUE(session_.xdotool(
        {"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)}));
    ASSERT_TRUE(session_.xdotool({"click", "1"}));
  }
  void clickControl(const std::string& window, int id, int dy = -1) {
    ASSERT_TRUE(controls_.count(id)) << "no control " << id;
    const x11test::Box& b = controls_[id];
    clickAt(window, (b.left + b.right) / 2, dy < 0 ? (b.top + b.bottom) / 2 : b.top + dy);
  }
};

TEST_P(X11Display, DialogOpensAsNamedXWindow) {
  Child probe;
  openProbe(probe, 7050);
  EXPECT_FALSE(session_.windowNamed("Font preview", kWaitMs).empty());
  EXPECT_TRUE(session_.windowNamed("No such dialog", 0).empty());
}

TEST_P(X11Display, ClickReachesTheButtonUnderThePointer) {
  Child probe;
  openProbe(probe, 7050);
  std::string window = session_.windowNamed("Font preview", kWaitMs);
  ASSERT_FALSE(window.empty());
  clickControl(window, 7051);
  std::string line;
  ASSERT_TRUE(probe.waitLine("command", &line, kWaitMs));
  EXPECT_EQ(line, "command 7051 0");  // BN_CLICKED from "Next row"
}

TEST_P(X11Display, ClickSelectsAListRowAndTabMovesFocus) {
  Child probe;
  openProbe(probe, 6300, {"--title", "Probe main"});
  std::string window = session_.windowNamed("Probe main", kWaitMs);
  ASSERT_FALSE(window.empty());
  clickControl(window, 15308, 6);  // the first row
  std::string line;
  ASSERT_TRUE(probe.waitLine("command 15308 1", &line, kWaitMs));  // LBN_SELCHANGE
  bool focused = std::find(probe.seen.begin(), probe.seen.end(), "focus 15308") != probe.seen.end();
  EXPECT_TRUE(focused || probe.waitLine("focus 15308", nullptr, kWaitMs));
  ASSERT_TRUE(session_.xdotool({"key", "Tab"}));
  ASSERT_TRUE(probe.waitLine("focus", &line, kWaitMs));
  EXPECT_EQ(line, "focus 15324");  // the next tab stop: the right pane's drive list
}

TEST_P(X11Display, ServerScreenshotMatchesTheHeadlessPicture) {
  char dir[] = "/tmp/x11-shot-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string headless = std::string(dir) + "/headless.png";
  std::string shown = std::string(dir) + "/x11.png";
  for (int dialog : {7050, 11500}) {
    Child reference;
    ASSERT_TRUE(reference.start({GD_X11_PROBE, std::to_string(dialog), "--shot", headless},
                                {"QZ_DISPLAY=headless"}));
    ASSERT_TRUE(reference.waitLine("shot", nullptr, kWaitMs));
    Child probe;
    openProbe(probe, dialog, {"--shot", shown});
    auto bytes = [](const std::string& path) {
      std::ifstream in(path, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_NE(std::find(probe.seen.begin(), probe.seen.end(), "shot"), probe.seen.end());
    std::string a = bytes(headless), b = bytes(shown);
    EXPECT_FALSE(a.empty());
    EXPECT_TRUE(a == b) << "dialog " << dialog << ": " << headless << " and " << shown;
  }
  std::remove(headless.c_str());
  std::remove(shown.c_str());
  rmdir(dir);
}

INSTANTIATE_TEST_SUITE_P(Session, X11Display, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "WithWM" : "Bare"; });

}  // namespace

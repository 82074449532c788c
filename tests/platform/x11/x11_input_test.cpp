// End-to-end tests of X input under Xvfb (without and with a window manager): the wheel over a
// list box, a window manager's close request, characters of the server's keyboard layout,
// modifiers pressed elsewhere, held keys, and the choice of the display.
#include <algorithm>

#include "x11_fixture.h"

namespace {

using x11test::Child;
using x11test::kWaitMs;

class X11Input : public x11test::ProbeSession {
 protected:
  // The next count output lines that start with prefix (fewer when they do not come).
  static std::vector<std::string> next(Child& probe, const std::string& prefix, int count) {
    std::vector<std::string> lines;
    std::string line;
    while (static_cast<int>(lines.size()) < count && probe.waitLine(prefix, &line, kWaitMs))
      lines.push_back(line);
    return lines;
  }
  bool setLayout(const std::string& layout) {
    std::string tool = x11test::findProgram("setxkbmap");
    return !tool.empty() && runToEnd({tool, "-layout", layout}).empty();
  }
};

TEST_P(X11Input, WheelScrollsTheFocusedListBox) {
  Child probe;
  std::string window = openProbe(probe, 6300, "Probe wheel", {"--rows", "40"});
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(controls_.count(15308));
  const x11test::Box& list = controls_[15308];
  pointAt(window, (list.left + list.right) / 2, list.top + 6);
  ASSERT_TRUE(session_.xdotool({"click", "1"}));  // the first row: the list takes the focus
  ASSERT_TRUE(probe.waitLine("command 15308 1", nullptr, kWaitMs));
  ASSERT_TRUE(session_.xdotool({"click", "5"}));  // one notch towards the user
  std::string line;
  ASSERT_TRUE(probe.waitLine("top", &line, kWaitMs));
  EXPECT_GT(std::stoi(line.substr(4)), 0) << line;
  ASSERT_TRUE(session_.xdotool({"click", "4"}));
  ASSERT_TRUE(probe.waitLine("top", &line, kWaitMs));
  EXPECT_EQ(line, "top 0");
}

TEST_P(X11Input, CloseRequestReachesWmClose) {
  Child probe;
  std::string window = openProbe(probe, 7050, "Probe close");
  ASSERT_FALSE(window.empty());
  EXPECT_EQ(runToEnd({GD_X11_CLIENT, "close", window}), std::vector<std::string>{"sent"});
  EXPECT_TRUE(probe.waitLine("close", nullptr, kWaitMs));
  EXPECT_EQ(probe.waitExit(kWaitMs), 0);  // the dialog destroyed itself and the probe ended
}

struct Typing {
  const char* layout;
  const char* text;  // UTF-8, as xdotool takes it
  std::vector<std::string> chars;
};

TEST_P(X11Input, TypedCharactersFollowTheServersLayout) {
  const Typing cases[] = {
      {"us", "A?b", {"char 65 shift", "char 63 shift", "char 98"}},
      // No key of the layout has the section sign: it comes as the character alone.
      {"us", "\xC2\xA7", {"char 167"}},
      // '?' is Shift on the key the US layout has for '-'; 'ä' stands where it has '\''.
      {"de", "Z?\xC3\xA4", {"char 90 shift", "char 63 shift", "char 228"}},
  };
  for (const Typing& c : cases) {
    SCOPED_TRACE(c.layout);
    if (!setLayout(c.layout)) GTEST_SKIP() << "setxkbmap (Debian package x11-xkb-utils) is missing";
    Child probe;
    std::string window = openProbe(probe, 7050, std::string("Probe keys ") + c.layout, {"--keys"});
    ASSERT_FALSE(window.empty());
    pointAt(window, 20, 40);
    ASSERT_TRUE(session_.xdotool({"type", "--delay", "30", c.text}));
    EXPECT_EQ(next(probe, "char", static_cast<int>(c.chars.size())), c.chars);
  }
  setLayout("us");
}

TEST_P(X11Input, ShiftPressedElsewhereCountsForTheNextKey) {
  Child probe;
  std::string window = openProbe(probe, 7050, "Probe shift", {"--keys"});
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(session_.xdotool({"mousemove", "--sync", "1000", "750"}));  // off the dialog
  ASSERT_TRUE(session_.xdotool({"keydown", "shift"}));
  pointAt(window, 20, 40);
  ASSERT_TRUE(session_.xdotool({"key", "a"}));
  ASSERT_TRUE(session_.xdotool({"keyup", "shift"}));
  ASSERT_TRUE(session_.xdotool({"key", "a"}));
  EXPECT_EQ(next(probe, "char", 2), (std::vector<std::string>{"char 65 shift", "char 97"}));
}

TEST_P(X11Input, HeldKeyRepeatsWithoutKeyUps) {
  Child probe;
  std::string window = openProbe(probe, 7050, "Probe repeat", {"--keys"});
  ASSERT_FALSE(window.empty());
  pointAt(window, 20, 40);
  ASSERT_TRUE(session_.xdotool({"keydown", "b"}));
  // The server's auto-repeat starts after its delay; three repeats are awaited, not timed.
  std::vector<std::string> repeats = next(probe, "keydown 66 again", 3);
  ASSERT_TRUE(session_.xdotool({"keyup", "b"}));
  ASSERT_TRUE(probe.waitLine("keyup 66", nullptr, kWaitMs));
  EXPECT_EQ(repeats.size(), 3u);
  std::vector<std::string> keys;
  for (const std::string& l : probe.seen)
    if (l.rfind("key", 0) == 0 || l.rfind("char", 0) == 0) keys.push_back(l);
  ASSERT_GE(keys.size(), 8u);
  EXPECT_EQ(keys.front(), "keydown 66 first");
  EXPECT_EQ(keys.back(), "keyup 66");
  // Every press in between is a repeat with its character; the only release is the last line.
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "keyup 66"), 1);
  auto downs = std::count(keys.begin(), keys.end(), "keydown 66 again") + 1;
  EXPECT_EQ(std::count(keys.begin(), keys.end(), "char 98"), downs);
}

TEST_P(X11Input, HeadlessAskedForStaysHeadlessWithDisplaySet) {
  Child probe;
  ASSERT_TRUE(probe.start({GD_X11_PROBE, "7050"},
                          {"DISPLAY=" + session_.display(), "QZ_DISPLAY=headless"}));
  std::string line;
  ASSERT_TRUE(probe.waitLine("display", &line, kWaitMs));
  EXPECT_EQ(line, "display headless");
  EXPECT_TRUE(session_.windowNamed("Font preview", 300).empty());
}

INSTANTIATE_TEST_SUITE_P(Session, X11Input, ::testing::Values(false, true), x11test::sessionName);

// Runs the probe with its errors on the same pipe; its lines and exit status.
int runProbe(const std::vector<std::string>& env, std::vector<std::string>* lines) {
  Child probe;
  if (!probe.start({"/bin/sh", "-c", "exec \"$0\" 7050 2>&1", GD_X11_PROBE}, env)) return -1;
  while (probe.waitLine("", nullptr, kWaitMs)) {
  }
  *lines = probe.seen;
  return probe.waitExit(kWaitMs);
}

TEST(X11Choice, X11AskedForWithoutADisplayEndsWithAnError) {
  // No DISPLAY, and one no server answers.
  for (const char* display : {"DISPLAY=", "DISPLAY=:4093"}) {
    SCOPED_TRACE(display);
    std::vector<std::string> lines;
    EXPECT_EQ(runProbe({display, "QZ_DISPLAY=x11"}, &lines), 1);
    bool told = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
      return l.rfind("QZ_DISPLAY=x11: ", 0) == 0 && l.find("X display") != std::string::npos;
    });
    EXPECT_TRUE(told) << (lines.empty() ? "" : lines.front());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "display x11"), 0);
  }
}

}  // namespace

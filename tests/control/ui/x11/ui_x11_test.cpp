// The window services under a private Xvfb (bare and with a window manager), used as a person
// would with xdotool: toolbar clicks and a drag off a button, a row clicked, the Delete key and a
// row dragged in the field list; the pixels match the headless display's.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "x11_session.h"

namespace {

using x11test::Child;

constexpr int kWaitMs = 10000;
constexpr char kTitle[] = "Window services sample";

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  int x() const { return (left + right) / 2; }
  int y() const { return (top + bottom) / 2; }
};

// The sample's "WORD ID L T R B" lines.
std::map<int, Box> boxes(const Child& sample, const std::string& word) {
  std::map<int, Box> out;
  for (const std::string& l : sample.seen) {
    std::istringstream in(l);
    std::string w;
    int id;
    Box b;
    if (in >> w >> id >> b.left >> b.top >> b.right >> b.bottom && w == word) out[id] = b;
  }
  return out;
}

std::string lineStarting(const Child& sample, const std::string& prefix) {
  for (const std::string& l : sample.seen)
    if (l.rfind(prefix, 0) == 0) return l;
  return {};
}

// The sample's output lines from index `from` on that start with prefix.
std::vector<std::string> linesFrom(const Child& sample, std::size_t from,
                                   const std::string& prefix) {
  std::vector<std::string> out;
  for (std::size_t i = from; i < sample.seen.size(); ++i)
    if (sample.seen[i].rfind(prefix, 0) == 0) out.push_back(sample.seen[i]);
  return out;
}

std::string shotPath(const std::string& name) {
  return ::testing::TempDir() + name;
}

class X11Services : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.start(GetParam(), &why)) GTEST_SKIP() << why;
  }
  std::string startSample(Child& sample, const std::vector<std::string>& env,
                          const std::string& shot) {
    EXPECT_TRUE(sample.start({GD_UI_SAMPLE, "--shot", shot}, env));
    EXPECT_TRUE(sample.waitLine("ready", nullptr, kWaitMs));
    return lineStarting(sample, "pixels");
  }
  void pointAt(const std::string& window, int x, int y) {
    ASSERT_TRUE(session_.xdotool(
        {"mousemove", "--sync", "--window", window, std::to_string(x), std::to_string(y)}));
  }
  void click(const std::string& window, int x, int y) {
    pointAt(window, x, y);
    ASSERT_TRUE(session_.xdotool({"click", "1"}));
  }
  x11test::Session session_;
};

TEST_P(X11Services, UsedWithTheMouseAndKeysAsOnTheHeadlessDisplay) {
  Child headless;
  std::string mode = GetParam() ? "-wm" : "-bare";
  std::string expected =
      startSample(headless, {"QZ_DISPLAY=headless"}, shotPath("services-headless.png"));
  ASSERT_FALSE(expected.empty());
  Child sample;
  std::string pixels =
      startSample(sample, session_.env(), shotPath("services-x11" + mode + ".png"));
  EXPECT_EQ(lineStarting(sample, "display"), "display x11");
  EXPECT_EQ(pixels, expected) << "toolbar and field list as the headless display paints them";
  std::string window = session_.windowNamed(kTitle, kWaitMs);
  ASSERT_FALSE(window.empty());
  std::map<int, Box> buttons = boxes(sample, "button"), rows = boxes(sample, "row");
  ASSERT_EQ(buttons.size(), 4u);
  ASSERT_EQ(rows.size(), 6u);
  // Move the pointer away first: a --sync move waits for the pointer to move.
  ASSERT_TRUE(session_.xdotool({"mousemove", "0", "0"}));

  // A click on the compile button.
  click(window, buttons[15301].x(), buttons[15301].y());
  ASSERT_TRUE(sample.waitLine("command 15301 0 0", nullptr, kWaitMs));
  EXPECT_EQ(linesFrom(sample, 0, "command 6326"),
            (std::vector<std::string>{"command 6326 513 15301", "command 6326 515 15301"}));

  // Pressed on 15306, dragged off and released: the notifications but no command.
  std::size_t from = sample.seen.size();
  pointAt(window, buttons[15306].x(), buttons[15306].y());
  ASSERT_TRUE(session_.xdotool({"mousedown", "1"}));
  ASSERT_TRUE(sample.waitLine("command 6326 513 15306", nullptr, kWaitMs));
  pointAt(window, buttons[15306].x(), buttons[15306].y() + 120);
  ASSERT_TRUE(session_.xdotool({"mouseup", "1"}));
  ASSERT_TRUE(sample.waitLine("command 6326 515 15306", nullptr, kWaitMs));
  // A disabled button: notifications, no command either.
  click(window, buttons[15303].x(), buttons[15303].y());
  ASSERT_TRUE(sample.waitLine("command 6326 515 15303", nullptr, kWaitMs));
  EXPECT_TRUE(linesFrom(sample, from, "command 15306").empty());
  EXPECT_TRUE(linesFrom(sample, from, "command 15303").empty());

  // A row clicked: the selection change comes from the field list (id 300, LBN_SELCHANGE 1).
  click(window, rows[2].x(), rows[2].y());
  ASSERT_TRUE(sample.waitLine("command 65836 ", nullptr, kWaitMs));  // MAKEWPARAM(300, 1)
  // The Delete key reaches the window as a virtual-key notification with the caret row.
  ASSERT_TRUE(session_.xdotool({"key", "Delete"}));
  ASSERT_TRUE(sample.waitLine("vkey 46 2", nullptr, kWaitMs));

  // A row dragged 40 pixels down and dropped.
  pointAt(window, rows[0].x(), rows[0].y());
  ASSERT_TRUE(session_.xdotool({"mousedown", "1"}));
  pointAt(window, rows[0].x() + 1, rows[0].y() + 1);
  pointAt(window, rows[0].x(), rows[0].y() + 40);
  ASSERT_TRUE(session_.xdotool({"mouseup", "1"}));
  std::string drop;
  ASSERT_TRUE(sample.waitLine("drop", &drop, kWaitMs));
  EXPECT_EQ(drop, "drop " + std::to_string(rows[0].x()) + " " + std::to_string(rows[0].y() + 40));
  std::vector<std::string> drags = linesFrom(sample, 0, "drag");
  ASSERT_FALSE(drags.empty());
  EXPECT_EQ(drags.back(),
            "drag " + std::to_string(rows[0].x()) + " " + std::to_string(rows[0].y() + 40));

  // The help button ends the sample.
  click(window, buttons[1501].x(), buttons[1501].y());
  EXPECT_EQ(sample.waitExit(kWaitMs), 0);
}

INSTANTIATE_TEST_SUITE_P(Sessions, X11Services, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "WithWM" : "Bare";
                         });

}  // namespace

// Window panning under a private Xvfb, the pointer moved with xdotool as a person would: the
// sample's own window and another program's come back from beyond the right edge of the screen
// in steps while the pointer touches it, and the pointer follows by the sensitivity. The sample's
// screenshots after each pan stay in x11-pan-shots/ of the test's directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "x11_session.h"

namespace {

using x11test::Child;

constexpr int kWaitMs = 10000;

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// The four numbers after `word` (and a kind word, when given) in a line.
Box boxAfter(const std::string& line, int skip) {
  std::istringstream in(line);
  std::string word;
  for (int i = 0; i < skip; ++i) in >> word;
  Box b;
  in >> b.left >> b.top >> b.right >> b.bottom;
  return b;
}

class PanX11 : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.start(GetParam(), &why)) GTEST_SKIP() << why;
  }
  std::vector<std::string> env() const {
    std::vector<std::string> e = session_.env();
    e.push_back("QZ_REGISTRY_CURRENT_USER=" + dir_.file("user.db"));
    e.push_back("QZ_REGISTRY_USERS=" + dir_.file("default.db"));
    e.push_back("QZ_REGISTRY_LOCAL_MACHINE=" + dir_.file("machine.db"));
    e.push_back("XDG_CONFIG_HOME=" + dir_.file("config"));
    return e;
  }
  // Puts the pointer at (x, y) from elsewhere, as a hand pushing it there.
  void push(int x, int y) {
    ASSERT_TRUE(session_.xdotool({"mousemove", std::to_string(x - 200), std::to_string(y)}));
    ASSERT_TRUE(session_.xdotool({"mousemove", std::to_string(x), std::to_string(y)}));
  }
  int pointerX() {
    std::string out;
    if (!session_.xdotool({"getmouselocation"}, &out)) return -1;
    std::size_t at = out.find("x:");
    return at == std::string::npos ? -1 : std::atoi(out.c_str() + at + 2);
  }
  // The folder of this test's screenshots, made afresh.
  std::string shots(const std::string& name) const {
    std::string dir = std::string("x11-pan-shots/") + name + (GetParam() ? "-wm" : "-bare");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
  }
  Box panned(Child& sample, const std::string& kind) {
    std::string line;
    EXPECT_TRUE(sample.waitLine("panned " + kind, &line, kWaitMs)) << "no pan of " << kind;
    EXPECT_TRUE(sample.waitLine("shot", nullptr, kWaitMs)) << "no screenshot";
    return boxAfter(line, 2);
  }
  // The other program's window as X has it (frame included), once its left edge lies left of
  // `before` (or as it is when that does not happen in time).
  Box frameLeftOf(const std::string& id, int before) {
    Box at;
    x11test::waitFor(
        [&] {
          Child probe;
          std::string frame;
          if (!probe.start({GD_X11_CLIENT, "frame", id}, session_.env()) ||
              !probe.waitLine("frame", &frame, kWaitMs))
            return false;
          Box size = boxAfter(frame, 1);  // x y width height
          at = {size.left, size.top, size.left + size.right, size.top + size.bottom};
          return at.left < before;
        },
        kWaitMs);
    return at;
  }
  x11test::Session session_;
  TempDir dir_;
};

TEST_P(PanX11, TheOwnWindowComesBackInStepsWhileThePointerTouchesTheEdge) {
  Child sample;
  ASSERT_TRUE(sample.start({GD_PAN_SAMPLE, "--shots", shots("own")}, env()));
  std::string line;
  ASSERT_TRUE(sample.waitLine("ready", &line, kWaitMs));
  Box start = boxAfter(line, 1);
  ASSERT_EQ(start.right - start.left, 300);
  ASSERT_GT(start.right, 1024) << "it starts beyond the right edge";
  int over = start.right - 1024;

  push(1023, 200);
  Box first = panned(sample, "own");
  int step = 767 * 15 / 100;  // the default distance of the smaller side, 768 - 1
  EXPECT_EQ(first.left, start.left - std::min(step, over));
  EXPECT_TRUE(x11test::waitFor([&] { return pointerX() == 1021; }, kWaitMs))
      << "the pointer follows by the sensitivity (2); it is at " << pointerX();
  if (first.right > 1024) {
    push(1023, 220);
    Box second = panned(sample, "own");
    EXPECT_EQ(second.right, 1024) << "the rest of the overhang, no more";
  }
  std::string window = session_.windowNamed("Pan sample", kWaitMs);
  ASSERT_FALSE(window.empty());
  std::string geometry;
  ASSERT_TRUE(session_.xdotool({"getwindowgeometry", window}, &geometry));
  EXPECT_NE(geometry.find("Position: " + std::to_string(1024 - 300)), std::string::npos)
      << "the X window itself moved: " << geometry;
  // Inside now: pushing again moves nothing.
  std::size_t seen = sample.seen.size();
  push(1023, 240);
  EXPECT_FALSE(sample.waitLine("panned", &line, 1500)) << line;
  EXPECT_GE(sample.seen.size(), seen);
}

TEST_P(PanX11, AnotherProgramsWindowIsPannedThroughItsForeignHandle) {
  Child client;
  ASSERT_TRUE(client.start({GD_X11_CLIENT, "window", "Foreign pan", "ForeignPan"}, session_.env()));
  std::string line;
  ASSERT_TRUE(client.waitLine("ready", &line, kWaitMs));
  std::string id = line.substr(6);
  std::string window = session_.windowNamed("Foreign pan", kWaitMs);
  ASSERT_FALSE(window.empty());
  ASSERT_TRUE(session_.xdotool({"windowmove", "--sync", window, "900", "400"}));
  Child sample;
  ASSERT_TRUE(sample.start({GD_PAN_SAMPLE, "--shots", shots("other")}, env()));
  ASSERT_TRUE(sample.waitLine("ready", nullptr, kWaitMs));

  // The X server's word on where the window stands: a window manager applies the move after
  // the pan has answered, so what the sample reads at once may still be the old place.
  push(1023, 450);
  panned(sample, "other");
  Box first = frameLeftOf(id, 900);
  EXPECT_LT(first.left, 900);
  EXPECT_LE(900 - first.left, 767 * 15 / 100);
  while (first.left < 900 && first.right > 1024) {
    int before = first.left;
    push(1023, 460);
    panned(sample, "other");
    first = frameLeftOf(id, before);
    if (first.left >= before) break;
  }
  EXPECT_EQ(first.right, 1024);
}

INSTANTIATE_TEST_SUITE_P(Sessions, PanX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? std::string("WithWM") : std::string("Bare");
                         });

}  // namespace

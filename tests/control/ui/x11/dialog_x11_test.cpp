// The sample dialog of the dialog control under a private Xvfb (bare and with a window manager),
// used as a person would with xdotool: the keys move through the dialog and press its buttons,
// the toolbar and the field list answer the mouse, the palette stays above the dialog on the
// screen when the dialog is clicked, the mouse brings the palette to the front; the pictures match
// the headless display's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/standin_opener.h"
#include "x11_fixture.h"

namespace {

using x11test::Box;
using x11test::Child;
using x11test::kWaitMs;

constexpr char kTitle[] = "Dialog services sample";
constexpr char kPaletteTitle[] = "Palette";

struct Sample {
  std::map<std::string, Box> boxes;  // "button 15301", "row 1", "sample 320", "palette 400"
  std::string pixels;
};

Sample parse(const Child& c) {
  Sample s;
  for (const std::string& l : c.seen) {
    std::istringstream in(l);
    std::string word, owner, id;
    Box b;
    in >> word;
    if (word == "pixels") in >> s.pixels;
    if (word == "control") in >> owner >> id >> b.left >> b.top >> b.right >> b.bottom;
    if (word == "button" || word == "row") {
      owner = word;
      in >> id >> b.left >> b.top >> b.right >> b.bottom;
    }
    if (!owner.empty()) s.boxes[owner + " " + id] = b;
  }
  return s;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class X11DialogSample : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.start(GetParam(), &why)) GTEST_SKIP() << why;
    dir_ = ::testing::TempDir() + "dialog-sample-" + (GetParam() ? "wm" : "bare") + "/";
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);  // settings of an earlier case
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    if (HasFailure())
      for (const std::string& l : sample_.seen) std::printf("sample: %s\n", l.c_str());
  }
  // The sample's environment: its own settings, and the display given.
  std::vector<std::string> env(std::vector<std::string> display) const {
    for (const char* name :
         {"QZ_REGISTRY_CURRENT_USER", "QZ_REGISTRY_USERS", "QZ_REGISTRY_LOCAL_MACHINE"})
      display.push_back(std::string(name) + "=" + dir_ + name + ".db");
    display.push_back("XDG_CONFIG_HOME=" + dir_ + "config");
    return display;
  }
  bool startSample(Child& c, const std::vector<std::string>& display, const std::string& shot,
                   std::vector<std::string> extra = {}) {
    std::vector<std::string> argv{GD_DIALOG_SAMPLE, "--shot", shot};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return c.start(argv, env(display)) && c.waitLine("ready", nullptr, kWaitMs);
  }
  // Starts the sample on the X display and finds its two windows.
  void openOnX(std::vector<std::string> extra = {}) {
    ASSERT_TRUE(startSample(sample_, session_.env(), dir_ + "x11.png", extra));
    shown_ = parse(sample_);
    window_ = session_.windowNamed(kTitle, kWaitMs);
    palette_ = session_.windowNamed(kPaletteTitle, kWaitMs);
    ASSERT_FALSE(window_.empty());
    ASSERT_FALSE(palette_.empty());
    ASSERT_TRUE(session_.xdotool({"mousemove", "0", "0"}));
  }
  void pointAt(const std::string& window, const Box& b) {
    ASSERT_TRUE(session_.xdotool({"mousemove", "--sync", "--window", window,
                                  std::to_string((b.left + b.right) / 2),
                                  std::to_string((b.top + b.bottom) / 2)}));
  }
  void click(const std::string& window, const std::string& what) {
    ASSERT_TRUE(shown_.boxes.count(what)) << what;
    pointAt(window, shown_.boxes[what]);
    ASSERT_TRUE(session_.xdotool({"click", "1"}));
  }
  void key(const std::string& name) { ASSERT_TRUE(session_.xdotool({"key", name})); }

  x11test::Session session_;
  std::string dir_;
  Child sample_;
  Sample shown_;
  std::string window_, palette_;
};

TEST_P(X11DialogSample, LooksAsOnTheHeadlessDisplay) {
  Child headless;
  ASSERT_TRUE(startSample(headless, {"QZ_DISPLAY=headless"}, dir_ + "headless.png"));
  openOnX();
  EXPECT_EQ(std::count(sample_.seen.begin(), sample_.seen.end(), "display x11"), 1);
  Sample expected = parse(headless);
  EXPECT_FALSE(expected.pixels.empty());
  EXPECT_EQ(shown_.pixels, expected.pixels) << "the dialog as the headless display paints it";
  EXPECT_EQ(shown_.boxes.size(), expected.boxes.size());
  for (const auto& [what, b] : expected.boxes) {
    const Box& s = shown_.boxes[what];
    EXPECT_TRUE(s.left == b.left && s.top == b.top && s.right == b.right && s.bottom == b.bottom)
        << what;
  }
  std::string a = fileBytes(dir_ + "headless.png"), b = fileBytes(dir_ + "x11.png");
  EXPECT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the server's picture of the dialog: " << dir_ << "x11.png against "
                      << dir_ << "headless.png";
}

TEST_P(X11DialogSample, TheKeysMoveThroughTheDialogAndPressItsButtons) {
  openOnX();
  // A row clicked: the field list has the focus and tells its selection.
  click(window_, "row 1");
  ASSERT_TRUE(sample_.waitLine("command 300 1", nullptr, kWaitMs));  // LBN_SELCHANGE
  std::string line;
  for (const char* focus : {"focus 310", "focus 320", "focus 1", "focus 2", "focus 300"}) {
    key("Tab");
    ASSERT_TRUE(sample_.waitLine("focus", &line, kWaitMs));
    EXPECT_EQ(line, focus);
  }
  key("shift+Tab");
  ASSERT_TRUE(sample_.waitLine("focus", &line, kWaitMs));
  EXPECT_EQ(line, "focus 2");
  // Alt and the mnemonic press Apply; Enter the default button.
  key("alt+a");
  ASSERT_TRUE(sample_.waitLine("command 320 0", nullptr, kWaitMs));
  click(window_, "row 0");
  ASSERT_TRUE(sample_.waitLine("command 300 1", nullptr, kWaitMs));
  key("Return");
  ASSERT_TRUE(sample_.waitLine("command 1 0", nullptr, kWaitMs));
  // The toolbar's compile button gives its command; Escape closes the dialog.
  click(window_, "button 15301");
  ASSERT_TRUE(sample_.waitLine("command 15301 0", nullptr, kWaitMs));
  key("Escape");
  ASSERT_TRUE(sample_.waitLine("command 2 0", nullptr, kWaitMs));
  EXPECT_EQ(sample_.waitExit(kWaitMs), 0);
}

TEST_P(X11DialogSample, TheListOfChoicesOpensAndTakesTheKeys) {
  openOnX();
  click(window_, "sample 310");
  ASSERT_TRUE(sample_.waitLine("command 310 7", nullptr, kWaitMs));  // CBN_DROPDOWN
  ASSERT_TRUE(sample_.send("shot " + dir_ + "dropped.png"));
  ASSERT_TRUE(sample_.waitLine("shot", nullptr, kWaitMs));
  key("Down");
  key("Down");
  key("Return");
  std::string line;
  ASSERT_TRUE(sample_.waitLine("command 310", &line, kWaitMs));
  EXPECT_EQ(line, "command 310 1") << "chosen (CBN_SELCHANGE), not closed by the focus moving";
  ASSERT_TRUE(sample_.waitLine("command 310 8", nullptr, kWaitMs));  // CBN_CLOSEUP
  for (const std::string& l : sample_.seen) EXPECT_NE(l, "command 2 0") << "the dialog stays";
}

TEST_P(X11DialogSample, ThePaletteStaysAboveTheDialogOnTheScreen) {
  openOnX();
  ASSERT_TRUE(sample_.send("overlap"));
  std::string line;
  ASSERT_TRUE(sample_.waitLine("palette-pixel", &line, kWaitMs));
  std::istringstream in(line.substr(14));
  std::string x, y, colour;
  in >> x >> y >> colour;
  ASSERT_FALSE(colour.empty());
  // The palette answers its own button and comes to the front.
  click(palette_, "palette 400");
  ASSERT_TRUE(sample_.waitLine("active Palette", nullptr, kWaitMs));
  ASSERT_TRUE(sample_.waitLine("palette 400", nullptr, kWaitMs));
  // The dialog clicked (its Apply button, away from the palette): active, yet below the palette.
  click(window_, "sample 320");
  ASSERT_TRUE(sample_.waitLine("active Dialog services sample", nullptr, kWaitMs));
  ASSERT_TRUE(sample_.waitLine("stacking Palette Dialog services sample", nullptr, kWaitMs));
  ASSERT_TRUE(sample_.waitLine("command 320 0", nullptr, kWaitMs));
  auto shows = [&] {
    Child client;
    if (!client.start({GD_X11_CLIENT, "pixels", x, y}, session_.env())) return std::string();
    std::string out;
    client.waitLine("", &out, kWaitMs);
    client.waitExit(kWaitMs);
    return out;
  };
  EXPECT_TRUE(x11test::waitFor([&] { return shows() == colour; }, kWaitMs))
      << "the screen at " << x << "," << y << " shows " << shows() << ", the palette " << colour;
  ASSERT_TRUE(sample_.send("shot " + dir_ + "stacked.png"));
  EXPECT_TRUE(sample_.waitLine("shot", nullptr, kWaitMs));
}

TEST_P(X11DialogSample, TheWindowUnderTheMouseComesToTheFrontAfterTheDelay) {
  openOnX({"--follow-focus"});
  ASSERT_NE(std::find(sample_.seen.begin(), sample_.seen.end(), "active Dialog services sample"),
            sample_.seen.end());
  // Resting on the palette's button without a click brings the palette.
  std::size_t before = sample_.seen.size();
  pointAt(palette_, shown_.boxes["palette 400"]);
  long long moved = x11test::nowMs();
  ASSERT_TRUE(sample_.waitLine("active Palette", nullptr, kWaitMs));
  EXPECT_GE(x11test::nowMs() - moved, 400) << "after the delay, not at once";
  for (std::size_t i = before; i < sample_.seen.size(); ++i)
    EXPECT_NE(sample_.seen[i].rfind("palette ", 0), 0u) << "no click: " << sample_.seen[i];
  // The palette stays above everything: back on the dialog, the mouse leaves it in front.
  pointAt(window_, shown_.boxes["row 2"]);
  EXPECT_FALSE(sample_.waitLine("active", nullptr, 1500));
  ASSERT_TRUE(session_.xdotool({"click", "1"}));  // where the pointer rests
  ASSERT_TRUE(sample_.waitLine("active Dialog services sample", nullptr, kWaitMs));
}

TEST_P(X11DialogSample, F1AndTheRightButtonOpenTheHelpOfTheControl) {
  StandinOpener opener;  // first on the search path the sample inherits
  std::string help = dir_ + "help.html";
  std::ofstream(help) << "<html></html>\n";
  openOnX({"--help-file", help});
  auto at = [&](int context) {
    return "1\nfile://" + help + "#ctx-" + std::to_string(context) + "\n";
  };
  // The list of choices clicked has the focus: F1 asks for its help.
  click(window_, "sample 310");
  key("Escape");  // closes the drop-down the click opened
  key("F1");
  EXPECT_EQ(opener.recorded(), at(310));
  // The right button over Apply: Apply's help.
  ASSERT_TRUE(shown_.boxes.count("sample 320"));
  pointAt(window_, shown_.boxes["sample 320"]);
  ASSERT_TRUE(session_.xdotool({"click", "3"}));
  EXPECT_EQ(opener.recorded(), at(320));
  EXPECT_TRUE(sample_.seen.end() ==
              std::find(sample_.seen.begin(), sample_.seen.end(), "command 320 0"))
      << "no click on Apply";
}

INSTANTIATE_TEST_SUITE_P(Sessions, X11DialogSample, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "WithWM" : "Bare";
                         });

}  // namespace

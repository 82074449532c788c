// The program's dialogs under a private Xvfb (bare, and with a window manager), used as a person
// would with xdotool: the font preview stepped with its buttons and keys, Cancel clicked in the
// progress window during a compile of fifty fonts, message boxes answered with keys and clicks,
// the about box closed. The pictures each makes are the ones in tests/data/screens/shell
// (GD_UPDATE_FIXTURES=1 writes them anew).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi_test_image.h"
#include "support/temp_dir.h"
#include "x11_session.h"

namespace {

using x11test::Child;

// Limit given to each wait on the driver's output or exit, so a dialog that hangs fails its test
// instead of blocking the run.
constexpr int kWaitMs = 15000;

// A control's rectangle in the coordinates the driver prints, which click() hands on unchanged as
// a pointer position on the screen.
struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;
  // Whole-number midpoint: left 10 and right 25 give 17.
  int x() const { return (left + right) / 2; }
  int y() const { return (top + bottom) / 2; }
};

// Collects the control lines the driver has printed so far, keyed by control id. It reads
// driver.seen without waiting, so it belongs after start(), which has waited for "ready". A line
// "control 7051 10 20 90 44" gives a box with its middle at (50, 32); an id printed twice keeps
// the later box.
std::map<int, Box> controls(const Child& driver) {
  std::map<int, Box> out;
  for (const std::string& l : driver.seen) {
    std::istringstream in(l);
    std::string word;
    int id;
    Box b;
    // The word is compared only after all six fields were read, so a line such as "row 33" drops
    // out when its third field is missing.
    if (in >> word >> id >> b.left >> b.top >> b.right >> b.bottom && word == "control")
      out[id] = b;
  }
  return out;
}

// The parameter says whether the session runs a window manager. Each test gets a session and a
// directory of its own.
class X11Dialogs : public ::testing::TestWithParam<bool> {
 public:
  // click() and key() are public because the message box table calls them through an X11Dialogs
  // pointer, which protected access from a derived test class would not allow. A failed ASSERT in
  // these helpers leaves the helper, not the calling test.
  void click(const Box& b) {
    // With --sync xdotool returns once the pointer has moved, so the click that follows lands on
    // the control and not at the old position.
    ASSERT_TRUE(
        session_.xdotool({"mousemove", "--sync", std::to_string(b.x()), std::to_string(b.y())}));
    ASSERT_TRUE(session_.xdotool({"click", "1"}));
  }
  // Takes xdotool key names such as "alt+n". No window is named, so the key goes to whichever
  // window has the focus.
  void key(const std::string& keys) { ASSERT_TRUE(session_.xdotool({"key", keys})); }

 protected:
  void SetUp() override {
    std::string why;
    // A session that cannot start skips the test with its reason; a skip in SetUp also keeps the
    // test body from running.
    if (!session_.start(GetParam(), &why)) GTEST_SKIP() << why;
    mode_ = GetParam() ? "wm" : "bare";
  }
  // Starts the driver and waits until its dialog is shown.
  void start(Child& driver, std::vector<std::string> args, const std::string& shot = "") {
    // The driver program goes in front and the picture option at the end, so {"about"} with a shot
    // becomes the program, about, --shot and the path.
    args.insert(args.begin(), GD_DIALOG_DRIVER);
    if (!shot.empty()) {
      args.push_back("--shot");
      args.push_back(shotPath(shot));
    }
    ASSERT_TRUE(driver.start(args, session_.env()));
    ASSERT_TRUE(driver.waitLine("ready", nullptr, kWaitMs)) << "the dialog did not show";
    // Puts the pointer in the corner, wherever a click in an earlier dialog of the same session
    // left it.
    ASSERT_TRUE(session_.xdotool({"mousemove", "0", "0"}));
  }
  // Names the picture for both the driver that writes it and comparePicture() that reads it, for
  // example "bare-about-box.png" or "wm-about-box.png".
  std::string shotPath(const std::string& name) { return dir_.file(mode_ + "-" + name); }
  // The picture against the committed one (only the bare session's: a window manager adds
  // nothing to the layer's own pixels, which are compared too).
  void comparePicture(const std::string& name) {
    // Call this after the driver has written its picture; an unreadable one fails here, before a
    // fixture could be overwritten.
    gditest::Image got, want;
    ASSERT_TRUE(gditest::readPng(shotPath(name), got)) << name;
    std::string fixture = std::string(GD_TEST_DATA) + "/screens/shell/x11-" + name;
    // It is enough that the variable is set, whatever its value. Just the bare run writes; the
    // window manager run still compares its picture with the fixture, even while updating.
    if (std::getenv("GD_UPDATE_FIXTURES") != nullptr && !GetParam())
      gditest::writePng(fixture, got);
    ASSERT_TRUE(gditest::readPng(fixture, want)) << fixture;
    EXPECT_EQ(gditest::describeDifference(want, got), "") << name << " (" << mode_ << ")";
  }
  // A font of the X font packages compiled with glyphdesk-cli into the test's directory.
  std::string compiled(const std::string& source, const std::string& fon) {
    // The caller gives the name the output file will have, since it is not the source name:
    // courR12.pcf.gz becomes courr12.fon. The returned path is put together without checking that
    // the file exists.
    std::string command = std::string(GD_CLI_PATH) + " compile -q -o " + dir_.path().string() +
                          " " + source + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir_.file(fon);
  }
  x11test::Session session_;
  std::string mode_;
  TempDir dir_;
};

// Each input is followed by a wait for the row it should lead to, so the next one is not sent
// before the dialog has answered. The rows run 33, 34, 35, 36, back to 35, and the First row
// button returns to 33.
TEST_P(X11Dialogs, PreviewSteppedWithButtonsAndKeys) {
  Child driver;
  start(driver, {"preview", std::string(GD_TEST_DATA) + "/fon/twobyte.fon"});
  std::map<int, Box> c = controls(driver);
  ASSERT_EQ(c.size(), 4u);
  ASSERT_TRUE(driver.waitLine("row 33", nullptr, kWaitMs));
  click(c[7051]);  // Next row
  ASSERT_TRUE(driver.waitLine("row 34", nullptr, kWaitMs));
  key("alt+n");
  ASSERT_TRUE(driver.waitLine("row 35", nullptr, kWaitMs));
  // The bare letter steps just as Alt with the letter does.
  key("n");
  ASSERT_TRUE(driver.waitLine("row 36", nullptr, kWaitMs));
  key("alt+p");  // Previous row
  ASSERT_TRUE(driver.waitLine("row 35", nullptr, kWaitMs));
  click(c[7053]);  // First row
  ASSERT_TRUE(driver.waitLine("row 33", nullptr, kWaitMs));
  key("Escape");
  ASSERT_TRUE(driver.waitLine("closed", nullptr, kWaitMs));
  EXPECT_EQ(driver.waitExit(kWaitMs), 0);
}

TEST_P(X11Dialogs, PreviewPicturesOfALatinAndACjkFont) {
  struct Case {
    const char* source;
    const char* fon;
    int steps;
    const char* shot;
  } cases[] = {
      {"/usr/share/fonts/X11/75dpi/courR12.pcf.gz", "courr12.fon", 0, "preview-latin.png"},
      {"/usr/share/fonts/X11/misc/k14.pcf.gz", "k14.fon", 3, "preview-cjk.png"},
  };
  for (const Case& k : cases) {
    // The skip leaves the whole test, so if the second font is missing the first has already been
    // compared.
    if (!std::filesystem::exists(k.source)) GTEST_SKIP() << k.source << " is not installed";
    std::string fon = compiled(k.source, k.fon);
    Child driver;
    start(driver, {"preview", "--step", std::to_string(k.steps), fon}, k.shot);
    // Checked right after start() returns: the driver has to write the picture before it prints
    // "ready".
    ASSERT_TRUE(std::filesystem::exists(shotPath(k.shot))) << "written before it is ready";
    key("Escape");
    ASSERT_TRUE(driver.waitLine("closed", nullptr, kWaitMs));
    comparePicture(k.shot);
  }
}

TEST_P(X11Dialogs, ProgressCancelledDuringFiftyFonts) {
  // Fifty fonts of the 75-dpi package whose FON names (eight characters) differ.
  std::vector<std::string> all;
  const char* dir = "/usr/share/fonts/X11/75dpi";
  if (std::filesystem::is_directory(dir)) {
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
      if (e.path().filename().string().ends_with("-ISO8859-1.pcf.gz"))
        all.push_back(e.path().string());
    }
  }
  // Directory order is unspecified; sorting fixes which fifty fonts are compiled, and with them
  // the picture.
  std::sort(all.begin(), all.end());
  std::vector<std::string> args = {"progress", dir_.file("out")};
  std::set<std::string> names;
  for (const std::string& font : all) {
    // The eight-character lower-case name stands for the FON name: helvBO08-ISO8859-1.pcf.gz gives
    // "helvbo08". Sources sharing one would write the same file and spoil the count of files
    // below.
    std::string base = std::filesystem::path(font).filename().string().substr(0, 8);
    std::transform(base.begin(), base.end(), base.begin(), ::tolower);
    // 52 is the two leading arguments plus fifty fonts. The size is tested first, so nothing more
    // is added once the list is full.
    if (args.size() < 52 && names.insert(base).second) args.push_back(font);
  }
  if (args.size() < 52) GTEST_SKIP() << "fewer than fifty fonts in " << dir;
  std::filesystem::create_directories(dir_.file("out"));
  Child driver;
  start(driver, args, "progress-midway.png");
  std::map<int, Box> c = controls(driver);
  // Looked up with count() because c[15005] would silently insert an empty box and the click would
  // go to (0, 0).
  ASSERT_EQ(c.count(15005), 1u);
  // Waiting for the twelfth file puts the click in the middle of the run, which is what the bounds
  // of 12 and 50 on handled rest on.
  ASSERT_TRUE(driver.waitLine("file 12", nullptr, kWaitMs));
  click(c[15005]);
  std::string summary;
  ASSERT_TRUE(driver.waitLine("run ", &summary, kWaitMs));
  int handled = 0, compiled = 0, cancelled = 0;
  ASSERT_EQ(std::sscanf(summary.c_str(), "run handled=%d compiled=%d cancelled=%d", &handled,
                        &compiled, &cancelled),
            3);
  EXPECT_EQ(cancelled, 1);
  EXPECT_GE(handled, 12);
  EXPECT_LT(handled, 50) << "stopped after the file being compiled";
  // Cancelling must not turn a font into a failed one: each font handled up to then has compiled.
  EXPECT_EQ(compiled, handled);
  size_t written = 0;
  // The directory must hold one .fon for each font counted as compiled and nothing else, so
  // neither a half-written file nor a missing one goes unnoticed.
  for (const auto& e : std::filesystem::directory_iterator(dir_.file("out"))) {
    EXPECT_EQ(e.path().extension(), ".fon") << "no temporary file: " << e.path();
    ++written;
  }
  EXPECT_EQ(written, static_cast<size_t>(compiled));
  EXPECT_EQ(driver.waitExit(kWaitMs), 0);
  comparePicture("progress-midway.png");
}

// Each case opens a box of one style in a new driver, answers it, and compares the id the driver
// prints with the expected one.
TEST_P(X11Dialogs, MessageBoxAnsweredWithKeysAndClicks) {
  struct Case {
    const char* style;
    std::function<void(X11Dialogs*, std::map<int, Box>&)> act;
    int answer;
  } cases[] = {
      {"0x10303", [](X11Dialogs* t, std::map<int, Box>&) { t->key("n"); }, 32706},
      {"0x1030B", [](X11Dialogs* t, std::map<int, Box>& c) { t->click(c[32711]); }, 32711},
      {"0x11303", [](X11Dialogs* t, std::map<int, Box>&) { t->key("Return"); }, 32706},
      {"0x10301", [](X11Dialogs* t, std::map<int, Box>&) { t->key("Escape"); }, 2},
      {"0x10502", [](X11Dialogs* t, std::map<int, Box>&) { t->key("alt+r"); }, 32703},
      {"0x10301",
       [](X11Dialogs* t, std::map<int, Box>&) {
         // Tab moves the focus on to another button and the space bar presses that one, so the
         // answer is not the one Escape gives for the same style.
         t->key("Tab");
         t->key("space");
       },
       32701},
  };
  int n = 0;
  for (const Case& k : cases) {
    Child driver;
    // Only the first case asks for a picture; for the others the name is empty and start() adds no
    // --shot.
    std::string shot = n++ == 0 ? "messagebox.png" : "";
    start(driver,
          {"box", k.style,
           "/home/user/fonts/misc/6x13.bdf and /home/user/fonts/misc/6x13.pcf.gz "
           "compile to the same file name 6x13.fon"},
          shot);
    std::map<int, Box> c = controls(driver);
    k.act(this, c);
    std::string answer;
    ASSERT_TRUE(driver.waitLine("answer", &answer, kWaitMs)) << k.style;
    // The whole line is compared, so for the first case it must read exactly "answer 32706".
    EXPECT_EQ(answer, "answer " + std::to_string(k.answer)) << k.style;
    EXPECT_EQ(driver.waitExit(kWaitMs), 0);
    if (!shot.empty()) comparePicture(shot);
  }
}

TEST_P(X11Dialogs, AboutBoxClosedWithItsButton) {
  Child driver;
  start(driver, {"about"}, "about-box.png");
  std::map<int, Box> c = controls(driver);
  // Makes sure the button was reported before c[1] is used, which would otherwise create an empty
  // box.
  ASSERT_EQ(c.count(1), 1u);
  click(c[1]);
  ASSERT_TRUE(driver.waitLine("closed", nullptr, kWaitMs));
  EXPECT_EQ(driver.waitExit(kWaitMs), 0);
  comparePicture("about-box.png");
}

// The bare session comes first, so in a run in the usual order that updates fixtures its new
// picture is there when the window manager run compares.
INSTANTIATE_TEST_SUITE_P(Session, X11Dialogs, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           // Gives test names ending in /Bare or /WindowManager instead of a bare
                           // index.
                           return p.param ? "WindowManager" : "Bare";
                         });

}  // namespace

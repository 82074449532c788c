// The program as a person uses it, under a private Xvfb with a window manager, driven with
// xdotool through its keys and menus (no calls into the program): the source pane walked to a
// directory of Debian's X fonts with the drive and directory lists, three fonts selected and
// compiled, the summary answered, the FON files read back by FreeType, the index rebuilt as
// glyphdesk-cli writes it, two fonts deleted with yes to all, fonts.dir opened in the editor,
// the help opened with F1 (at the focused control's topic) and from the menu (at its contents),
// and a second copy that brings the first to the front.
#include <gtest/gtest.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qzctrl.h"
#include "support/fon_dump.h"
#include "support/temp_dir.h"
#include "x11_session.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWaitMs = 15000;
constexpr char kTitle[] = "Glyphdesk - X Font Compiler";
constexpr char kBoxTitle[] = "Glyphdesk";
const std::string kFonts = "/usr/share/fonts/X11/misc";
// Three fonts whose FON names differ (at most eight characters of the file name).
const std::vector<std::string> kChosen = {"6x13-ISO8859-1.pcf.gz", "6x13-KOI8-R.pcf.gz",
                                          "6x13B-ISO8859-1.pcf.gz"};
const std::vector<std::string> kCompiled = {"6x13-iso.fon", "6x13-koi.fon", "6x13b-is.fon"};

bool lessNoCase(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// The subdirectories a directory list shows (hidden ones left out), in its order.
std::vector<std::string> subdirectories(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    if (name[0] != '.' && entry.is_directory()) names.push_back(name);
  }
  std::stable_sort(names.begin(), names.end(), lessNoCase);
  return names;
}

// The PCF fonts the source pane lists for a directory, in its order.
std::vector<std::string> pcfFiles(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    std::string name = entry.path().filename().string();
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool pcf = lower.ends_with(".pcf") || lower.ends_with(".pcf.gz") || lower.ends_with(".pcf.z");
    if (pcf && name[0] != '.' && entry.is_regular_file()) names.push_back(name);
  }
  std::stable_sort(names.begin(), names.end(), lessNoCase);
  return names;
}

std::vector<std::string> fonFiles(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(path)) {
    if (entry.path().extension() == ".fon") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A script that records its arguments, one a line, in `record`.
void writeRecorder(const std::string& path, const std::string& record) {
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '" << record
                      << "'\n";
  fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

class ProgramX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!session_.start(true, &why)) GTEST_SKIP() << why;
    for (const std::string& font : kChosen) {
      if (!fs::exists(kFonts + "/" + font)) GTEST_SKIP() << font << " missing (xfonts-base)";
    }
    home_ = home.path().string();
    target_ = home_ + "/target";
    fs::create_directories(target_);
    fs::create_directories(home_ + "/bin");
    writeRecorder(home_ + "/bin/gd-editor", home_ + "/editor.log");
    writeRecorder(home_ + "/bin/xdg-open", home_ + "/opener.log");
    fs::create_directories(shots_);
    settings_ = {"HOME=" + home_,
                 "XDG_CONFIG_HOME=" + home_ + "/config",
                 "XDG_DATA_HOME=" + home_ + "/data",
                 "QZ_REGISTRY_CURRENT_USER=" + home_ + "/user.db",
                 "QZ_REGISTRY_USERS=" + home_ + "/users.db",
                 "QZ_REGISTRY_LOCAL_MACHINE=" + home_ + "/machine.db",
                 "PATH=" + home_ + "/bin:/usr/bin:/bin"};
    // The user's editor, in the settings as a user would have set it.
    for (const std::string& entry : settings_) {
      std::string name = entry.substr(0, entry.find('='));
      setenv(name.c_str(), entry.substr(name.size() + 1).c_str(), 1);
    }
    ASSERT_TRUE(registryInit(nullptr, nullptr));
    ASSERT_TRUE(registrySetString(2077, "gd-editor"));
    registryTerm();
  }

  std::vector<std::string> env() const {
    std::vector<std::string> all = session_.env();
    all.insert(all.end(), settings_.begin(), settings_.end());
    return all;
  }
  // Starts the program in `directory` (its start directory: DefaultFontPrefix names none).
  bool start(x11test::Child& program, const std::string& directory) {
    return program.start({"/bin/sh", "-c", "cd '" + directory + "' && exec '" GD_PROGRAM "'"},
                         env());
  }
  void keys(const std::vector<std::string>& names) {
    std::vector<std::string> args{"key", "--clearmodifiers", "--delay", "40"};
    args.insert(args.end(), names.begin(), names.end());
    ASSERT_TRUE(session_.xdotool(args));
  }
  void repeat(const std::string& name, int count) {
    if (count <= 0) return;
    ASSERT_TRUE(session_.xdotool(
        {"key", "--clearmodifiers", "--delay", "20", "--repeat", std::to_string(count), name}));
  }
  void activate(const std::string& window) {
    ASSERT_TRUE(session_.xdotool({"windowactivate", "--sync", window}));
  }
  // A picture of the whole screen after the program has had time to draw.
  void shot(const std::string& name) {
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    x11test::Child shooter;
    ASSERT_TRUE(shooter.start({GD_X11_SCREEN, shots_ + "/" + name + ".png"}, session_.env()));
    EXPECT_EQ(shooter.waitExit(kWaitMs), 0) << name;
  }
  // The program's boxes shown now (window ids).
  std::vector<std::string> boxes() {
    std::string out;
    session_.xdotool({"search", "--onlyvisible", "--name", std::string("^") + kBoxTitle + "$"},
                     &out);
    std::vector<std::string> ids;
    std::istringstream lines(out);
    for (std::string id; std::getline(lines, id);) ids.push_back(id);
    return ids;
  }
  // Waits for the next box of the program, takes its picture and answers it with `answer`.
  void answerBox(const std::string& name, const std::string& answer) {
    std::string box;
    ASSERT_TRUE(x11test::waitFor(
        [&] {
          for (const std::string& id : boxes()) {
            if (id != lastBox_) box = id;
          }
          return !box.empty();
        },
        kWaitMs))
        << "no box: " << name;
    activate(box);
    shot(name);
    keys({answer});
    lastBox_ = box;
    ASSERT_TRUE(x11test::waitFor(
        [&] {
          std::vector<std::string> now = boxes();
          return std::find(now.begin(), now.end(), box) == now.end();
        },
        kWaitMs))
        << name << " stays";
  }
  // Walks the focused directory list from "/" to `path`, a component at a time, as a person
  // would with Home, the arrows and Enter.
  void walkTo(const std::string& path) {
    keys({"Home", "Return"});
    std::string at = "/";
    int pathEntries = 1;
    for (const auto& part : fs::path(path).relative_path()) {
      std::vector<std::string> subs = subdirectories(at);
      auto found = std::find(subs.begin(), subs.end(), part.string());
      ASSERT_NE(found, subs.end()) << part << " in " << at;
      keys({"Home"});
      repeat("Down", pathEntries + static_cast<int>(found - subs.begin()));
      keys({"Return"});
      at = (fs::path(at) / part).string();
      ++pathEntries;
    }
  }
  bool waitForFile(const std::string& path, int timeoutMs = kWaitMs) {
    return x11test::waitFor([&] { return fs::exists(path); }, timeoutMs);
  }

  x11test::Session session_;
  TempDir home;
  std::string home_, target_;
  std::vector<std::string> settings_;
  const std::string shots_ = "program-x11-shots";
  std::string lastBox_;
};

TEST_F(ProgramX11, APersonCompilesRebuildsDeletesOpensAndStartsASecondCopy) {
  x11test::Child program;
  ASSERT_TRUE(start(program, target_));
  std::string window = session_.windowNamed(kTitle, kWaitMs);
  ASSERT_FALSE(window.empty()) << "the main window did not show";
  activate(window);
  shot("01-start");

  // The source pane: its drive selector to the root's drive, its directory list down to the
  // X fonts, the PCF filter, three neighbouring fonts.
  keys({"alt+o", "Home", "Tab"});
  walkTo(kFonts);
  keys({"alt+t", "Down"});
  // The first with the arrows, the others added with Ctrl held (the caret moves, Space adds).
  std::vector<std::string> listed = pcfFiles(kFonts);
  std::vector<int> at;
  for (const std::string& font : kChosen) {
    auto found = std::find(listed.begin(), listed.end(), font);
    ASSERT_NE(found, listed.end()) << font;
    at.push_back(static_cast<int>(found - listed.begin()));
  }
  keys({"Tab", "Home"});
  repeat("Down", at[0]);
  for (size_t i = 1; i < at.size(); ++i) {
    repeat("ctrl+Down", at[i] - at[i - 1]);
    keys({"ctrl+space"});
  }
  shot("02-three-fonts-selected");

  // Compile (File, Compile): the progress window, then the summary.
  keys({"alt+f", "c"});
  answerBox("03-summary", "Return");
  ASSERT_EQ(fonFiles(target_), kCompiled);
  for (size_t i = 0; i < kChosen.size(); ++i) {
    SCOPED_TRACE(kChosen[i]);
    checkFonAgainstSource(kFonts + "/" + kChosen[i], target_ + "/" + kCompiled[i]);
  }
  ASSERT_TRUE(waitForFile(target_ + "/fonts.dir"));

  // Rebuild the index (File, Rebuild): what glyphdesk-cli writes for the same directory.
  fs::remove(target_ + "/fonts.dir");
  keys({"alt+f", "r"});
  answerBox("04-index-rebuilt", "Return");
  std::string copy = home_ + "/copy";
  fs::create_directories(copy);
  for (const std::string& fon : kCompiled) fs::copy_file(target_ + "/" + fon, copy + "/" + fon);
  ASSERT_EQ(runCommand("'" GD_CLI "' index '" + copy + "' > /dev/null"), 0);
  EXPECT_EQ(readText(target_ + "/fonts.dir"), readText(copy + "/fonts.dir"));

  // Delete two (the target pane's first two entries), yes to all at the first question.
  keys({"alt+c", "Tab", "Tab", "Home", "shift+Down"});
  keys({"alt+f", "d"});
  answerBox("05-delete-question", "a");
  answerBox("06-deleted", "Return");
  EXPECT_EQ(fonFiles(target_), std::vector<std::string>{"6x13b-is.fon"});
  EXPECT_EQ(readText(target_ + "/fonts.dir").substr(0, 2), "1 ");

  // Open fonts.dir and fonts.ali (File, Open): the editor gets fonts.dir as one argument, the
  // missing fonts.ali is told.
  keys({"alt+f", "o"});
  answerBox("07-no-alias-file", "Return");
  ASSERT_TRUE(waitForFile(home_ + "/editor.log"));
  EXPECT_EQ(readText(home_ + "/editor.log"), target_ + "/fonts.dir\n");

  // F1: the help file at the topic of the control with the focus (the target file list), then
  // Help, Contents at the program's contents.
  activate(window);
  keys({"F1"});
  ASSERT_TRUE(waitForFile(home_ + "/opener.log"));
  std::string opened = readText(home_ + "/opener.log");
  EXPECT_EQ(opened.rfind("file://", 0), 0u) << opened;
  EXPECT_NE(opened.find("/help/qzus.html#ctx-15309\n"), std::string::npos) << opened;
  fs::remove(home_ + "/opener.log");
  keys({"alt+h", "c"});
  ASSERT_TRUE(waitForFile(home_ + "/opener.log"));
  opened = readText(home_ + "/opener.log");
  EXPECT_NE(opened.find("/help/qzus.html#ctx-1009\n"), std::string::npos) << opened;

  // A second copy brings the first to the front and ends with 0.
  ASSERT_TRUE(session_.xdotool({"windowminimize", "--sync", window}));
  x11test::Child second;
  ASSERT_TRUE(start(second, home_));
  EXPECT_EQ(second.waitExit(kWaitMs), 0);
  EXPECT_TRUE(x11test::waitFor(
      [&] {
        std::string active;
        return session_.xdotool({"getactivewindow"}, &active) && active.find(window) == 0;
      },
      kWaitMs));
  shot("08-first-copy-in-front");

  keys({"alt+f", "x"});
  EXPECT_EQ(program.waitExit(kWaitMs), 0);
}

}  // namespace

// A program linked with libqzctrl.so as a real one is: it loads the bundle of its Language
// setting, shows the about box and the main menu from it, headless and under an Xvfb of its own,
// in English and German. Its settings live in this test's own registry.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ctrl_env.h"
#include "qzctrl.h"
#include "x11_session.h"

namespace {

using x11test::Child;

constexpr int kWaitMs = 10000;

struct Language {
  const char* setting;
  const char* bundle;    // the file name of the bundle that loads
  const char* language;  // its number and suffix
  const char* caption;   // of the about box
  const char* description;
  const char* firstMenu;
  const char* exitItem;
  char menuKey;  // the first menu's mnemonic
  const char* firstItem;
  const char* locale;    // of the headless run
  const char* xLayout;   // of the X server
  const char* keyboard;  // the keyboard number both give
};

const Language kEnglish{"enu",
                        "qzresus.so",
                        "2 us",
                        "About Glyphdesk",
                        "Compiles X bitmap fonts into Windows font libraries",
                        "&File",
                        "E&xit",
                        'F',
                        "&Compile selected fonts",
                        "en_GB.UTF-8",
                        "gb",
                        "1"};
const Language kGerman{"deu",
                       "qzresdeu.so",
                       "5 deu",
                       "Info \xFC"
                       "ber Glyphdesk",
                       "Wandelt X-Bitmap-Schriftarten in Windows-Schriftbibliotheken um",
                       "&Datei",
                       "&Beenden",
                       'D',
                       "Ausgew\xE4hlte Schriftarten &kompilieren",
                       "de_DE.UTF-8",
                       "de",
                       "8"};

void PrintTo(const Language& l, std::ostream* out) {
  *out << l.setting;
}

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// What the program said before "ready": its lines by their first word, and the controls.
struct Shown {
  std::map<std::string, std::vector<std::string>> lines;  // the rest of each line by first word
  std::map<int, Rect> controls;
  std::map<int, std::string> controlTexts;
};

Shown parse(const std::vector<std::string>& seen) {
  Shown shown;
  for (const std::string& line : seen) {
    const size_t space = line.find(' ');
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    shown.lines[word].push_back(rest);
    if (word != "control") continue;
    std::istringstream in(rest);
    int id = 0;
    Rect r;
    in >> id >> r.left >> r.top >> r.right >> r.bottom;
    shown.controls[id] = r;
    std::string text;
    std::getline(in >> std::ws, text);
    shown.controlTexts[id] = text;
  }
  return shown;
}

bool has(const Shown& shown, const std::string& word, const std::string& rest) {
  auto it = shown.lines.find(word);
  if (it == shown.lines.end()) return false;
  return std::find(it->second.begin(), it->second.end(), rest) != it->second.end();
}

// An ISO 8859-1 text in UTF-8, as the X window names hold it.
std::string utf8Of(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lines of a program run until "ready", and its commands.
class ProgramRun : public qztest::CtrlEnv {
 protected:
  // Stores the Language setting.
  void setLanguage(const Language& l) {
    initStore();
    ASSERT_EQ(registrySetString(2102, l.setting), 1);
    registryTerm();
  }
  // Starts the program with extra environment entries and waits until it shows its windows.
  static void start(Child& program, const std::vector<std::string>& env, Shown* shown) {
    ASSERT_TRUE(program.start({GD_BUNDLE_PROGRAM}, env));
    ASSERT_TRUE(program.waitLine("ready", nullptr, kWaitMs)) << "the program did not start";
    if (shown != nullptr) *shown = parse(program.seen);
  }
  // What a user of language l reads in the windows.
  static void expectTexts(const Shown& shown, const Language& l) {
    ASSERT_EQ(shown.lines.count("bundle"), 1u);
    EXPECT_EQ(shown.lines.at("bundle"),
              std::vector<std::string>{std::string(GD_BUNDLE_PROGRAM_DIR "/") + l.bundle});
    EXPECT_TRUE(has(shown, "language", l.language));
    EXPECT_TRUE(has(shown, "dialog", l.caption));
    EXPECT_EQ(shown.controlTexts.at(11503), l.description);
    EXPECT_EQ(shown.controlTexts.at(1), "OK");
    EXPECT_TRUE(has(shown, "menu", std::string("0 ") + l.firstMenu));
    EXPECT_TRUE(has(shown, "item", std::string("15307 ") + l.exitItem));
  }
  // The picture of the about box the program writes into dir.
  static std::string aboutPicture(Child& program, const std::string& dir) {
    std::filesystem::create_directories(dir);
    std::string line;
    if (!program.send("shot " + dir) || !program.waitLine("shot", &line, kWaitMs) || line != "shot")
      return {};
    EXPECT_FALSE(bytesOf(dir + "/menu.png").empty());
    return bytesOf(dir + "/about.png");
  }
  static void quit(Child& program) {
    ASSERT_TRUE(program.send("quit"));
    EXPECT_EQ(program.waitExit(kWaitMs), 0);
  }
};

class BundleProgram : public ProgramRun, public ::testing::WithParamInterface<Language> {};

TEST_P(BundleProgram, ShowsTheAboutBoxAndTheMenuOfItsLanguageHeadless) {
  const Language& l = GetParam();
  setLanguage(l);
  Child program;
  Shown shown;
  start(program, {"QZ_DISPLAY=headless", std::string("LC_ALL=") + l.locale}, &shown);
  expectTexts(shown, l);
  EXPECT_TRUE(has(shown, "keyboard", l.keyboard)) << "the locale's keyboard";
  EXPECT_FALSE(aboutPicture(program, root_ + "shots").empty());
  // The first popup opens from the keyboard with its mnemonic.
  ASSERT_TRUE(program.send(std::string("open ") + l.menuKey));
  std::string line;
  ASSERT_TRUE(program.waitLine("popup", &line, kWaitMs));
  EXPECT_EQ(line, std::string("popup 0 ") + l.firstItem);
  quit(program);
}

INSTANTIATE_TEST_SUITE_P(Language, BundleProgram, ::testing::Values(kEnglish, kGerman),
                         [](const auto& p) { return std::string(p.param.setting); });

TEST_F(ProgramRun, EnglishAndGermanAboutBoxesDiffer) {
  std::string pictures[2];
  const Language* languages[] = {&kEnglish, &kGerman};
  for (int i = 0; i < 2; ++i) {
    setLanguage(*languages[i]);
    Child program;
    start(program, {"QZ_DISPLAY=headless"}, nullptr);
    pictures[i] = aboutPicture(program, root_ + languages[i]->setting);
    quit(program);
  }
  EXPECT_FALSE(pictures[0].empty());
  EXPECT_FALSE(pictures[1].empty());
  EXPECT_NE(pictures[0], pictures[1]);
}

// The same under Xvfb: the windows are X windows named by their captions, a user opens the menu
// with its key and closes the about box with a click on OK, and the about box is drawn as
// headless.
class X11BundleProgram : public ProgramRun, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    std::string why;
    if (!session_.start(false, &why)) GTEST_SKIP() << why;
  }
  x11test::Session session_;
};

TEST_P(X11BundleProgram, ShowsTheAboutBoxAndTheMenuOfItsLanguage) {
  const Language& l = GetParam();
  setLanguage(l);
  const std::string setxkbmap = x11test::findProgram("setxkbmap");
  if (!setxkbmap.empty()) {
    Child tool;
    ASSERT_TRUE(tool.start({setxkbmap, "-layout", l.xLayout}, session_.env(), true));
    ASSERT_EQ(tool.waitExit(kWaitMs), 0);
  }
  Child program;
  Shown shown;
  start(program, session_.env(), &shown);
  expectTexts(shown, l);
  if (!setxkbmap.empty()) {
    EXPECT_TRUE(has(shown, "keyboard", l.keyboard)) << "the server's layout";
  }
  const std::string about = session_.windowNamed(utf8Of(l.caption), kWaitMs);
  const std::string main = session_.windowNamed("Glyphdesk", kWaitMs);
  ASSERT_FALSE(about.empty()) << utf8Of(l.caption);
  ASSERT_FALSE(main.empty());
  const std::string shownAbout = aboutPicture(program, root_ + "x11");

  // The user opens the first menu: a click into the main window, then Alt and the mnemonic.
  ASSERT_TRUE(session_.xdotool({"mousemove", "--sync", "--window", main, "200", "120"}));
  ASSERT_TRUE(session_.xdotool({"click", "1"}));
  const std::string key = std::string("alt+") + static_cast<char>(l.menuKey - 'A' + 'a');
  ASSERT_TRUE(session_.xdotool({"key", key}));
  std::string line;
  ASSERT_TRUE(program.waitLine("popup", &line, kWaitMs));
  EXPECT_EQ(line, std::string("popup 0 ") + l.firstItem);
  ASSERT_TRUE(session_.xdotool({"key", "Escape", "Escape"}));

  // And closes the about box with its OK button.
  const Rect ok = shown.controls.at(1);
  ASSERT_TRUE(session_.xdotool({"mousemove", "--sync", "--window", about,
                                std::to_string((ok.left + ok.right) / 2),
                                std::to_string((ok.top + ok.bottom) / 2)}));
  ASSERT_TRUE(session_.xdotool({"click", "1"}));
  ASSERT_TRUE(program.waitLine("closed 11500", nullptr, kWaitMs));
  quit(program);

  Child reference;
  start(reference, {"QZ_DISPLAY=headless"}, nullptr);
  const std::string headless = aboutPicture(reference, root_ + "headless");
  quit(reference);
  EXPECT_FALSE(headless.empty());
  EXPECT_EQ(headless, shownAbout) << "the about box under X and headless";
}

INSTANTIATE_TEST_SUITE_P(Language, X11BundleProgram, ::testing::Values(kEnglish, kGerman),
                         [](const auto& p) { return std::string(p.param.setting); });

}  // namespace

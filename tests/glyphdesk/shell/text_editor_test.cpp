// Starting programs and the text editor as tables: the words of the TextEditor setting, the
// search path, the argument vector a stand-in editor receives, launch failures and message 113.
#include "glyphdesk/shell/text_editor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "glyphdesk/shell/report.h"
#include "glyphdesk/shell/shell_utils.h"
#include "qzctrl.h"
#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace {

using Words = std::vector<std::string>;

void writeExecutable(const std::string& path, const std::string& text) {
  // The temporary stream is closed at the end of this statement. The file must not be open for
  // writing when it is run, or the system refuses to start it.
  std::ofstream(path) << text;
  ::chmod(path.c_str(), 0755);
}

// A stand-in editor: writes each argument it gets, NUL-terminated, to $GD_EDITOR_ARGS.
constexpr char kRecordingEditor[] =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$GD_EDITOR_ARGS.part\"\n"
    "mv \"$GD_EDITOR_ARGS.part\" \"$GD_EDITOR_ARGS\"\n";

// Waits up to 500 times 10 ms, about 5 seconds, because the editor runs as a process of its own.
// The script writes to a ".part" file and renames it, so once `file` exists it is complete. If it
// never appears the answer is empty and the caller's comparison fails.
Words recordedArguments(const std::string& file) {
  for (int i = 0; i < 500 && !std::filesystem::exists(file); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Words words;
  std::ifstream in(file, std::ios::binary);
  std::string word;
  while (std::getline(in, word, '\0')) words.push_back(word);
  return words;
}

// A private PATH: bin/ (absolute) and a relative entry, with stand-ins in bin/, in the relative
// directory and in the current directory.
class EditorTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    wintest::WindowTest::SetUp();
    // The path and the current directory are saved before anything changes them; TearDown puts
    // them back.
    savedPath_ = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    savedDir_ = std::filesystem::current_path();
    bin_ = dir_.file("bin");
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(dir_.file("rel"));
    writeExecutable(bin_ + "/myedit", kRecordingEditor);
    writeExecutable(bin_ + "/xdg-open", kRecordingEditor);
    writeExecutable(dir_.file("rel/reledit"), kRecordingEditor);
    writeExecutable(dir_.file("here-edit"), kRecordingEditor);
    std::filesystem::current_path(dir_.path());
    setenv("PATH", ("rel:" + bin_ + ":/bin:/usr/bin").c_str(), 1);
    setenv("GD_EDITOR_ARGS", dir_.file("args").c_str(), 1);
    // The registry variables point into the temporary directory and are set before registryInit is
    // called.
    setenv("QZ_REGISTRY_CURRENT_USER", dir_.file("reg/user.db").c_str(), 1);
    setenv("QZ_REGISTRY_USERS", dir_.file("reg/default.db").c_str(), 1);
    setenv("QZ_REGISTRY_LOCAL_MACHINE", dir_.file("reg/machine.db").c_str(), 1);
    ASSERT_EQ(registryInit(shelltest::programInstance(), nullptr), 1);
    reportInit(shelltest::programInstance());
  }
  void TearDown() override {
    reportTerm();
    registryTerm();
    // Leaves the temporary directory before `dir_`, a member, is destroyed after TearDown.
    std::filesystem::current_path(savedDir_);
    setenv("PATH", savedPath_.c_str(), 1);
    wintest::WindowTest::TearDown();
  }
  // Opens the file with the setting; answers the texts of the boxes shown.
  std::vector<std::string> open(const char* setting, const std::string& path) {
    registrySetString(textEditorKeyword, setting);
    std::vector<std::string> boxes;
    std::vector<shelltest::ModalScript::Step> steps;
    // Three steps, although one box at most is expected, so that a second or third box is closed
    // and recorded too instead of going unnoticed. A step that finds no text control in the active
    // window does nothing.
    for (int i = 0; i < 3; ++i) {
      steps.push_back([&](HWND active) {
        HWND text = GetDlgItem(active, 0xFFFF);
        if (text == nullptr) return;
        boxes.push_back(shelltest::textOf(text));
        EndDialog(active, boxOk);
      });
    }
    // Declared after `boxes`, which its steps refer to, so the script's window is gone before the
    // vector is.
    shelltest::ModalScript script(steps);
    script.start();
    textEditorOpen(nullptr, path.c_str());
    // Takes the steps still waiting in the queue. When the editor starts without a box, no modal
    // loop has run them.
    shelltest::pump();
    return boxes;
  }
  TempDir dir_;
  std::string bin_;
  std::string savedPath_;
  std::filesystem::path savedDir_;
  shelltest::LanguageLibrary bundle{GD_BUNDLE_US};
};

// Blanks and tabs separate words outside quotes. Quotes may open inside a word and join its parts,
// an empty pair makes an empty word, and an unclosed quote runs to the end of the text.
TEST(CommandSplit, Table) {
  struct Case {
    const char* text;
    Words words;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"vi", {"vi"}},
      {"code --wait", {"code", "--wait"}},
      {"  gedit\t-s  ", {"gedit", "-s"}},
      {"\"/opt/my editor/ed\" -n", {"/opt/my editor/ed", "-n"}},
      {"ed\"it or\"s x", {"edit ors", "x"}},
      {"\"\" x", {"", "x"}},
      {"\"unclosed one", {"unclosed one"}},
  };
  for (const Case& c : cases) EXPECT_EQ(commandSplit(c.text), c.words) << c.text;
}

// An empty setting or a bare Windows editor name, in either case and with or without a directory,
// gives way to the desktop opener; with an argument added it is kept as written. A plain name
// found in an absolute PATH entry becomes its full path, and one not found stays as it is. A file
// name starting with a dash gets "./" in front, so that an editor cannot take it for an option.
TEST_F(EditorTest, CommandTable) {
  const std::string opener = bin_ + "/xdg-open";
  const std::string file = "/fonts/misc/fonts.dir";
  struct Case {
    const char* setting;
    std::string path;
    Words expected;
  } cases[] = {
      {"", file, {opener, file}},
      {"notepad.exe", file, {opener, file}},
      {"WRITE.EXE", file, {opener, file}},
      {"c:\\windows\\wordpad.exe", file, {opener, file}},
      {"notepad.exe --x", file, {"notepad.exe", "--x", file}},
      {"myedit", file, {bin_ + "/myedit", file}},
      {"myedit --wait", file, {bin_ + "/myedit", "--wait", file}},
      {"\"/opt/my editor/ed\" -n", file, {"/opt/my editor/ed", "-n", file}},
      {"reledit", file, {"reledit", file}},      // a relative PATH entry is not searched
      {"here-edit", file, {"here-edit", file}},  // nor the current directory
      {"./here-edit", file, {"./here-edit", file}},
      {"myedit", "-x.txt", {bin_ + "/myedit", "./-x.txt"}},
      {"myedit", "/abs/-x.txt", {bin_ + "/myedit", "/abs/-x.txt"}},
      {"myedit", "a \"b\" c\xC3\xA9.txt", {bin_ + "/myedit", "a \"b\" c\xC3\xA9.txt"}},
      {"\"\"", file, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(textEditorCommand(c.setting, c.path), c.expected) << c.setting << " " << c.path;
  }
}

TEST_F(EditorTest, EachPathReachesTheEditorAsOneArgument) {
  const std::string paths[] = {
      dir_.file("fonts.dir"),
      dir_.file("with blanks/fonts.ali"),
      dir_.file("quote\"d and 'single'.txt"),
      "-leading-dash.txt",
      dir_.file("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC.dir"),
      dir_.file("$HOME;`x`|&.txt"),
  };
  for (const std::string& path : paths) {
    // Removes the previous round's record, which recordedArguments would otherwise read at once
    // instead of waiting for this one.
    std::filesystem::remove(dir_.file("args"));
    EXPECT_EQ(open("myedit --wait", path), std::vector<std::string>{}) << path;
    std::string expected = path[0] == '-' ? "./" + path : path;
    EXPECT_EQ(recordedArguments(dir_.file("args")), (Words{"--wait", expected})) << path;
  }
}

TEST_F(EditorTest, WithoutSettingTheDesktopOpenerGetsTheFile) {
  for (const char* setting : {"", "  ", "notepad.exe"}) {
    std::filesystem::remove(dir_.file("args"));
    EXPECT_EQ(open(setting, dir_.file("fonts.dir")), std::vector<std::string>{});
    EXPECT_EQ(recordedArguments(dir_.file("args")), Words{dir_.file("fonts.dir")}) << setting;
  }
}

// The message names the program without its arguments. For a setting of two quotes, which yields
// no command, it shows the setting itself.
TEST_F(EditorTest, AnEditorThatCannotStartShowsOneMessage) {
  struct Case {
    const char* setting;
    const char* shownEditor;
  } cases[] = {
      {"/nonexistent/editor -n", "/nonexistent/editor"},
      {"here-edit", "here-edit"},
      {"\"\"", "\"\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> boxes = open(c.setting, "/fonts/fonts.dir");
    ASSERT_EQ(boxes.size(), 1u) << c.setting;
    EXPECT_EQ(boxes[0], std::string("The text editor ") + c.shownEditor +
                            " could not be started to open /fonts/fonts.dir. (QZ113)");
  }
  // With no opener to be found, the desktop route fails as well. TearDown restores the path.
  setenv("PATH", "/nonexistent", 1);
  std::vector<std::string> boxes = open("", "/fonts/fonts.dir");
  ASSERT_EQ(boxes.size(), 1u) << "the desktop's opener is tried once";
  EXPECT_EQ(boxes[0],
            "The text editor xdg-open could not be started to open /fonts/fonts.dir. (QZ113)");
}

TEST_F(EditorTest, LaunchAnswersTable) {
  std::ofstream(dir_.file("plain.txt")) << "text";
  // Has execute permission but is neither a script nor a program image, so starting it fails on
  // its format, whereas plain.txt fails on its missing permission.
  writeExecutable(dir_.file("garbage"), std::string(64, '\x01'));
  struct Case {
    Words arguments;
    int expected;
    DWORD error;
  } cases[] = {
      {{"/bin/true"}, launchStarted, 0},
      {{"true", "x"}, launchStarted, 0},
      {{dir_.file("missing")}, launchNotFound, ERROR_FILE_NOT_FOUND},
      {{dir_.file("plain.txt/x")}, launchNotFound, ERROR_PATH_NOT_FOUND},
      {{dir_.file("plain.txt")}, launchOtherError, ERROR_ACCESS_DENIED},
      {{dir_.file("garbage")}, launchBadFormat, ERROR_BAD_FORMAT},
      {{}, launchNotFound, ERROR_FILE_NOT_FOUND},
      {{""}, launchNotFound, ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    // A value no case expects, so the check also proves that a successful launch sets the slot to
    // 0.
    DWORD error = 12345;
    EXPECT_EQ(processLaunch(c.arguments, &error), c.expected)
        << (c.arguments.empty() ? "(none)" : c.arguments[0]);
    EXPECT_EQ(error, c.error) << (c.arguments.empty() ? "(none)" : c.arguments[0]);
  }
  EXPECT_EQ(processLaunch({"/bin/true"}, nullptr), launchStarted) << "no error slot";
}

}  // namespace

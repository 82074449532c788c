// The main window as the program makes it: its title and menu states, keys in the directory
// lists, the index files in the editor, the index rebuilt (and its failures told), the help,
// deletion with its questions, the preview's messages, and a compile run that keeps what it
// took while the window stays alive.
#include "glyphdesk/shell/main_window.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/surface.h"
#include "qzctrl.h"
#include "support/shell_fixture.h"
#include "support/standin_opener.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace browsertest {
namespace {

const std::string fixtures = std::string(GD_TEST_DATA) + "/fon/";

class MainWindowTest : public BrowserTest {
 protected:
  bool grayed(int id) const {
    return (GetMenuState(state_.menu, static_cast<UINT>(id), MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  std::vector<std::string> fonFiles(const std::string& directory) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(directory)) {
      if (e.path().extension() == ".fon") names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(MainWindowTest, TitleIsText16000AndTheLengthyCommandsWaitForASelection) {
  open(makeDirectory("start"));
  EXPECT_EQ(shelltest::textOf(main_),
            "Glyphdesk - X Font Compiler");  // the template says "Glyphdesk"
  EXPECT_EQ(GetMenu(main_), state_.menu);
  for (int id : {cmdCompile, cmdDelete, cmdPreview}) EXPECT_TRUE(grayed(id)) << id;
  EXPECT_FALSE(grayed(cmdRebuildIndex));
  EXPECT_NE(GetDlgItem(main_, idToolbar), nullptr);
  EXPECT_EQ(comboTexts(item(idFileTypeFilter)),
            (std::vector<std::string>{"BDF fonts (*.bdf)", "PCF fonts (*.pcf)"}));
  EXPECT_EQ(SendMessageA(item(idFileTypeFilter), CB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(platform::displayWritePng(main_, (base_ + "/main.png").c_str()));
}

TEST_F(MainWindowTest, MenuItemsFollowTheSelections) {
  std::string dir = makeDirectory("fonts");
  for (const char* f : {"a.bdf", "b.bdf", "x.fon", "y.fon"}) makeFile(std::string("fonts/") + f);
  open(dir);
  clickEntry(idSourceList, 0);
  EXPECT_FALSE(grayed(cmdCompile));
  clickEntry(idSourceList, 0, true);  // none selected again: compile stays enabled
  EXPECT_FALSE(grayed(cmdCompile));
  clickEntry(idTargetList, 0);
  EXPECT_FALSE(grayed(cmdDelete));
  EXPECT_FALSE(grayed(cmdPreview));
  clickEntry(idTargetList, 1, true);  // two: no preview, deletion still offered
  EXPECT_TRUE(grayed(cmdPreview));
  EXPECT_FALSE(grayed(cmdDelete));
  clickEntry(idTargetList, 1, true);
  EXPECT_FALSE(grayed(cmdPreview));
  command(cmdSelectAllTargets);  // a list of two: select all grays the preview
  EXPECT_TRUE(grayed(cmdPreview));
}

TEST_F(MainWindowTest, EnterActsInADirectoryListThroughMessage1174AndNowhereElse) {
  std::string dir = makeDirectory("top");
  makeDirectory("top/sub");
  makeFile("top/a.bdf");
  open(dir);
  HWND tree = item(idTargetDirectories);
  int sub = static_cast<int>(listTexts(tree).size()) - 1;
  ASSERT_EQ(listTexts(tree)[static_cast<size_t>(sub)], "sub");
  SendMessageA(tree, LB_SETCURSEL, static_cast<WPARAM>(sub), 0);
  // Enter in the source file list: the target tree's selection is not acted on.
  SetFocus(item(idSourceList));
  platform::displayType(VK_RETURN);
  pump();
  EXPECT_EQ(state_.targetDirectory, dir);
  // Enter in the target tree changes into the selected directory.
  SetFocus(tree);
  platform::displayType(VK_RETURN);
  pump();
  EXPECT_EQ(state_.targetDirectory, dir + "/sub");
  // Space in the source tree acts on its own selection (the root entry).
  SetFocus(item(idSourceDirectories));
  SendMessageA(item(idSourceDirectories), LB_SETCURSEL, 0, 0);
  platform::displayType(VK_SPACE);
  pump();
  EXPECT_EQ(state_.sourceDirectory, "/");
  EXPECT_EQ(state_.targetDirectory, dir + "/sub");
}

TEST(IndexFilesDirectory, TheTargetOnlyAtOrBelowIt) {
  const struct {
    const char* current;
    const char* target;
    const char* expected;
  } cases[] = {
      {"/fonts", "/fonts", "/fonts"},
      {"/fonts/misc", "/fonts", "/fonts"},
      {"/fontsx", "/fonts", "/fontsx"},
      {"/", "/fonts", "/"},
      {"/fonts/misc", "/fonts/", "/fonts"},
      {"/fonts", "/", "/"},
      {"/", "/", "/"},
      {"/other", "/fonts/misc", "/other"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(indexFilesDirectory(c.current, c.target), c.expected)
        << c.current << " with target " << c.target;
  }
}

TEST_F(MainWindowTest, IndexFilesOpenInTheEditorOrAreToldMissing) {
  StandinOpener opener;  // the editor of an empty TextEditor setting: the desktop's opener
  std::string fonts = makeDirectory("fonts");
  std::string misc = makeDirectory("fonts/misc");
  std::string beside = makeDirectory("fontsx");
  makeFile("fonts/fonts.dir");
  open(fonts);
  // Below the target: the target's fonts.dir opens, its missing fonts.ali is told.
  ASSERT_EQ(chdir(misc.c_str()), 0);
  {
    BoxAnswers boxes({VK_RETURN});
    command(cmdOpenIndexFiles);
    EXPECT_EQ(opener.recorded(), "1\n" + fonts + "/fonts.dir\n");
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "There is no font alias file " + fonts + "/fonts.ali. (QZ16066)");
  }
  // Beside it (/fontsx is not below /fonts): the current directory's, both missing.
  ASSERT_EQ(chdir(beside.c_str()), 0);
  BoxAnswers boxes({VK_RETURN, VK_RETURN});
  command(cmdOpenIndexFiles);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "There is no font index " + beside + "/fonts.dir. (QZ16065)");
  EXPECT_EQ(boxes.texts[1], "There is no font alias file " + beside + "/fonts.ali. (QZ16066)");
  EXPECT_FALSE(opener.ran());
}

TEST_F(MainWindowTest, HelpOpensTheHelpFileAtItsContents) {
  StandinOpener opener;
  // The program's help file (the tests do not lie in the program directory).
  ASSERT_TRUE(registryInit(programPictures(), nullptr));
  ASSERT_TRUE(registrySetString(settingHelpFile, GD_HELP_FILE));
  open(makeDirectory("start"));
  command(cmdHelpContents);
  registrySetString(settingHelpFile, nullptr);
  registryTerm();
  std::string recorded = opener.recorded();
  EXPECT_EQ(recorded.rfind("1\nfile://", 0), 0u) << recorded;
  EXPECT_NE(recorded.find("/help/qzus.html#ctx-1009\n"), std::string::npos) << recorded;
}

TEST_F(MainWindowTest, RebuildTellsSuccessAndFailureWithThePathAndTheReason) {
  std::string dir = makeDirectory("fonts");
  fs::copy_file(fixtures + "fixed.fon", dir + "/fixed.fon");
  open(dir);
  {
    BoxAnswers boxes({VK_RETURN});
    command(cmdRebuildIndex);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "The font index fonts.dir was rebuilt. (QZ16074)");
    EXPECT_TRUE(fs::is_regular_file(dir + "/fonts.dir"));
  }
  // An index that cannot be written: a directory stands in its place.
  fs::remove(dir + "/fonts.dir");
  fs::create_directories(dir + "/fonts.dir/inside");
  {
    BoxAnswers boxes({VK_RETURN});
    command(cmdRebuildIndex);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].rfind(dir + "/fonts.dir: ", 0), 0u) << boxes.texts[0];
    EXPECT_NE(boxes.texts[0].find("(QZ118)"), std::string::npos) << boxes.texts[0];
    EXPECT_EQ(boxes.texts[0].find("rebuilt."), std::string::npos);
  }
  // The directory went away: nothing can be read or written there.
  fs::remove_all(dir);
  BoxAnswers boxes({VK_RETURN});
  command(cmdRebuildIndex);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_NE(boxes.texts[0].find(dir + "/fonts.dir"), std::string::npos) << boxes.texts[0];
  EXPECT_NE(boxes.texts[0].find("No such file or directory"), std::string::npos) << boxes.texts[0];
}

TEST_F(MainWindowTest, YesToAllAtTheFirstOfFourDeletesAllAndSaysFour) {
  std::string dir = makeDirectory("fonts");
  for (const char* f : {"a.fon", "b.fon", "c.fon", "d.fon"}) {
    fs::copy_file(fixtures + "fixed.fon", dir + "/" + f);
  }
  open(dir);
  command(cmdSelectAllTargets);
  BoxAnswers boxes({'A', VK_RETURN});
  command(cmdDelete);
  ASSERT_EQ(boxes.texts.size(), 2u);
  EXPECT_EQ(boxes.texts[0], "Delete the font file a.fon?");
  EXPECT_EQ(boxes.texts[1], "4 font files were deleted. (QZ16062)");
  EXPECT_TRUE(fonFiles(dir).empty());
  EXPECT_TRUE(listTexts(item(idTargetList)).empty());
  EXPECT_NE(readFileBytes(dir + "/fonts.dir").size(), 0u);
}

TEST_F(MainWindowTest, DeletingFromAVanishedTargetTouchesNothingElsewhere) {
  std::string dir = makeDirectory("fonts");
  std::string elsewhere = makeDirectory("elsewhere");
  for (const char* f : {"a.fon", "b.fon"}) {
    fs::copy_file(fixtures + "fixed.fon", dir + "/" + f);
    fs::copy_file(fixtures + "fixed.fon", elsewhere + "/" + f);
  }
  open(dir);
  command(cmdSelectAllTargets);
  fs::remove_all(dir);
  ASSERT_EQ(chdir(elsewhere.c_str()), 0);
  BoxAnswers boxes({'A', VK_RETURN});
  command(cmdDelete);
  EXPECT_EQ(boxes.texts.size(), 1u);  // the question; nothing deleted, nothing told
  EXPECT_EQ(fonFiles(elsewhere), (std::vector<std::string>{"a.fon", "b.fon"}));
  EXPECT_EQ(platform::currentDirectory(), elsewhere);
}

TEST_F(MainWindowTest, PreviewWantsExactlyOneFile) {
  std::string dir = makeDirectory("fonts");
  for (const char* f : {"a.fon", "b.fon", "c.fon"}) {
    fs::copy_file(fixtures + "fixed.fon", dir + "/" + f);
  }
  open(dir);
  {
    BoxAnswers boxes({VK_RETURN});
    command(cmdPreview);
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], "Select a font file to preview. (QZ16107)");
  }
  command(cmdSelectAllTargets);
  BoxAnswers boxes({VK_RETURN});
  command(cmdPreview);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "Select only one font file to preview. (QZ16102)");
}

TEST_F(MainWindowTest, ACompileRunKeepsItsFilesAndTargetWhateverHappensMeanwhile) {
  std::string source = makeDirectory("source");
  std::string target = makeDirectory("target");
  makeDirectory("source/sub");
  for (const char* f : {"one.bdf", "two.bdf", "three.bdf", "four.bdf", "five.bdf"}) {
    fs::copy_file(fixtures + "fixed.bdf", source + "/" + f);
  }
  fs::copy_file(fixtures + "fixed.bdf", source + "/p.pcf");  // what the PCF filter would list
  open(target);
  fileListFill(main_, idSourceList, idSourcePath, "*.bdf", source);
  state_.sourceDirectory = source;
  command(cmdSelectAllSources);
  // Waiting when the run pumps its first messages: the filter switched to PCF, a directory
  // entered in each pane, another compile, a deletion.
  HWND filter = item(idFileTypeFilter);
  SendMessageA(filter, CB_SETCURSEL, 1, 0);
  PostMessageA(main_, WM_COMMAND, MAKEWPARAM(idFileTypeFilter, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(filter));
  for (int tree : {idSourceDirectories, idTargetDirectories}) {
    SendMessageA(item(tree), LB_SETCURSEL, 0, 0);
    PostMessageA(main_, WM_COMMAND, MAKEWPARAM(tree, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(item(tree)));
  }
  PostMessageA(main_, WM_COMMAND, cmdCompile, 0);
  BoxAnswers boxes({VK_RETURN});
  command(cmdCompile);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "5 fonts were compiled. ");
  EXPECT_EQ(fonFiles(target),
            (std::vector<std::string>{"five.fon", "four.fon", "one.fon", "three.fon", "two.fon"}));
  EXPECT_EQ(state_.sourceDirectory, source);
  EXPECT_EQ(state_.targetDirectory, target);
  EXPECT_EQ(state_.sourcePattern, "*.bdf");
  EXPECT_EQ(SendMessageA(filter, CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(listTexts(item(idTargetList)).size(), 5u);
  EXPECT_NE(readFileBytes(target + "/fonts.dir").size(), 0u);
  EXPECT_EQ(platform::currentDirectory(), target);
}

TEST_F(MainWindowTest, ClosingDuringARunEndsItAfterTheFileInHand) {
  std::string source = makeDirectory("source");
  std::string target = makeDirectory("target");
  for (const char* f : {"one.bdf", "two.bdf", "three.bdf"}) {
    fs::copy_file(fixtures + "fixed.bdf", source + "/" + f);
  }
  open(target);
  fileListFill(main_, idSourceList, idSourcePath, "*.bdf", source);
  state_.sourceDirectory = source;
  command(cmdSelectAllSources);
  PostMessageA(main_, WM_CLOSE, 0, 0);
  BoxAnswers boxes({VK_RETURN});
  command(cmdCompile);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_EQ(boxes.texts[0], "1 font was compiled. 2 fonts could not be compiled.");
  EXPECT_EQ(fonFiles(target), std::vector<std::string>{"one.fon"});
  pump();
  EXPECT_FALSE(IsWindow(main_));
}

}  // namespace
}  // namespace browsertest

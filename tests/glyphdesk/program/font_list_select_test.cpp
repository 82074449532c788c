// Selecting and clearing whole lists, the selection notifications with the menu items they
// enable and gray, and the source pane's file-type filter.
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "fontdir/font_list_ops.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "platform/controls.h"
#include "platform/menu.h"

namespace browsertest {
namespace {

// Works the source and target lists of a live main window through the list operations and
// notifications, then checks the selection, the gray state of the menu commands and the fields of
// state_. SetUp gives each test a window on seven files: three BDF, two PCF and two FON, in mixed
// case and partly compressed. Names added with LB_ADDSTRING stand in the list box only, not on
// disk. The list sorts them in, so an added name can shift the indices the tests use.
class FontListTest : public BrowserTest {
 protected:
  void SetUp() override {
    BrowserTest::SetUp();
    dir_ = makeDirectory("fonts");
    for (const char* f : {"a.bdf", "b.bdf.gz", "c.BDF", "p.pcf", "q.pcf.Z", "x.fon", "y.FON"}) {
      makeFile(std::string("fonts/") + f);
    }
    // The files have to exist by now: the window fills its lists from this directory as it opens.
    open(dir_);
  }
  bool grayed(int command) const {
    return (GetMenuState(state_.menu, static_cast<UINT>(command), MF_BYCOMMAND) & MF_GRAYED) != 0;
  }
  std::vector<int> selected(int listId) {
    std::vector<int> out;
    auto count = SendMessageA(item(listId), LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      // LB_GETSEL gives a positive value for a selected entry and LB_ERR, which is negative, on
      // failure; comparing with 0 keeps a failure from counting as selected.
      if (SendMessageA(item(listId), LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) out.push_back(i);
    }
    return out;
  }
  // Chooses entry `index` of the filter as its drop-down list tells the choice.
  void chooseFilter(int index) {
    SendMessageA(item(idFileTypeFilter), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    // CB_SETCURSEL sends no CBN_SELCHANGE, so the main window has to be told by hand.
    SendMessageA(main_, WM_COMMAND, MAKEWPARAM(idFileTypeFilter, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(item(idFileTypeFilter)));
  }
  std::string dir_;
};

TEST_F(FontListTest, SelectAllTakesTheListsFontsAndClearTakesNone) {
  HWND sources = item(idSourceList);
  SendMessageA(sources, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("readme"));
  ASSERT_EQ(listTexts(sources), (std::vector<std::string>{"a.bdf", "b.bdf.gz", "c.BDF", "readme"}));
  EXPECT_TRUE(grayed(cmdCompile));
  selectAllSourceFonts(main_);
  // "readme" sorts to index 3 and stays unselected, since it is no font name.
  EXPECT_EQ(selected(idSourceList), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(grayed(cmdCompile));
  clearSourceSelection(main_);
  EXPECT_TRUE(selected(idSourceList).empty());
  EXPECT_FALSE(grayed(cmdCompile));  // never grayed again

  HWND targets = item(idTargetList);
  // This sorts before x.fon, so the two FON files move to indices 1 and 2.
  SendMessageA(targets, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("notes.txt"));
  selectAllFontFiles(main_);
  EXPECT_EQ(listTexts(targets), (std::vector<std::string>{"notes.txt", "x.fon", "y.FON"}));
  EXPECT_EQ(selected(idTargetList), (std::vector<int>{1, 2}));
  EXPECT_EQ(state_.selectedFontFile, "x.fon");
  clearFontFileSelection(main_);
  EXPECT_TRUE(selected(idTargetList).empty());
  EXPECT_EQ(state_.selectedFontFile, "x.fon");  // kept when no FON is selected
}

TEST_F(FontListTest, PreviewIsGrayedBySelectingOrClearingAListOfSeveral) {
  // Enabled by hand, so that the gray state checked below can only come from clearing the list of
  // two.
  EnableMenuItem(state_.menu, cmdPreview, MF_BYCOMMAND | MF_ENABLED);
  clearFontFileSelection(main_);
  EXPECT_TRUE(grayed(cmdPreview));
  // A list of one entry leaves it alone.
  std::string one = makeDirectory("one");
  makeFile("one/only.fon");
  ASSERT_TRUE(fileListFill(main_, idTargetList, idTargetPath, "*.fon", one));
  EnableMenuItem(state_.menu, cmdPreview, MF_BYCOMMAND | MF_ENABLED);
  selectAllFontFiles(main_);
  EXPECT_FALSE(grayed(cmdPreview));
  EXPECT_EQ(selected(idTargetList), std::vector<int>{0});
}

TEST_F(FontListTest, TargetNotificationTakesTheFirstSelectedFonFile) {
  HWND targets = item(idTargetList);
  SendMessageA(targets, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a.txt"));
  // The order is a.txt, x.fon, y.FON. The first selected entry is no FON file and has to be passed
  // over.
  SendMessageA(targets, LB_SETSEL, TRUE, 0);  // a.txt
  SendMessageA(targets, LB_SETSEL, TRUE, 2);  // y.FON
  // LB_SETSEL sends no notification either, hence the direct call.
  targetSelectionChanged(main_);
  EXPECT_EQ(state_.selectedFontFile, "y.FON");
  // "*.fon" lists FON files of any case: each is a font file to preview.
  SendMessageA(targets, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("m.Fon"));
  // Index -1 addresses all entries at once, which drops both earlier selections.
  SendMessageA(targets, LB_SETSEL, FALSE, -1);
  SendMessageA(targets, LB_SETSEL, TRUE, 1);  // m.Fon
  targetSelectionChanged(main_);
  EXPECT_EQ(state_.selectedFontFile, "m.Fon");
}

TEST_F(FontListTest, TheFilterSwitchesTheSourcePaneBetweenBdfAndPcf) {
  chooseFilter(1);
  EXPECT_EQ(state_.sourcePattern, "*.pcf");
  EXPECT_EQ(listTexts(item(idSourceList)), (std::vector<std::string>{"p.pcf", "q.pcf.Z"}));
  chooseFilter(0);
  EXPECT_EQ(state_.sourcePattern, "*.bdf");
  EXPECT_EQ(listTexts(item(idSourceList)),
            (std::vector<std::string>{"a.bdf", "b.bdf.gz", "c.BDF"}));
  // An entry of another text changes nothing.
  SendMessageA(item(idFileTypeFilter), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("All files"));
  chooseFilter(2);
  EXPECT_EQ(state_.sourcePattern, "*.bdf");
  EXPECT_EQ(listTexts(item(idSourceList)).size(), 3u);
}

TEST_F(FontListTest, DuringACompileRunTheFilterKeepsTheListAsItIs) {
  state_.runActive = true;
  chooseFilter(1);
  EXPECT_EQ(state_.sourcePattern, "*.bdf");
  // chooseFilter had set entry 1; the refused change puts the combo box back to 0, in step with
  // the pattern.
  EXPECT_EQ(SendMessageA(item(idFileTypeFilter), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(listTexts(item(idSourceList)).size(), 3u);
  // Reset so that TearDown destroys the window with no run marked active.
  state_.runActive = false;
}

}  // namespace
}  // namespace browsertest

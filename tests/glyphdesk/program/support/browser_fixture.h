// Fixture of the browser tests: the main window's template from the English bundle under the
// program's own pictures, a test procedure that hands everything to the browser, a directory
// tree of the test's own and a mount table that puts a RAM disk inside it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphdesk/shell/program_state.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "window_fixture.h"

namespace browsertest {

// The English bundle and the program's pictures, loaded once.
HINSTANCE bundle();
HINSTANCE programPictures();

// The texts of a list box (or combo box), and the item data.
std::vector<std::string> listTexts(HWND list);
std::vector<uint32_t> listData(HWND list);
std::vector<std::string> comboTexts(HWND combo);

class BrowserTest : public wintest::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Makes `relative` (and its parents) below the tree's base; files get a few bytes.
  std::string makeDirectory(const std::string& relative);
  std::string makeFile(const std::string& relative);
  // Creates the main window with the current directory at `start`.
  HWND open(const std::string& start);
  HWND item(int id) const { return GetDlgItem(main_, id); }
  // Double-clicks entry `index` of a list box as a user would.
  void doubleClick(int listId, int index);
  // Chooses entry `index` of a drive selector, as the selector tells its choice.
  void chooseDrive(int selectorId, int index);

  std::string base_;  // the tree, canonical
  ProgramState state_;
  HWND main_ = nullptr;
};

}  // namespace browsertest

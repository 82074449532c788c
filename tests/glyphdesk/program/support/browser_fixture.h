// Fixture of the program's window tests: the main window made as the program makes it (the
// English bundle as the language library, the program's own pictures), a directory tree of the
// test's own with a mount table that puts a RAM disk and a remote drive inside it, settings
// databases of its own, and answers for the program's message boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphdesk/shell/program_state.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "window_fixture.h"

namespace browsertest {

// The program's own pictures (the instance the window is made under).
HINSTANCE programPictures();

// The texts of a list box (or combo box), and the item data.
std::vector<std::string> listTexts(HWND list);
std::vector<uint32_t> listData(HWND list);
std::vector<std::string> comboTexts(HWND combo);

// Answers the program's message boxes as they come up, each with the next key of `keys`, and
// keeps what they said; watches from a timer, so that boxes inside long operations are seen.
class BoxAnswers {
 public:
  explicit BoxAnswers(std::vector<UINT> keys);
  ~BoxAnswers();
  BoxAnswers(const BoxAnswers&) = delete;
  BoxAnswers& operator=(const BoxAnswers&) = delete;
  std::vector<std::string> texts;  // each box's text (a system box: its caption), in order

 private:
  static void tick(HWND window, UINT message, UINT_PTR id, DWORD time);
  std::vector<UINT> keys_;
  HWND answered_ = nullptr;
  HWND window_ = nullptr;
};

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
  // Clicks entry `index` of a list box (with Ctrl held: adds it to the selection).
  void clickEntry(int listId, int index, bool control = false);
  // Chooses entry `index` of a drive selector, as the selector tells its choice.
  void chooseDrive(int selectorId, int index);
  // Sends a menu or toolbar command to the main window.
  void command(int id);

  std::string base_;  // the tree, canonical
  ProgramState state_;
  HWND main_ = nullptr;
};

}  // namespace browsertest

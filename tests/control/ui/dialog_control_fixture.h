// Fixture of the dialog-control tests: modeless dialogs whose procedure hands every message to
// the dialog control first (with the flags given at creation), a message loop that offers every
// queued message to dlgCtrlDispatch, and settings of the test's own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ctrl_env.h"
#include "dialog_control.h"
#include "dialog_fixture.h"

namespace dlgctl {

// The program instance the tests' dialogs are made and registered with.
HINSTANCE mainInstance();
// Another program instance of the same process.
HINSTANCE otherInstance();

// Controls of the form dialog: an edit (101), a second edit (102), OK (default) and Cancel.
inline constexpr int kFirstEdit = 101;
inline constexpr int kSecondEdit = 102;

class DialogControlTest : public dlgtest::DialogTest, protected qztest::PrivateStore {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A form dialog that passes `flags` to the dialog control; titled, at a screen position. It
  // destroys itself on Cancel. `instance` is the one it gives the dialog control.
  HWND open(DWORD flags, const char* title, POINT at = {0, 0}, HINSTANCE instance = mainInstance());
  // Offers every waiting message to dlgCtrlDispatch, translating and dispatching what it
  // declines; mouse moves also go to dlgCtrlSystemMouseMove. Answers how many it took.
  int loop();
  // Writes a setting and has the dialog control read its settings again.
  void setting(int id, int value);
  // The top-level windows from the top, by their titles, joined with blanks.
  static std::string stacking();
  // The commands (low words) a dialog received.
  std::vector<int> commands(HWND dialog) const { return commandsOf(dialog); }
  // A click at a point of a dialog's client area, and the mouse moved onto one.
  void clickAt(HWND window, int x, int y, int button = 1);
  void moveOnto(HWND window, int x = 20, int y = 20);

  // The tests' own answers, asked after the dialog control (0: the dialog's default).
  dlgtest::DialogHandler answer_;
  std::map<HWND, DWORD> flags_;
  std::map<HWND, HINSTANCE> instances_;
  HINSTANCE opening_ = nullptr;  // the instance of the dialog being made
};

}  // namespace dlgctl

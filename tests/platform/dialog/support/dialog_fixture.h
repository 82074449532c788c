// Shared fixture of the dialog tests: stand-in control classes, a scripted dialog procedure,
// templates built in code, and a pump that routes through IsDialogMessage.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/window.h"
#include "window_fixture.h"

namespace dlgtest {

// Controls of our own classes (the dialog manager works with any class through WM_GETDLGCODE
// and the button and list-box messages it sends).
inline constexpr char kButton[] = "QzTestButton";    // push button; BS_DEFPUSHBUTTON honoured
inline constexpr char kRadio[] = "QzTestRadio";      // radio button: checks itself when clicked
inline constexpr char kEdit[] = "QzTestEdit";        // wants characters and arrows, has a selection
inline constexpr char kTabEdit[] = "QzTestTabEdit";  // as kEdit, and wants Tab too
inline constexpr char kLabel[] = "QzTestLabel";      // static text (SS_NOPREFIX honoured)
inline constexpr char kList[] = "QzTestList";        // list box: LB_ strings and selection

// Registers the classes, and the system control classes.
void registerControls();
// The strings of a stand-in list and its selection.
std::vector<std::string> listItems(HWND list);
void listSelect(HWND list, int index);

using DialogHandler = std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)>;
// The procedure of the test dialogs: records every message and asks the current handler.
INT_PTR scriptedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

struct Control {
  const char* cls;
  int id;
  const char* text;
  int x, y, cx, cy;
  DWORD style;
};

// A template in code: 8-point UI font unless pointSize is 0 (the system font).
DialogTemplateView makeTemplate(const std::vector<Control>& controls, DWORD style = 0,
                                int pointSize = 8, const char* caption = "Test");

class DialogTest : public wintest::WindowTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Sets the handler of the scripted procedure.
  void onDialog(DialogHandler handler);
  HWND modeless(const DialogTemplateView& t, LPARAM param = 0, HWND owner = nullptr);
  // Takes every waiting message, each offered to IsDialogMessage(dialog) first.
  void pumpDialog(HWND dialog);
  // The dialog's messages of a kind, as the scripted procedure saw them.
  std::vector<wintest::Recorded> dialogMessages(HWND dialog, UINT message) const;
  // The commands (WM_COMMAND low words) the dialog received.
  std::vector<int> commandsOf(HWND dialog) const;
  void press(UINT key) { platform::displayType(key); }
  void pressWith(UINT modifier, UINT key);
};

}  // namespace dlgtest

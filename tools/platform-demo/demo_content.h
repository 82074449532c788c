// What the demonstration puts into each dialog of a language bundle so that it shows as in use.
#pragma once

#include "platform/dialog.h"

namespace demo {

// The menu attached to the main window (every dialog of the bundle is shown, by increasing id).
inline constexpr int kMainMenuId = 6325;

// One shown dialog, the parameter of its creation: its template id and the bundle whose texts
// the program would put into it.
struct Shown {
  int id;
  HINSTANCE bundle;
};

// The dialog procedure of every shown dialog: fills it at WM_INITDIALOG (the parameter is a
// Shown), draws the owner-drawn lists, closes on its buttons and the close box.
INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Called whenever a menu loop of a shown dialog waits for input (kind MSGF_MENU, with the open
// popup window); null for none.
void setIdleHandler(void (*handler)(UINT kind, HWND window));

}  // namespace demo

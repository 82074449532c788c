// The dialog family's own records: per-dialog state, the dialog class, and shared helpers.
#pragma once

#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/window.h"

namespace platform::dlg {

// What the dialog manager keeps of one dialog beside its window extra bytes.
struct DialogInfo {
  HFONT font = nullptr;   // the dialog's font; null for the system font
  bool ownsFont = false;  // made from the template, deleted with the dialog
  int baseX = 0;          // dialog base units in pixels
  int baseY = 0;
  int defaultId = 0;  // DM_SETDEFID / the template's default push button; 0 for none
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
  HWND disabledOwner = nullptr;  // the owner a modal loop disabled (enabled again at its end)
};

// Null for a window that is not a dialog of this family.
DialogInfo* dialogInfo(HWND dialog);
DialogInfo& dialogInfoMake(HWND dialog);
void dialogInfoForget(HWND dialog);

// Registers the dialog class (once); false when that fails.
bool dialogClassEnsure();

// Base units of a font (the system font for null): baseX from the average width of the letters,
// baseY its height.
void fontBaseUnits(HFONT font, int* baseX, int* baseY);
int mulDiv(int value, int numerator, int denominator);  // rounded half away from zero

// The WM_GETDLGCODE answer of a control for a message (null: none).
UINT dialogCode(HWND control, const MSG* msg);
// A push button (by its WM_GETDLGCODE answer).
bool isPushButton(HWND control);
// Moves the focus inside the dialog as navigation does: a push button that takes it shows as the
// default, the default button shows again when the focus leaves the buttons; an edit-like
// control (DLGC_HASSETSEL) gets all of its text selected.
void dialogSetFocus(HWND dialog, HWND control);
// Restores the default style to the default button and clears it from every other push button.
void dialogShowDefault(HWND dialog, HWND pushedButton);

// Nearest dialog ancestor of a window (the window itself when it is a dialog).
HWND dialogOf(HWND window);

// The menu family's keyboard and mouse entry points (menu_track.cpp).
bool menuKeyboard(HWND window, const MSG& msg);  // Alt, F10, Alt+letter on a window with a menu
bool menuMouseDown(HWND window, POINT screen);   // a click on the menu bar
void menuPaintBar(HWND window);                  // draws the bar into the window's frame
int menuBarHeight(HWND window, HMENU menu);
void menuWindowDestroyed(HWND window);  // destroys the menu of a dying window

// The menu bar, drawn over the frame the window layer paints (dialog_frame.cpp).
void framePaintExtras(HWND window);

}  // namespace platform::dlg

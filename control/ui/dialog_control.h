// Exported dialog services of qzctrl: the registry of a program's dialogs (keyboard routing,
// context help, icons, stacking, focus that follows the mouse) and the 3-D dialog support.
// C linkage; message parameters and results are pointer-sized.
#pragma once

#include "platform/message.h"
#include "platform/types.h"
#include "platform/window.h"
#include "qzctrl.h"

// Flags of a registered dialog.
enum : DWORD {
  dlgCtrlModeless = 1,       // offered the queued messages; icons set and painted when minimised
  dlgCtrlAbovePlain = 2,     // stays above registered windows without 2 or 8
  dlgCtrlClosedOnReset = 4,  // closed by dlgCtrlReset when asked to close
  dlgCtrlAboveAll = 8,       // stays above every other registered window
  dlgCtrlStackNotify = 16,   // receives dlgCtrlStackingChanged after a stacking adjustment
  dlgCtrlNoFocusFollow = 32  // suspends focus that follows the mouse while registered
};

enum : UINT {
  dlgCtrlHelpCommand = 1501,     // WM_COMMAND id sent for the registered help message
  dlgCtrlStackingChanged = 2075  // posted without parameters
};

// The window message other programs send to ask a dialog for help.
inline constexpr char kDlgCtrlHelpMessageName[] = "QzF1HelpMessage";

extern "C" {
// ---- Dialog control ----
QZCTRL_API BOOL dlgCtrlInit(HINSTANCE program);
QZCTRL_API void dlgCtrlTerm(HINSTANCE program);
QZCTRL_API BOOL dlgCtrlReset(BOOL closeDialogs);
QZCTRL_API BOOL dlgCtrlCloseDialogs(HINSTANCE program);
QZCTRL_API BOOL dlgCtrlRegisterDialog(HINSTANCE program, HWND window, DWORD flags);
QZCTRL_API int dlgCtrlUnRegisterDialog(HWND window);
QZCTRL_API BOOL dlgCtrlDispatch(HINSTANCE program, MSG* message);
// dlgCtrlMessageHandler: in qzctrl.h, which the program's dialogs include.
QZCTRL_API void dlgCtrlActivate(HWND window);
QZCTRL_API LRESULT dlgCtrlWindowPosChanging(HWND window, WINDOWPOS* position);
QZCTRL_API int dlgCtrlSystemMouseMove(HWND window, int x, int y, BOOL skipExternalPan, BOOL focus);

// ---- 3-D dialog support ----
QZCTRL_API BOOL dlg3dInit(HINSTANCE program);
QZCTRL_API int dlg3dTerm(void);
// dlg3dGetLibraryInstance: in qzctrl.h.
QZCTRL_API BOOL dlg3dSubclassDialog(HWND dialog);
QZCTRL_API BOOL dlg3dSubclassControl(HWND control);
QZCTRL_API BOOL dlg3dPaintFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QZCTRL_API HBRUSH dlg3dControlColor(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
QZCTRL_API BOOL dlg3dChangeColor(void);
}

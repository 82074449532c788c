// The control library's services that the shell calls. The dialog control and the 3-D support
// are referenced weakly while the library is still gaining them: one it does not carry yet
// answers as if it did nothing (the default result, no 3-D library).
#pragma once

#include "platform/dialog.h"
#include "qzctrl.h"

extern "C" BOOL dlgCtrlDispatch(HINSTANCE program, MSG* message);
// The library's one-call initialisation and termination of every component for a program.
extern "C" int qzCtrlInit(HINSTANCE program);
extern "C" int qzCtrlTerm(HINSTANCE program);

#pragma weak dlgCtrlMessageHandler
#pragma weak dlgCtrlDispatch
#pragma weak dlg3dGetLibraryInstance

// The language library's module handle, null when none is loaded.
inline HINSTANCE shellLanguageLibrary() {
  return localResourceGetInstance();
}

// The dialog control's handling of a dialog message; its answer is the default result.
inline LRESULT shellDialogControl(HINSTANCE instance, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam, DWORD flags) {
  if (dlgCtrlMessageHandler == nullptr) return 0;
  return dlgCtrlMessageHandler(instance, window, message, wParam, lParam, flags);
}

// The dialog control's routing of a queued message to the registered dialogs; without it, the
// active dialog's own keyboard handling.
inline BOOL shellDispatch(HINSTANCE program, MSG* message) {
  if (dlgCtrlDispatch != nullptr) return dlgCtrlDispatch(program, message);
  HWND active = GetActiveWindow();
  return active != nullptr && IsDialogMessageA(active, message);
}

// The 3-D control library, null when it is not loaded.
inline HINSTANCE shell3dLibrary() {
  return dlg3dGetLibraryInstance != nullptr ? dlg3dGetLibraryInstance() : nullptr;
}

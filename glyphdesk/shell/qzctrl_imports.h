// The control library's services that the shell calls.
#pragma once

#include "qzctrl.h"

// The language library's module handle, null when none is loaded.
inline HINSTANCE shellLanguageLibrary() {
  return localResourceGetInstance();
}

// The dialog control's handling of a dialog message; its answer is the default result.
inline LRESULT shellDialogControl(HINSTANCE instance, HWND window, UINT message, WPARAM wParam,
                                  LPARAM lParam, DWORD flags) {
  return dlgCtrlMessageHandler(instance, window, message, wParam, lParam, flags);
}

// The 3-D control library, null when it is not loaded.
inline HINSTANCE shell3dLibrary() {
  return dlg3dGetLibraryInstance();
}

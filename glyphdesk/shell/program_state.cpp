// The main window's record, kept in the dialog's user data.
#include "glyphdesk/shell/program_state.h"

#include "platform/dialog.h"

ProgramState* programStateOf(HWND mainWindow) {
  if (!IsWindow(mainWindow)) return nullptr;
  return reinterpret_cast<ProgramState*>(GetWindowLongPtrA(mainWindow, DWLP_USER));
}

void programStateAttach(HWND mainWindow, ProgramState* state) {
  SetWindowLongPtrA(mainWindow, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
  if (state) state->mainWindow = mainWindow;
}

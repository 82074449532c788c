// The help call through the platform's help viewer.
#include "help_call.h"

#include "platform/help.h"

namespace qz {

void showHelp(HWND window, const char* file, UINT command, ULONG_PTR data) {
  if (command == HELP_CONTENTS) command = HELP_FINDER;
  const bool withWindow = command == HELP_WM_HELP || command == HELP_CONTEXTMENU;
  WinHelpA(withWindow ? window : nullptr, file, command, data);
}

}  // namespace qz

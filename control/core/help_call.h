// The one place through which the library calls the help viewer.
#pragma once

#include "platform/types.h"

namespace qz {

// Calls the help viewer with `file`, `command` and `data`: HELP_CONTENTS asks for HELP_FINDER;
// the window goes along only with HELP_WM_HELP and HELP_CONTEXTMENU. The viewer's own failures
// are not observed.
void showHelp(HWND window, const char* file, UINT command, ULONG_PTR data);

}  // namespace qz

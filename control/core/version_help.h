// The module version check and the help call, as the window services use them.
#pragma once

#include "platform/types.h"

void showHelp(HWND window, const char* file, UINT command, ULONG_PTR data);
int checkModuleVersion(HMODULE module, WORD major, WORD minor);

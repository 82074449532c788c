// The help viewer: an HTML help file opened at a context's anchor in the desktop's opener.
#pragma once

#include "platform/errors.h"
#include "platform/types.h"

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_CONTEXTMENU = 0x000A;
constexpr UINT HELP_FINDER = 0x000B;
constexpr UINT HELP_WM_HELP = 0x000C;

// Opens the HTML help file `helpFile` with the desktop's opener ("xdg-open", found on the
// search path, started with an argument vector: the file:// URL of the file's absolute path,
// percent-encoded where a URL needs it):
// - HELP_CONTEXT: at the anchor "ctx-<data>" (qzus.html#ctx-1009);
// - HELP_WM_HELP, HELP_CONTEXTMENU: `data` is a help-id list (DWORD pairs of control id and
//   context number, ended by a control id of 0); the anchor is that of the pair of `window`'s
//   control id, or of the first pair when the window is none of the list's (a dialog asking
//   for one of its controls);
// - HELP_CONTENTS, HELP_FINDER: at its start;
// - HELP_QUIT: nothing to close (the opener's window is the user's), TRUE.
// FALSE with the last error: ERROR_FILE_NOT_FOUND when the file or the opener is missing,
// ERROR_INVALID_PARAMETER for another command or an empty help-id list. The opener's own
// failures are not seen.
BOOL WinHelpA(HWND window, const char* helpFile, UINT command, ULONG_PTR data);

// Facts about the keyboard: its type and the layout id of its layout.
#pragma once

#include "platform/errors.h"
#include "platform/types.h"

constexpr int KL_NAMELENGTH = 9;

// typeFlag 0: the keyboard's type (4, an enhanced 101- or 102-key keyboard; 7, a Japanese one
// for the jp layout); 1: its subtype (0); 2: its number of function keys (12). 0 for another
// typeFlag.
int GetKeyboardType(int typeFlag);

// The layout id of the keyboard layout as eight hexadecimal digits and a NUL (KL_NAMELENGTH
// characters): under X, of the server's first layout and its variant; without a display that
// tells, of the locale's layout (LC_ALL, LC_CTYPE or LANG, the first one set: de_DE gives
// 00000407); 00000409 (US) for a layout without an id.
BOOL GetKeyboardLayoutNameA(char* name);

namespace platform {

// The layout id of an X keyboard layout and variant ("ch" "fr": 0x0000100C; a variant without
// an id of its own has the layout's); 0 for an unknown layout.
DWORD keyboardLayoutId(const char* layout, const char* variant);
// The X layout and variant a locale name ("de_CH.UTF-8") suggests; false for none (C, POSIX).
bool keyboardLayoutOfLocale(const char* locale, const char** layout, const char** variant);

}  // namespace platform

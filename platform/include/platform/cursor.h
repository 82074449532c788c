// Cursors: the system's arrow and wait cursors, and the cursor shown for the pointer.
#pragma once

#include <cstdint>

#include "platform/types.h"

#define IDC_ARROW MAKEINTRESOURCEA(32512)
#define IDC_IBEAM MAKEINTRESOURCEA(32513)
#define IDC_WAIT MAKEINTRESOURCEA(32514)

// A system cursor (instance null, IDC_ARROW, IDC_IBEAM or IDC_WAIT); shared, never destroyed.
// Null for another name: modules carry no cursors here.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// Makes the cursor the one shown (null hides it); answers the previous one. The headless
// display keeps only the state.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

namespace platform {
// The IDC_ number of a system cursor handle, 0 for none.
int cursorSystemId(HCURSOR cursor);
}  // namespace platform

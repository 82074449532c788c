// Window panning, as the dialog control's mouse handling drives it.
#pragma once

#include "platform/types.h"
#include "qzctrl.h"

extern "C" {
// The pan step for a pointer at screen position (x, y) over window: 1 when a window moved.
QZCTRL_API int panCheckPosition(HWND window, int x, int y);
}

// Exported message hooks, window panning and synthesised keys of qzctrl. C linkage.
//
// The hooks report to one chosen window of the program: the pointer's movement, Shift-right-
// clicks and the position changes of top-level windows. They reach the windows of the calling
// process (the layer's hooks are in-process), so what they keep (targets, hook handles, the
// last window position, the use count) is kept per process in the layout of the shared block's
// bytes 4 to 51. Every hook function answers 0 and does nothing without the shared block.
#pragma once

#include <cstdint>

#include "platform/resource_formats.h"
#include "platform/types.h"
#include "platform/window.h"
#include "qzctrl.h"

// Notifications sent to the target windows.
enum : UINT {
  msgHookPosChanging = 1097,  // geometry target: the top-level window, the hook's call data
  msgHookPosChanged = 1098,   // as 1097, after the change
  msgHookMouseMove = 1099,    // mouse target: the window under the pointer, x low and y high
  msgHookRightClick = 1102,   // mouse target: the right-button message, the window at the pointer;
                              // a nonzero answer swallows the click (Shift held)
};

// A window-position record as the block holds it: seven 32-bit little-endian fields.
struct QzWindowPosRecord {
  QzLe32 window;                   // 0
  QzLe32 insertAfter;              // 4
  QzLittleEndian<int32_t> x;       // 8
  QzLittleEndian<int32_t> y;       // 12
  QzLittleEndian<int32_t> width;   // 16
  QzLittleEndian<int32_t> height;  // 20
  QzLe32 flags;                    // 24
};
static_assert(sizeof(QzWindowPosRecord) == 28);

// The hooks' bytes 4 to 51 of the shared block (offsets in the block).
struct QzHookBytes {
  QzLe32 mouseTarget;           // 4: receives 1099 and 1102, or 0
  QzLe32 geometryTarget;        // 8: receives 1097 and 1098, or 0
  QzWindowPosRecord windowPos;  // 12: the last position change captured
  QzLe32 mouseHook;             // 40: the mouse hook's handle, or 0
  QzLe32 messageHook;           // 44: the call-window-procedure hook's handle, or 0
  QzLe32 hookUseCount;          // 48: msgHookInit calls not matched by msgHookTerm
};
static_assert(sizeof(QzHookBytes) == 48);

extern "C" {
// Raises the hook use count; 1.
QZCTRL_API int msgHookInit(void);
// Lowers the hook use count when above 0; at 0 both hooks are removed. 1.
QZCTRL_API int msgHookTerm(void);
// Removes both hooks when installed and clears their handles. 1.
QZCTRL_API int dumpHooks(void);
// enable: the target gets 1097 and 1098; the first user installs the hook; answers the users.
// Otherwise one user less: the count while users remain, else the hook goes and 1.
QZCTRL_API int msgHookGeometryHook(HWND target, BOOL enable);
// As msgHookGeometryHook for 1099 and 1102; with useTimer the first user starts the mouse timer
// in place of the mouse hook, and the last stops it.
QZCTRL_API int msgHookMouseHook(HWND target, BOOL enable, BOOL useTimer);
// Starts (when not running) or stops the 100 ms pointer poll of the calling thread: the timer's
// id, or the stop's result.
QZCTRL_API UINT_PTR msgHookMouseTimer(BOOL on);
// The last captured window position into *destination; the record's window is cleared after, so
// a reader tells a new record by a window that is not null. Nonzero.
QZCTRL_API int msgHookGetWindowPos(WINDOWPOS* destination);
// The hook procedures (the layer's WH_MOUSE and WH_CALLWNDPROC).
QZCTRL_API LRESULT systemMouseHookProc(int code, WPARAM message, LPARAM data);
QZCTRL_API LRESULT systemMessageHookProc(int code, WPARAM flag, LPARAM data);

// Window panning: a top-level window hanging over the work area's edge comes back into view in
// steps while the pointer touches that screen edge.
QZCTRL_API int panInit(void);   // panReset; 1
QZCTRL_API int panTerm(void);   // nothing; 1
QZCTRL_API int panReset(void);  // the settings read again, the display facts refreshed; 1
QZCTRL_API int panInhibit(void);
QZCTRL_API int panReenable(void);
// One pan step for the pointer at screen (x, y) over window: 1 when a window was moved.
QZCTRL_API int panCheckPosition(HWND window, int x, int y);

// One key press (keyUp 0) or release of the virtual key and scan code (each taken as a byte),
// delivered to the calling process as if it came from the display. 1.
QZCTRL_API int postVirtualKeyEvent(int virtualKey, int scanCode, BOOL keyUp);
}

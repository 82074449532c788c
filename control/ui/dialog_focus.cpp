// The mouse over a program's windows: focus that follows it after a delay, and window panning.
#include <strings.h>

#include <algorithm>

#include "dialog_registry.h"
#include "guard.h"
#include "message_hooks.h"
#include "ui_env.h"

using namespace qz::dlg;

namespace {

constexpr LONG kMinimisedAt = 3000;  // where a minimised top-level window lies

bool classIs(HWND window, const char* name) {
  char buffer[64] = {};
  return window != nullptr && GetClassNameA(window, buffer, sizeof buffer) > 0 &&
         strcasecmp(buffer, name) == 0;
}

// Climbs through parents while the window is a child, so a control yields the dialog it sits in.
// Null gives null.
HWND topLevelOf(HWND window) {
  while (window != nullptr && (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD)) {
    HWND parent = GetParent(window);
    if (parent == nullptr) break;
    window = parent;
  }
  return window;
}

bool aboveOthers(HWND window) {
  DWORD flags = 0;
  return registeredFlags(window, &flags) && (flags & (dlgCtrlAbovePlain | dlgCtrlAboveAll));
}

bool minimisedForeground(HWND foreground) {
  RECT r{};
  return qz::ui::taskBarWindow() != nullptr && GetWindowRect(foreground, &r) &&
         r.left == kMinimisedAt && r.top == kMinimisedAt;
}

void focusTimerFired(HWND, UINT, UINT_PTR id, DWORD) {
  DialogControl& dc = dialogControl();
  // A tick from a timer that has since been stopped or replaced no longer matches; only that old
  // timer is ended and the current one runs on.
  if (id != dc.focusTimer) {
    KillTimer(nullptr, id);
    return;
  }
  // Not while a window that stays above is in front, nor while the front one is minimised.
  HWND foreground = GetForegroundWindow();
  // Returns with the timer still running, so the same check is made again after another delay.
  if (aboveOthers(foreground) || minimisedForeground(foreground)) return;
  // Focus moves only if the mouse has not gone to another top-level window since the delay began.
  if (dc.pendingFocus == dc.current && IsWindow(dc.pendingFocus))
    SetForegroundWindow(dc.pendingFocus);
  stopFocusTimer();
}

bool startsFocusDelay(HWND under, HWND top, BOOL focus) {
  const DialogControl& dc = dialogControl();
  const Settings& s = dc.settings;
  if (!s.focusFollowsMouse || !focus || !dc.focusPermitted || s.windowMode != 0) return false;
  HWND foreground = GetForegroundWindow();
  // dc.current still holds the window of the previous move, so moving about inside one window does
  // not restart the delay.
  if (top == nullptr || top == dc.current || top == foreground) return false;
  if (classIs(under, "ComboLBox") || classIs(under, "ComboBox") ||
      classIs(under, "FakeDesktopWClass"))
    return false;
  return !classIs(foreground, "MS_WINNOTE");
}

void startFocusDelay(HWND top) {
  DialogControl& dc = dialogControl();
  // Keeps at most one timer pending; its id would be lost when the new one is stored.
  stopFocusTimer();
  dc.pendingFocus = top;
  // A negative setting cast to UINT would become a huge delay: -1 would be 4294967295 ms.
  UINT delay = static_cast<UINT>(std::max(dc.settings.focusDelay, 0));
  dc.focusTimer = SetTimer(nullptr, 0, delay, focusTimerFired);
}

int pan(HWND top, int x, int y, BOOL skipExternalPan) {
  const Settings& s = dialogControl().settings;
  if (!s.panWindows || !IsWindow(top)) return 0;
  bool registered = registeredFlags(top, nullptr);
  // Registered windows follow the dialog switch, others the external switch, which the caller can
  // override.
  if ((registered && s.panDialogs) || (!registered && s.panExternal && !skipExternalPan))
    return panCheckPosition(top, x, y);
  return 0;
}

}  // namespace

extern "C" int dlgCtrlSystemMouseMove(HWND window, int x, int y, BOOL skipExternalPan, BOOL focus) {
  return qz::guarded(0, [&] {
    DialogControl& dc = dialogControl();
    // A move reported while another is being handled is dropped, leaving the current window
    // untouched.
    if (dc.mouseMoveDepth > 0) return 0;
    Running running(dc.mouseMoveDepth);
    HWND top = topLevelOf(window);
    if (startsFocusDelay(window, top, focus)) startFocusDelay(top);
    // Has to follow startsFocusDelay, which compares the new window with the previous one.
    dc.current = top;
    return pan(top, x, y, skipExternalPan);
  });
}

// Window panning: the settings and the inhibit flag of the process, and the pan step at a screen
// edge for the window under the pointer.
#include "library_frame.h"
#include "message_hooks.h"
#include "pan_step.h"
#include "platform/input.h"

namespace {

// Moves a window by the step worked out from the pointer position, then shifts the pointer too.
// panInit or panReset has to run before panCheckPosition, because they load the settings and
// refresh the display metrics it reads. The inhibit flag is kept apart from the settings, so a
// reset leaves it as it was. Key posting shares none of this state.
struct PanProcess {
  qz::pan::PanSettings settings;
  bool inhibited = false;
};

PanProcess& panProcess() {
  static PanProcess process;
  return process;
}

// The task bar, or a tool window while the task bar runs.
bool barOrTool(HWND window, const DisplayMetrics& m) {
  if (m.trayWindow == nullptr || window == nullptr) return false;
  return window == m.trayWindow || (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
}

HWND topLevelOf(HWND window) {
  // GetParent gives a popup's owner, so the WS_CHILD test ends the climb at a dialog instead of
  // moving on to its owner.
  while (window != nullptr && (GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
    window = GetParent(window);
  return window;
}

bool buttonHeld() {
  // A key that is down sets the top bit, which makes the SHORT negative.
  return GetAsyncKeyState(VK_LBUTTON) < 0 || GetAsyncKeyState(VK_MBUTTON) < 0 ||
         GetAsyncKeyState(VK_RBUTTON) < 0;
}

// Whether the settings and the window's state let it be panned.
bool mayPan(HWND window) {
  const PanProcess& p = panProcess();
  if (window == nullptr || window == GetDesktopWindow()) return false;
  if (p.settings.on == 0 || p.inhibited || IsZoomed(window)) return false;
  return p.settings.inactive != 0 || window == GetForegroundWindow();
}

}  // namespace

extern "C" {

int panInit(void) {
  panReset();
  return 1;
}

int panTerm(void) {
  return 1;
}

int panReset(void) {
  panProcess().settings = qz::pan::panSettingsLoad();
  return qz::frameDisplayMetricsRefresh();
}

int panInhibit(void) {
  panProcess().inhibited = true;
  return 1;
}

int panReenable(void) {
  panProcess().inhibited = false;
  return 1;
}

int panCheckPosition(HWND window, int x, int y) {
  const DisplayMetrics& m = qz::frameDisplayMetrics();
  const qz::pan::PanArea area{m.workArea, m.screenWidth, m.screenHeight};
  if (!qz::pan::panAreaUsable(area)) return 0;
  const POINT at{x, y};
  if (buttonHeld()) return 0;
  RECT r{};
  if (barOrTool(window, m) && GetWindowRect(window, &r))
    window = WindowFromPoint(qz::pan::besideBar(area, r, at));
  window = topLevelOf(window);
  // The point beside the bar may hit another tool window, hence the second test; r may still hold
  // the bar's rectangle, so it is read again.
  if (barOrTool(window, m) || !mayPan(window) || !GetWindowRect(window, &r)) return 0;
  qz::pan::PanMove move = qz::pan::panStep(area, r, at, panProcess().settings);
  if (move.dx == 0 && move.dy == 0) return 0;
  SetWindowPos(window, nullptr, r.left + move.dx, r.top + move.dy, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
  RECT now{};
  POINT pointer{};
  // A window can alter or refuse the move while handling WM_WINDOWPOSCHANGING, so the pointer
  // shifts only if the corner really changed.
  if (GetWindowRect(window, &now) && (now.left != r.left || now.top != r.top) &&
      GetCursorPos(&pointer))
    SetCursorPos(pointer.x + move.px, pointer.y + move.py);
  return 1;
}

int postVirtualKeyEvent(int virtualKey, int scanCode, BOOL keyUp) {
  // Only the low byte of each code is sent: 0x141 goes out as 0x41.
  keybd_event(static_cast<BYTE>(virtualKey & 0xFF), static_cast<BYTE>(scanCode & 0xFF),
              keyUp ? DWORD{KEYEVENTF_KEYUP} : DWORD{0}, 0);
  return 1;
}

}  // extern "C"

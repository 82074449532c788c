// What every dialog procedure hands the dialog control first: registration at WM_INITDIALOG and
// WM_DESTROY, context help, the current window, the minimised icon and the stacking check.
#include "dialog_registry.h"
#include "guard.h"
#include "help_call.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/help.h"
#include "platform/input.h"
#include "ui_env.h"

using namespace qz::dlg;

namespace {

constexpr int kHelpFile = 2055;

// Opens the help file at the context of one control (its id is its context number).
void helpOnControl(HWND owner, UINT command, int controlId) {
  char file[261] = {};
  registryGetString(kHelpFile, file);
  const DWORD ids[] = {static_cast<DWORD>(controlId), static_cast<DWORD>(controlId), 0, 0};
  qz::showHelp(owner, file, command, reinterpret_cast<ULONG_PTR>(ids));
}

bool isChild(HWND window) {
  return (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD) != 0;
}

// The right mouse button (or the menu key) over a dialog: help on the control concerned,
// unless Shift is held down.
void contextHelp(HWND dialog, WPARAM wParam, LPARAM lParam) {
  if (GetKeyState(VK_SHIFT) < 0) return;
  HWND window = reinterpret_cast<HWND>(wParam);
  HWND control = window;
  if (!isChild(window)) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(window, &p);
    control = ChildWindowFromPoint(window, p);
    if (control == window) control = nullptr;
  }
  if (control != nullptr) helpOnControl(dialog, HELP_CONTEXTMENU, GetDlgCtrlID(control));
}

HICON dragIcon(HWND window, WPARAM which) {
  return reinterpret_cast<HICON>(SendMessageA(window, WM_QUERYDRAGICON, which, 0));
}

// A minimised dialog shows its icon at the top-left corner of its client area.
void paintIcon(HWND window) {
  HICON icon = dragIcon(window, 0);
  if (icon == nullptr) return;
  PAINTSTRUCT ps{};
  HDC dc = BeginPaint(window, &ps);
  SendMessageA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  DrawIcon(dc, 0, 0, icon);
  EndPaint(window, &ps);
}

void initDialog(HINSTANCE program, HWND window, DWORD flags) {
  dlg3dSubclassDialog(window);
  if ((flags & dlgCtrlModeless) && qz::ui::taskBarWindow() != nullptr) {
    if (HICON big = dragIcon(window, 0))
      SendMessageA(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (HICON small = dragIcon(window, 1))
      SendMessageA(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  }
  dlgCtrlRegisterDialog(program, window, flags);
}

void activated(HWND window, WPARAM wParam) {
  DialogControl& dc = dialogControl();
  if (LOWORD(wParam) != WA_INACTIVE)
    dc.current = window;
  else if (dc.current == window)
    dc.current = nullptr;
}

}  // namespace

extern "C" LRESULT dlgCtrlMessageHandler(HINSTANCE program, HWND window, UINT message,
                                         WPARAM wParam, LPARAM lParam, DWORD flags) {
  return qz::guarded(LRESULT{0}, [&] {
    UINT helpMessage = dialogControl().helpMessage;
    if (helpMessage != 0 && message == helpMessage) {
      SendMessageA(window, WM_COMMAND, dlgCtrlHelpCommand, 0);
      return LRESULT{0};
    }
    switch (message) {
      case WM_INITDIALOG:
        initDialog(program, window, flags);
        break;
      case WM_DESTROY:
        dlgCtrlUnRegisterDialog(window);
        break;
      case WM_ACTIVATE:
        activated(window, wParam);
        break;
      case WM_PAINT:
        if ((flags & dlgCtrlModeless) && IsIconic(window)) paintIcon(window);
        break;
      case WM_WINDOWPOSCHANGING:
        dlgCtrlWindowPosChanging(window, reinterpret_cast<WINDOWPOS*>(lParam));
        break;
      case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
          helpOnControl(info->hItemHandle, HELP_WM_HELP, info->iCtrlId);
        break;
      case WM_CONTEXTMENU:
        contextHelp(window, wParam, lParam);
        break;
      default:
        break;
    }
    return LRESULT{0};
  });
}

extern "C" void dlgCtrlActivate(HWND) {}

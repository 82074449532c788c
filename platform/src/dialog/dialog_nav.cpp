// Keyboard navigation of dialogs: tab stops, groups, the default and cancel buttons, mnemonics,
// and IsDialogMessage, which routes a message of the dialog through them.
#include <cctype>
#include <vector>

#include "dialog/dialog_state.h"
#include "platform/input.h"

namespace platform::dlg {

namespace {

std::vector<HWND> childrenOf(HWND dialog) {
  std::vector<HWND> out;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) out.push_back(c);
  return out;
}

// A control that navigation may reach: its own WS_VISIBLE and enabled (the dialog itself may
// still be hidden, as during WM_INITDIALOG).
bool usable(HWND control) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

DWORD styleOf(HWND window) {
  return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
}

// The position of window among the dialog's controls: a window inside a control (the list of a
// control made of windows, which keeps the focus there) counts as that control.
int indexOf(const std::vector<HWND>& list, HWND window) {
  for (HWND w = window; w != nullptr; w = GetParent(w)) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i] == w) return static_cast<int>(i);
    }
    if (!(styleOf(w) & WS_CHILD)) break;
  }
  return -1;
}

// The first usable window after (before) position `from` in list[begin, end), wrapping; `from`
// itself comes last. Null when none is.
HWND cycle(const std::vector<HWND>& list, int begin, int end, int from, bool previous,
           bool needTabStop) {
  int n = end - begin;
  for (int step = 1; step <= n; ++step) {
    int i = begin + (((from - begin) + (previous ? -step : step)) % n + n) % n;
    HWND c = list[static_cast<std::size_t>(i)];
    if (usable(c) && (!needTabStop || (styleOf(c) & WS_TABSTOP))) return c;
  }
  return nullptr;
}

// The mnemonic of a text: the character after a single "&", lowercased; 0 for none.
int mnemonicOf(const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    if (p[1] == '&') {
      ++p;
      continue;
    }
    return std::tolower(static_cast<unsigned char>(p[1]));
  }
  return 0;
}

bool hasMnemonic(HWND control, int key) {
  UINT code = dialogCode(control, nullptr);
  if ((code & DLGC_STATIC) && (styleOf(control) & SS_NOPREFIX)) return false;
  if (!(code & (DLGC_STATIC | DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    return false;
  char text[261];
  GetWindowTextA(control, text, sizeof text);
  return mnemonicOf(text) == key;
}

// Presses the control with the mnemonic key, searching after the focus control; a label
// passes the focus to the next tab stop after it.
bool pressMnemonic(HWND dialog, int key) {
  std::vector<HWND> list = childrenOf(dialog);
  if (list.empty() || key == 0) return false;
  int focus = indexOf(list, GetFocus());
  int n = static_cast<int>(list.size());
  for (int step = 1; step <= n; ++step) {
    HWND c = list[static_cast<std::size_t>(((focus < 0 ? -1 : focus) + step) % n)];
    if (!usable(c) || !hasMnemonic(c, key)) continue;
    if (dialogCode(c, nullptr) & DLGC_STATIC) {
      int at = indexOf(list, c);
      HWND next = cycle(list, 0, n, at, false, false);
      while (next && (dialogCode(next, nullptr) & DLGC_STATIC) && next != c)
        next = cycle(list, 0, n, indexOf(list, next), false, false);
      if (next && next != c) dialogSetFocus(dialog, next);
      return true;
    }
    dialogSetFocus(dialog, c);
    SendMessageA(c, BM_CLICK, 0, 0);
    return true;
  }
  return false;
}

void command(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Enter: the focused push button, else the default button, else IDOK.
void pressDefault(HWND dialog, HWND focus, UINT code) {
  int id = IDOK;
  LRESULT def = SendMessageA(dialog, DM_GETDEFID, 0, 0);
  if (HIWORD(def) == DC_HASDEFID) id = LOWORD(def);
  if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) id = GetDlgCtrlID(focus);
  HWND button = GetDlgItem(dialog, id);
  if (button && !IsWindowEnabled(button)) {
    MessageBeep(0);
    return;
  }
  command(dialog, id);
}

bool keyDown(HWND dialog, const MSG& msg) {
  HWND focus = GetFocus();
  if (focus && !IsChild(dialog, focus)) focus = nullptr;
  UINT code = dialogCode(focus, &msg);
  if (code & DLGC_WANTALLKEYS) return false;
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (msg.wParam) {
    case VK_TAB: {
      if (code & DLGC_WANTTAB) return false;
      if (HWND next = GetNextDlgTabItem(dialog, focus, shift)) dialogSetFocus(dialog, next);
      return true;
    }
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if ((code & DLGC_WANTARROWS) || !focus) return false;
      bool back = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
      HWND next = GetNextDlgGroupItem(dialog, focus, back);
      if (next && next != focus) {
        dialogSetFocus(dialog, next);
        if (dialogCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
      }
      return true;
    }
    case VK_RETURN:
      pressDefault(dialog, focus, code);
      return true;
    case VK_ESCAPE: {
      HWND cancel = GetDlgItem(dialog, IDCANCEL);
      if (!cancel || IsWindowEnabled(cancel)) command(dialog, IDCANCEL);
      return true;
    }
    default:
      return false;
  }
}

// A letter without Alt presses a mnemonic when the focus control takes no characters.
bool character(HWND dialog, const MSG& msg) {
  HWND focus = GetFocus();
  if (focus && !IsChild(dialog, focus)) focus = nullptr;
  UINT code = dialogCode(focus, &msg);
  if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) return false;
  int key = std::tolower(static_cast<int>(msg.wParam & 0xFF));
  if (!std::isalnum(key)) return false;
  return pressMnemonic(dialog, key);
}

bool systemCharacter(HWND dialog, const MSG& msg) {
  int key = std::tolower(static_cast<int>(msg.wParam & 0xFF));
  if (pressMnemonic(dialog, key)) return true;
  if (menuKeyboard(dialog, msg)) return true;
  MessageBeep(0);
  return true;
}

}  // namespace

}  // namespace platform::dlg

using namespace platform::dlg;

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = childrenOf(dialog);
  int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int from = indexOf(list, control);
  if (from < 0) from = previous ? 0 : n - 1;
  return cycle(list, 0, n, from, previous != FALSE, true);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = childrenOf(dialog);
  int n = static_cast<int>(list.size());
  int at = indexOf(list, control);
  if (n == 0) return nullptr;
  if (at < 0) return cycle(list, 0, n, previous ? 0 : n - 1, previous != FALSE, false);
  int begin = at;
  while (begin > 0 && !(styleOf(list[static_cast<std::size_t>(begin)]) & WS_GROUP)) --begin;
  int end = at + 1;
  while (end < n && !(styleOf(list[static_cast<std::size_t>(end)]) & WS_GROUP)) ++end;
  HWND next = cycle(list, begin, end, at, previous != FALSE, false);
  return next ? next : control;
}

BOOL IsDialogMessageA(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog) || !msg->hwnd) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  bool taken = false;
  switch (msg->message) {
    case WM_KEYDOWN:
      taken = keyDown(dialog, *msg);
      break;
    case WM_CHAR:
      taken = character(dialog, *msg);
      break;
    case WM_SYSCHAR:
      taken = systemCharacter(dialog, *msg);
      break;
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_KEYUP:
      taken = menuKeyboard(dialog, *msg);
      break;
    default:
      break;
  }
  if (taken) return TRUE;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return TRUE;
}

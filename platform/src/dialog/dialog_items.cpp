// A dialog's items by id: lookup, messages, texts, numbers and check states.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "dialog/dialog_state.h"

using namespace platform::dlg;

// Reaches a dialog's controls by id. GetDlgItem walks the direct children, and the functions
// taking a dialog and an id all rest on it, so a missing control yields zero or FALSE. Where
// children share an id, the first in the window order is used. Numbers are kept as the control's
// text, written and parsed on each call.
HWND GetDlgItem(HWND dialog, int id) {
  if (!IsWindow(dialog)) return nullptr;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (GetDlgCtrlID(c) == id) return c;
  }
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  // Only a child window keeps an id in this slot; for other windows it belongs to the menu.
  if (!IsWindow(control) || !(GetWindowLongA(control, GWL_STYLE) & WS_CHILD)) return 0;
  return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SendMessageA(control, message, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text) {
  HWND control = GetDlgItem(dialog, id);
  return control ? SetWindowTextA(control, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = '\0';
  HWND control = GetDlgItem(dialog, id);
  if (!control || !buffer || size <= 0) return 0;
  return static_cast<UINT>(GetWindowTextA(control, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  // The longest text is "-2147483648", 11 characters and a terminator.
  char text[16];
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
  else
    std::snprintf(text, sizeof text, "%u", value);
  return SetDlgItemTextA(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned) {
  // Set first, so each early return reports failure; ok is what tells a real 0 from an error.
  if (ok) *ok = FALSE;
  char text[64];
  if (!GetDlgItem(dialog, id)) return 0;
  GetDlgItemTextA(dialog, id, text, sizeof text);
  const char* p = text;
  while (std::isspace(static_cast<unsigned char>(*p))) ++p;
  if (!*p || (!isSigned && *p == '-')) return 0;
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(p, &end, 10);
  if (end == p || errno == ERANGE) return 0;
  while (std::isspace(static_cast<unsigned char>(*end))) ++end;
  if (*end) return 0;
  // The 64-bit value allows checking both ranges. A signed -1 passes and is returned as
  // 4294967295, which the caller casts back to int.
  if (isSigned ? (value < INT32_MIN || value > INT32_MAX) : (value < 0 || value > UINT32_MAX))
    return 0;
  if (ok) *ok = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) return FALSE;
  SendMessageA(control, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessageA(dialog, id, BM_GETCHECK, 0, 0));
}

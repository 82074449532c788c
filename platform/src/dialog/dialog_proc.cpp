// The dialog class and its default procedure: the dialog procedure's answer, DWLP_MSGRESULT,
// the background, focus kept across activation, default buttons, WM_NEXTDLGCTL and WM_CLOSE.
#include <memory>
#include <unordered_map>

#include "dialog/dialog_state.h"
#include "platform/cursor.h"

namespace platform::dlg {

namespace {

// Offers each dialog message first to the dialog procedure kept in the window's extra bytes, and
// falls back to default handling when that procedure returns zero. DefDlgProcA is the entry point
// and decides which of the possible answers goes back to the caller. The state of each dialog sits
// in one table keyed by window: dialogInfoMake adds a record when default handling first needs it,
// and WM_NCDESTROY removes it. Focus changes made here go through dialogSetFocus, so the
// highlighted default button follows the focus.
std::unordered_map<HWND, std::unique_ptr<DialogInfo>>& infos() {
  static std::unordered_map<HWND, std::unique_ptr<DialogInfo>> table;
  return table;
}

// Messages whose answer is the dialog procedure's own value rather than DWLP_MSGRESULT.
bool answersDirectly(UINT message) {
  switch (message) {
    case WM_INITDIALOG:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
      return true;
    default:
      // The colour messages are numbered consecutively, so one range test covers them; their
      // answer is a brush handle.
      return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
  }
}

// Saves the focus only while it is inside this dialog. If it is elsewhere or null, the control
// saved earlier stays on record.
void saveFocus(HWND dialog) {
  HWND focus = GetFocus();
  DialogInfo* info = dialogInfo(dialog);
  if (info && focus && IsChild(dialog, focus)) info->savedFocus = focus;
}

void restoreFocus(HWND dialog) {
  DialogInfo* info = dialogInfo(dialog);
  HWND target = info ? info->savedFocus : nullptr;
  // The saved control may have been destroyed, moved, disabled or hidden since it was recorded, so
  // it is checked again before use. The fallback is the first tab stop, and with no tab stop
  // either the focus stays where it is.
  if (!target || !IsWindow(target) || !IsChild(dialog, target) || !IsWindowEnabled(target) ||
      !IsWindowVisible(target))
    target = GetNextDlgTabItem(dialog, nullptr, FALSE);
  if (target) dialogSetFocus(dialog, target);
}

LRESULT eraseBackground(HWND dialog, HDC dc) {
  // The brush is asked for by message so that the dialog procedure can choose the background; if
  // it declines, defaultHandling supplies the button face brush.
  auto brush = reinterpret_cast<HBRUSH>(SendMessageA(
      dialog, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(dialog)));
  if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
  RECT r;
  GetClientRect(dialog, &r);
  FillRect(dc, &r, brush);
  return 1;
}

LRESULT setDefaultId(HWND dialog, int id) {
  DialogInfo* info = dialogInfo(dialog);
  if (!info) return FALSE;
  info->defaultId = id;
  HWND focus = GetFocus();
  // A focused push button keeps the default look even when another id becomes the default. With
  // the focus on button 5, setting id 1 only records it; button 1 is highlighted once the focus
  // moves to a control that is not a push button.
  dialogShowDefault(dialog,
                    focus && IsChild(dialog, focus) && isPushButton(focus) ? focus : nullptr);
  return TRUE;
}

LRESULT nextControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
  HWND target;
  // A nonzero low word of lParam means wParam is the target's handle. Otherwise wParam is a
  // direction: zero for the next tab stop, nonzero for the previous one.
  if (LOWORD(lParam)) {
    target = reinterpret_cast<HWND>(wParam);
  } else {
    HWND focus = GetFocus();
    target =
        GetNextDlgTabItem(dialog, focus && IsChild(dialog, focus) ? focus : nullptr, wParam != 0);
  }
  // The check matters for a handle passed in by the caller: a window outside this dialog does not
  // get the focus.
  if (target && IsChild(dialog, target)) dialogSetFocus(dialog, target);
  return 0;
}

// WM_CLOSE becomes the IDCANCEL command, unless an IDCANCEL button is there and disabled.
LRESULT closeAsCancel(HWND dialog) {
  HWND cancel = GetDlgItem(dialog, IDCANCEL);
  if (cancel && !IsWindowEnabled(cancel)) {
    MessageBeep(0);
    return 0;
  }
  // Posted rather than sent, so the command runs after WM_CLOSE has returned. Without an IDCANCEL
  // button the command still goes out, with a null control handle.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
               reinterpret_cast<LPARAM>(cancel));
  return 0;
}

LRESULT frameMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The default procedure goes first because it draws the frame; extras drawn before it would be
  // painted over.
  LRESULT r = DefWindowProcA(dialog, message, wParam, lParam);
  framePaintExtras(dialog);
  return r;
}

LRESULT nonClientClick(HWND dialog, WPARAM hit, LPARAM lParam) {
  // The point is in screen coordinates and may be negative on a monitor left of or above the
  // primary one, hence the signed macros.
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (hit == HTMENU && menuMouseDown(dialog, p)) return 0;
  return DefWindowProcA(dialog, WM_NCLBUTTONDOWN, hit, lParam);
}

// The menu goes first, while the window can still be asked for it, and the font before the record
// that names it. After dialogInfoForget, the reference held by defaultHandling is dangling, so
// that path must return without using it.
LRESULT destroyed(HWND dialog) {
  menuWindowDestroyed(dialog);
  if (DialogInfo* info = dialogInfo(dialog); info && info->ownsFont && info->font) {
    DeleteObject(info->font);
  }
  dialogInfoForget(dialog);
  return DefWindowProcA(dialog, WM_NCDESTROY, 0, 0);
}

LRESULT defaultHandling(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  DialogInfo& info = dialogInfoMake(dialog);
  switch (message) {
    case WM_ERASEBKGND:
      return eraseBackground(dialog, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORDLG:
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_SHOWWINDOW:
      if (!wParam) saveFocus(dialog);
      return DefWindowProcA(dialog, message, wParam, lParam);
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE)
        saveFocus(dialog);
      else if (!IsIconic(dialog))
        restoreFocus(dialog);
      return 0;
    case WM_SETFOCUS:
      // The dialog window itself has received the focus and hands it on to one of its controls.
      restoreFocus(dialog);
      return 0;
    case WM_CLOSE:
      return closeAsCancel(dialog);
    case WM_NCDESTROY:
      return destroyed(dialog);
    case DM_GETDEFID:
      // The low word holds the id and the high word the DC_HASDEFID mark; plain 0 says there is no
      // default.
      return info.defaultId ? MAKELRESULT(info.defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      return setDefaultId(dialog, static_cast<int>(wParam));
    case WM_NEXTDLGCTL:
      return nextControl(dialog, wParam, lParam);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(info.font);
    case WM_NCPAINT:
    case WM_NCACTIVATE:
    case WM_SETTEXT:
      return frameMessage(dialog, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
      return nonClientClick(dialog, wParam, lParam);
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

}  // namespace

DialogInfo* dialogInfo(HWND dialog) {
  auto it = infos().find(dialog);
  return it == infos().end() ? nullptr : it->second.get();
}

// Records are held by unique_ptr, so a reference stays good while other dialogs are added, until
// dialogInfoForget is called for this one.
DialogInfo& dialogInfoMake(HWND dialog) {
  std::unique_ptr<DialogInfo>& slot = infos()[dialog];
  if (!slot) {
    slot = std::make_unique<DialogInfo>();
    fontBaseUnits(nullptr, &slot->baseX, &slot->baseY);
  }
  return *slot;
}

void dialogInfoForget(HWND dialog) {
  infos().erase(dialog);
}

bool dialogClassEnsure() {
  static bool registered = false;
  // Only success is remembered; after a failure the next call tries again.
  if (registered) return true;
  // The system control classes are there for every dialog's template.
  if (!controlsRegisterClasses()) return false;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = DefDlgProcA;
  // The extra bytes hold the dialog procedure and DWLP_MSGRESULT, both of which DefDlgProcA reads.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = kDialogClassName;
  registered = RegisterClassA(&wc) != 0;
  return registered;
}

UINT dialogCode(HWND control, const MSG* msg) {
  if (!control) return 0;
  return static_cast<UINT>(
      SendMessageA(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg)));
}

bool isPushButton(HWND control) {
  return (dialogCode(control, nullptr) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void dialogShowDefault(HWND dialog, HWND pushedButton) {
  DialogInfo* info = dialogInfo(dialog);
  int defaultId = info ? info->defaultId : 0;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    UINT code = dialogCode(c, nullptr);
    if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
    // A given pushedButton outranks the stored default id. Style messages go only to buttons whose
    // present look differs from the wanted one, which avoids needless redrawing.
    bool wanted = pushedButton ? c == pushedButton : GetDlgCtrlID(c) == defaultId;
    if ((code & DLGC_DEFPUSHBUTTON) && !wanted)
      SendMessageA(c, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    else if ((code & DLGC_UNDEFPUSHBUTTON) && wanted)
      SendMessageA(c, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  }
}

void dialogSetFocus(HWND dialog, HWND control) {
  constexpr UINT kEmSetSel = 0x00B1;
  SetFocus(control);
  // The range 0 to -1 selects the whole text.
  if (dialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessageA(control, kEmSetSel, 0, -1);
  dialogShowDefault(dialog, isPushButton(control) ? control : nullptr);
}

HWND dialogOf(HWND window) {
  while (window) {
    if (dialogInfo(window)) return window;
    // The walk ends at a window without WS_CHILD, because GetParent would then return its owner,
    // which is not an ancestor.
    if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return nullptr;
    window = GetParent(window);
  }
  return nullptr;
}

}  // namespace platform::dlg

using namespace platform::dlg;

LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsWindow(dialog)) return 0;
  // Cleared before the call, so a procedure that returns nonzero without storing a result answers
  // 0 and not a value left from an earlier message.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 0);
  auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(dialog, DWLP_DLGPROC));
  INT_PTR handled = proc ? proc(dialog, message, wParam, lParam) : 0;
  // The procedure may have destroyed the dialog, and its extra bytes with it, so only the direct
  // return value is left to give.
  if (!IsWindow(dialog)) return handled;
  if (handled) {
    if (answersDirectly(message)) return handled;
    // WM_NCDESTROY goes on to default handling even when handled, since the menu, the font and the
    // record are released there.
    if (message != WM_NCDESTROY) return GetWindowLongPtrA(dialog, DWLP_MSGRESULT);
  }
  return defaultHandling(dialog, message, wParam, lParam);
}

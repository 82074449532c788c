// Dialogs from templates: the font and its base units, the window and its controls in pixels,
// WM_INITDIALOG, and the modeless and modal entry points with the modal loop.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "dialog/dialog_state.h"
#include "platform/resource_formats.h"

namespace platform::dlg {

namespace {

// Builds a window from a dialog template and, for modal use, runs its message loop. dialogCreate
// makes the frame hidden, records font and base units in the window's DialogInfo, creates the
// controls, sends WM_INITDIALOG and only then shows the dialog. Template coordinates become pixels
// through mulDiv and the units fontBaseUnits measures. dialogRunModal pumps messages until
// EndDialog sets the ended flag, then destroys the window itself. Handlers run during these steps
// may destroy the dialog, so its DialogInfo is looked up again after them instead of being kept.
constexpr int kScreenDpi = 96;

HFONT templateFont(const DialogTemplateView& t) {
  if (!(t.style & DS_SETFONT) || t.pointSize == 0) return nullptr;
  LOGFONTA lf{};
  // A negative height asks for character height without internal leading. 8 points give 8 * 96 /
  // 72 = 10.67, rounded to 11, so lfHeight is -11.
  lf.lfHeight = -mulDiv(t.pointSize, kScreenDpi, 72);
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const char* face = t.fontFace && *t.fontFace ? t.fontFace : gdiUiFaceName;
  // Copies at most LF_FACESIZE - 1 characters; the zeroed lf supplies the terminator for a longer
  // name.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

RECT mapRect(const DialogInfo& info, int x, int y, int cx, int cy) {
  RECT r{mulDiv(x, info.baseX, 4), mulDiv(y, info.baseY, 8), 0, 0};
  // The width is scaled by itself and not as the difference of two scaled edges, so controls of
  // equal template width get equal pixel widths wherever they stand.
  r.right = r.left + mulDiv(cx, info.baseX, 4);
  r.bottom = r.top + mulDiv(cy, info.baseY, 8);
  return r;
}

// The dialog's window rectangle on the screen: the frame around the template's client area in
// pixels, its top-left corner at the template's position relative to the owner's client area
// (DS_ABSALIGN: the screen), DS_CENTER centred in the work area, kept on the screen.
RECT windowRect(const DialogTemplateView& t, const DialogInfo& info, HWND owner, DWORD style,
                DWORD exStyle) {
  RECT client = mapRect(info, t.x, t.y, t.cx, t.cy);
  RECT r = client;
  AdjustWindowRectEx(&r, style, t.menuId != 0, exStyle);
  int width = r.right - r.left, height = r.bottom - r.top;
  POINT at{client.left, client.top};
  if (owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &at);
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  if (t.style & DS_CENTER) {
    at.x = work.left + (work.right - work.left - width) / 2;
    at.y = work.top + (work.bottom - work.top - height) / 2;
  }
  // The right limit is applied first and the left last, so a dialog too wide for the work area
  // keeps its left edge visible. With a work area of 0 to 800 and a width of 900, min gives at
  // most -100 and max brings it back to 0.
  at.x = std::max<LONG>(work.left, std::min<LONG>(at.x, work.right - width));
  at.y = std::max<LONG>(work.top, std::min<LONG>(at.y, work.bottom - height));
  return {at.x, at.y, at.x + width, at.y + height};
}

bool isDefaultButtonControl(const DialogControlView& c, HWND control) {
  if (dialogCode(control, nullptr) & DLGC_DEFPUSHBUTTON) return true;
  return c.className && strcasecmp(c.className, "Button") == 0 &&
         (c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

bool createControls(HWND dialog, HINSTANCE instance, const DialogTemplateView& t) {
  for (const DialogControlView& c : t.controls) {
    // Fetched anew for each control, and again after each call that runs window procedures, since
    // one of them may have destroyed the dialog.
    DialogInfo* info = dialogInfo(dialog);
    if (!info) return false;
    RECT r = mapRect(*info, c.x, c.y, c.cx, c.cy);
    HWND control = CreateWindowExA(
        c.exStyle | WS_EX_NOPARENTNOTIFY, c.className, c.text, c.style | WS_CHILD, r.left, r.top,
        r.right - r.left, r.bottom - r.top, dialog,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(c.id)), instance, nullptr);
    if (!control) {
      if (t.style & DS_NOFAILCREATE) continue;
      return false;
    }
    if (!(info = dialogInfo(dialog))) return false;
    if (info->font) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
    if (!(info = dialogInfo(dialog))) return false;
    // Id 0 stands for no default yet, so the first default button in template order wins.
    if (info->defaultId == 0 && isDefaultButtonControl(c, control)) info->defaultId = c.id;
  }
  return true;
}

HWND createWindow(HINSTANCE instance, const DialogTemplateView& t, HWND owner) {
  // Kept hidden while controls are added; dialogCreate tests the template's own WS_VISIBLE later.
  DWORD style = t.style & ~static_cast<DWORD>(WS_VISIBLE);
  DWORD exStyle = t.exStyle;
  if (style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  HFONT font = templateFont(t);
  // The window's size depends on the base units, which must be known before there is a window to
  // attach a DialogInfo to. They are measured into this local and copied over afterwards.
  DialogInfo probe;
  fontBaseUnits(font, &probe.baseX, &probe.baseY);
  RECT r = windowRect(t, probe, owner, style, exStyle);
  const char* cls = t.className && *t.className ? t.className : kDialogClassName;
  HWND dialog =
      CreateWindowExA(exStyle, cls, t.caption ? t.caption : "", style, r.left, r.top,
                      r.right - r.left, r.bottom - r.top, owner, nullptr, instance, nullptr);
  if (!dialog) {
    // Until DialogInfo takes the font, this function is its only holder and has to delete it.
    if (font) DeleteObject(font);
    return nullptr;
  }
  DialogInfo& info = dialogInfoMake(dialog);
  info.font = font;
  info.ownsFont = font != nullptr;
  info.baseX = probe.baseX;
  info.baseY = probe.baseY;
  return dialog;
}

void attachTemplateMenu(HWND dialog, HINSTANCE instance, const DialogTemplateView& t) {
  if (t.menuId == 0) return;
  if (HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(t.menuId))) SetMenu(dialog, menu);
}

}  // namespace

// Rounds to the nearest integer, halves away from zero: 5 * 6 / 4 is (30 + 2) / 4 = 8, and -5 * 6
// / 4 is -8. The product is formed in 64 bits so that it can't overflow before the division. A
// zero denominator answers -1.
int mulDiv(int value, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long p = static_cast<long long>(value) * numerator;
  long long d = denominator;
  if (d < 0) {
    p = -p;
    d = -d;
  }
  return static_cast<int>(p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d));
}

// The horizontal unit is the average width of the 52 letters, rounded: an extent of 338 gives 338
// / 26 = 13, twice the average, and (13 + 1) / 2 = 7. The vertical unit is the font's height. If
// there is no DC or measuring fails, 8 and 16 stand.
void fontBaseUnits(HFONT font, int* baseX, int* baseY) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  *baseX = 8;
  *baseY = 16;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return;
  HGDIOBJ previous =
      SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
  TEXTMETRICA tm{};
  SIZE extent{};
  if (GetTextMetricsA(dc, &tm) && GetTextExtentPoint32A(dc, kLetters, 52, &extent)) {
    *baseX = static_cast<int>((extent.cx / 26 + 1) / 2);
    *baseY = static_cast<int>(tm.tmHeight);
  }
  // The font outlives this DC, so it is deselected before the DC goes.
  if (previous) SelectObject(dc, previous);
  DeleteDC(dc);
}

HWND dialogCreate(HINSTANCE instance, const DialogTemplateView* t, HWND parent, DLGPROC proc,
                  LPARAM param) {
  if (!t || !dialogClassEnsure()) return nullptr;
  // A control or child window passed as parent is replaced by its top-level window; a dead handle
  // counts as no owner.
  HWND owner = parent && IsWindow(parent) ? GetAncestor(parent, GA_ROOT) : nullptr;
  HWND dialog = createWindow(instance, *t, owner);
  if (!dialog) return nullptr;
  // Set before the font, the controls and WM_INITDIALOG, so the dialog procedure is in place for
  // the messages they cause, but not for those sent while the window itself was being created.
  SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  attachTemplateMenu(dialog, instance, *t);
  DialogInfo* info = dialogInfo(dialog);
  if (info && info->font) {
    SendMessageA(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(info->font), FALSE);
  }
  if (!IsWindow(dialog) || !createControls(dialog, instance, *t)) {
    if (IsWindow(dialog)) DestroyWindow(dialog);
    return nullptr;
  }
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  LRESULT focus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dialog)) return nullptr;
  // A nonzero answer to WM_INITDIALOG accepts the default focus; zero means the procedure placed
  // the focus itself.
  if (focus && first && IsWindow(first)) dialogSetFocus(dialog, first);
  info = dialogInfo(dialog);
  // EndDialog may already have been called in WM_INITDIALOG. The dialog then stays hidden but is
  // still returned, so dialogRunModal can collect its result.
  if ((t->style & WS_VISIBLE) && info && !info->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  return dialog;
}

INT_PTR dialogRunModal(HWND dialog) {
  DialogInfo* info = dialogInfo(dialog);
  if (!info) return -1;
  info->modal = true;
  HWND owner = GetWindow(dialog, GW_OWNER);
  // Only an owner that was enabled is disabled and remembered, so one already disabled by someone
  // else is not enabled at the end.
  if (!info->ended && owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    info->disabledOwner = owner;
  }
  if (!info->ended) {
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
  }
  bool idleMessage = !(GetWindowLongA(dialog, GWL_STYLE) & DS_NOIDLEMSG);
  INT_PTR result = 0;
  MSG msg;
  while ((info = dialogInfo(dialog)) && !info->ended) {
    // Peeking without removing tells whether GetMessageA would block; the owner hears WM_ENTERIDLE
    // just before such a wait.
    if (idleMessage && owner && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
      SendMessageA(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
      if (!(info = dialogInfo(dialog)) || info->ended) break;
    }
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
      // WM_QUIT is posted again with its exit code, because the loop outside this one has to end
      // as well.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (got < 0) break;
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if ((info = dialogInfo(dialog))) {
    result = info->ended ? info->result : 0;
    // The owner is enabled before the dialog is destroyed, so that activation can return to it.
    // After EndDialog the field is already null.
    if (info->disabledOwner) EnableWindow(info->disabledOwner, TRUE);
    info->disabledOwner = nullptr;
  }
  if (owner && IsWindow(owner) && IsWindowEnabled(owner)) SetActiveWindow(owner);
  if (IsWindow(dialog)) DestroyWindow(dialog);
  return result;
}

}  // namespace platform::dlg

using namespace platform::dlg;

HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplateView* dialogTemplate,
                                HWND parent, DLGPROC proc, LPARAM param) {
  return dialogCreate(instance, dialogTemplate, parent, proc, param);
}

HWND CreateDialogParamA(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc,
                        LPARAM param) {
  DialogTemplateView view;
  if (!IS_INTRESOURCE(name) ||
      !resourceLoadDialog(instance, static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(name)),
                          view))
    return nullptr;
  return dialogCreate(instance, &view, parent, proc, param);
}

INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplateView* dialogTemplate,
                                HWND parent, DLGPROC proc, LPARAM param) {
  HWND dialog = dialogCreate(instance, dialogTemplate, parent, proc, param);
  if (!dialog) return -1;
  return dialogRunModal(dialog);
}

INT_PTR DialogBoxParamA(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc,
                        LPARAM param) {
  DialogTemplateView view;
  if (!IS_INTRESOURCE(name) ||
      !resourceLoadDialog(instance, static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(name)),
                          view))
    return -1;
  return DialogBoxIndirectParamA(instance, &view, parent, proc, param);
}

// Marks and hides the dialog without destroying it. dialogRunModal sees the flag on its next turn
// and does the destroying; a modeless dialog merely ends up hidden.
BOOL EndDialog(HWND dialog, INT_PTR result) {
  DialogInfo* info = dialogInfo(dialog);
  if (!info) return FALSE;
  info->ended = true;
  info->result = result;
  HWND owner = info->disabledOwner;
  info->disabledOwner = nullptr;
  if (owner && IsWindow(owner)) {
    EnableWindow(owner, TRUE);
    if (GetActiveWindow() == dialog) SetActiveWindow(owner);
  }
  ShowWindow(dialog, SW_HIDE);
  return TRUE;
}

// Scales all four edges on their own, unlike mapRect. With a baseX of 6, left 1 and right 2 become
// 2 and 3, while mapRect would turn x 1 and width 1 into 2 and 4.
BOOL MapDialogRect(HWND dialog, RECT* rect) {
  DialogInfo* info = dialogInfo(dialog);
  if (!info || !rect) return FALSE;
  *rect = {mulDiv(rect->left, info->baseX, 4), mulDiv(rect->top, info->baseY, 8),
           mulDiv(rect->right, info->baseX, 4), mulDiv(rect->bottom, info->baseY, 8)};
  return TRUE;
}

LONG GetDialogBaseUnits() {
  int x = 0, y = 0;
  fontBaseUnits(nullptr, &x, &y);
  return MAKELONG(x, y);
}

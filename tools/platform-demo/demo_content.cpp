// Sample contents of the dialogs: file and directory lists and paths, and the texts the program
// takes from the bundle (title, filter entries, labels, captions, version, the message box's
// text and button).
#include "demo_content.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "glyphdesk/shell/bundle_reporter.h"

namespace demo {

namespace {

// `message` must suit the control: CB_ADDSTRING for a combo box, LB_ADDSTRING for a list box. The
// pointers need to live only until this returns, which lets callers pass `c_str()` of temporaries.
void addStrings(HWND dialog, int id, UINT message, std::initializer_list<const char*> texts) {
  for (const char* t : texts)
    SendDlgItemMessageA(dialog, id, message, 0, reinterpret_cast<LPARAM>(t));
}

// Bundle string `id` formatted with the arguments, as the program composes it (a format that
// does not fit its declared arguments gives the fallback text).
std::string text(HINSTANCE bundle, unsigned id, ...) {
  // The buffer's size, terminator included, bounds the formatted text; the return copies it into a
  // string before the buffer goes.
  char buffer[261];
  va_list args;
  va_start(args, id);
  reportVFormat(BundleStrings(bundle), buffer, sizeof buffer, id, args);
  va_end(args);
  return buffer;
}

void setText(HWND dialog, int control, const std::string& value) {
  SetDlgItemTextA(dialog, control, value.c_str());
}

void fillMain(HWND dialog, HINSTANCE bundle) {
  SetWindowTextA(dialog, text(bundle, 16000).c_str());
  SetDlgItemTextA(dialog, 15311, "/usr/share/fonts/X11/misc");
  SetDlgItemTextA(dialog, 15310, "/home/user/fonts");
  addStrings(dialog, 15316, CB_ADDSTRING,
             {text(bundle, 16003).c_str(), text(bundle, 16004).c_str()});
  // Adding strings selects nothing, so without this the combo box would show no current entry. It
  // has to follow the adding.
  SendDlgItemMessageA(dialog, 15316, CB_SETCURSEL, 0, 0);
  addStrings(dialog, 15323, CB_ADDSTRING, {"c:  /"});
  addStrings(dialog, 15324, CB_ADDSTRING, {"c:  /"});
  SendDlgItemMessageA(dialog, 15323, CB_SETCURSEL, 0, 0);
  SendDlgItemMessageA(dialog, 15324, CB_SETCURSEL, 0, 0);
  addStrings(dialog, 15325, LB_ADDSTRING, {"/", "usr", "share", "fonts", "X11", "misc"});
  addStrings(dialog, 15326, LB_ADDSTRING, {"/", "home", "user", "fonts", "old"});
  // The indexes count from 0 in the order added: 5 is "misc", the end of the source path above,
  // and 3 is "fonts", the end of the target path, with "old" as a directory below it.
  SendDlgItemMessageA(dialog, 15325, LB_SETCURSEL, 5, 0);
  SendDlgItemMessageA(dialog, 15326, LB_SETCURSEL, 3, 0);
  addStrings(dialog, 15308, LB_ADDSTRING,
             {"6x13.bdf", "7x14.bdf", "cursor.bdf", "courR12.bdf", "helvB12.bdf", "timR14.bdf"});
  // LB_SETSEL works on multiple-selection lists and adds to the selection, so both "7x14.bdf" (1)
  // and "courR12.bdf" (3) end up marked.
  SendDlgItemMessageA(dialog, 15308, LB_SETSEL, TRUE, 1);
  SendDlgItemMessageA(dialog, 15308, LB_SETSEL, TRUE, 3);
  addStrings(dialog, 15309, LB_ADDSTRING, {"6x13.fon", "courr12.fon"});
}

// The message box frame with an information text and its OK button.
void fillBox(HWND dialog, HINSTANCE bundle) {
  SetWindowTextA(dialog, text(bundle, 100).c_str());
  // The rectangle is in dialog units, 164 by 22. `MapDialogRect` turns it into pixels in place, so
  // it must run before the sizes are used.
  RECT r{8, 8, 172, 30};
  MapDialogRect(dialog, &r);
  // Controls made with `CreateWindowExA` don't take over the dialog's font as template controls
  // do, so it is fetched here and set on both below.
  auto font = static_cast<WPARAM>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  HWND message =
      CreateWindowExA(0, "Static", text(bundle, 16074).c_str(), WS_CHILD | WS_VISIBLE, r.left,
                      r.top, r.right - r.left, r.bottom - r.top, dialog, nullptr, nullptr, nullptr);
  // The button is 50 units wide and centred under the text: (65 + 115) / 2 and (8 + 172) / 2 are
  // both 90.
  RECT b{65, 38, 115, 52};
  MapDialogRect(dialog, &b);
  // For a child window the menu argument is its control id. With IDOK a click reaches `dialogProc`
  // as the command that closes the dialog.
  HWND ok =
      CreateWindowExA(0, "Button", text(bundle, 32700).c_str(),
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, b.left, b.top,
                      b.right - b.left, b.bottom - b.top, dialog,
                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDOK)), nullptr, nullptr);
  SendMessageA(message, WM_SETFONT, font, FALSE);
  SendMessageA(ok, WM_SETFONT, font, FALSE);
}

// Runs during WM_INITDIALOG. A dialog whose id has no case keeps the texts of its template.
void fill(HWND dialog, const Shown& shown) {
  HINSTANCE bundle = shown.bundle;
  switch (shown.id) {
    case 6300:
      fillMain(dialog, bundle);
      break;
    case 7050:
      SetDlgItemTextA(dialog, 7057, "-misc-fixed-medium-r-normal--13-120-75-75-c-70-iso8859-1");
      SetDlgItemTextA(dialog, 7056, "CurrentRow: 1");
      SetDlgItemTextA(dialog, 7055, "LastRow: 1");
      break;
    case 11500: {
      // The icon comes from the module the dialog was created under, which is the program and not
      // the language bundle.
      auto program = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
      SendDlgItemMessageA(dialog, 11501, STM_SETICON,
                          reinterpret_cast<WPARAM>(LoadIconA(program, MAKEINTRESOURCEA(55))), 0);
      // The two strings are the arguments of format 101; their number and type must match what the
      // bundle declares, or the fallback text appears.
      setText(dialog, 11504, text(bundle, 101, "6", "00"));
      SetDlgItemTextA(dialog, 11502, "10:42:17  Mar 14 2025");  // a fixed build stamp
      break;
    }
    case 15000:
      SetWindowTextA(dialog, text(bundle, 16070).c_str());
      setText(dialog, 15001, text(bundle, 16071));
      SetDlgItemTextA(dialog, 15003, "/usr/share/fonts/X11/misc/6x13.bdf");
      setText(dialog, 15002, text(bundle, 16072));
      SetDlgItemTextA(dialog, 15004, "/home/user/fonts/6x13.fon");
      setText(dialog, 15005, text(bundle, 16073));
      for (int b = 15006; b <= 15009; ++b) ShowWindow(GetDlgItem(dialog, b), SW_HIDE);
      break;
    case 27000:
      fillBox(dialog, bundle);
      break;
    default:
      break;
  }
}

// The owner-drawn drive selectors and directory lists: their text, highlighted when selected.
void drawItem(const DRAWITEMSTRUCT& d) {
  // An empty list or a combo box without a selection sends item -1, for which there is no text to
  // fetch.
  if (static_cast<int>(d.itemID) < 0) return;
  char text[128] = "";
  UINT get = d.CtlType == ODT_COMBOBOX ? UINT{CB_GETLBTEXT} : UINT{LB_GETTEXT};
  SendMessageA(d.hwndItem, get, d.itemID, reinterpret_cast<LPARAM>(text));
  bool selected = (d.itemState & ODS_SELECTED) != 0;
  // The whole item is repainted each time, which also clears an earlier highlight. The transparent
  // mode then keeps the text from painting its own background over it.
  FillRect(d.hDC, &d.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  SetBkMode(d.hDC, TRANSPARENT);
  SetTextColor(d.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  auto font = reinterpret_cast<HFONT>(SendMessageA(d.hwndItem, WM_GETFONT, 0, 0));
  HGDIOBJ previous = font ? SelectObject(d.hDC, font) : nullptr;
  RECT r = d.rcItem;
  // List entries step in by their position, so a path reads as a tree: item 0 starts 4 pixels in,
  // item 5 at 4 + 4 * 5 = 24. Combo box entries stay at 4.
  r.left += d.CtlType == ODT_COMBOBOX ? 4 : 4 + 4 * static_cast<int>(d.itemID);
  // DT_NOPREFIX draws an "&" in a name as it is instead of underlining the next letter.
  DrawTextA(d.hDC, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The device context belongs to the control, so its earlier font is put back.
  if (previous) SelectObject(d.hDC, previous);
}

void (*idleHandler)(UINT, HWND) = nullptr;

}  // namespace

// One handler serves all dialogs; setting another replaces it.
void setIdleHandler(void (*handler)(UINT kind, HWND window)) {
  idleHandler = handler;
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The `Shown` is read only during creation, so the caller may keep it in a local variable.
      fill(dialog, *reinterpret_cast<const Shown*>(lParam));
      return TRUE;
    case WM_ENTERIDLE:
      // `wParam` tells what kind of loop is idle and `lParam` which window it belongs to; the
      // handler sorts out the kinds it wants.
      if (idleHandler) idleHandler(static_cast<UINT>(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      // Fixed-height controls ask for this while they are being created, before WM_INITDIALOG, so
      // it can't depend on anything `fill` sets up.
      reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 16;
      return TRUE;
    case WM_DRAWITEM:
      drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // The close box and Escape arrive as IDCANCEL. The dialogs are modeless, so they are closed
      // with `DestroyWindow` and not `EndDialog`.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == 15307)
        DestroyWindow(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace demo

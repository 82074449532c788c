// The system message box: a modal dialog built in memory with the buttons of a style, the icon
// and the text it draws itself, sized to the text; and MessageBeep.
#include <algorithm>
#include <string>
#include <vector>

#include "dialog/dialog_state.h"

namespace platform::dlg {

namespace {

// Shows a modal message box from a template built in memory. MessageBoxA keeps a Box on its stack
// and passes its address to the dialog; boxProc stores that pointer at WM_INITDIALOG, lays the box
// out and picks the default button, then paints from it and ends the dialog with the id of the
// pressed button. Boxes on the screen are also listed in openBoxes, where messageBoxShown finds
// them. MessageBeep makes no sound here: it records the last kind and a count for the two query
// functions.
struct ButtonKind {
  int id;
  const char* text;
};

constexpr ButtonKind kOk{IDOK, "OK"}, kCancel{IDCANCEL, "Cancel"}, kAbort{IDABORT, "&Abort"},
    kRetry{IDRETRY, "&Retry"}, kIgnore{IDIGNORE, "&Ignore"}, kYes{IDYES, "&Yes"}, kNo{IDNO, "&No"};

std::vector<ButtonKind> buttonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE:
      return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL:
      return {kYes, kNo, kCancel};
    case MB_YESNO:
      return {kYes, kNo};
    case MB_RETRYCANCEL:
      return {kRetry, kCancel};
    default:
      return {kOk};
  }
}

int iconIdOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return 32513;
    case MB_ICONQUESTION:
      return 32514;
    case MB_ICONEXCLAMATION:
      return 32515;
    case MB_ICONASTERISK:
      return 32516;
    default:
      return 0;
  }
}

// Must outlive the dialog, which holds only a pointer to it. layout fills textRect and iconAt, and
// paint relies on them.
struct Box {
  std::string text;
  UINT style;
  std::vector<ButtonKind> buttons;
  HICON icon = nullptr;
  RECT textRect{};
  POINT iconAt{};
};

// Shared by measuring and drawing, so that lines break at the same places in both. DT_NOPREFIX
// shows an ampersand in the message as it is.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_LEFT;

SIZE measureText(HWND dialog, const std::string& text, int maxWidth) {
  HDC dc = GetDC(dialog);
  HGDIOBJ previous =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
  RECT r{0, 0, maxWidth, 0};
  // DT_CALCRECT draws nothing and only resizes the rectangle. Empty text is measured as one space,
  // so it still gets the height of a line.
  DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &r, kTextFormat | DT_CALCRECT);
  SelectObject(dc, previous);
  ReleaseDC(dialog, dc);
  return {r.right, r.bottom};
}

// Places text, icon and buttons in pixels and sizes the box around them, centred over its owner.
void layout(HWND dialog, Box& box) {
  // Four separate lengths packed into one rectangle: MapDialogRect scales left and right by the
  // horizontal base unit, top and bottom by the vertical one. With base units of 8 by 16 this
  // gives a margin of 14, a gap of 8, and buttons of 100 by 28.
  RECT unit{7, 7, 50, 14};  // margins, the smallest button width, the button height
  MapDialogRect(dialog, &unit);
  int margin = unit.left, gap = unit.top / 2 + 1, bw = unit.right, bh = unit.bottom;
  DialogInfo* info = dialogInfo(dialog);
  int baseX = info ? info->baseX : 8;
  int iconSide = box.icon ? gdiIconSize : 0;
  int textLeft = margin + (box.icon ? iconSide + margin : 0);
  SIZE text = measureText(dialog, box.text, GetSystemMetrics(SM_CXSCREEN) * 2 / 3 - textLeft);
  // The taller of text and icon sets the height and the other is centred in it: text of 16 beside
  // an icon of 32 starts 8 pixels below the margin.
  int contentHeight = std::max<int>(text.cy, iconSide);
  int textTop = margin + (contentHeight - text.cy) / 2;
  box.textRect = {textLeft, textTop, textLeft + text.cx, textTop + text.cy};
  box.iconAt = {margin, margin + (contentHeight - iconSide) / 2};
  // All buttons share one width, that of the widest caption plus padding, and never less than the
  // minimum.
  for (const ButtonKind& b : box.buttons) {
    SIZE caption = measureText(dialog, b.text, 1000);
    bw = std::max<int>(bw, caption.cx + 2 * baseX);
  }
  int n = static_cast<int>(box.buttons.size());
  int row = n * bw + (n - 1) * gap;
  int width = std::max<int>(box.textRect.right + margin, row + 2 * margin);
  int rowTop = margin + contentHeight + margin;
  int height = rowTop + bh + margin;
  int x = (width - row) / 2;
  for (const ButtonKind& b : box.buttons) {
    MoveWindow(GetDlgItem(dialog, b.id), x, rowTop, bw, bh, FALSE);
    x += bw + gap;
  }
  RECT frame{0, 0, width, height};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
  int fw = frame.right - frame.left, fh = frame.bottom - frame.top;
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  // Without an owner, or with a minimised one, the box is centred on the screen instead.
  if (HWND owner = GetWindow(dialog, GW_OWNER); owner && !IsIconic(owner))
    GetWindowRect(owner, &over);
  // Clamped to the right edge first and to 0 last, so a box wider than the screen still shows its
  // left side. On a 1024 pixel screen, a 400 wide box over an owner at 900 that is 200 wide would
  // start at 800 and is moved to 624.
  int left = std::max(0, std::min<int>(over.left + (over.right - over.left - fw) / 2,
                                       GetSystemMetrics(SM_CXSCREEN) - fw));
  int top = std::max(0, std::min<int>(over.top + (over.bottom - over.top - fh) / 2,
                                      GetSystemMetrics(SM_CYSCREEN) - fh));
  SetWindowPos(dialog, nullptr, left, top, fw, fh, SWP_NOZORDER | SWP_NOACTIVATE);
}

void paint(HWND dialog, const Box& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  if (dc) {
    if (box.icon) DrawIcon(dc, box.iconAt.x, box.iconAt.y, box.icon);
    HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT r = box.textRect;
    DrawTextA(dc, box.text.c_str(), -1, &r, kTextFormat);
    SelectObject(dc, previous);
  }
  EndPaint(dialog, &ps);
}

bool hasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(),
                     [id](const ButtonKind& b) { return b.id == id; });
}

// The boxes on the screen, the innermost last.
struct OpenBox {
  HWND window;
  const Box* box;
};
std::vector<OpenBox>& openBoxes() {
  static std::vector<OpenBox> boxes;
  return boxes;
}

INT_PTR initBox(HWND dialog, Box* box) {
  SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(box));
  openBoxes().push_back({dialog, box});
  layout(dialog, *box);
  // The default button is held in the style as 0x000, 0x100 and so on, so the shift gives an
  // index. It is limited to the last button: index 2 with OK and Cancel selects Cancel.
  std::size_t index = static_cast<std::size_t>((box->style & MB_DEFMASK) >> 8);
  const ButtonKind& def = box->buttons[std::min(index, box->buttons.size() - 1)];
  SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(def.id), 0);
  dialogSetFocus(dialog, GetDlgItem(dialog, def.id));
  // FALSE tells the dialog manager that the focus has already been set.
  return FALSE;
}

INT_PTR boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored it, so messages that arrive earlier are left to the
  // default handling.
  Box* box = reinterpret_cast<Box*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      return initBox(dialog, reinterpret_cast<Box*>(lParam));
    case WM_PAINT:
      if (!box) return FALSE;
      paint(dialog, *box);
      return TRUE;
    case WM_COMMAND: {
      if (!box) return FALSE;
      int id = LOWORD(wParam);
      if (hasButton(*box, id))
        EndDialog(dialog, id);
      else if (id == IDCANCEL && box->buttons.size() == 1 && box->buttons[0].id == IDOK)
        EndDialog(dialog, IDOK);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// The box's template: its frame and buttons (placed at initialisation).
DialogTemplateView boxTemplate(const Box& box, const char* caption) {
  DialogTemplateView t{};
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  // Sizes here and on the buttons are provisional, since layout replaces them.
  t.cx = 100;
  t.cy = 50;
  t.pointSize = 8;
  t.caption = caption;
  t.fontFace = gdiUiFaceName;
  t.className = "";
  DWORD first = WS_GROUP;
  for (const ButtonKind& b : box.buttons) {
    DialogControlView c{};
    c.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | first;
    c.cx = 50;
    c.cy = 14;
    c.id = static_cast<uint16_t>(b.id);
    c.className = "Button";
    c.text = b.text;
    t.controls.push_back(c);
    // Only the first button starts a group, so all of them form one group for the arrow keys.
    first = 0;
  }
  return t;
}

struct Beeps {
  UINT last = 0;
  int count = 0;
};

Beeps& beeps() {
  static Beeps b;
  return b;
}

}  // namespace

}  // namespace platform::dlg

using namespace platform::dlg;

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style) {
  Box box{text ? text : "", style, buttonsOf(style)};
  if (int icon = iconIdOf(style)) box.icon = gdiLoadSystemIcon(icon);
  DialogTemplateView t = boxTemplate(box, caption ? caption : "Error");
  MessageBeep(style & MB_ICONMASK);
  INT_PTR answer =
      DialogBoxIndirectParamA(nullptr, &t, owner, boxProc, reinterpret_cast<LPARAM>(&box));
  // The entry points at the local box, so it must go before this function returns. Matching by
  // address removes just this box and does nothing if the dialog never got as far as initBox.
  std::erase_if(openBoxes(), [&box](const OpenBox& open) { return open.box == &box; });
  return answer < 0 ? 0 : static_cast<int>(answer);
}

BOOL MessageBeep(UINT kind) {
  beeps().last = kind;
  ++beeps().count;
  return TRUE;
}

bool platform::messageBoxShown(HWND window, std::string* text, UINT* style) {
  for (const OpenBox& open : openBoxes()) {
    if (open.window != window) continue;
    if (text != nullptr) *text = open.box->text;
    if (style != nullptr) *style = open.box->style;
    return true;
  }
  return false;
}

UINT platform::messageBeepLast() {
  return beeps().last;
}

int platform::messageBeepCount() {
  return beeps().count;
}

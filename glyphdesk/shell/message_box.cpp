// The program's message box: a modal dialog from the language library's frame whose text,
// icon and buttons are made at run time, sized to its text.
#include "glyphdesk/shell/message_box.h"

#include <algorithm>
#include <string>

#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/report.h"
#include "glyphdesk/shell/shell_utils.h"
#include "platform/dialog.h"
#include "platform/gdi_resources.h"
#include "platform/resource.h"

namespace {

// Lays out and runs a modal message box from a MessageBoxRequest. messageBoxProc receives the
// request with WM_INITDIALOG and keeps its pointer in DWLP_USER, so the request must outlive the
// dialog. qzmbInitDialog measures text and buttons in the dialog's font, sizes and centres the
// window, and only then creates the controls, because the button row is placed from the final
// client area. The icon, its position and the button codes are written back into the request for
// later steps and for WM_PAINT.
constexpr int kIconSize = 32;

// The font's "W" and the metrics every part of the layout uses.
struct BoxMetrics {
  int cx, cy;  // the width and height of "W"
  int screenWidth;
  int fx, fy;   // twice the dialog frame
  int caption;  // caption bar height
  int v;        // margins and the gap beside the icon: a vertical scroll bar's width
  int iconW, iconH, gap;
};

struct ButtonRow {
  int count = 0;
  int width = 0;  // of one button
  int height = 0;
  int total = 0;  // the whole row
  // The longest button set has four codes. A longer one would also need more room in the request's
  // buttons and in the table of messageBoxButtons.
  std::string captions[4];
};

HICON boxIcon(const MessageBoxRequest& r) {
  // Bits 8 to 11 choose the icon: style 0x0203 gives 2, the library's error icon. Values 1 and 5
  // upwards give none, and the layout then reserves no space.
  switch ((r.style >> 8) & 0xF) {
    case 0:
      return LoadIconA(nullptr, IDI_EXCLAMATION);
    case 2:
      return LoadIconA(r.resources, MAKEINTRESOURCEA(messageBoxErrorIcon));
    case 3:
      return LoadIconA(nullptr, IDI_QUESTION);
    case 4:
      return LoadIconA(nullptr, IDI_ASTERISK);
    default:
      return nullptr;
  }
}

SIZE textSize(HDC dc, const std::string& text) {
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Wrapped text measured in an area `width` wide.
SIZE wrappedSize(HDC dc, const std::string& text, int width, int height) {
  // DT_CALCRECT draws nothing and rewrites the rectangle: the bottom follows the wrapped lines,
  // whatever height was passed, and a word wider than the area widens it.
  RECT r{0, 0, width, height};
  DrawTextA(dc, text.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK);
  return SIZE{r.right - r.left, r.bottom - r.top};
}

// DrawTextA and static controls take a single "&" as the mark of an underlined letter. "a&b"
// becomes "a&&b", which is measured and shown as "a&b". A null text gives an empty string.
std::string withDoubledAmpersands(const char* text) {
  std::string out;
  for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
    out += *p;
    if (*p == '&') out += '&';
  }
  return out;
}

// A button's caption: its string in the language library, or its code in decimal when the
// library has none (the box still works).
std::string buttonCaption(HINSTANCE resources, int code) {
  char caption[messageBoxCaptionMax + 1];
  const char* found = nullptr;
  if (!resourceFindString(resources, static_cast<uint32_t>(code), &found, nullptr)) {
    return std::to_string(code);
  }
  // LoadStringA cuts the string to the buffer and ends it with a zero, so a caption has at most
  // messageBoxCaptionMax characters.
  LoadStringA(resources, static_cast<unsigned>(code), caption, sizeof caption);
  return caption;
}

// All buttons share the width of the widest caption plus one "W", but at least six. With cx 10 and
// captions 30 and 75 wide, each button is 85 and the row 2 * 85 + 10 = 180. The codes are copied
// into the request, where placeButtons reads them.
ButtonRow layButtons(HDC dc, MessageBoxRequest& r, const BoxMetrics& m) {
  ButtonRow row;
  const int* codes = messageBoxButtons(r.style & 0xFF);
  row.width = 6 * m.cx;
  for (; codes[row.count] != 0; ++row.count) {
    r.buttons[row.count] = codes[row.count];
    row.captions[row.count] = buttonCaption(r.resources, codes[row.count]);
    row.width = std::max<int>(row.width, textSize(dc, row.captions[row.count]).cx + m.cx);
  }
  r.buttons[row.count] = 0;
  row.height = 7 * m.cy / 4;
  row.total = row.count * row.width + (row.count - 1) * m.cx;
  return row;
}

BoxMetrics boxMetrics(HDC dc, bool icon) {
  SIZE w = textSize(dc, "W");
  BoxMetrics m{};
  m.cx = w.cx;
  m.cy = w.cy;
  m.screenWidth = GetSystemMetrics(SM_CXSCREEN);
  m.fx = 2 * GetSystemMetrics(SM_CXDLGFRAME);
  m.fy = 2 * GetSystemMetrics(SM_CYDLGFRAME);
  m.caption = GetSystemMetrics(SM_CYCAPTION);
  m.v = GetSystemMetrics(SM_CXVSCROLL);
  // Without an icon its size and gap are zero, so the layout sums need no separate case.
  m.iconW = icon ? kIconSize : 0;
  m.iconH = icon ? kIconSize : 0;
  m.gap = icon ? m.v : 0;
  return m;
}

DWORD alignmentStyle(uint32_t style) {
  // Bits 16 and 17 choose the alignment: 0 centres, 2 aligns right, 1 and 3 align left.
  switch ((style >> 16) & 3) {
    case 0:
      return SS_CENTER;
    case 2:
      return SS_RIGHT;
    default:
      return SS_LEFT;
  }
}

// A place and size in the dialog's client area.
struct Placement {
  int x, y, width, height;
};

HWND makeChild(HWND dialog, const MessageBoxRequest& r, const char* cls, const std::string& text,
               DWORD style, Placement at, int id, HFONT font) {
  // For a child window the menu argument carries the control id. The font has to be sent
  // afterwards, since a new control starts with the system font and would not match the measured
  // sizes.
  HWND child = CreateWindowExA(
      0, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, at.x, at.y, at.width, at.height, dialog,
      reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), r.resources, nullptr);
  if (child != nullptr) SendMessageA(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return child;
}

// Makes the buttons; answers the default one.
HWND placeButtons(HWND dialog, const MessageBoxRequest& r, const ButtonRow& row,
                  const BoxMetrics& m, HFONT font) {
  RECT client{};
  GetClientRect(dialog, &client);
  int x = (client.right - row.total) / 2;
  int y = client.bottom - m.cy - row.height;
  unsigned wanted = (r.style >> 12) & 0xF;
  // The wanted value is a zero-based index held within the row: 3 with two buttons gives min(3, 1)
  // = 1. Zero and values above 3 choose the first button.
  int defaultIndex = wanted >= 1 && wanted <= 3 ? std::min<int>(wanted, row.count - 1) : 0;
  HWND defaultButton = nullptr;
  for (int i = 0; i < row.count; ++i) {
    DWORD style = DWORD{WS_TABSTOP} | DWORD{BS_PUSHBUTTON} | (i == 0 ? DWORD{WS_GROUP} : 0u);
    HWND button = makeChild(dialog, r, "Button", row.captions[i], style,
                            Placement{x, y, row.width, row.height}, r.buttons[i], font);
    if (i == defaultIndex) defaultButton = button;
    x += row.width + m.cx;
  }
  if (defaultButton != nullptr) {
    // Makes Enter answer with this button's code while no other button has the focus.
    SendMessageA(dialog, DM_SETDEFID, static_cast<WPARAM>(r.buttons[defaultIndex]), 0);
  }
  return defaultButton;
}

}  // namespace

const int* messageBoxButtons(unsigned set) {
  // Unlisted entries are zero, so even the four-button rows end with the 0 that layButtons stops
  // at. Static storage keeps the returned pointer valid.
  static constexpr int sets[12][5] = {
      {boxOk},
      {boxOk, boxCancel},
      {boxAbort, boxRetry, boxIgnore},
      {boxYes, boxNo, boxCancel},
      {boxYes, boxNo},
      {boxRetry, boxCancel},
      {boxYes, boxNo, boxNoToAll, boxCancel},
      {boxContinue, boxCancel},
      {boxContinue, boxSkip, boxCancel},
      {boxContinue, boxSkipAll, boxCancel},
      {boxContinue, boxSkip, boxSkipAll, boxCancel},
      {boxYes, boxNo, boxYesToAll, boxCancel},
  };
  return sets[set < 12 ? set : 0];
}

void qzmbInitDialog(HWND dialog, MessageBoxRequest* r) {
  auto font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  // A null answer to WM_GETFONT means the control uses the system font, so that one is measured.
  if (font == nullptr) font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  HDC dc = GetDC(dialog);
  HGDIOBJ previous = SelectObject(dc, font);
  r->icon = boxIcon(*r);
  BoxMetrics m = boxMetrics(dc, r->icon != nullptr);
  int textTop = 3 * m.cy / 4;
  int gapBelow = m.cy;

  std::string text = withDoubledAmpersands(r->text);
  const char* caption = r->caption != nullptr ? r->caption : "";
  SetWindowTextA(dialog, caption);
  ButtonRow row = layButtons(dc, *r, m);
  int minimumWidth = row.total + m.fx + 2 * m.v;

  SIZE natural = wrappedSize(dc, text, 32767, 32767);
  // An empty text would make the line count below 0 and then divide by it. One space with the size
  // of a "W" stands in.
  if (natural.cx == 0) {
    text.assign(1, ' ');
    natural = SIZE{m.cx, m.cy};
  }
  int wrap = std::max((m.screenWidth - 2 * m.v - m.iconW - m.fx - m.gap) / 2, minimumWidth);
  // Splits the one-line width over as many lines as needed, rounded up, with five "W" of slack
  // because word breaks leave lines uneven. With wrap 469, natural width 1000 and cx 10, lines is
  // 1468 / 469 = 3 and target 16 + 333 = 349.
  int lines = (wrap + natural.cx - 1) / wrap;
  int target = 5 * m.cx / lines + natural.cx / lines;
  SIZE final = wrappedSize(dc, text, target, m.cy * lines);
  // Text lower than the icon is centred beside it: 16 against 32 gives d = 8, added above and
  // below. The icon's top then returns to the original text top.
  if (final.cy < m.iconH) {
    int d = (m.iconH - final.cy) / 2;
    textTop += d;
    gapBelow = d + m.cy;
  }
  int captionWidth = textSize(dc, caption).cx;
  // The dialog's font must leave the context before the context is released.
  SelectObject(dc, previous);
  ReleaseDC(dialog, dc);

  int width = std::max({final.cx + m.fx + m.gap + 2 * m.v + m.iconW,
                        3 * m.caption + 2 * m.fx + captionWidth, minimumWidth});
  // The single m.cy is the margin under the buttons, the same one placeButtons subtracts from the
  // client bottom; the two must change together.
  int height = final.cy + m.fy + m.cy + gapBelow + row.height + textTop + m.caption;
  SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOREDRAW);
  windowCenterOver(GetParent(dialog), dialog);

  makeChild(dialog, *r, "Static", text, alignmentStyle(r->style),
            Placement{m.v + m.gap + m.iconW, textTop, final.cx, final.cy}, messageBoxTextId, font);
  r->iconX = m.v;
  r->iconY = textTop + (final.cy - m.iconH) / 2;
  HWND defaultButton = placeButtons(dialog, *r, row, m, font);
  ShowWindow(dialog, SW_RESTORE);
  // The default style and the focus, set the dialog's way once it is shown and active.
  if (defaultButton != nullptr) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(defaultButton), TRUE);
  }
}

INT_PTR messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
  LRESULT result =
      shellDialogControl(instance, dialog, message, wParam, lParam, messageBoxControlFlags);
  auto* request = reinterpret_cast<MessageBoxRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      request = reinterpret_cast<MessageBoxRequest*>(lParam);
      SetWindowLongPtrA(dialog, DWLP_USER, lParam);
      if (request != nullptr) qzmbInitDialog(dialog, request);
      return result;
    case WM_COMMAND:
      // Escape arrives as a command with id 2 and a zero high word, which equals BN_CLICKED, so it
      // ends the box here too.
      if (HIWORD(wParam) != BN_CLICKED) return result;
      EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    case WM_PAINT: {
      if (request == nullptr || request->icon == nullptr) return result;
      // Default painting comes first because it validates the window and would cover the icon. The
      // icon then needs a context from GetDC, as the update region is already empty.
      LRESULT painted = DefWindowProcA(dialog, message, wParam, lParam);
      HDC dc = GetDC(dialog);
      DrawIcon(dc, request->iconX, request->iconY, request->icon);
      ReleaseDC(dialog, dc);
      // A dialog procedure's TRUE only says the message was handled; the message's own result
      // travels in DWLP_MSGRESULT.
      SetWindowLongPtrA(dialog, DWLP_MSGRESULT, painted);
      return TRUE;
    }
    default:
      return result;
  }
}

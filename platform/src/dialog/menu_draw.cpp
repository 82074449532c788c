// Drawing of menus: the bar in a window's frame, popup windows and their items.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "dialog/menu_state.h"

namespace platform::menu {

namespace {

// Measures and paints the menu bar in a window's frame, and popup menus as small topmost windows
// of their own. The layout functions return one rectangle per item in item order, so an index into
// the rectangles is also an index into the menu. A popup's menu and highlighted item are kept in a
// table keyed by its window, filled during WM_NCCREATE and cleared in WM_NCDESTROY. The bar keeps
// no such state: the caller of barPaint passes the item to highlight each time.
constexpr char kPopupClass[] = "#32768";
constexpr int kBarItemPadding = 7;  // pixels on each side of a bar item's text
constexpr int kPopupLeft = 20;      // room for the check mark
constexpr int kPopupRight = 16;
constexpr int kPopupMinWidth = 80;

struct PopupData {
  // A handle rather than a pointer, so popupPaint looks the menu up again and draws no items if it
  // has been destroyed.
  HMENU menu;
  // Index of the highlighted item, -1 for none.
  int selected;
};

// Each popup window's menu and selection, from its creation to its destruction.
std::unordered_map<HWND, PopupData>& popups() {
  static std::unordered_map<HWND, PopupData> table;
  return table;
}

PopupData* popupData(HWND window) {
  auto it = popups().find(window);
  return it == popups().end() ? nullptr : &it->second;
}

// Measures the text as DrawTextA shows it, without mnemonic marks: "&File" is measured as "File"
// and "A&&B" as "A&B".
int textWidth(HDC dc, const std::string& text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) ++i;
    shown += text[i];
  }
  SIZE size{};
  GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &size);
  return static_cast<int>(size.cx);
}

void drawCheck(HDC dc, const RECT& item) {
  HBITMAP check = gdiLoadSystemBitmap(OBM_CHECK);
  if (!check) return;
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ previous = SelectObject(memory, check);
  int top = item.top + (item.bottom - item.top - gdiCheckMarkSize) / 2;
  BitBlt(dc, item.left + 4, top, gdiCheckMarkSize, gdiCheckMarkSize, memory, 0, 0, SRCCOPY);
  // The check bitmap must be out of the memory DC before it can be deleted.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(check);
}

void drawSeparator(HDC dc, const RECT& r) {
  // A dark line with a light one below it, centred, looks engraved. In a row 8 pixels high the
  // dark line is at 3 and the light one at 4.
  int y = r.top + (r.bottom - r.top) / 2 - 1;
  RECT dark{r.left + 1, y, r.right - 1, y + 1};
  RECT light{r.left + 1, y + 1, r.right - 1, y + 2};
  FillRect(dc, &dark, GetSysColorBrush(COLOR_BTNSHADOW));
  FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
}

void drawPopupItem(HDC dc, const Item& item, RECT r, bool selected) {
  if (item.flags & MF_SEPARATOR) {
    drawSeparator(dc, r);
    return;
  }
  int back = selected ? COLOR_HIGHLIGHT : COLOR_MENU;
  FillRect(dc, &r, GetSysColorBrush(back));
  bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
  SetBkColor(dc, GetSysColor(back));
  // Grayed outranks selected for the text colour, though a selected grayed item still gets the
  // highlight background.
  SetTextColor(dc, grayed     ? GetSysColor(COLOR_GRAYTEXT)
                   : selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                              : GetSysColor(COLOR_MENUTEXT));
  if (item.flags & MF_CHECKED) drawCheck(dc, r);
  RECT text{r.left + kPopupLeft, r.top, r.right - kPopupRight, r.bottom};
  DrawTextA(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void popupPaint(HWND window) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even when there is no menu to draw, because they validate the
  // window; otherwise WM_PAINT would keep coming.
  HDC dc = BeginPaint(window, &ps);
  PopupData* data = popupData(window);
  Menu* menu = data ? menuFind(data->menu) : nullptr;
  if (dc && menu) {
    RECT all;
    GetClientRect(window, &all);
    FillRect(dc, &all, GetSysColorBrush(COLOR_MENU));
    HGDIOBJ font = SelectObject(dc, menuFont());
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> rects = popupLayout(*menu);
    for (std::size_t i = 0; i < rects.size(); ++i)
      drawPopupItem(dc, menu->items[i], rects[i], static_cast<int>(i) == data->selected);
    SelectObject(dc, font);
  }
  EndPaint(window, &ps);
}

LRESULT popupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // Arrives before CreateWindowExA returns, so the entry exists by the first paint. The data
      // is copied because the original is a local variable of popupWindowCreate.
      if (cs && cs->lpCreateParams) popups()[window] = *static_cast<PopupData*>(cs->lpCreateParams);
      break;
    }
    case WM_PAINT:
      popupPaint(window);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased, since popupPaint fills the whole client area; erasing
      // first would only add flicker.
      return 1;
    case WM_MOUSEACTIVATE:
      // A click on the popup must not take activation away from the window that opened it.
      return MA_NOACTIVATE;
    case WM_NCDESTROY:
      popups().erase(window);
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool popupClassEnsure() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA wc{};
  wc.style = CS_SAVEBITS | CS_GLOBALCLASS;
  wc.lpfnWndProc = popupProc;
  wc.lpszClassName = kPopupClass;
  registered = RegisterClassA(&wc) != 0;
  return registered;
}

}  // namespace

HFONT menuFont() {
  // Made once and kept for the life of the process, as a stock object is.
  static HFONT font = [] {
    LOGFONTA lf{};
    // A negative height asks for a character height of 12 pixels rather than a cell height.
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    // The structure starts zeroed, so copying at most LF_FACESIZE - 1 characters leaves the name
    // terminated.
    std::strncpy(lf.lfFaceName, gdiUiFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
  }();
  return font;
}

std::vector<RECT> barLayout(HWND window, const Menu& bar) {
  std::vector<RECT> out;
  RECT wr;
  if (!GetWindowRect(window, &wr)) return out;
  POINT client{0, 0};
  ClientToScreen(window, &client);
  RECT cr;
  GetClientRect(window, &cr);
  // Positions are relative to the window's corner, as GetWindowDC expects, and the bar sits
  // directly above the client area. With the window at 100,100, the client area at 104,150 and a
  // bar height of 20, left is 4, bottom 50 and top 30.
  int left = client.x - wr.left, bottom = client.y - wr.top;
  int top = bottom - GetSystemMetrics(SM_CYMENU);
  // Serves only to measure text, so nothing is drawn on the window.
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, menuFont());
  int x = left;
  for (const Item& item : bar.items) {
    int w = textWidth(dc, item.text) + 2 * kBarItemPadding;
    // Items stop one pixel above the bar's lower edge, so a highlight leaves that row in the menu
    // colour.
    out.push_back({x, top, x + w, bottom - 1});
    x += w;
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  return out;
}

void barPaint(HWND window, int highlighted) {
  Menu* bar = menuFind(GetMenu(window));
  if (!bar || !IsWindowVisible(window)) return;
  std::vector<RECT> rects = barLayout(window, *bar);
  // The bar lies outside the client area, which an ordinary client DC could not reach.
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  RECT wr, cr;
  GetWindowRect(window, &wr);
  GetClientRect(window, &cr);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  int left = client.x - wr.left, bottom = client.y - wr.top;
  RECT whole{left, bottom - GetSystemMetrics(SM_CYMENU), left + cr.right, bottom};
  // The whole strip is refilled on each call, which also wipes the highlight of the previous one.
  FillRect(dc, &whole, GetSysColorBrush(COLOR_MENU));
  HGDIOBJ font = SelectObject(dc, menuFont());
  SetBkMode(dc, TRANSPARENT);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const Item& item = bar->items[i];
    bool lit = static_cast<int>(i) == highlighted;
    if (lit) FillRect(dc, &rects[i], GetSysColorBrush(COLOR_HIGHLIGHT));
    bool grayed = (item.flags & (MF_GRAYED | MF_DISABLED)) != 0;
    SetTextColor(dc, grayed ? GetSysColor(COLOR_GRAYTEXT)
                     : lit  ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                            : GetSysColor(COLOR_MENUTEXT));
    RECT text = rects[i];
    DrawTextA(dc, item.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  }
  SelectObject(dc, font);
  ReleaseDC(window, dc);
}

SIZE popupSize(const Menu& popup) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, menuFont());
  int width = 0, height = 0;
  for (const Item& item : popup.items) {
    width = std::max(width, textWidth(dc, item.text));
    height += (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kPopupItemHeight;
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  // A one-pixel border on every side.
  return {std::max(width + kPopupLeft + kPopupRight, kPopupMinWidth) + 2, height + 2};
}

std::vector<RECT> popupLayout(const Menu& popup) {
  SIZE size = popupSize(popup);
  std::vector<RECT> out;
  int y = 0;
  for (const Item& item : popup.items) {
    int h = (item.flags & MF_SEPARATOR) ? kSeparatorHeight : kPopupItemHeight;
    // Rectangles are in client coordinates, so the two border pixels counted by popupSize are
    // taken off the width again.
    out.push_back({0, y, static_cast<LONG>(size.cx - 2), y + h});
    y += h;
  }
  return out;
}

HWND popupWindowCreate(HWND owner, HMENU popup, POINT screen) {
  Menu* menu = menuFind(popup);
  if (!menu || !popupClassEnsure()) return nullptr;
  SIZE size = popupSize(*menu);
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // Shifts the popup back onto the screen: on a screen 800 wide, a popup 100 wide asked for at 750
  // opens at 700. The lower limit of 0 is applied last, so a popup larger than the screen still
  // shows its upper left corner.
  int x = std::max(0, std::min(static_cast<int>(screen.x), sw - static_cast<int>(size.cx)));
  int y = std::max(0, std::min(static_cast<int>(screen.y), sh - static_cast<int>(size.cy)));
  PopupData data{popup, -1};
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, kPopupClass,
                                "", WS_POPUP | WS_BORDER, x, y, static_cast<int>(size.cx),
                                static_cast<int>(size.cy), owner, nullptr, nullptr, &data);
  if (!window) return nullptr;
  // Shown in a separate step without activation, so the focus stays where it was while the menu is
  // open.
  SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(window);
  return window;
}

void popupSetSelection(HWND popupWindow, int item) {
  PopupData* data = popupData(popupWindow);
  // An unchanged selection returns early, so repeated calls for the same item cause no repainting.
  if (!data || data->selected == item) return;
  data->selected = item;
  InvalidateRect(popupWindow, nullptr, FALSE);
  // Repaints at once instead of waiting for the next WM_PAINT from the message loop, so the
  // highlight keeps up with the selection.
  UpdateWindow(popupWindow);
}

}  // namespace platform::menu

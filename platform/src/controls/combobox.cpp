// The "ComboBox" class as a drop-down list: the closed box with its selection field and button,
// the drop-down list (a "ComboLBox" popup that keeps the entries), the CB_ messages and the CBN_
// notifications.
#include <algorithm>

#include "controls/listbox.h"

namespace platform::controls {

namespace {

struct Combo {
  HWND window = nullptr;
  HWND list = nullptr;
  HFONT font = nullptr;
  bool ownerDraw = false;
  bool strings = true;
  int fieldItemHeight = 16;
  int droppedHeight = 0;  // the height given at creation: the box and its open list
  bool dropped = false;
  bool pressOpened = false;  // the mouse button that opened the list is still down
  bool focus = false;
  int dropSelection = -1;  // the selection when the list opened (Escape goes back to it)
};

ControlTable<Combo>& table() {
  static ControlTable<Combo> t;
  return t;
}

LRESULT toList(const Combo& c, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendMessageA(c.list, message, wParam, lParam);
}

int current(const Combo& c) {
  return static_cast<int>(toList(c, LB_GETCURSEL));
}

void repaint(const Combo& c) {
  InvalidateRect(c.window, nullptr, FALSE);
}

RECT buttonRect(const RECT& inside) {
  return {std::max(inside.right - GetSystemMetrics(SM_CXVSCROLL), inside.left), inside.top,
          inside.right, inside.bottom};
}

void paintButton(HDC dc, const RECT& b, bool pressed, bool enabled) {
  if (pressed) {
    FrameRect(dc, &b, GetSysColorBrush(COLOR_3DSHADOW));
    fillSys(dc, {b.left + 1, b.top + 1, b.right - 1, b.bottom - 1}, COLOR_3DFACE);
  } else {
    drawRing(dc, b, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    RECT in{b.left + 1, b.top + 1, b.right - 1, b.bottom - 1};
    drawRing(dc, in, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    fillSys(dc, {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1}, COLOR_3DFACE);
  }
  RECT glyph = pressed ? RECT{b.left + 1, b.top + 1, b.right + 1, b.bottom + 1} : b;
  drawArrowGlyph(dc, glyph, true, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

void paintField(const Combo& c, HDC dc, const RECT& field) {
  int index = current(c);
  bool enabled = IsWindowEnabled(c.window);
  bool highlight = c.focus && !c.dropped;
  if (c.ownerDraw) {
    UINT state = ODS_COMBOBOXEDIT | (highlight ? UINT{ODS_SELECTED | ODS_FOCUS} : 0u) |
                 (enabled ? 0u : UINT{ODS_DISABLED});
    ULONG_PTR data =
        index >= 0 ? static_cast<ULONG_PTR>(toList(c, LB_GETITEMDATA, static_cast<WPARAM>(index)))
                   : 0;
    int id = controlId(c.window);
    DRAWITEMSTRUCT dis{ODT_COMBOBOX,
                       static_cast<UINT>(id),
                       static_cast<UINT>(index),
                       ODA_DRAWENTIRE,
                       state,
                       c.window,
                       dc,
                       field,
                       data};
    SendMessageA(GetParent(c.window), WM_DRAWITEM, static_cast<WPARAM>(id),
                 reinterpret_cast<LPARAM>(&dis));
    return;
  }
  fillSys(dc, field, highlight ? COLOR_HIGHLIGHT : COLOR_WINDOW);
  if (index >= 0) {
    ListBox* lb = listBoxFind(c.list);
    const std::string& text = lb->items[static_cast<std::size_t>(index)].text;
    HFONT old = selectFont(dc, c.font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(!enabled    ? COLOR_GRAYTEXT
                                 : highlight ? COLOR_HIGHLIGHTTEXT
                                             : COLOR_WINDOWTEXT));
    RECT area{field.left + 2, field.top, field.right, field.bottom};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (old) SelectObject(dc, old);
  }
  if (highlight) DrawFocusRect(dc, &field);
}

void paint(const Combo& c) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(c.window, &ps);
  if (!dc) return;
  RECT r = clientRect(c.window);
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  fillSys(dc, r, COLOR_WINDOW);
  RECT button = buttonRect(r);
  paintButton(dc, button, c.dropped && c.pressOpened, IsWindowEnabled(c.window));
  RECT field{r.left + 1, r.top + 1, button.left - 1, r.bottom - 1};
  if (field.right > field.left && field.bottom > field.top) paintField(c, dc, field);
  EndPaint(c.window, &ps);
}

void notify(const Combo& c, int code) {
  notifyParent(c.window, code);
}

void open(Combo& c) {
  if (c.dropped || !c.list) return;
  notify(c, CBN_DROPDOWN);
  if (!table().find(c.window)) return;
  c.dropSelection = current(c);
  RECT box;
  GetWindowRect(c.window, &box);
  int itemHeight = static_cast<int>(toList(c, LB_GETITEMHEIGHT));
  int rows = std::max(static_cast<int>(toList(c, LB_GETCOUNT)), 1);
  int room = std::max(c.droppedHeight - (box.bottom - box.top), itemHeight + 2);
  int height = std::min(rows * itemHeight + 2, room);
  int y = box.bottom;
  if (y + height > GetSystemMetrics(SM_CYSCREEN)) y = std::max(box.top - height, 0);
  SetWindowPos(c.list, HWND_TOP, box.left, y, box.right - box.left, height,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  if (c.dropSelection >= 0) toList(c, LB_SETCURSEL, static_cast<WPARAM>(c.dropSelection));
  c.dropped = true;
  SetCapture(c.list);
  repaint(c);
}

void close(Combo& c, bool accept) {
  if (!c.dropped) return;
  HWND window = c.window;
  c.dropped = false;
  c.pressOpened = false;
  if (GetCapture() == c.list) ReleaseCapture();
  ShowWindow(c.list, SW_HIDE);
  int chosen = current(c);
  if (!accept && chosen != c.dropSelection) {
    toList(c, LB_SETCURSEL, static_cast<WPARAM>(c.dropSelection));
  }
  repaint(c);
  if (accept && chosen != c.dropSelection) notify(c, CBN_SELCHANGE);
  if (!table().find(window)) return;
  notify(c, accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (table().find(window)) notify(c, CBN_CLOSEUP);
}

// Selects index in the closed box (or highlights it in the open list).
void choose(Combo& c, int index) {
  int count = static_cast<int>(toList(c, LB_GETCOUNT));
  if (count == 0) return;
  index = std::clamp(index, 0, count - 1);
  if (index == current(c)) return;
  toList(c, LB_SETCURSEL, static_cast<WPARAM>(index));
  repaint(c);
  if (!c.dropped) notify(c, CBN_SELCHANGE);
}

bool navigationKey(Combo& c, UINT key) {
  int index = current(c);
  int count = static_cast<int>(toList(c, LB_GETCOUNT));
  int page = 1;
  if (c.dropped) {
    if (ListBox* lb = listBoxFind(c.list)) page = std::max(fullRows(*lb) - 1, 1);
  }
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      choose(c, index < 0 ? 0 : index - 1);
      return true;
    case VK_DOWN:
    case VK_RIGHT:
      choose(c, index + 1);
      return true;
    case VK_HOME:
      choose(c, 0);
      return true;
    case VK_END:
      choose(c, count - 1);
      return true;
    case VK_PRIOR:
      choose(c, std::max(index, 0) - page);
      return true;
    case VK_NEXT:
      choose(c, std::max(index, 0) + page);
      return true;
    default:
      return false;
  }
}

void keyDown(Combo& c, UINT key) {
  if (key == VK_F4) {
    if (c.dropped)
      close(c, true);
    else
      open(c);
    return;
  }
  if (c.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
    close(c, key == VK_RETURN);
    return;
  }
  navigationKey(c, key);
}

void charTyped(Combo& c, char ch) {
  if (static_cast<unsigned char>(ch) <= ' ' || !c.strings) return;
  char prefix[2] = {ch, '\0'};
  LRESULT found =
      toList(c, LB_FINDSTRING, static_cast<WPARAM>(current(c)), reinterpret_cast<LPARAM>(prefix));
  if (found >= 0) choose(c, static_cast<int>(found));
}

bool create(Combo& c, HWND window, const CREATESTRUCTA& cs) {
  auto style = static_cast<DWORD>(cs.style);
  c.window = window;
  c.ownerDraw = style & (CBS_OWNERDRAWFIXED | 0x0020);
  c.strings = !c.ownerDraw || (style & CBS_HASSTRINGS);
  c.droppedHeight = cs.cy;
  c.fieldItemHeight = fontHeight(nullptr);
  if (c.ownerDraw) {
    int id = controlId(window);
    MEASUREITEMSTRUCT mis{ODT_COMBOBOX,
                          static_cast<UINT>(id),
                          static_cast<UINT>(-1),
                          static_cast<UINT>(cs.cx),
                          static_cast<UINT>(c.fieldItemHeight),
                          0};
    SendMessageA(GetParent(window), WM_MEASUREITEM, static_cast<WPARAM>(id),
                 reinterpret_cast<LPARAM>(&mis));
    if (mis.itemHeight > 0) c.fieldItemHeight = static_cast<int>(std::min(mis.itemHeight, 255u));
  }
  DWORD listStyle = WS_POPUP | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                    (style & WS_VSCROLL) | (c.ownerDraw ? DWORD{LBS_OWNERDRAWFIXED} : 0u) |
                    (c.strings ? DWORD{LBS_HASSTRINGS} : 0u) |
                    ((style & CBS_SORT) ? DWORD{LBS_SORT} : 0u);
  int fieldHeight = c.fieldItemHeight + 6;
  c.list = CreateWindowExA(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kComboListClass, "", listStyle, 0,
                           0, cs.cx, std::max(cs.cy - fieldHeight, c.fieldItemHeight),
                           GetAncestor(window, GA_ROOT), nullptr, cs.hInstance, window);
  if (!c.list) return false;
  SetWindowPos(window, nullptr, 0, 0, cs.cx, fieldHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  return true;
}

void setFont(Combo& c, WPARAM font, LPARAM redraw) {
  c.font = reinterpret_cast<HFONT>(font);
  toList(c, WM_SETFONT, font, 0);
  if (!c.ownerDraw) {
    c.fieldItemHeight = fontHeight(c.font);
    RECT w;
    GetWindowRect(c.window, &w);
    SetWindowPos(c.window, nullptr, 0, 0, w.right - w.left, c.fieldItemHeight + 6,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (redraw) repaint(c);
}

LRESULT copySelectionText(const Combo& c, WPARAM size, LPARAM buffer) {
  int index = current(c);
  auto* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  out[0] = '\0';
  ListBox* lb = listBoxFind(c.list);
  if (index < 0 || !lb || !c.strings) return 0;
  const std::string& text = lb->items[static_cast<std::size_t>(index)].text;
  std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  text.copy(out, n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// CB_ messages that map onto the drop-down list's LB_ messages.
LRESULT comboMessage(Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
  struct Map {
    UINT cb;
    UINT lb;
    bool repaints;
  };
  static const Map kMap[] = {
      {CB_ADDSTRING, LB_ADDSTRING, true},
      {CB_INSERTSTRING, LB_INSERTSTRING, true},
      {CB_DELETESTRING, LB_DELETESTRING, true},
      {CB_RESETCONTENT, LB_RESETCONTENT, true},
      {CB_GETCOUNT, LB_GETCOUNT, false},
      {CB_GETCURSEL, LB_GETCURSEL, false},
      {CB_SETCURSEL, LB_SETCURSEL, true},
      {CB_GETLBTEXT, LB_GETTEXT, false},
      {CB_GETLBTEXTLEN, LB_GETTEXTLEN, false},
      {CB_GETITEMDATA, LB_GETITEMDATA, false},
      {CB_SETITEMDATA, LB_SETITEMDATA, true},
      {CB_FINDSTRING, LB_FINDSTRING, false},
      {CB_FINDSTRINGEXACT, LB_FINDSTRINGEXACT, false},
      {CB_SELECTSTRING, LB_SELECTSTRING, true},
      {CB_GETTOPINDEX, LB_GETTOPINDEX, false},
      {CB_SETTOPINDEX, LB_SETTOPINDEX, false},
  };
  for (const Map& m : kMap) {
    if (m.cb != message) continue;
    LRESULT r = c.list ? toList(c, m.lb, wParam, lParam) : LRESULT{CB_ERR};
    if (m.repaints) repaint(c);
    return r;
  }
  switch (message) {
    case CB_SHOWDROPDOWN:
      if (wParam)
        open(c);
      else
        close(c, false);
      return TRUE;
    case CB_GETDROPPEDSTATE:
      return c.dropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
      if (!lParam) return CB_ERR;
      GetWindowRect(c.list, reinterpret_cast<RECT*>(lParam));
      return CB_OKAY;
    case CB_SETITEMHEIGHT:
      if (static_cast<int>(wParam) != -1) return toList(c, LB_SETITEMHEIGHT, 0, lParam);
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return CB_ERR;
      c.fieldItemHeight = LOWORD(lParam);
      SetWindowPos(c.window, nullptr, 0, 0, clientRect(c.window).right, c.fieldItemHeight + 6,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      return CB_OKAY;
    case CB_GETITEMHEIGHT:
      return static_cast<int>(wParam) == -1 ? c.fieldItemHeight : toList(c, LB_GETITEMHEIGHT);
    default:
      return CB_ERR;
  }
}

void focusChange(Combo& c, bool focus) {
  HWND window = c.window;
  if (!focus) close(c, false);
  if (!table().find(window)) return;
  c.focus = focus;
  repaint(c);
  notify(c, focus ? CBN_SETFOCUS : CBN_KILLFOCUS);
}

LRESULT windowMessage(Combo& c, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = c.window;
  switch (message) {
    case WM_PAINT:
      paint(c);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_NCCALCSIZE:
    case WM_NCPAINT:
      return 0;  // WS_VSCROLL belongs to the drop-down list: the box has no frame of its own
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (GetFocus() != window) SetFocus(window);
      if (!table().find(window) || c.dropped) return 0;
      c.pressOpened = true;
      open(c);
      return 0;
    case WM_LBUTTONUP:
      // The release of the opening click, queued before the list took the capture.
      if (c.pressOpened) {
        c.pressOpened = false;
        repaint(c);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1) return DefWindowProcA(window, message, wParam, lParam);  // help
      keyDown(c, static_cast<UINT>(wParam));
      return 0;
    case WM_SYSKEYDOWN:
      if (wParam == VK_DOWN || wParam == VK_UP) {
        keyDown(c, VK_F4);
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CHAR:
      charTyped(c, static_cast<char>(wParam));
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focusChange(c, message == WM_SETFOCUS);
      return 0;
    case WM_CANCELMODE:
      close(c, false);
      return 0;
    case WM_ENABLE:
      if (!wParam) close(c, false);
      repaint(c);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS | (c.dropped ? UINT{DLGC_WANTMESSAGE} : 0u);
    case WM_SETFONT:
      setFont(c, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(c.font);
    case WM_GETTEXT:
      return copySelectionText(c, wParam, lParam);
    case WM_GETTEXTLENGTH: {
      int index = current(c);
      return index >= 0 && c.strings ? toList(c, LB_GETTEXTLEN, static_cast<WPARAM>(index)) : 0;
    }
    case WM_COMMAND:
      if (HIWORD(wParam) == static_cast<WORD>(LBN_ERRSPACE)) notify(c, CBN_ERRSPACE);
      return 0;
    case WM_DESTROY:
      if (c.list) DestroyWindow(c.list);
      c.list = nullptr;
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

void comboListMouse(ListBox& lb, UINT message, POINT p) {
  Combo* c = table().find(lb.combo);
  if (!c || !c->dropped) return;
  bool inside = pointIn(clientRect(lb.window), p);
  int index = inside ? itemAtPoint(lb, p) : -1;
  if (message == WM_MOUSEMOVE) {
    if (index >= 0) choose(*c, index);
    return;
  }
  if (message == WM_LBUTTONUP) {
    bool opening = c->pressOpened;
    if (opening) {
      c->pressOpened = false;
      repaint(*c);
    }
    if (index >= 0) {
      choose(*c, index);
      close(*c, true);
    }
    return;
  }
  if (message != WM_LBUTTONDOWN && message != WM_LBUTTONDBLCLK) return;
  if (scrollBarPress(lb.window, windowPointFromClient(lb.window, p))) return;
  if (!inside) {
    close(*c, false);
    return;
  }
  if (index >= 0) choose(*c, index);
}

void comboCaptureLost(HWND combo) {
  if (Combo* c = table().find(combo)) close(*c, false);
}

LRESULT comboBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Combo* c = table().find(window);
  if (message == WM_NCCREATE) {
    table().create(window)->window = window;
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (!c) return DefWindowProcA(window, message, wParam, lParam);
  if (message == WM_CREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    return cs && create(*c, window, *cs) ? 0 : -1;
  }
  if (message == WM_NCDESTROY) {
    table().erase(window);
    return 0;
  }
  if (message >= CB_ADDSTRING && message <= CB_SETTOPINDEX)
    return comboMessage(*c, message, wParam, lParam);
  return windowMessage(*c, message, wParam, lParam);
}

}  // namespace platform::controls

// The "Button" class: push and default push buttons, pressed by the mouse (with capture) or the
// space bar, with the focus rectangle and the default frame.
#include "controls/controls_internal.h"

namespace platform::controls {

namespace {

struct ButtonState {
  HFONT font = nullptr;
  UINT state = 0;      // BST_PUSHED, BST_FOCUS
  bool mouse = false;  // a mouse press is being tracked
  bool space = false;  // the space bar holds the button down
};

ControlTable<ButtonState>& table() {
  static ControlTable<ButtonState> t;
  return t;
}

bool isDefault(HWND window) {
  return (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

void setPushed(HWND window, ButtonState& s, bool pushed) {
  if (((s.state & BST_PUSHED) != 0) == pushed) return;
  s.state = pushed ? (s.state | BST_PUSHED) : (s.state & ~UINT{BST_PUSHED});
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

void paintFace(HDC dc, RECT r, bool pushed, bool byDefault) {
  if (byDefault) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  }
  if (pushed) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
    fillSys(dc, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, COLOR_3DFACE);
    return;
  }
  drawRing(dc, r, COLOR_3DHILIGHT, COLOR_3DDKSHADOW);
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  drawRing(dc, in, COLOR_3DLIGHT, COLOR_3DSHADOW);
  fillSys(dc, {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1}, COLOR_3DFACE);
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  ButtonState* s = table().find(window);
  if (!dc || !s) {
    if (dc) EndPaint(window, &ps);
    return;
  }
  RECT r = clientRect(window);
  bool pushed = s->state & BST_PUSHED;
  bool byDefault = isDefault(window);
  paintFace(dc, r, pushed, byDefault);
  int length = GetWindowTextLengthA(window);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(window, text.data(), length + 1);
  HFONT old = selectFont(dc, s->font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  RECT label{r.left + 2, r.top + 2, r.right - 2, r.bottom - 2};
  if (pushed) label = {label.left + 1, label.top + 1, label.right + 1, label.bottom + 1};
  DrawTextA(dc, text.c_str(), length, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (old) SelectObject(dc, old);
  if (s->state & BST_FOCUS) {
    int inset = byDefault ? 4 : 3;
    RECT focus{r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
    DrawFocusRect(dc, &focus);
  }
  EndPaint(window, &ps);
}

void click(HWND window) {
  notifyParent(window, BN_CLICKED);
}

void mouseDown(HWND window, ButtonState& s) {
  if (GetFocus() != window) SetFocus(window);
  if (!IsWindow(window)) return;
  s.mouse = true;
  SetCapture(window);
  setPushed(window, s, true);
}

void mouseUp(HWND window, ButtonState& s, LPARAM lParam) {
  if (!s.mouse) return;
  s.mouse = false;
  bool inside = pointIn(clientRect(window), pointFromLParam(lParam));
  setPushed(window, s, false);
  ReleaseCapture();
  if (inside) click(window);
}

void focusChange(HWND window, ButtonState& s, bool focus) {
  s.state = focus ? (s.state | BST_FOCUS) : (s.state & ~UINT{BST_FOCUS});
  if (!focus) {
    s.space = false;
    if (s.mouse) {
      s.mouse = false;
      if (GetCapture() == window) ReleaseCapture();
    }
    s.state &= ~UINT{BST_PUSHED};
  }
  InvalidateRect(window, nullptr, FALSE);
  if (GetWindowLongA(window, GWL_STYLE) & BS_NOTIFY)
    notifyParent(window, focus ? BN_SETFOCUS : BN_KILLFOCUS);
}

LRESULT setStyle(HWND window, WPARAM style, LPARAM redraw) {
  auto current = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  DWORD next = (current & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(style) & 0xFFFF);
  if (next != current) SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(next));
  if (redraw) {
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
  }
  return 0;
}

LRESULT keyMessage(HWND window, ButtonState& s, UINT message, WPARAM key, LPARAM lParam) {
  if (key != VK_SPACE) return DefWindowProcA(window, message, key, lParam);
  if (message == WM_KEYDOWN && !(lParam & (1 << 30)) && !s.mouse) {
    s.space = true;
    setPushed(window, s, true);
  } else if (message == WM_KEYUP && s.space) {
    s.space = false;
    setPushed(window, s, false);
    click(window);
  }
  return 0;
}

LRESULT stateMessage(HWND window, ButtonState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETSTATE:
      return static_cast<LRESULT>(s.state);
    case BM_SETSTATE:
      setPushed(window, s, wParam != 0);
      return 0;
    case BM_SETSTYLE:
      return setStyle(window, wParam, lParam);
    case BM_CLICK:
      if (IsWindowEnabled(window)) click(window);
      return 0;
    case BM_GETCHECK:
    case BM_SETCHECK:
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT buttonProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ButtonState* s = table().find(window);
  if (!s) {
    if (message == WM_NCCREATE) table().create(window);
    return DefWindowProcA(window, message, wParam, lParam);
  }
  switch (message) {
    case WM_NCDESTROY:
      table().erase(window);
      return 0;
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      mouseDown(window, *s);
      return 0;
    case WM_MOUSEMOVE:
      if (s->mouse) setPushed(window, *s, pointIn(clientRect(window), pointFromLParam(lParam)));
      return 0;
    case WM_LBUTTONUP:
      mouseUp(window, *s, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (s->mouse) {
        s->mouse = false;
        setPushed(window, *s, false);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
      return keyMessage(window, *s, message, wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focusChange(window, *s, message == WM_SETFOCUS);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (isDefault(window) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, FALSE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    default:
      return stateMessage(window, *s, message, wParam, lParam);
  }
}

}  // namespace platform::controls

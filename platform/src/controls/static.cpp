// The "Static" class: aligned and wrapped text, an icon, filled rectangles, plain and etched
// frames.
#include "controls/controls_internal.h"

namespace platform::controls {

namespace {

// Draws a window whose look comes from the type bits of its style. staticProc makes a state entry
// in the shared table at WM_NCCREATE, erases it at WM_NCDESTROY and looks it up at the start of
// every message. Messages that change the text, font, icon or style invalidate the window rather
// than draw; WM_PAINT then has paint choose between text, icon and frame. Font and icon are
// handles that nothing here deletes, so their lifetime stays with the code that set them.
struct StaticState {
  HFONT font = nullptr;
  HICON icon = nullptr;
};

ControlTable<StaticState>& table() {
  static ControlTable<StaticState> t;
  return t;
}

// The type is a number within SS_TYPEMASK, not a set of flags, so it must be compared with ==.
// SS_ICON is 3, which holds the bits of both SS_CENTER (1) and SS_RIGHT (2).
DWORD typeOf(HWND window) {
  return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & SS_TYPEMASK;
}

bool isText(DWORD type) {
  return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
         type == SS_LEFTNOWORDWRAP;
}

UINT textFormat(DWORD style) {
  UINT format = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      return format | DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_RIGHT:
      return format | DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS;
    case SS_SIMPLE:
      return format | DT_SINGLELINE;
    case SS_LEFTNOWORDWRAP:
      return format | DT_EXPANDTABS;
    // SS_LEFT lands here. Only SS_SIMPLE and SS_LEFTNOWORDWRAP go without DT_WORDBREAK, so the
    // other types wrap at the control's width.
    default:
      return format | DT_WORDBREAK | DT_EXPANDTABS;
  }
}

void paintText(HWND window, HDC dc, const StaticState& s, const RECT& r) {
  HBRUSH brush = controlBrush(GetParent(window), WM_CTLCOLORSTATIC, dc, window, COLOR_3DFACE);
  FillRect(dc, &r, brush);
  auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  // Must follow controlBrush: a parent answering WM_CTLCOLORSTATIC may set the text colour in the
  // same DC, and the disabled grey has to win over it.
  if (!IsWindowEnabled(window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  int length = GetWindowTextLengthA(window);
  // One character more than the length, for the terminator GetWindowTextA writes; DrawTextA is
  // given the length without it.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  GetWindowTextA(window, text.data(), length + 1);
  HFONT old = selectFont(dc, s.font);
  SetBkMode(dc, TRANSPARENT);
  RECT area = r;
  DrawTextA(dc, text.c_str(), length, &area, textFormat(style));
  if (old) SelectObject(dc, old);
}

void paintFrame(HDC dc, DWORD type, const RECT& r) {
  switch (type) {
    case SS_BLACKRECT:
      fillSys(dc, r, COLOR_WINDOWFRAME);
      break;
    case SS_GRAYRECT:
      fillSys(dc, r, COLOR_3DSHADOW);
      break;
    case SS_WHITERECT:
      fillSys(dc, r, COLOR_3DHILIGHT);
      break;
    case SS_BLACKFRAME:
      FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYFRAME:
      FrameRect(dc, &r, GetSysColorBrush(COLOR_3DSHADOW));
      break;
    case SS_WHITEFRAME:
      FrameRect(dc, &r, GetSysColorBrush(COLOR_3DHILIGHT));
      break;
    case SS_ETCHEDHORZ: {
      // The line is the top two pixels of the control, whatever its height; nothing below them is
      // painted.
      RECT line{r.left, r.top, r.right, r.top + 2};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_TOP | BF_BOTTOM);
      break;
    }
    case SS_ETCHEDVERT: {
      RECT line{r.left, r.top, r.left + 2, r.bottom};
      DrawEdge(dc, &line, EDGE_ETCHED, BF_LEFT | BF_RIGHT);
      break;
    }
    case SS_ETCHEDFRAME: {
      RECT frame = r;
      DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
      break;
    }
    default:
      break;
  }
}

void paint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  if (!dc) return;
  StaticState* s = table().find(window);
  RECT r = clientRect(window);
  DWORD type = typeOf(window);
  if (s && isText(type)) {
    paintText(window, dc, *s, r);
  } else if (s && type == SS_ICON) {
    FillRect(dc, &r, controlBrush(GetParent(window), WM_CTLCOLORSTATIC, dc, window, COLOR_3DFACE));
    if (s->icon) DrawIcon(dc, 0, 0, s->icon);
  } else {
    // Frames need no state. A text or icon control without an entry also comes here and matches no
    // case, so nothing is drawn.
    paintFrame(dc, type, r);
  }
  EndPaint(window, &ps);
}

// Sets the icon of an SS_ICON control, which takes the icon's size; answers the previous one.
LRESULT setIcon(HWND window, StaticState& s, HICON icon) {
  HICON old = s.icon;
  s.icon = icon;
  int width = 0;
  int height = 0;
  // A null icon, or one whose size can't be read, leaves the control at its present size.
  if (icon && typeOf(window) == SS_ICON && gdiIconSizeOf(icon, &width, &height)) {
    SetWindowPos(window, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  InvalidateRect(window, nullptr, TRUE);
  return reinterpret_cast<LRESULT>(old);
}

LRESULT hitTest(HWND window, WPARAM wParam, LPARAM lParam) {
  // HTTRANSPARENT hands the mouse to the window beneath, so without SS_NOTIFY a label doesn't
  // swallow clicks meant for what it covers.
  if (GetWindowLongA(window, GWL_STYLE) & SS_NOTIFY)
    return DefWindowProcA(window, WM_NCHITTEST, wParam, lParam);
  return HTTRANSPARENT;
}

}  // namespace

LRESULT staticProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_NCCREATE has made the entry, hence the checks of s below.
  StaticState* s = table().find(window);
  switch (message) {
    case WM_NCCREATE:
      table().create(window);
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_NCDESTROY:
      table().erase(window);
      return 0;
    case WM_PAINT:
      paint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETTEXT: {
      // The default procedure stores the new text first; paintText reads it back from the window.
      LRESULT r = DefWindowProcA(window, message, wParam, lParam);
      InvalidateRect(window, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
    case WM_STYLECHANGED:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      if (s) s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    case STM_SETICON:
      return s ? setIcon(window, *s, reinterpret_cast<HICON>(wParam)) : 0;
    case STM_GETICON:
      return s ? reinterpret_cast<LRESULT>(s->icon) : 0;
    case STM_SETIMAGE:
      return s && wParam == IMAGE_ICON ? setIcon(window, *s, reinterpret_cast<HICON>(lParam)) : 0;
    case STM_GETIMAGE:
      return s && wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(s->icon) : 0;
    case WM_NCHITTEST:
      return hitTest(window, wParam, lParam);
    case WM_LBUTTONDOWN:
      if (GetWindowLongA(window, GWL_STYLE) & SS_NOTIFY) notifyParent(window, STN_CLICKED);
      return 0;
    case WM_GETDLGCODE:
      // Dialog navigation reads this code: pressMnemonic treats such a control as a label and
      // moves the focus on to a later control.
      return DLGC_STATIC;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace platform::controls

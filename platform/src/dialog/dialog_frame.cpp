// What a dialog's frame shows over the window layer's frame: the caption's text and close box,
// and the menu bar.
#include <cstring>

#include "dialog/dialog_state.h"

namespace platform::dlg {

namespace {

HFONT captionFont() {
  // Made once and kept for the life of the process, as a stock object is.
  static HFONT font = [] {
    LOGFONTA lf{};
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    std::strncpy(lf.lfFaceName, gdiUiFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
  }();
  return font;
}

// The caption bar in window coordinates.
RECT captionRect(HWND window) {
  RECT wr;
  GetWindowRect(window, &wr);
  POINT client{0, 0};
  ClientToScreen(window, &client);
  int border = client.x - wr.left;
  DWORD exStyle = static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE));
  int height = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  return {border, border, wr.right - wr.left - border, border + height};
}

RECT closeBoxRect(const RECT& caption) {
  int size = caption.bottom - caption.top - 4;
  return {caption.right - size - 2, caption.top + 2, caption.right - 2, caption.bottom - 2};
}

// The close box: a raised button face with a cross, at the right end of the caption.
void drawCloseBox(HDC dc, const RECT& caption) {
  RECT box = closeBoxRect(caption);
  int size = box.right - box.left;
  FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  RECT light{box.left, box.top, box.right, box.top + 1};
  FillRect(dc, &light, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
  RECT dark{box.left, box.bottom - 1, box.right, box.bottom};
  FillRect(dc, &dark, GetSysColorBrush(COLOR_3DDKSHADOW));
  dark = {box.right - 1, box.top, box.right, box.bottom};
  FillRect(dc, &dark, GetSysColorBrush(COLOR_3DDKSHADOW));
  for (int i = 3; i < size - 4; ++i) {
    RECT a{box.left + i, box.top + i, box.left + i + 2, box.top + i + 1};
    RECT b{box.right - i - 3, box.top + i, box.right - i - 1, box.top + i + 1};
    FillRect(dc, &a, GetSysColorBrush(COLOR_BTNTEXT));
    FillRect(dc, &b, GetSysColorBrush(COLOR_BTNTEXT));
  }
}

void drawCaption(HWND window, DWORD style) {
  RECT caption = captionRect(window);
  int height = caption.bottom - caption.top;
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  char text[261];
  GetWindowTextA(window, text, sizeof text);
  HGDIOBJ font = SelectObject(dc, captionFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetActiveWindow() == window ? GetSysColor(COLOR_CAPTIONTEXT)
                                               : GetSysColor(COLOR_INACTIVECAPTIONTEXT));
  RECT r{caption.left + 4, caption.top, caption.right - height - 2, caption.bottom};
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  if (style & WS_SYSMENU) drawCloseBox(dc, caption);
  SelectObject(dc, font);
  ReleaseDC(window, dc);
}

}  // namespace

bool frameCloseBoxHit(HWND window, POINT screen) {
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  if ((style & WS_CAPTION) != WS_CAPTION || !(style & WS_SYSMENU)) return false;
  RECT wr;
  GetWindowRect(window, &wr);
  RECT box = closeBoxRect(captionRect(window));
  POINT p{screen.x - wr.left, screen.y - wr.top};
  return p.x >= box.left && p.x < box.right && p.y >= box.top && p.y < box.bottom;
}

void framePaintExtras(HWND window) {
  if (!IsWindowVisible(window) || IsIconic(window)) return;
  DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  if ((style & WS_CAPTION) == WS_CAPTION) drawCaption(window, style);
  if (GetMenu(window)) menuPaintBar(window);
}

}  // namespace platform::dlg

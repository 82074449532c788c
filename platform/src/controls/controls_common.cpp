// Class registration, notifications, colours, fonts and the 3-D drawing helpers of the controls.
#include <algorithm>

#include "controls/controls_internal.h"

namespace platform::controls {

// Holds the groundwork the control classes share: it registers them, reports their events and
// supplies the geometry, font and drawing helpers they paint with. Notifications and colour
// requests are sent synchronously, so the parent or owner has answered by the time the helper
// returns. All solid drawing goes through fillSys with a system colour index, and rings, arrows
// and edges are built from such strips. No state is kept here between calls;
// controlsRegisterClasses has to run before a window of these classes can be created.
void notifyParent(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  WPARAM wp = MAKEWPARAM(controlId(control), static_cast<WORD>(code));
  SendMessageA(parent, WM_COMMAND, wp, reinterpret_cast<LPARAM>(control));
}

int controlId(HWND control) {
  return static_cast<int>(GetWindowLongPtrA(control, GWLP_ID));
}

// Starts from zeros, so a failed call yields an empty rectangle. Left and top are 0 for a client
// area, which lets callers read right and bottom as width and height.
RECT clientRect(HWND window) {
  RECT r{0, 0, 0, 0};
  GetClientRect(window, &r);
  return r;
}

// Right and bottom are exclusive: for {0, 0, 10, 10} the point (9, 9) is inside and (10, 9) is
// not, and an empty rectangle contains nothing.
bool pointIn(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// The macros sign-extend each half, so a point left of or above the origin, as during a captured
// drag, stays negative instead of becoming a number near 65535.
POINT pointFromLParam(LPARAM lParam) {
  return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Goes through screen coordinates, which adds the frame's thickness: with a 2-pixel border, client
// (0, 0) becomes (2, 2).
POINT windowPointFromClient(HWND window, POINT client) {
  RECT wr;
  GetWindowRect(window, &wr);
  POINT p = client;
  ClientToScreen(window, &p);
  return {p.x - wr.left, p.y - wr.top};
}

HBRUSH controlBrush(HWND owner, UINT message, HDC dc, HWND control, int fallback) {
  bool list = message == WM_CTLCOLORLISTBOX;
  // The defaults go into dc before the owner is asked, so colours the owner sets while handling
  // the message win.
  SetTextColor(dc, GetSysColor(list ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
  SetBkColor(dc, GetSysColor(fallback));
  LRESULT answer = owner ? SendMessageA(owner, message, reinterpret_cast<WPARAM>(dc),
                                        reinterpret_cast<LPARAM>(control))
                         : 0;
  if (answer) return reinterpret_cast<HBRUSH>(answer);
  return GetSysColorBrush(fallback);
}

HFONT selectFont(HDC dc, HFONT font) {
  if (!font) return nullptr;
  return static_cast<HFONT>(SelectObject(dc, font));
}

int fontHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 16;
  if (font) SelectObject(dc, font);
  TEXTMETRICA tm{};
  int h = GetTextMetricsA(dc, &tm) ? tm.tmHeight : 16;
  DeleteDC(dc);
  // Never below 1, because list boxes take a remainder by this height.
  return std::max(h, 1);
}

void fillSys(HDC dc, const RECT& r, int colour) {
  FillRect(dc, &r, GetSysColorBrush(colour));
}

void drawRing(HDC dc, const RECT& r, int light, int dark) {
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return;
  // The light strips stop one pixel short, leaving the top-right and bottom-left corners to the
  // dark ones.
  fillSys(dc, {r.left, r.top, r.right - 1, r.top + 1}, light);
  fillSys(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, light);
  fillSys(dc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
  fillSys(dc, {r.right - 1, r.top, r.right, r.bottom}, dark);
}

void drawArrowGlyph(HDC dc, const RECT& r, bool down, int colour) {
  int width = std::min(r.right - r.left, r.bottom - r.top);
  // A 16 by 16 box gives (16 - 4) / 3 = 4 rows; pointing down, half runs 3, 2, 1, 0 and the rows
  // are 7, 5, 3 and 1 pixels wide.
  int rows = std::max((width - 4) / 3, 2);
  int cx = r.left + (r.right - r.left) / 2;
  int top = r.top + (r.bottom - r.top - rows) / 2;
  for (int i = 0; i < rows; ++i) {
    int half = down ? rows - 1 - i : i;
    fillSys(dc, {cx - half - 1, top + i, cx + half, top + i + 1}, colour);
  }
}

}  // namespace platform::controls

using namespace platform::controls;

namespace {

// The side segments of one ring, drawn only on the sides asked for.
void ringSides(HDC dc, const RECT& r, int light, int dark, UINT sides) {
  if (sides & BF_TOP) fillSys(dc, {r.left, r.top, r.right - 1, r.top + 1}, light);
  if (sides & BF_LEFT) fillSys(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, light);
  if (sides & BF_BOTTOM) fillSys(dc, {r.left, r.bottom - 1, r.right, r.bottom}, dark);
  if (sides & BF_RIGHT) fillSys(dc, {r.right - 1, r.top, r.right, r.bottom}, dark);
}

// Moves in only the sides that were drawn, so on an open side the inner ring still reaches the
// boundary.
RECT shrink(const RECT& r, UINT sides) {
  return {r.left + ((sides & BF_LEFT) ? 1 : 0), r.top + ((sides & BF_TOP) ? 1 : 0),
          r.right - ((sides & BF_RIGHT) ? 1 : 0), r.bottom - ((sides & BF_BOTTOM) ? 1 : 0)};
}

}  // namespace

// Draws the outer ring, then the inner one inside it, then the middle, on a copy of the rectangle.
// The caller's rectangle changes only with BF_ADJUST: two rings on all sides turn {0, 0, 20, 10}
// into {2, 2, 18, 8}.
BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  if (!dc || !rect) return FALSE;
  RECT r = *rect;
  UINT sides = flags & BF_RECT;
  if (edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER)) {
    // Raised wins when both bits are set.
    bool raised = edge & BDR_RAISEDOUTER;
    ringSides(dc, r, raised ? COLOR_3DLIGHT : COLOR_3DSHADOW,
              raised ? COLOR_3DDKSHADOW : COLOR_3DHILIGHT, sides);
    r = shrink(r, sides);
  }
  if (edge & (BDR_RAISEDINNER | BDR_SUNKENINNER)) {
    bool raised = edge & BDR_RAISEDINNER;
    ringSides(dc, r, raised ? COLOR_3DHILIGHT : COLOR_3DDKSHADOW,
              raised ? COLOR_3DSHADOW : COLOR_3DLIGHT, sides);
    r = shrink(r, sides);
  }
  if (flags & BF_MIDDLE) fillSys(dc, r, COLOR_3DFACE);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

bool controlsRegisterClasses() {
  struct Entry {
    const char* name;
    WNDPROC proc;
    UINT style;
  };
  // CS_DBLCLKS is what makes the second press arrive as WM_LBUTTONDBLCLK. Both list classes share
  // listBoxProc, which tells them apart by class name.
  const Entry entries[] = {
      {"Static", staticProc, 0},
      {"Button", buttonProc, 0},
      {"ListBox", listBoxProc, CS_DBLCLKS},
      {"ComboBox", comboBoxProc, CS_DBLCLKS},
      {kComboListClass, listBoxProc, CS_DBLCLKS | CS_SAVEBITS},
  };
  bool ok = true;
  for (const Entry& e : entries) {
    WNDCLASSA existing{};
    // A name already registered counts as success, so a repeated call does no harm; one failure
    // does not stop the remaining entries.
    if (GetClassInfoA(nullptr, e.name, &existing)) continue;
    WNDCLASSA wc{};
    wc.style = e.style | CS_GLOBALCLASS;
    wc.lpfnWndProc = e.proc;
    wc.lpszClassName = e.name;
    if (!RegisterClassA(&wc)) ok = false;
  }
  return ok;
}

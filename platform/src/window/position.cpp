// Window positions: SetWindowPos and its messages, show states, rectangles and point mapping.
#include <algorithm>

#include "window/window_state.h"

using namespace platform::win;
namespace display = platform::display;

namespace {

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

int width(const RECT& r) {
  return r.right - r.left;
}
int height(const RECT& r) {
  return r.bottom - r.top;
}

// The handler receives the window rectangle in rgrc[0] and overwrites it with the client
// rectangle. The window is looked up again because the handler may destroy it.
void recalcClient(HWND handle) {
  Window* w = find(handle);
  if (!w) return;
  NCCALCSIZE_PARAMS calc{{w->rect, w->rect, w->client}, nullptr};
  sendMessage(handle, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&calc));
  if ((w = find(handle))) w->client = calc.rgrc[0];
}

void redrawAfterMove(Window* w, const RECT& oldRect, bool sized, bool changed, UINT flags) {
  if (flags & SWP_NOREDRAW) return;
  if (isTopLevel(w)) {
    // A top-level window that merely moves keeps its pixels in its own surface, so it is repainted
    // only for a new client size, a show or a frame change.
    if (sized || (flags & (SWP_SHOWWINDOW | SWP_FRAMECHANGED))) invalidateWindow(w);
    return;
  }
  if (!changed && !(flags & SWP_FRAMECHANGED)) return;
  Window* parent = find(w->parent);
  // A child shares the surface with its parent, so both the place it left and the place it took
  // must be redrawn.
  RECT area = rectUnion(oldRect, w->rect);  // the parent's client coordinates
  invalidateClient(parent, &area, true, true);
  if (flags & SWP_FRAMECHANGED) invalidateWindow(w);
}

// Applies a position record to the window; answers false when the window went away.
bool applyPosition(HWND handle, WINDOWPOS& pos) {
  Window* w = find(handle);
  RECT oldRect = w->rect;
  RECT oldClient = w->client;
  // Sizes and flags are applied again here because the WM_WINDOWPOSCHANGING handler may have
  // changed the record.
  RECT newRect{pos.x, pos.y, pos.x + std::max(pos.cx, 0), pos.y + std::max(pos.cy, 0)};
  // Cancels any move in the record: pos.x 50 with an old left of 10 shifts the rectangle by -40,
  // back to 10.
  if (pos.flags & SWP_NOMOVE)
    newRect = rectOffset(newRect, oldRect.left - pos.x, oldRect.top - pos.y);
  if (pos.flags & SWP_NOSIZE) {
    newRect.right = newRect.left + width(oldRect);
    newRect.bottom = newRect.top + height(oldRect);
  }
  if (!sameRect(newRect, oldRect) || (pos.flags & SWP_FRAMECHANGED)) {
    w->rect = newRect;
    recalcClient(handle);
    if (!(w = find(handle))) return false;
  }
  // Comparing the sibling order before and after shows whether the z-order really changed, which
  // spares a repaint when it did not.
  std::vector<HWND> before = siblingsOf(w);
  if (!(pos.flags & SWP_NOZORDER)) zPlace(w, pos.hwndInsertAfter, !(pos.flags & SWP_NOOWNERZORDER));
  bool restacked = before != siblingsOf(w);
  if (pos.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (pos.flags & SWP_HIDEWINDOW) w->style &= ~static_cast<DWORD>(WS_VISIBLE);
  // Measured on the client area, so a change that alters just the frame counts as neither sized
  // nor moved.
  bool sized = width(w->client) != width(oldClient) || height(w->client) != height(oldClient);
  bool moved = w->client.left != oldClient.left || w->client.top != oldClient.top;
  // The record is passed by reference, so these flags reach the WM_WINDOWPOSCHANGED handler and
  // tell it what stayed the same.
  if (!sized) pos.flags |= SWP_NOCLIENTSIZE;
  if (!moved) pos.flags |= SWP_NOCLIENTMOVE;
  // Runs after the rectangle, z-order and visible bit are settled, so the display gets the final
  // state in one step.
  if (isTopLevel(w)) surfaceSync(w);
  bool shownChange = (pos.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0;
  redrawAfterMove(w, oldRect, sized, sized || moved || restacked || shownChange, pos.flags);
  return true;
}

// Activation is handled for top-level windows alone. Hiding the active window passes activation
// on; otherwise a visible window is activated unless SWP_NOACTIVATE is set.
void afterPosition(HWND handle, UINT flags) {
  Window* w = find(handle);
  if (!w || !isTopLevel(w)) return;
  if ((flags & SWP_HIDEWINDOW) && state().active == handle) activateOther(handle);
  if (!(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE) && !(flags & SWP_HIDEWINDOW)) {
    activate(handle, false);
  }
  if ((flags & SWP_SHOWWINDOW) && state().active == handle) activeShown(handle);
}

}  // namespace

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = find(window);
  if (!w) return foreignPosition(window, insertAfter, x, y, cx, cy, flags);
  if (isDesktop(w)) return FALSE;
  // These two flags are results filled in by applyPosition, so values from the caller are dropped.
  flags &= ~static_cast<UINT>(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  // Showing a visible window or hiding a hidden one is no change; dropping the flag avoids a
  // needless repaint and activation step.
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE))
    flags &= ~static_cast<UINT>(SWP_SHOWWINDOW);
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE))
    flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
  // The real position and size replace the ignored arguments, so message handlers see true numbers
  // in the record.
  if (flags & SWP_NOMOVE) {
    x = w->rect.left;
    y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = width(w->rect);
    cy = height(w->rect);
  }
  WINDOWPOS pos{window, insertAfter, x, y, std::max(cx, 0), std::max(cy, 0), flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    sendMessage(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!find(window)) return FALSE;
    // The handler could have changed the handle in the record, and WM_WINDOWPOSCHANGED must name
    // this window.
    pos.hwnd = window;
  }
  if (!applyPosition(window, pos)) return FALSE;
  afterPosition(window, pos.flags);
  if (!find(window)) return FALSE;
  sendMessage(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int cx, int cy, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, cx, cy,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : UINT{SWP_NOREDRAW}));
}

namespace {

RECT minimizedRect(const Window* w) {
  int cx = GetSystemMetrics(SM_CXMINIMIZED);
  int cy = GetSystemMetrics(SM_CYMINIMIZED);
  // Top-level windows are parked far off at {3000, 3000, 3160, 3024}; a child shrinks in place at
  // its top left corner.
  if (isTopLevel(w)) return {3000, 3000, 3000 + cx, 3000 + cy};
  return {w->rect.left, w->rect.top, w->rect.left + cx, w->rect.top + cy};
}

// Changes between normal, minimised and maximised; visible and activation as flags say.
void setShowState(HWND handle, DWORD stateBit, UINT flags) {
  // Precondition: the handle names a live window, since the result is not checked. A stateBit of 0
  // means the normal state.
  Window* w = find(handle);
  DWORD current = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  RECT target = w->restore;
  // Saved only when leaving the normal state, so going from maximised to minimised does not
  // overwrite the normal rectangle with the maximised one.
  if (current == 0 && stateBit != 0) w->restore = w->rect;
  if (stateBit == WS_MINIMIZE) target = minimizedRect(w);
  if (stateBit == WS_MAXIMIZE) {
    target = isTopLevel(w) ? state().workArea : find(w->parent)->client;
    // A child's position counts from its parent's client corner, so the parent's area is moved to
    // start at 0, 0.
    if (!isTopLevel(w)) target = rectOffset(target, -target.left, -target.top);
  }
  if (current == stateBit) {
    // The state is already right, so only visibility and activation are applied and the window
    // keeps its place.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    return;
  }
  // Set before SetWindowPos, because surfaceSync reads the minimise bit there to decide between
  // iconifying and placing the surface.
  w->style = (w->style & ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE)) | stateBit;
  if (stateBit == WS_MINIMIZE) {
    HWND focus = state().focus;
    // Keyboard focus must not stay in a window, or a child of one, that is being minimised.
    if (focus && (focus == handle || IsChild(handle, focus))) SetFocus(nullptr);
  }
  SetWindowPos(handle, nullptr, target.left, target.top, target.right - target.left,
               target.bottom - target.top, flags | SWP_NOZORDER | SWP_FRAMECHANGED);
}

}  // namespace

BOOL ShowWindow(HWND window, int command) {
  Window* w = find(window);
  if (!w) return foreignShow(window, command);
  if (isDesktop(w)) return FALSE;
  // The result tells whether the window was visible before, not whether the call succeeded.
  BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    sendMessage(window, WM_SHOWWINDOW, FALSE, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window.
    if (find(window)) {
      SetWindowPos(window, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return wasVisible;
  }
  if (!wasVisible) {
    sendMessage(window, WM_SHOWWINDOW, TRUE, 0);
    if (!find(window)) return wasVisible;
  }
  bool activates = command == SW_SHOWNORMAL || command == SW_SHOWMINIMIZED ||
                   command == SW_SHOWMAXIMIZED || command == SW_SHOW || command == SW_RESTORE ||
                   command == SW_SHOWDEFAULT;
  UINT flags = SWP_SHOWWINDOW | (activates ? 0u : UINT{SWP_NOACTIVATE});
  switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      setShowState(window, WS_MINIMIZE,
                   command == SW_SHOWMINIMIZED ? flags : flags | SWP_NOACTIVATE);
      // SW_MINIMIZE hands activation to another window, whereas SW_SHOWMINNOACTIVE leaves it as it
      // is.
      if (command == SW_MINIMIZE && state().active == window) activateOther(window);
      break;
    case SW_SHOWMAXIMIZED:
      setShowState(window, WS_MAXIMIZE, flags);
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
    case SW_SHOWNOACTIVATE:
      setShowState(window, 0, flags);
      break;
    default:
      SetWindowPos(window, nullptr, 0, 0, 0, 0, flags | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  }
  return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
  Window* w = find(window);
  bool foreignShown = false;
  if (!w) return foreignRect(window, nullptr, &foreignShown) && foreignShown ? TRUE : FALSE;
  return w && visibleDeep(w) ? TRUE : FALSE;
}

// The style bits of a window of ours or of another program's (FindWindow's).
static DWORD styleOf(HWND window) {
  // A handle that is unknown here and to foreignStyles gives 0, so IsIconic and IsZoomed answer
  // FALSE for it.
  if (Window* w = find(window)) return w->style;
  DWORD style = 0, exStyle = 0;
  return foreignStyles(window, &style, &exStyle) ? style : 0;
}

BOOL IsIconic(HWND window) {
  return (styleOf(window) & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window) {
  return (styleOf(window) & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Window* w = find(window);
  if (!rect) return FALSE;
  if (!w) return foreignRect(window, rect, nullptr) ? TRUE : FALSE;
  *rect = windowScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Window* w = find(window);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, width(w->client), height(w->client)};
  return TRUE;
}

// With client origins at (110, 120) and (10, 20), the point (5, 5) becomes (105, 105). Null for
// either window means the desktop.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Window* a = find(from ? from : state().desktop);
  Window* b = find(to ? to : state().desktop);
  if (!a || !b) return 0;
  POINT oa = clientOrigin(a);
  POINT ob = clientOrigin(b);
  int dx = oa.x - ob.x;
  int dy = oa.y - ob.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The shift is packed as x in the low word and y in the high word. A 0 can mean a missing window
  // or simply no shift.
  return MAKELONG(dx, dy);
}

BOOL ClientToScreen(HWND window, POINT* point) {
  if (!find(window) || !point) return FALSE;
  MapWindowPoints(window, nullptr, point, 1);
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  if (!find(window) || !point) return FALSE;
  MapWindowPoints(nullptr, window, point, 1);
  return TRUE;
}

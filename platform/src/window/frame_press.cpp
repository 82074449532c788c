// The left button on a window's frame: the caption and the sizing borders dragged (handed to the
// display's window manager when one takes it, else followed here), the caption buttons pressed,
// the caption double-clicked.
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "window/keyboard.h"
#include "window/window_state.h"

namespace platform::win {

namespace {

struct Tracked {
  bool released;  // the button came up (false: the drag was called off)
  POINT at;       // where the pointer was last
};

bool buttonUpQueued() {
  MSG m;
  return PeekMessageA(&m, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE) ||
         PeekMessageA(&m, nullptr, WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_NOREMOVE);
}

// Follows the pointer while the left button is held, the window holding the capture: follow
// gets each position (the display's own pointer, where it tells) and answers false to stop.
// Escape, the loss of the capture or the window's end call it off.
Tracked trackPointer(HWND window, const std::function<bool(POINT)>& follow) {
  Tracked t{false, {0, 0}};
  GetCursorPos(&t.at);
  SetCapture(window);
  for (;;) {
    if (GetCapture() != window) return t;
    if (!keyDownNow(VK_LBUTTON) && !buttonUpQueued()) {
      t.released = true;  // where no window of ours takes its message
      break;
    }
    MSG msg;
    if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    UINT m = msg.message;
    if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) {
      GetCursorPos(&t.at);
      if (!follow(t.at)) break;
    } else if (m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) {
      t.released = true;
      break;
    } else if ((m == WM_KEYDOWN || m == WM_SYSKEYDOWN) && msg.wParam == VK_ESCAPE) {
      break;
    } else if (!(m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) &&
               !(m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  if (t.released) GetCursorPos(&t.at);
  if (GetCapture() == window) ReleaseCapture();
  return t;
}

// The window rectangle dragged by dx, dy at the hit part: the caption moves it, a border or
// corner moves that edge (keeping the smallest size a window has).
RECT dragged(const RECT& from, int hit, int dx, int dy) {
  if (hit == HTCAPTION) return rectOffset(from, dx, dy);
  RECT r = from;
  bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  int minWidth = GetSystemMetrics(SM_CXMINTRACK), minHeight = GetSystemMetrics(SM_CYMINTRACK);
  if (left) r.left = std::min<LONG>(from.left + dx, from.right - minWidth);
  if (right) r.right = std::max<LONG>(from.right + dx, from.left + minWidth);
  if (top) r.top = std::min<LONG>(from.top + dy, from.bottom - minHeight);
  if (bottom) r.bottom = std::max<LONG>(from.bottom + dy, from.top + minHeight);
  return r;
}

void placeAt(HWND window, const RECT& r) {
  SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// A caption button pushed in while the pointer stays on it; its command when the button comes up
// there.
void pressCaptionButton(HWND window, int hit, POINT screen) {
  Window* w = find(window);
  if (!captionButtonEnabled(w, hit)) return;
  bool in = true;
  paintCaptionButton(w, hit, true);
  Tracked t = trackPointer(window, [&](POINT p) {
    Window* now = find(window);
    if (!now) return false;
    if ((hitTest(now, p) == hit) != in) paintCaptionButton(now, hit, in = !in);
    return true;
  });
  if (!(w = find(window))) return;
  paintCaptionButton(w, hit, false);
  if (!t.released || hitTest(w, t.at) != hit) return;
  WPARAM command = hit == HTCLOSE             ? SC_CLOSE
                   : hit == HTMINBUTTON       ? SC_MINIMIZE
                   : (w->style & WS_MAXIMIZE) ? SC_RESTORE
                                              : SC_MAXIMIZE;
  sendMessage(window, WM_SYSCOMMAND, command, MAKELPARAM(screen.x, screen.y));
}

}  // namespace

LRESULT framePress(HWND window, int hit, POINT screen, bool isDouble) {
  Window* w = find(window);
  if (!w || !isTopLevel(w)) return 0;
  LPARAM at = MAKELPARAM(screen.x, screen.y);
  if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
    pressCaptionButton(window, hit, screen);
  } else if (hit == HTCAPTION && isDouble) {
    if (w->style & WS_MAXIMIZEBOX)
      sendMessage(window, WM_SYSCOMMAND, (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE, at);
  } else if (hit == HTCAPTION) {
    sendMessage(window, WM_SYSCOMMAND, WPARAM{SC_MOVE} | HTCAPTION, at);
  } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && !isDouble) {
    sendMessage(window, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(hit - HTLEFT + 1), at);
  }
  return 0;
}

// A drag begun by the left button: nothing moves until the pointer leaves the drag distance;
// then the window manager takes it, or the window follows the pointer until the release.
void frameDrag(HWND window, WPARAM command, POINT start) {
  Window* w = find(window);
  if (!w || !isTopLevel(w) || (w->style & (WS_MINIMIZE | WS_MAXIMIZE))) return;
  int hit = (command & 0xFFF0) == SC_MOVE ? HTCAPTION : HTLEFT - 1 + static_cast<int>(command & 15);
  if (hit != HTCAPTION && (hit < HTLEFT || hit > HTBOTTOMRIGHT || !(w->style & WS_THICKFRAME)))
    return;
  const RECT from = w->rect;
  bool moving = false, handed = false;
  sendMessage(window, WM_ENTERSIZEMOVE, 0, 0);
  auto beyond = [&](POINT p) {
    return std::abs(p.x - start.x) >= GetSystemMetrics(SM_CXDRAG) ||
           std::abs(p.y - start.y) >= GetSystemMetrics(SM_CYDRAG);
  };
  auto follow = [&](POINT p) {
    if (!moving && !beyond(p)) return true;
    moving = true;
    Window* now = find(window);
    if (!now) return false;
    const display::WindowManager* wm = display::windowManager();
    if (wm && now->surfaceId && wm->drag(now->surfaceId, hit, start)) {
      handed = true;
      return false;
    }
    placeAt(window, dragged(from, hit, p.x - start.x, p.y - start.y));
    return true;
  };
  Tracked t = trackPointer(window, follow);
  if (handed) {
    // The window manager follows the button to its release, which it keeps.
    keyStateRaw(VK_LBUTTON, false);
    keyStateRetrieved(VK_LBUTTON, false);
  } else if (find(window) && t.released && (moving || beyond(t.at))) {
    placeAt(window, dragged(from, hit, t.at.x - start.x, t.at.y - start.y));
  } else if (find(window) && moving) {
    placeAt(window, from);  // called off
  }
  if (find(window)) sendMessage(window, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::win

// The default window procedure: what every window does with the messages its own procedure leaves.
#include <algorithm>
#include <cstring>

#include "window/gdi_seam.h"
#include "window/window_state.h"

using namespace platform::win;

namespace {

// size counts the terminator as well, so at most size - 1 characters are copied: "Hello" with a
// size of 4 leaves "Hel" and a null, and the result is 3.
LRESULT copyText(Window* w, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<char*>(buffer);
  // A size of 0 has to leave here, since size - 1 is unsigned and would wrap to a huge limit.
  if (!out || size == 0) return 0;
  std::size_t n = std::min(w->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(out, w->text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT setText(Window* w, LPARAM text) {
  const char* s = reinterpret_cast<const char*>(text);
  // A null text clears the title; a std::string must not be assigned a null pointer.
  w->text = s ? s : "";
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the whole mask is compared; a plain
  // non-zero test would also take a window that has only a border.
  if ((w->style & WS_CAPTION) == WS_CAPTION) paintFrame(w);
  if (isTopLevel(w) && w->surfaceId) surfaceSync(w);
  return TRUE;
}

// Either form of the message brings the window rectangle in and takes the client rectangle out in
// the same place: the first rectangle of NCCALCSIZE_PARAMS when full is set, a bare RECT
// otherwise.
LRESULT calcSize(Window* w, WPARAM full, LPARAM param) {
  if (!param) return 0;
  RECT* r =
      full ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(param)->rgrc[0] : reinterpret_cast<RECT*>(param);
  *r = clientFromWindowRect(w, *r);
  return 0;
}

// The result tells the sender whether the background was filled: 0 without a class brush or a
// device context, 1 after the fill.
LRESULT eraseBackground(Window* w, HDC dc) {
  HBRUSH brush = w->windowClass ? w->windowClass->background : nullptr;
  if (!brush || !dc) return 0;
  // The client rectangle is shifted to start at 0,0: one from 10,30 to 210,130 fills 0,0 to
  // 200,100.
  RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  FillRect(dc, &r, brush);
  return 1;
}

// The background of a minimised window's icon: its parent's, the desktop colour for a top-level
// window (and for a parent without a background brush).
LRESULT eraseIconBackground(Window* w, HDC dc) {
  if (!dc) return 0;
  constexpr std::uintptr_t kDesktopColour = 1;  // COLOR_DESKTOP; a brush is index + 1
  Window* parent = find(w->parent);
  HBRUSH brush = parent && !isDesktop(parent) && parent->windowClass
                     ? parent->windowClass->background
                     : nullptr;
  // The value 2 is a system colour in the shape of a brush handle, so no brush is created and none
  // has to be deleted.
  if (!brush) brush = reinterpret_cast<HBRUSH>(kDesktopColour + 1);
  RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  FillRect(dc, &r, brush);
  return 1;
}

void paintDefault(HWND window) {
  PAINTSTRUCT ps;
  // The pair draws nothing but validates the update region; without it WM_PAINT would keep coming
  // back.
  if (BeginPaint(window, &ps)) EndPaint(window, &ps);
}

// WM_MOVE and WM_SIZE are made here, so a window procedure that keeps WM_WINDOWPOSCHANGED to
// itself does not get them from this function.
LRESULT positionChanged(HWND window, const WINDOWPOS* pos) {
  Window* w = find(window);
  if (!w || !pos) return 0;
  if (!(pos->flags & SWP_NOCLIENTMOVE)) {
    sendMessage(window, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  }
  // The WM_MOVE handler may have destroyed the window, so its record is looked up again before the
  // size is read.
  if (!(w = find(window))) return 0;
  if (!(pos->flags & SWP_NOCLIENTSIZE)) {
    // The minimised bit is tested first: a window with both bits set reports SIZE_MINIMIZED.
    WPARAM kind = (w->style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                  : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                             : SIZE_RESTORED;
    sendMessage(window, WM_SIZE, kind,
                MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  }
  return 0;
}

LRESULT sysCommand(HWND window, WPARAM command, LPARAM at) {
  // The low four bits are not part of the command: SC_MOVE | HTCAPTION is 0xF012 and masks to
  // 0xF010, SC_MOVE. frameDrag gets the unmasked value because it reads the sizing edge from those
  // bits.
  switch (command & 0xFFF0) {
    case SC_MOVE:
    case SC_SIZE:
      frameDrag(window, command, {GET_X_LPARAM(at), GET_Y_LPARAM(at)});
      break;
    case SC_CLOSE:
      // Closing goes through WM_CLOSE, so the window's own procedure can refuse; only when the
      // message reaches the default is the window destroyed.
      sendMessage(window, WM_CLOSE, 0, 0);
      break;
    case SC_MINIMIZE:
      ShowWindow(window, SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(window, SW_MAXIMIZE);
      break;
    case SC_RESTORE:
      ShowWindow(window, SW_RESTORE);
      break;
    default:
      break;
  }
  return 0;
}

// F1 asks for help on the focus window (the window itself when none of its children has it).
void helpRequest(HWND window) {
  HWND item = GetFocus() ? GetFocus() : window;
  HELPINFO info{sizeof(HELPINFO),
                HELPINFO_WINDOW,
                static_cast<int>(GetWindowLongPtrA(item, GWLP_ID)),
                item,
                0,
                {0, 0}};
  GetCursorPos(&info.MousePos);
  sendMessage(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
}

// Passes a message up one level. A parent that leaves it to the default passes it on in turn,
// until a window without WS_CHILD ends the climb with 0.
LRESULT toParent(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!(w->style & WS_CHILD)) return 0;
  return sendMessage(w->parent, message, wParam, lParam);
}

LRESULT keyDown(HWND window, UINT message, WPARAM key, LPARAM lParam) {
  // Bit 30 is set when the key was already down, so holding F1 asks for help once and not at each
  // repeat.
  if (message == WM_KEYDOWN && key == VK_F1 && !(lParam & (1 << 30))) helpRequest(window);
  // Bit 29 says that Alt is held; WM_SYSKEYDOWN can also arrive without it, when no window has the
  // focus. The close goes to the top-level window even if a child got the key.
  if (message == WM_SYSKEYDOWN && key == VK_F4 && (lParam & (1 << 29))) {
    Window* w = find(window);
    if (w) sendMessage(topLevelOf(w)->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  return 0;
}

// The click comes in client coordinates and WM_CONTEXTMENU carries screen ones: 5,7 in a client
// area that starts at 100,200 becomes 105,207.
LRESULT contextMenuFromClick(HWND window, LPARAM clientPoint) {
  POINT p{GET_X_LPARAM(clientPoint), GET_Y_LPARAM(clientPoint)};
  ClientToScreen(window, &p);
  sendMessage(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), MAKELPARAM(p.x, p.y));
  return 0;
}

LRESULT iconMessage(Window* w, UINT message, WPARAM which, LPARAM icon) {
  // Any value other than ICON_BIG selects the small icon.
  HICON& slot = which == ICON_BIG ? w->bigIcon : w->smallIcon;
  if (message == WM_GETICON) return reinterpret_cast<LRESULT>(slot);
  HICON old = slot;
  slot = reinterpret_cast<HICON>(icon);
  if (w->surfaceId) surfaceIcons(w);
  // The previous icon is handed back, not destroyed.
  return reinterpret_cast<LRESULT>(old);
}

}  // namespace

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = find(window);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      // A name can be an atom held in the pointer's value, which must not be read as a string.
      if (cs && cs->lpszName && !isAtomName(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      return calcSize(w, wParam, lParam);
    case WM_NCHITTEST:
      return hitTest(w, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      paintFrame(w);
      return 0;
    case WM_NCACTIVATE:
      paintFrame(w);
      return TRUE;
    case WM_ACTIVATE:
      // When activate sends this, the window is already stored as active, so SetFocus does not
      // start a second activation.
      if (LOWORD(wParam) != WA_INACTIVE && !(w->style & WS_MINIMIZE)) SetFocus(window);
      return 0;
    case WM_MOUSEACTIVATE: {
      LRESULT r = toParent(w, message, wParam, lParam);
      // An answer of 0 from above, or no parent to ask, becomes MA_ACTIVATE.
      return r ? r : LRESULT{MA_ACTIVATE};
    }
    case WM_SETTEXT:
      return setText(w, lParam);
    case WM_GETTEXT:
      return copyText(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      return sysCommand(window, wParam, lParam);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      return framePress(window, static_cast<int>(wParam),
                        {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)},
                        message == WM_NCLBUTTONDBLCLK);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return keyDown(window, message, wParam, lParam);
    case WM_HELP:
    case WM_CONTEXTMENU:
      return toParent(w, message, wParam, lParam);
    case WM_RBUTTONUP:
      return contextMenuFromClick(window, lParam);
    case WM_ERASEBKGND:
      return eraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_ICONERASEBKGND:
      return eraseIconBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT:
      paintDefault(window);
      return 0;
    case WM_SETREDRAW:
      // Only the style bit changes and nothing is repainted. While it is off, canActivate in
      // focus.cpp turns the window down too.
      if (wParam)
        w->style |= WS_VISIBLE;
      else
        w->style &= ~static_cast<DWORD>(WS_VISIBLE);
      return 0;
    case WM_WINDOWPOSCHANGED:
      return positionChanged(window, reinterpret_cast<const WINDOWPOS*>(lParam));
    case WM_GETICON:
    case WM_SETICON:
      return iconMessage(w, message, wParam, lParam);
    case WM_QUERYDRAGICON:
      return reinterpret_cast<LRESULT>(w->windowClass ? w->windowClass->icon : nullptr);
    case WM_CANCELMODE:
      // A capture held by another window is left alone.
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    default:
      return 0;
  }
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(window, message, wParam, lParam) : 0;
}

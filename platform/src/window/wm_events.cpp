// What the display's window manager did to our top-level windows: the input focus moved (the
// layer's activation follows), the window was moved or resized, minimised or restored.
#include "window/window_state.h"

namespace platform::win {

namespace {

HWND windowOfSurface(display::SurfaceId surface) {
  for (HWND h : desktop()->children) {
    Window* w = find(h);
    if (w && w->surfaceId == surface) return h;
  }
  return nullptr;
}

// The display's focus came to the window: a disabled one (under a modal dialog) hands it on, one
// that takes no activation (a menu, a drop-down list) leaves it where it is.
void focusIn(HWND window) {
  Window* w = find(window);
  if (!(w->style & WS_VISIBLE) || w->destroying || (w->exStyle & WS_EX_NOACTIVATE)) return;
  if (w->style & WS_DISABLED) {
    if (HWND popup = enabledPopupOf(window)) activate(popup, false);
    return;
  }
  if (state().active != window) activateFromDisplay(window);
}

// Another program has the display's focus now: nothing of ours is active or focused.
void focusOut(HWND window) {
  if (state().active != window) return;
  activateFromDisplay(nullptr);
  if (state().focus && !state().active) SetFocus(nullptr);
}

void placed(HWND window, const display::RawEvent& e) {
  Window* w = find(window);
  if (w->style & WS_MINIMIZE) return;
  RECT r{e.x, e.y, e.x + e.width, e.y + e.height};
  if (r.left == w->rect.left && r.top == w->rect.top && r.right == w->rect.right &&
      r.bottom == w->rect.bottom)
    return;
  SetWindowPos(window, nullptr, e.x, e.y, e.width, e.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

void wmEvent(const display::RawEvent& e) {
  using Kind = display::RawEvent::Kind;
  HWND window = windowOfSurface(e.surface);
  Window* w = find(window);
  if (!w) return;
  switch (e.kind) {
    case Kind::focusIn:
      focusIn(window);
      break;
    case Kind::focusOut:
      focusOut(window);
      break;
    case Kind::placed:
      placed(window, e);
      break;
    case Kind::minimized:
      if ((w->style & WS_VISIBLE) && !(w->style & WS_MINIMIZE)) ShowWindow(window, SW_MINIMIZE);
      break;
    case Kind::restored:
      if (w->style & WS_MINIMIZE) ShowWindow(window, SW_RESTORE);
      break;
    default:
      break;
  }
}

}  // namespace platform::win

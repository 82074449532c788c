// Keyboard focus, activation of top-level windows, mouse capture and enabling.
#include "window/window_state.h"

namespace platform::win {

namespace {

// A window counts as within itself; null is within nothing.
bool within(HWND window, HWND ancestor) {
  return window && (window == ancestor || IsChild(ancestor, window));
}

bool canActivate(const Window* w) {
  return (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED) && !w->destroying &&
         !(w->exStyle & WS_EX_NOACTIVATE);
}

// The window the display itself just activated: its own focus already is there.
HWND& activatedByDisplay() {
  static HWND window = nullptr;
  return window;
}

void focusDisplay(const Window* w) {
  const display::WindowManager* m = display::windowManager();
  if (m && w->surfaceId && (w->style & WS_VISIBLE)) m->focus(w->surfaceId);
}

void deactivate(HWND old, HWND next) {
  if (!find(old)) return;
  sendMessage(old, WM_NCACTIVATE, FALSE, 0);
  // The WM_NCACTIVATE handler may destroy the window, hence the second lookup.
  if (Window* o = find(old)) {
    WORD minimized = (o->style & WS_MINIMIZE) ? 1 : 0;
    sendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized),
                reinterpret_cast<LPARAM>(next));
  }
}

}  // namespace

void activate(HWND window, bool byClick) {
  State& s = state();
  Window* w = find(window);
  // A child stands for its top-level window, so s.active is not set to a child from here.
  if (w) window = topLevelOf(w)->handle;
  if (window == s.active) return;
  HWND old = s.active;
  // Stored before any message goes out: a handler that asks sees the new window, and a nested call
  // for the same one returns at once.
  s.active = window;
  deactivate(old, window);
  if (s.active != window) return;  // a handler activated another window meanwhile
  if (!(w = find(window))) {
    if (s.focus && !find(s.focus)) s.focus = nullptr;
    return;
  }
  // Raised as SetWindowPos raises: the window hears of its new place and may change it.
  SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Raising the window runs handlers as well, so both the active window and the record are checked
  // again.
  if (s.active != window) return;
  if (!(w = find(window))) return;
  // Skipped when the display made the activation, which would otherwise be asked for a focus it
  // has already given.
  if (window != activatedByDisplay()) focusDisplay(w);
  sendMessage(window, WM_NCACTIVATE, TRUE, 0);
  if ((w = find(window))) {
    WORD minimized = (w->style & WS_MINIMIZE) ? 1 : 0;
    sendMessage(window, WM_ACTIVATE, MAKEWPARAM(byClick ? WA_CLICKACTIVE : WA_ACTIVE, minimized),
                reinterpret_cast<LPARAM>(find(old) ? old : nullptr));
  }
  // A WM_ACTIVATE handler normally moves the focus into the window; if none did, a focus left
  // behind in another window is cleared.
  if (s.active == window && s.focus && !within(s.focus, window)) SetFocus(nullptr);
}

// Activates the window that should follow leaving: its owner, else the topmost one that can be.
void activateOther(HWND leaving) {
  Window* w = find(leaving);
  Window* owner = w ? find(w->owner) : nullptr;
  if (owner && canActivate(owner)) {
    activate(owner->handle, false);
    return;
  }
  for (HWND h : desktop()->children) {
    Window* c = find(h);
    // Windows owned by the leaving one are passed over along with tool windows and minimised ones.
    if (h != leaving && canActivate(c) && !(c->exStyle & WS_EX_TOOLWINDOW) &&
        !(c->style & WS_MINIMIZE) && !within(c->owner, leaving)) {
      activate(h, false);
      return;
    }
  }
  activate(nullptr, false);
}

// focusDisplay does nothing for a hidden window, so one activated before it was shown gets the
// display's focus here.
void activeShown(HWND window) {
  Window* w = find(window);
  if (w && state().active == window && isTopLevel(w)) focusDisplay(w);
}

void activateFromDisplay(HWND window) {
  HWND& by = activatedByDisplay();
  // The earlier value is put back afterwards because a handler can lead to a nested call.
  HWND outer = by;
  by = window;
  activate(window, false);
  by = outer;
}

// Follows the whole chain of owners: if A owns B and B owns C, then C is found for A even when B
// is disabled.
HWND enabledPopupOf(HWND owner) {
  for (HWND h : desktop()->children) {
    Window* c = find(h);
    if (!c || h == owner || !canActivate(c)) continue;
    for (Window* o = find(c->owner); o; o = find(o->owner))
      if (topLevelOf(o)->handle == owner) return h;
  }
  return nullptr;
}

// Clears the three handles without sending a message.
void forgetWindow(HWND window) {
  State& s = state();
  if (s.focus == window) s.focus = nullptr;
  if (s.capture == window) s.capture = nullptr;
  if (s.active == window) s.active = nullptr;
}

}  // namespace platform::win

using namespace platform::win;
namespace display = platform::display;

HWND SetFocus(HWND window) {
  State& s = state();
  HWND old = s.focus;
  if (window) {
    Window* w = find(window);
    if (!w || isDesktop(w)) return nullptr;
    if (window == old) return old;
    Window* top = topLevelOf(w);
    // The focus belongs in the active window, so the top-level window is activated first. Its
    // WM_ACTIVATE handler may set the focus itself, which is why s.focus is tested and read again
    // below.
    if (top->handle != s.active) activate(top->handle, false);
    if (!find(window) || s.focus == window) return old;
    old = s.focus;
  }
  if (!window && !old) return nullptr;
  s.focus = window;
  if (old && find(old)) sendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  // The WM_KILLFOCUS handler may have moved the focus or destroyed the window; WM_SETFOCUS is then
  // not sent.
  if (window && s.focus == window && find(window)) {
    sendMessage(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(find(old) ? old : nullptr), 0);
  }
  return old;
}

HWND GetFocus() {
  return state().focus;
}

HWND SetActiveWindow(HWND window) {
  HWND old = state().active;
  Window* w = find(window);
  if (window && (!w || isDesktop(w) || (topLevelOf(w)->style & WS_DISABLED))) return nullptr;
  activate(window, false);
  return old;
}

HWND GetActiveWindow() {
  return state().active;
}

BOOL SetForegroundWindow(HWND window) {
  Window* w = find(window);
  if (!w) return foreignActivate(window);
  if (isDesktop(w)) return FALSE;
  // Already active here, the display's focus may still be elsewhere (another program's).
  if (state().active == topLevelOf(w)->handle) focusDisplay(topLevelOf(w));
  activate(window, false);
  Window* now = find(window);
  // A handler may have activated something else, so success is judged by what is active now.
  return now && state().active == topLevelOf(now)->handle ? TRUE : FALSE;
}

// Another program's window when the display's input is there, else our active window.
HWND GetForegroundWindow() {
  HWND other = foreignForeground();
  return other ? other : state().active;
}

HWND SetCapture(HWND window) {
  State& s = state();
  HWND old = s.capture;
  // Null is turned down here and does not release the capture; that is left to ReleaseCapture.
  if (!find(window)) return nullptr;
  s.capture = window;
  if (old && old != window && find(old)) {
    sendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  }
  return old;
}

BOOL ReleaseCapture() {
  State& s = state();
  HWND old = s.capture;
  // Cleared before the message, so a handler that calls GetCapture already sees none.
  s.capture = nullptr;
  if (old && find(old)) sendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() {
  return state().capture;
}

// The result is the earlier state, not success: TRUE if the window was disabled before. WM_ENABLE
// is sent only when the state changes.
BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = find(window);
  if (!w || isDesktop(w)) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (enable && wasDisabled) {
    w->style &= ~static_cast<DWORD>(WS_DISABLED);
    sendMessage(window, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    State& s = state();
    // A disabled window may keep neither the focus nor the capture, and the same holds for its
    // children.
    if (s.focus && (s.focus == window || IsChild(window, s.focus))) SetFocus(nullptr);
    if (s.capture && (s.capture == window || IsChild(window, s.capture))) ReleaseCapture();
    // The handlers run by the two calls above may have destroyed the window.
    if (find(window)) sendMessage(window, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

// Looks at the window's own bit only: a child of a disabled parent still counts as enabled.
BOOL IsWindowEnabled(HWND window) {
  Window* w = find(window);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Creating and destroying windows.
#include <algorithm>

#include "window/window_state.h"

using namespace platform::win;
namespace display = platform::display;

namespace {

// Creates and destroys windows, sending the related messages synchronously along the way.
// CreateWindowExA stores the window in the state and in its parent's list before the first
// message, so a procedure can already look up its handle. DestroyWindow hides the window, destroys
// those it owns, sends WM_DESTROY from the parent down and WM_NCDESTROY from the children up,
// freeing each window after the latter. A message handler may destroy the window, so a Window
// pointer is good only until the next send and is looked up again afterwards.
struct Placement {
  int x, y, cx, cy;
};

Placement defaultPlacement(DWORD style, int x, int y, int cx, int cy) {
  if (style & WS_CHILD) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (cx == CW_USEDEFAULT) cx = cy = 0;
    return {x, y, std::max(cx, 0), std::max(cy, 0)};
  }
  const RECT& work = state().workArea;
  // A default x also replaces y, and a default width replaces the height, whatever was passed for
  // them. A work area of 1920 by 1040 gives a size of 1440 by 780.
  if (x == CW_USEDEFAULT) {
    x = work.left + 32;
    y = work.top + 32;
  }
  if (cx == CW_USEDEFAULT) {
    cx = (work.right - work.left) * 3 / 4;
    cy = (work.bottom - work.top) * 3 / 4;
  }
  return {x, y, std::max(cx, 0), std::max(cy, 0)};
}

Window* newWindow(WindowClass* c, DWORD exStyle, DWORD style, HINSTANCE instance) {
  State& s = state();
  auto w = std::make_unique<Window>();
  w->handle = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 2;
  w->windowClass = c;
  w->proc = c->proc;
  // The show states are left out here; showCreated applies them through ShowWindow once the
  // creation messages have succeeded.
  w->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  w->exStyle = exStyle;
  w->instance = instance;
  w->extra.assign(static_cast<std::size_t>(c->windowExtra), 0);
  // Paired with the decrement in freeWindow; UnregisterClassA relies on this count.
  ++c->windowCount;
  Window* raw = w.get();
  s.windows.emplace(reinterpret_cast<std::uintptr_t>(raw->handle), std::move(w));
  return raw;
}

// Links w into its parent's children: children below their siblings, top-level windows on top.
void link(Window* w, Window* parent) {
  w->parent = parent->handle;
  if (w->style & WS_CHILD) {
    parent->children.push_back(w->handle);
  } else {
    parent->children.insert(parent->children.begin(), w->handle);
    zPlace(w, (w->exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP, false);
  }
}

void unlink(Window* w) {
  Window* parent = find(w->parent);
  if (!parent) return;
  auto& list = parent->children;
  list.erase(std::remove(list.begin(), list.end(), w->handle), list.end());
}

void freeWindow(HWND handle) {
  Window* w = find(handle);
  if (!w) return;
  // Unlinking and releasing the surface need the Window object, so both come before the erase that
  // frees it.
  unlink(w);
  if (w->windowClass) --w->windowClass->windowCount;
  if (isTopLevel(w)) surfaceRelease(w);
  state().windows.erase(reinterpret_cast<std::uintptr_t>(handle));
}

// Sends the creation messages; false when the window refused (it is then destroyed).
bool runCreation(HWND handle, CREATESTRUCTA& cs) {
  LPARAM csParam = reinterpret_cast<LPARAM>(&cs);
  // The two refusals differ: WM_NCCREATE refuses with 0, WM_CREATE further down with -1.
  if (!sendMessage(handle, WM_NCCREATE, 0, csParam)) return false;
  Window* w = find(handle);
  if (!w) return false;
  RECT r = w->rect;
  NCCALCSIZE_PARAMS calc{{r, r, r}, nullptr};
  sendMessage(handle, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc.rgrc[0]));
  if (!(w = find(handle))) return false;
  // The procedure may have shrunk the rectangle in place. It is stored before WM_CREATE so that
  // handlers there see the final client area.
  w->client = calc.rgrc[0];
  if (isTopLevel(w)) surfaceSync(w);
  if (sendMessage(handle, WM_CREATE, 0, csParam) == -1) return false;
  if (!(w = find(handle))) return false;
  sendMessage(handle, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  if (!(w = find(handle))) return false;
  sendMessage(handle, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  return find(handle) != nullptr;
}

void notifyParent(HWND handle, UINT event) {
  Window* w = find(handle);
  if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY)) return;
  sendMessage(w->parent, WM_PARENTNOTIFY, MAKEWPARAM(event, static_cast<WORD>(w->id)),
              reinterpret_cast<LPARAM>(handle));
}

void showCreated(HWND handle, DWORD style) {
  if (!(style & WS_VISIBLE)) return;
  int command = SW_SHOW;
  if (style & WS_MINIMIZE) command = SW_SHOWMINIMIZED;
  // Tested last, so maximizing wins when both styles are set.
  if (style & WS_MAXIMIZE) command = SW_SHOWMAXIMIZED;
  ShowWindow(handle, command);
}

}  // namespace

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param) {
  WindowClass* c = classFind(className, instance);
  if (!c) return nullptr;
  Window* parentWindow = nullptr;
  HWND owner = nullptr;
  if (style & WS_CHILD) {
    parentWindow = find(parent);
    if (!parentWindow) return nullptr;
  } else {
    parentWindow = desktop();
    if (parent) {
      Window* o = find(parent);
      if (!o) return nullptr;
      // The desktop as parent means no owner; a nested child given as parent is replaced by its
      // top-level window.
      if (!isDesktop(o)) owner = topLevelOf(o)->handle;
    }
  }
  Placement at = defaultPlacement(style, x, y, width, height);
  Window* w = newWindow(c, exStyle, style, instance);
  HWND handle = w->handle;
  w->owner = owner;
  // For a child window the menu argument carries its id.
  if (style & WS_CHILD)
    w->id = reinterpret_cast<LONG_PTR>(menu);
  else
    w->menu = menu;
  w->rect = {at.x, at.y, at.x + at.cx, at.y + at.cy};
  w->client = w->rect;
  w->restore = w->rect;
  link(w, parentWindow);
  CREATESTRUCTA cs{
      param,      instance,  menu,   parent, at.cy, at.cx, at.y, at.x, static_cast<LONG>(style),
      windowName, className, exStyle};
  // After a refusal DestroyWindow cleans up; if a handler already destroyed the window, it finds
  // nothing and returns.
  if (!runCreation(handle, cs)) {
    DestroyWindow(handle);
    return nullptr;
  }
  notifyParent(handle, WM_CREATE);
  if (!find(handle)) return nullptr;
  showCreated(handle, style);
  return find(handle) ? handle : nullptr;
}

namespace {

void sendDestroy(HWND handle) {
  Window* w = find(handle);
  if (!w) return;
  // Set before the message, so a DestroyWindow call made from its handler returns at once instead
  // of starting over.
  w->destroying = true;
  sendMessage(handle, WM_DESTROY, 0, 0);
  if (!(w = find(handle))) return;
  std::vector<HWND> children = w->children;
  for (HWND c : children) sendDestroy(c);
}

void sendNcDestroy(HWND handle) {
  Window* w = find(handle);
  if (!w) return;
  std::vector<HWND> children = w->children;
  // Children go first, while their parent still exists. Queued messages and timers are dropped
  // before WM_NCDESTROY, and the window is freed after it because sendMessage must still find it.
  for (HWND c : children) sendNcDestroy(c);
  forgetWindow(handle);
  queueForget(handle);
  timersForget(handle);
  sendMessage(handle, WM_NCDESTROY, 0, 0);
  freeWindow(handle);
}

void destroyOwned(HWND owner) {
  // Works on a copy, since destroying a window removes it from the desktop's list.
  std::vector<HWND> list = desktop()->children;
  for (HWND h : list) {
    Window* w = find(h);
    if (w && w->owner == owner && !w->destroying) DestroyWindow(h);
  }
}

}  // namespace

BOOL DestroyWindow(HWND window) {
  Window* w = find(window);
  if (!w || isDesktop(w)) return FALSE;
  if (w->destroying) return TRUE;
  bool child = (w->style & WS_CHILD) != 0;
  if (child) notifyParent(window, WM_DESTROY);
  // The parent's WM_PARENTNOTIFY handler may have destroyed the window already or begun to.
  if (!(w = find(window)) || w->destroying) return TRUE;
  if (w->style & WS_VISIBLE) {
    SetWindowPos(window, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (!(w = find(window)) || w->destroying) return TRUE;
  if (!child) destroyOwned(window);
  if (state().active == window) activateOther(window);
  sendDestroy(window);
  sendNcDestroy(window);
  return TRUE;
}

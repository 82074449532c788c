// Other programs' top-level windows as handles of a range of their own, filled by FindWindow,
// and what the layer does with them: measure, bring to the front, show, minimise and move; the
// display's dock or panel as the task bar.
#include <strings.h>

#include <algorithm>

#include "window/window_state.h"

namespace platform::win {

namespace {

// Far above any handle the layer gives its own windows.
constexpr std::uintptr_t kForeignBase = 0xFE000000;

std::vector<std::uint64_t>& table() {
  static std::vector<std::uint64_t> ids;
  return ids;
}

}  // namespace

HWND foreignHandle(std::uint64_t id) {
  std::vector<std::uint64_t>& t = table();
  auto it = std::find(t.begin(), t.end(), id);
  if (it == t.end()) it = t.insert(t.end(), id);
  return reinterpret_cast<HWND>(kForeignBase + static_cast<std::uintptr_t>(it - t.begin()));
}

const display::ForeignWindows* foreignOf(HWND window, std::uint64_t* id) {
  auto h = reinterpret_cast<std::uintptr_t>(window);
  if (h < kForeignBase || h - kForeignBase >= table().size()) return nullptr;
  *id = table()[h - kForeignBase];
  return display::foreignWindows();
}

HWND foreignFind(const char* className, const char* windowName) {
  const display::ForeignWindows* f = display::foreignWindows();
  if (!f) return nullptr;
  std::string name;
  if (className && isAtomName(className)) {
    // Another program knows the class by its name: ours has it by the atom.
    auto atom = static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(className));
    for (const auto& c : state().classes)
      if (c->atom == atom) name = c->name;
    if (name.empty()) return nullptr;
    className = name.c_str();
  }
  // The task bar's class finds the display's dock or panel.
  bool taskBar = className && !windowName && strcasecmp(className, "Shell_TrayWnd") == 0;
  std::uint64_t id = taskBar ? f->taskBar() : 0;
  if (!id) id = f->find(className, windowName);
  return id ? foreignHandle(id) : nullptr;
}

bool foreignRect(HWND window, RECT* rect, bool* visible) {
  std::uint64_t id = 0;
  const display::ForeignWindows* f = foreignOf(window, &id);
  return f && f->rect(id, rect, visible);
}

BOOL foreignActivate(HWND window) {
  std::uint64_t id = 0;
  const display::ForeignWindows* f = foreignOf(window, &id);
  return f && f->activate(id) ? TRUE : FALSE;
}

// Returns whether it was shown before, as ShowWindow does.
BOOL foreignShow(HWND window, int command) {
  std::uint64_t id = 0;
  bool visible = false;
  const display::ForeignWindows* f = foreignOf(window, &id);
  if (!f || !f->rect(id, nullptr, &visible)) return FALSE;
  using Show = display::ForeignWindows::Show;
  switch (command) {
    case SW_HIDE:
      f->show(id, Show::hide);
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
      f->show(id, Show::minimize);
      break;
    default:
      f->show(id, Show::show);
      if (command == SW_SHOW || command == SW_SHOWNORMAL || command == SW_RESTORE ||
          command == SW_SHOWDEFAULT || command == SW_SHOWMAXIMIZED)
        f->activate(id);
  }
  return visible ? TRUE : FALSE;
}

BOOL foreignPosition(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  std::uint64_t id = 0;
  RECT now{};
  const display::ForeignWindows* f = foreignOf(window, &id);
  if (!f || !f->rect(id, &now, nullptr)) return FALSE;
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    RECT target{x, y, x + std::max(cx, 0), y + std::max(cy, 0)};
    if (flags & SWP_NOMOVE) target = rectOffset(target, now.left - x, now.top - y);
    if (flags & SWP_NOSIZE) {
      target.right = target.left + (now.right - now.left);
      target.bottom = target.top + (now.bottom - now.top);
    }
    f->move(id, target, !(flags & SWP_NOSIZE));
  }
  if (flags & SWP_HIDEWINDOW) f->show(id, display::ForeignWindows::Show::hide);
  if (flags & SWP_SHOWWINDOW) f->show(id, display::ForeignWindows::Show::show);
  bool toTop = !(flags & SWP_NOZORDER) && (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST);
  if (toTop && !(flags & SWP_NOACTIVATE)) f->activate(id);
  return TRUE;
}

namespace {

bool factsOf(HWND window, display::ForeignWindows::Facts* facts) {
  std::uint64_t id = 0;
  const display::ForeignWindows* f = foreignOf(window, &id);
  return f && f->facts(id, facts);
}

// This program's top-level window on a surface; null for none.
HWND ownWindowOf(display::SurfaceId surface) {
  for (HWND h : desktop()->children) {
    Window* w = find(h);
    if (w && w->surfaceId == surface) return h;
  }
  return nullptr;
}

}  // namespace

// The styles a window of its kind has here: a framed application window is overlapped with a
// caption, one that belongs to another or overrides the window manager a popup.
bool foreignStyles(HWND window, DWORD* style, DWORD* exStyle) {
  display::ForeignWindows::Facts f;
  if (!factsOf(window, &f)) return false;
  DWORD s = f.popup || !f.framed ? WS_POPUP : WS_OVERLAPPED;
  if (f.framed) s |= WS_CAPTION | WS_SYSMENU;
  if (f.framed && !f.owner && !f.ownerOurs) s |= WS_MINIMIZEBOX;
  if (f.resizable) s |= WS_THICKFRAME | WS_MAXIMIZEBOX;
  if (f.shown) s |= WS_VISIBLE;
  if (f.minimized) s |= WS_MINIMIZE;
  if (f.maximized) s |= WS_MAXIMIZE;
  *style = s;
  *exStyle = (f.topmost ? DWORD{WS_EX_TOPMOST} : 0) | (f.toolWindow ? DWORD{WS_EX_TOOLWINDOW} : 0);
  return true;
}

bool foreignClassName(HWND window, std::string* name) {
  display::ForeignWindows::Facts f;
  if (!factsOf(window, &f)) return false;
  *name = f.className;
  return true;
}

HWND foreignOwner(HWND window) {
  display::ForeignWindows::Facts f;
  if (!factsOf(window, &f)) return nullptr;
  if (f.owner) return foreignHandle(f.owner);
  return f.ownerOurs ? ownWindowOf(f.ownerOurs) : nullptr;
}

HWND foreignForeground() {
  const display::ForeignWindows* f = display::foreignWindows();
  display::SurfaceId ours = 0;
  std::uint64_t id = f ? f->foreground(&ours) : 0;
  return id ? foreignHandle(id) : nullptr;
}

}  // namespace platform::win

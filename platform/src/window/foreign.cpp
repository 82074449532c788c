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

}  // namespace platform::win

// The window tree: handles, the desktop, walks in Z order, geometry helpers and point searches.
#include <algorithm>
#include <cstring>

#include "window/gdi_seam.h"
#include "window/window_state.h"

namespace platform::win {

// Windows live in one map keyed by handle, built together with the desktop on the first state()
// call, and the tree is walked by looking up parent and child handles with find. Child lists run
// from the top down, so the first match in a point search is the topmost one. Rectangles are held
// in the parent's client coordinates, and clientOrigin sums the offsets up to the desktop to reach
// the screen. Enumerations run over copies of the child lists, because a callback may create,
// destroy or reorder windows.
static LRESULT desktopProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND || message == WM_NCPAINT) return 1;
  return DefWindowProcA(window, message, wParam, lParam);
}

// Works on the State it is given: calling state() or find() from here would re-enter the static
// initialiser that is still running.
static void stateInit(State& s) {
  const display::ScreenInfo& screen = display::screen();
  auto desk = std::make_unique<Window>();
  desk->handle = reinterpret_cast<HWND>(std::uintptr_t{0x10010});
  desk->proc = desktopProc;
  desk->style = WS_VISIBLE | WS_CLIPCHILDREN | WS_POPUP;
  desk->rect = {0, 0, screen.width, screen.height};
  desk->client = desk->rect;
  s.desktop = desk->handle;
  // std::move is only a cast here; the pointer is taken over inside emplace, so desk->handle can
  // still be read for the key.
  s.windows.emplace(reinterpret_cast<std::uintptr_t>(desk->handle), std::move(desk));
  s.workArea = screen.workArea;
  gdiSetScreenFacts(screen.width, screen.height, screen.widthMm, screen.heightMm);
}

State& state() {
  static State* s = [] {
    auto* created = new State();  // lives for the process: windows may be used at exit
    stateInit(*created);
    return created;
  }();
  return *s;
}

Window* find(HWND window) {
  State& s = state();
  auto it = s.windows.find(reinterpret_cast<std::uintptr_t>(window));
  return it == s.windows.end() ? nullptr : it->second.get();
}

Window* desktop() {
  return find(state().desktop);
}

// The desktop answers itself. A parent handle that no longer resolves ends the walk with null.
Window* topLevelOf(Window* w) {
  while (w && !isDesktop(w) && !isTopLevel(w)) w = find(w->parent);
  return w;
}

// Not for the desktop, which has no parent to look up. The reference points into the parent's
// record, so it must not be kept past that window's destruction.
std::vector<HWND>& siblingsOf(Window* w) {
  return find(w->parent)->children;
}

// A child whose client starts at (10, 20), in a top-level window whose client starts at (104,
// 130), gives (114, 150). The desktop gives (0, 0).
POINT clientOrigin(const Window* w) {
  POINT p{0, 0};
  while (w && !isDesktop(w)) {
    p.x += w->client.left;
    p.y += w->client.top;
    w = find(w->parent);
  }
  return p;
}

RECT windowScreenRect(const Window* w) {
  if (isDesktop(w)) return w->rect;
  // The parent's origin is used, not the window's own, since rect is already relative to the
  // parent's client area.
  POINT o = clientOrigin(find(w->parent));
  return rectOffset(w->rect, o.x, o.y);
}

RECT clientScreenRect(const Window* w) {
  if (isDesktop(w)) return w->rect;
  POINT o = clientOrigin(find(w->parent));
  return rectOffset(w->client, o.x, o.y);
}

bool visibleDeep(const Window* w) {
  for (; w && !isDesktop(w); w = find(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
  }
  // Null here means the chain broke before the desktop, which counts as not visible. The desktop's
  // own style is not tested.
  return w != nullptr;
}

bool enabledDeep(const Window* w) {
  for (; w && !isDesktop(w); w = find(w->parent)) {
    if (w->style & WS_DISABLED) return false;
  }
  return w != nullptr;
}

bool rectEmpty(const RECT& r) {
  // Reversed edges count as empty too, not just zero width or height.
  return r.right <= r.left || r.bottom <= r.top;
}

RECT rectIntersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Spans 0 to 10 and 20 to 30 would give left 20 and right 10; such a result is turned into all
  // zeros.
  return rectEmpty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT rectUnion(const RECT& a, const RECT& b) {
  if (rectEmpty(a)) return b;
  if (rectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

RECT rectOffset(const RECT& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool rectContains(const RECT& r, POINT p) {
  // Right and bottom are exclusive, so of two windows that touch, just one claims a point on the
  // shared edge.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

namespace {

Window* deepestChild(Window* w, POINT screen) {
  for (;;) {
    // A point on the frame, outside the client area, belongs to w itself, and its children are not
    // searched.
    if (!rectContains(clientScreenRect(w), screen)) return w;
    Window* hit = nullptr;
    for (HWND h : w->children) {
      Window* c = find(h);
      // Equal to WS_VISIBLE only when that bit is set and WS_DISABLED is clear; hidden and
      // disabled children let the point through to the next sibling.
      if ((c->style & (WS_VISIBLE | WS_DISABLED)) != WS_VISIBLE) continue;
      if (rectContains(windowScreenRect(c), screen)) {
        hit = c;
        break;
      }
    }
    if (!hit) return w;
    w = hit;
  }
}

}  // namespace

HWND ownWindowAt(POINT point, display::SurfaceId surface) {
  for (HWND h : desktop()->children) {
    Window* w = find(h);
    if (!(w->style & WS_VISIBLE) || !rectContains(windowScreenRect(w), point)) continue;
    // Passes over our windows that contain the point but sit on another surface; 0 accepts
    // whichever comes first.
    if (surface && w->surfaceId != surface) continue;
    return deepestChild(w, point)->handle;
  }
  return nullptr;
}

}  // namespace platform::win

using namespace platform::win;

BOOL IsWindow(HWND window) {
  // With null outputs, foreignRect serves purely as a test that the handle belongs to another
  // program's window.
  return find(window) || foreignRect(window, nullptr, nullptr) ? TRUE : FALSE;
}

HWND GetDesktopWindow() {
  return state().desktop;
}

static HWND siblingAt(Window* w, int delta) {
  std::vector<HWND>& list = siblingsOf(w);
  auto it = std::find(list.begin(), list.end(), w->handle);
  if (it == list.end()) return nullptr;
  std::ptrdiff_t index = (it - list.begin()) + delta;
  // Stepping past either end gives null; there is no wrapping round.
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(list.size())) return nullptr;
  return list[static_cast<std::size_t>(index)];
}

static HWND enabledPopup(Window* w) {
  for (HWND h : desktop()->children) {
    Window* p = find(h);
    if (p->owner == w->handle && (p->style & WS_VISIBLE) && !(p->style & WS_DISABLED)) return h;
  }
  return nullptr;
}

HWND GetWindow(HWND window, UINT command) {
  Window* w = find(window);
  if (!w) return nullptr;
  if (command == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  if (command == GW_OWNER) return w->owner;
  if (command == GW_ENABLEDPOPUP) return enabledPopup(w);
  // Has to come before siblingsOf, which cannot serve the desktop. Past this point the list holds
  // at least w, so front and back are valid.
  if (isDesktop(w)) return nullptr;
  std::vector<HWND>& list = siblingsOf(w);
  switch (command) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    case GW_HWNDNEXT:
      return siblingAt(w, 1);
    case GW_HWNDPREV:
      return siblingAt(w, -1);
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND window) {
  return GetWindow(window ? window : state().desktop, GW_CHILD);
}

HWND GetParent(HWND window) {
  Window* w = find(window);
  if (!w) return foreignOwner(window);  // another program's top-level window: its owner
  if (isDesktop(w)) return nullptr;
  if (w->style & WS_CHILD) return w->parent;
  // An overlapped window gives null even when it has an owner; GW_OWNER still reports that one.
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND GetAncestor(HWND window, UINT flags) {
  Window* w = find(window);
  if (!w || isDesktop(w)) return nullptr;
  if (flags == GA_PARENT) return w->parent;
  Window* top = topLevelOf(w);
  if (flags == GA_ROOT) return top->handle;
  if (flags != GA_ROOTOWNER) return nullptr;
  while (Window* o = find(top->owner)) top = o;
  return top->handle;
}

BOOL IsChild(HWND parent, HWND window) {
  Window* w = find(window);
  // Stops at the first window without WS_CHILD, so being owned by a window does not make one its
  // child.
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent) return TRUE;
    w = find(w->parent);
  }
  return FALSE;
}

HWND SetParent(HWND child, HWND newParent) {
  Window* w = find(child);
  Window* p = find(newParent ? newParent : state().desktop);
  if (!w || !p || isDesktop(w)) return nullptr;
  // Climbs from the new parent to the root; meeting w on the way means the new parent is w or lies
  // inside it.
  for (Window* a = p; a; a = find(a->parent)) {
    if (a == w) return nullptr;  // would make a cycle
  }
  HWND old = w->parent;
  std::vector<HWND>& from = siblingsOf(w);
  from.erase(std::find(from.begin(), from.end(), child));
  // Read before w->parent changes, because isTopLevel looks at the parent. The surface is likewise
  // released while w still counts as top-level.
  bool wasTop = isTopLevel(w);
  if (wasTop) surfaceRelease(w);
  w->parent = p->handle;
  // The window enters its new siblings at the top of their Z order.
  p->children.insert(p->children.begin(), child);
  if (isTopLevel(w)) surfaceSync(w);
  if (wasTop || isTopLevel(w)) restackDisplay();
  invalidateWindow(w);
  return old;
}

static bool textMatches(const Window* w, const char* className, const char* windowName) {
  if (className) {
    if (isAtomName(className)) {
      // An atom travels in the pointer's own value, so className must not be read as text in this
      // branch.
      if (w->windowClass->atom != static_cast<ATOM>(reinterpret_cast<std::uintptr_t>(className)))
        return false;
    } else if (!sameName(w->windowClass->name, className)) {
      return false;
    }
  }
  return !windowName || sameName(w->text, windowName);
}

HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName) {
  Window* p = find(parent ? parent : state().desktop);
  if (!p) return nullptr;
  std::vector<HWND> list = p->children;
  auto it = list.begin();
  if (childAfter) {
    it = std::find(list.begin(), list.end(), childAfter);
    // A childAfter that is not a direct child of the parent finds nothing, rather than starting
    // from the top.
    if (it == list.end()) return nullptr;
    ++it;
  }
  for (; it != list.end(); ++it) {
    Window* w = find(*it);
    if (w && textMatches(w, className, windowName)) return *it;
  }
  // Other programs' windows are tried only in a fresh search of the desktop; one continued with
  // childAfter stays among ours.
  bool topLevels = p->handle == state().desktop && !childAfter;
  return topLevels ? foreignFind(className, windowName) : nullptr;
}

HWND FindWindowA(const char* className, const char* windowName) {
  return FindWindowExA(nullptr, nullptr, className, windowName);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM data) {
  std::vector<HWND> list = desktop()->children;
  for (HWND h : list) {
    // A window destroyed by an earlier callback is skipped; one created meanwhile is not in the
    // copy and is not visited.
    if (find(h) && !proc(h, data)) return FALSE;
  }
  return TRUE;
}

static bool enumChildren(HWND parent, WNDENUMPROC proc, LPARAM data) {
  Window* p = find(parent);
  if (!p) return true;
  std::vector<HWND> list = p->children;
  for (HWND h : list) {
    if (!find(h)) continue;
    if (!proc(h, data)) return false;
    // Visits a window before its descendants. If the callback destroyed h, the lookup inside finds
    // nothing and returns true, so the walk goes on to the next sibling.
    if (!enumChildren(h, proc, data)) return false;
  }
  return true;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data) {
  return enumChildren(parent ? parent : state().desktop, proc, data) ? TRUE : FALSE;
}

// The deepest child of w under the screen point that is visible and enabled.

// Where the display shows other programs' windows too, the one on top at the point answers,
// whichever program's it is.
HWND WindowFromPoint(POINT point) {
  const platform::display::ForeignWindows* f = platform::display::foreignWindows();
  if (!f) return ownWindowAt(point, 0);
  platform::display::SurfaceId ours = 0;
  // A nonzero id is another program's window; otherwise ours tells which of our surfaces is on
  // top, with 0 for none.
  if (std::uint64_t id = f->topAt(point, &ours)) return foreignHandle(id);
  if (!ours) return nullptr;
  HWND own = ownWindowAt(point, ours);
  // The display says the point is ours, so if no window on that surface contains it by our own
  // records, all our top-level windows are tried.
  return own ? own : ownWindowAt(point, 0);
}

HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags) {
  Window* p = find(parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates, so the client rectangle is moved to start at
  // (0, 0). The children's rects already use the same coordinates.
  RECT client{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!rectContains(client, point)) return nullptr;
  for (HWND h : p->children) {
    Window* c = find(h);
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (rectContains(c->rect, point)) return h;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  return ChildWindowFromPointEx(parent, point, CWP_ALL);
}

// Other programs' top-level windows: found by title among the root's children (and one level
// down, inside a window manager's frames), measured, raised and activated, shown and moved; the
// dock or panel window that stands for the task bar.
#include <X11/Xatom.h>
#include <strings.h>

#include <algorithm>

#include "x11_display.h"

namespace platform::display::x11 {

Atom atomNamed(const char* name) {
  return XInternAtom(connection().display, name, False);
}

namespace {

std::vector<::Window> childrenOf(::Window window) {
  Connection& c = connection();
  ::Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  std::vector<::Window> out;
  if (!XQueryTree(c.display, window, &root, &parent, &children, &count)) return out;
  if (children) {
    out.assign(children, children + count);
    XFree(children);
  }
  return out;
}

// The root's child that holds window (the window itself without a frame); 0 when it is gone.
::Window frameOf(::Window window) {
  Connection& c = connection();
  for (int depth = 0; depth < 8; ++depth) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c.display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return 0;
}

// A text property (format 8) of window; false when it has none.
bool textProperty(::Window window, Atom property, Atom type, std::string* text) {
  Connection& c = connection();
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.display, window, property, 0, 1024, False, type, &actual, &format,
                         &count, &after, &data) != Success ||
      !data)
    return false;
  bool ok = format == 8 && actual != None;
  if (ok) text->assign(reinterpret_cast<char*>(data), count);
  XFree(data);
  return ok;
}

bool classMatches(::Window window, const char* className) {
  XClassHint hint{};
  if (!XGetClassHint(connection().display, window, &hint)) return false;
  bool same = (hint.res_class && strcasecmp(hint.res_class, className) == 0) ||
              (hint.res_name && strcasecmp(hint.res_name, className) == 0);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return same;
}

struct Wanted {
  const char* className;
  const char* title;      // as the layer has it (Latin-1 or UTF-8)
  std::string titleUtf8;  // as _NET_WM_NAME has it
};

bool matches(::Window window, const Wanted& wanted) {
  Connection& c = connection();
  if (c.byWindow.count(window)) return false;  // this program's own
  if (wanted.title) {
    std::string name;
    bool same = false;
    if (textProperty(window, c.atoms.netWmName, c.atoms.utf8, &name))
      same = strcasecmp(name.c_str(), wanted.titleUtf8.c_str()) == 0;
    else if (textProperty(window, XA_WM_NAME, AnyPropertyType, &name))
      same = strcasecmp(name.c_str(), wanted.title) == 0;
    if (!same) return false;
  }
  return !wanted.className || classMatches(window, wanted.className);
}

std::uint64_t find(const char* className, const char* title) {
  Connection& c = connection();
  if (!c.display || (!className && !title)) return 0;
  Wanted wanted{className, title, title ? utf8Title(title) : std::string()};
  std::vector<::Window> top = childrenOf(c.root);
  for (auto it = top.rbegin(); it != top.rend(); ++it) {  // the topmost first
    if (matches(*it, wanted)) return *it;
    for (::Window inner : childrenOf(*it))
      if (matches(inner, wanted)) return inner;
  }
  return 0;
}

bool viewable(::Window window) {
  XWindowAttributes a{};
  return XGetWindowAttributes(connection().display, window, &a) && a.map_state == IsViewable;
}

bool isDock(::Window window) {
  Atom dock = atomNamed("_NET_WM_WINDOW_TYPE_DOCK");
  for (long type : longsProperty(window, atomNamed("_NET_WM_WINDOW_TYPE"), XA_ATOM, 16))
    if (static_cast<Atom>(type) == dock) return true;
  return false;
}

// Whether the window reserves an edge of the screen (a panel's strut).
bool hasStrut(::Window window) {
  for (const char* name : {"_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT"}) {
    std::vector<long> strut = longsProperty(window, atomNamed(name), XA_CARDINAL, 4);
    for (long edge : strut)
      if (edge > 0) return true;
  }
  return false;
}

// Whether the window manager's work area leaves part of the screen out.
bool workAreaReduced() {
  Connection& c = connection();
  std::vector<long> area = longsProperty(c.root, c.atoms.netWorkarea, XA_CARDINAL, 4);
  return area.size() == 4 && (area[0] > 0 || area[1] > 0 ||
                              area[2] < DisplayWidth(c.display, DefaultScreen(c.display)) ||
                              area[3] < DisplayHeight(c.display, DefaultScreen(c.display)));
}

bool standsForTaskBar(::Window window, bool reduced) {
  if (connection().byWindow.count(window) || !viewable(window)) return false;
  return isDock(window) || (reduced && hasStrut(window));
}

// A shown dock window, or a panel whose strut the window manager keeps out of the work area;
// top-level or one level inside a window manager's frame.
std::uint64_t taskBar() {
  Connection& c = connection();
  if (!c.display) return 0;
  bool reduced = workAreaReduced();
  std::vector<::Window> top = childrenOf(c.root);
  for (auto it = top.rbegin(); it != top.rend(); ++it) {
    if (standsForTaskBar(*it, reduced)) return *it;
    for (::Window inner : childrenOf(*it))
      if (standsForTaskBar(inner, reduced)) return inner;
  }
  return 0;
}

// Waits until the server has carried out the requests on another program's window: a program
// that acts on one and ends at once would otherwise see the server drop what it had not read.
void settle() {
  XSync(connection().display, False);
}

bool rect(std::uint64_t id, RECT* out, bool* visible) {
  Connection& c = connection();
  ::Window frame = c.display ? frameOf(id) : 0;
  XWindowAttributes f{}, w{};
  if (!frame || !XGetWindowAttributes(c.display, frame, &f) ||
      !XGetWindowAttributes(c.display, id, &w))
    return false;
  if (out)
    *out = {f.x, f.y, f.x + f.width + 2 * f.border_width, f.y + f.height + 2 * f.border_width};
  if (visible) *visible = w.map_state == IsViewable;
  return true;
}

bool activate(std::uint64_t id) {
  Connection& c = connection();
  if (!rect(id, nullptr, nullptr)) return false;
  if (managed()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = id;
    e.xclient.message_type = atomNamed("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // asked for by a pager-like tool: no focus-stealing prevention
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XRaiseWindow(c.display, id);
  } else {
    XRaiseWindow(c.display, id);
    bool visible = false;
    if (rect(id, nullptr, &visible) && visible)
      XSetInputFocus(c.display, id, RevertToParent, CurrentTime);
  }
  settle();
  return true;
}

bool show(std::uint64_t id, ForeignWindows::Show how) {
  Connection& c = connection();
  if (!rect(id, nullptr, nullptr)) return false;
  int screen = DefaultScreen(c.display);
  switch (how) {
    case ForeignWindows::Show::hide:
      XWithdrawWindow(c.display, id, screen);
      break;
    case ForeignWindows::Show::show:
      XMapWindow(c.display, id);
      break;
    case ForeignWindows::Show::minimize:
      // Without a window manager nothing iconifies: not shown is the nearest there is.
      if (managed())
        XIconifyWindow(c.display, id, screen);
      else
        XUnmapWindow(c.display, id);
      break;
  }
  settle();
  return true;
}

// How far the client's own corner stands from its frame's when it has static gravity (the
// window manager puts the client itself where it asks); 0 for the default north-west gravity,
// which puts the frame's corner there.
POINT staticOffset(::Window id, const RECT& outer) {
  Connection& c = connection();
  XSizeHints hints{};
  long supplied = 0;
  if (!XGetWMNormalHints(c.display, id, &hints, &supplied) || !(hints.flags & PWinGravity) ||
      hints.win_gravity != StaticGravity)
    return {0, 0};
  int x = 0, y = 0;
  ::Window child = 0;
  if (!XTranslateCoordinates(c.display, id, c.root, 0, 0, &x, &y, &child)) return {0, 0};
  return {x - outer.left, y - outer.top};
}

// The client window is moved so that the frame's rectangle lands on target.
bool move(std::uint64_t id, const RECT& target, bool resize) {
  Connection& c = connection();
  RECT outer{};
  XWindowAttributes w{};
  if (!rect(id, &outer, nullptr) || !XGetWindowAttributes(c.display, id, &w)) return false;
  POINT offset = staticOffset(id, outer);
  int x = static_cast<int>(target.left + offset.x), y = static_cast<int>(target.top + offset.y);
  if (resize) {
    int extraW = static_cast<int>(outer.right - outer.left) - w.width;
    int extraH = static_cast<int>(outer.bottom - outer.top) - w.height;
    int width = std::max(static_cast<int>(target.right - target.left) - extraW, 1);
    int height = std::max(static_cast<int>(target.bottom - target.top) - extraH, 1);
    XMoveResizeWindow(c.display, id, x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
  } else {
    XMoveWindow(c.display, id, x, y);
  }
  settle();
  return true;
}

bool pointer(POINT* at) {
  Connection& c = connection();
  ::Window root = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  if (!c.display || !XQueryPointer(c.display, c.root, &root, &child, &x, &y, &wx, &wy, &mask))
    return false;
  *at = {x, y};
  return true;
}

bool shownAt(::Window window, POINT at) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(connection().display, window, &a) || a.map_state != IsViewable ||
      a.c_class == InputOnly)
    return false;
  int extent = 2 * a.border_width;
  return at.x >= a.x && at.y >= a.y && at.x < a.x + a.width + extent &&
         at.y < a.y + a.height + extent;
}

bool hasWmState(::Window window) {
  Atom state = atomNamed("WM_STATE");
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(connection().display, window, state, 0, 0, False, state, &actual, &format,
                         &count, &after, &data) == Success &&
      data)
    XFree(data);
  return actual == state;
}

// The application's window in a top-level one: the window itself, or inside a window manager's
// frame the child the manager keeps WM_STATE on (or that is ours).
::Window clientIn(::Window top) {
  Connection& c = connection();
  if (c.byWindow.count(top) || hasWmState(top)) return top;
  for (::Window inner : childrenOf(top))
    if (c.byWindow.count(inner) || hasWmState(inner)) return inner;
  return top;
}

std::uint64_t topAt(POINT at, SurfaceId* ours) {
  Connection& c = connection();
  *ours = 0;
  if (!c.display) return 0;
  std::vector<::Window> top = childrenOf(c.root);
  for (auto it = top.rbegin(); it != top.rend(); ++it) {  // the topmost first
    if (!shownAt(*it, at)) continue;
    ::Window client = clientIn(*it);
    auto mine = c.byWindow.find(client);
    if (mine == c.byWindow.end()) return client;
    *ours = mine->second;
    return 0;
  }
  return 0;
}

bool listHas(const std::vector<long>& atoms, const char* name) {
  Atom wanted = atomNamed(name);
  return std::any_of(atoms.begin(), atoms.end(),
                     [wanted](long a) { return static_cast<Atom>(a) == wanted; });
}

// The class of its WM_CLASS (the instance name when it has no class); "" without one.
std::string classNameOf(::Window window) {
  XClassHint hint{};
  if (!XGetClassHint(connection().display, window, &hint)) return {};
  std::string name = hint.res_class ? hint.res_class : hint.res_name ? hint.res_name : "";
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return name;
}

// Iconic by the window manager's WM_STATE (or its _NET_WM_STATE_HIDDEN).
bool iconic(::Window window, const std::vector<long>& netState) {
  Atom state = atomNamed("WM_STATE");
  std::vector<long> wmState = longsProperty(window, state, state, 2);
  return (!wmState.empty() && wmState[0] == IconicState) ||
         listHas(netState, "_NET_WM_STATE_HIDDEN");
}

bool fixedSize(::Window window) {
  XSizeHints hints{};
  long supplied = 0;
  return XGetWMNormalHints(connection().display, window, &hints, &supplied) &&
         (hints.flags & PMinSize) && (hints.flags & PMaxSize) &&
         hints.min_width == hints.max_width && hints.min_height == hints.max_height;
}

void ownerOf(::Window window, ForeignWindows::Facts* out) {
  Connection& c = connection();
  ::Window owner = 0;
  if (!XGetTransientForHint(c.display, window, &owner) || !owner || owner == c.root) return;
  auto mine = c.byWindow.find(owner);
  if (mine != c.byWindow.end())
    out->ownerOurs = mine->second;
  else
    out->owner = owner;
}

bool facts(std::uint64_t id, ForeignWindows::Facts* out) {
  Connection& c = connection();
  XWindowAttributes a{};
  if (!c.display || !XGetWindowAttributes(c.display, id, &a)) return false;
  *out = {};
  out->className = classNameOf(id);
  ownerOf(id, out);
  std::vector<long> state = longsProperty(id, atomNamed("_NET_WM_STATE"), XA_ATOM, 32);
  std::vector<long> types = longsProperty(id, atomNamed("_NET_WM_WINDOW_TYPE"), XA_ATOM, 16);
  bool dock = listHas(types, "_NET_WM_WINDOW_TYPE_DOCK");
  out->shown = a.map_state == IsViewable;
  out->minimized = iconic(id, state);
  out->maximized = listHas(state, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                   listHas(state, "_NET_WM_STATE_MAXIMIZED_HORZ");
  out->topmost = dock || listHas(state, "_NET_WM_STATE_ABOVE");
  out->toolWindow = dock || listHas(types, "_NET_WM_WINDOW_TYPE_UTILITY") ||
                    listHas(types, "_NET_WM_WINDOW_TYPE_TOOLBAR") ||
                    listHas(state, "_NET_WM_STATE_SKIP_TASKBAR");
  out->framed = !a.override_redirect && !dock && !listHas(types, "_NET_WM_WINDOW_TYPE_SPLASH");
  out->resizable = out->framed && !fixedSize(id);
  out->popup = a.override_redirect || dock || out->owner || out->ownerOurs;
  return true;
}

// The top-level window holding the X input focus, as FindWindow knows it (the client window).
::Window focusClient() {
  Connection& c = connection();
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(c.display, &focus, &revert);
  if (focus == None || focus == PointerRoot || focus == c.root) return 0;
  ::Window top = frameOf(focus);
  return top ? clientIn(top) : 0;
}

std::uint64_t foreground(SurfaceId* ours) {
  Connection& c = connection();
  *ours = 0;
  if (!c.display) return 0;
  ::Window active = 0;
  if (managed()) {
    std::vector<long> net = longsProperty(c.root, atomNamed("_NET_ACTIVE_WINDOW"), XA_WINDOW, 1);
    active = net.empty() ? 0 : static_cast<::Window>(net[0]);
  } else {
    active = focusClient();
  }
  if (!active) return 0;
  auto mine = c.byWindow.find(active);
  if (mine == c.byWindow.end()) return active;
  *ours = mine->second;
  return 0;
}

}  // namespace

}  // namespace platform::display::x11

namespace platform::display {

const ForeignWindows* x11ForeignWindows() {
  using namespace x11;
  static const ForeignWindows f{find,    rect,    activate, show,  move,
                                taskBar, pointer, topAt,    facts, foreground};
  return &f;
}

}  // namespace platform::display

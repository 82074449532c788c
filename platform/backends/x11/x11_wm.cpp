// The window manager's side of our own windows: whether one runs, the X focus as the layer's
// activation, moves and resizes made by a window manager or the user, the iconic state, modal
// dialogs, window classes; the layer draws every frame, the manager adds none and takes the
// drags of the layer's caption and borders.
#include <X11/Xatom.h>
#include <errno.h>

#include <algorithm>

#include "platform/message.h"
#include "x11_display.h"

namespace platform::display::x11 {

namespace {

// Requests of ours the server has not answered yet; more than this many are not remembered.
constexpr std::size_t kRemembered = 8;

struct WmAtoms {
  Atom wmState;
  Atom activeWindow;
  Atom netWmState;
  Atom modal;
  Atom clientLeader;
  Atom check;
  Atom supported;
  Atom motifHints;
  Atom moveResize;
};

const WmAtoms& wmAtoms() {
  static const WmAtoms a{atomNamed("WM_STATE"),          atomNamed("_NET_ACTIVE_WINDOW"),
                         atomNamed("_NET_WM_STATE"),     atomNamed("_NET_WM_STATE_MODAL"),
                         atomNamed("WM_CLIENT_LEADER"),  atomNamed("_NET_SUPPORTING_WM_CHECK"),
                         atomNamed("_NET_SUPPORTED"),    atomNamed("_MOTIF_WM_HINTS"),
                         atomNamed("_NET_WM_MOVERESIZE")};
  return a;
}

// A window manager names a check window on the root and on the window itself; a root property
// left by one that died names a window that is gone or says otherwise.
void lookUpWm() {
  Connection& c = connection();
  if (!c.rootWatched) {
    XWindowAttributes a{};
    XGetWindowAttributes(c.display, c.root, &a);
    XSelectInput(c.display, c.root, a.your_event_mask | PropertyChangeMask);
    c.rootWatched = true;
  }
  c.wmKnown = true;
  c.wmCheck = 0;
  c.wmSupported.clear();
  std::vector<long> root = longsProperty(c.root, wmAtoms().check, XA_WINDOW, 1);
  if (root.size() != 1 || root[0] == 0) return;
  std::vector<long> self = longsProperty(root[0], wmAtoms().check, XA_WINDOW, 1);
  if (self.size() != 1 || self[0] != root[0]) return;
  c.wmCheck = static_cast<::Window>(root[0]);
  XSelectInput(c.display, c.wmCheck, StructureNotifyMask);  // its end is a DestroyNotify
  for (long a : longsProperty(c.root, wmAtoms().supported, XA_ATOM, 1024))
    c.wmSupported.push_back(static_cast<Atom>(a));
}

bool supports(Atom hint) {
  Connection& c = connection();
  return managed() &&
         std::find(c.wmSupported.begin(), c.wmSupported.end(), hint) != c.wmSupported.end();
}

// A window manager starting or ending late is seen by the root's properties or the end of the
// check window.
void wmChange(const XEvent& e) {
  Connection& c = connection();
  if (e.type == PropertyNotify && e.xproperty.window == c.root &&
      (e.xproperty.atom == wmAtoms().check || e.xproperty.atom == wmAtoms().supported))
    c.wmKnown = false;
  if (e.type == DestroyNotify && c.wmCheck && e.xdestroywindow.window == c.wmCheck)
    c.wmKnown = false;
}

SurfaceId idOf(::Window window) {
  Connection& c = connection();
  auto it = c.byWindow.find(window);
  return it == c.byWindow.end() ? 0 : it->second;
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void push(RawEvent::Kind kind, SurfaceId id) {
  RawEvent e;
  e.kind = kind;
  e.surface = id;
  e.time = static_cast<DWORD>(clock());
  connection().pending.push_back(e);
}

template <typename T>
void remember(std::vector<T>& list, const T& value) {
  if (list.size() >= kRemembered) list.erase(list.begin());
  list.push_back(value);
}

// The latest server time an event carried: the time our requests to the window manager give.
void noteTime(const XEvent& e) {
  Time t = CurrentTime;
  switch (e.type) {
    case KeyPress:
    case KeyRelease:
      t = e.xkey.time;
      break;
    case ButtonPress:
    case ButtonRelease:
      t = e.xbutton.time;
      break;
    case MotionNotify:
      t = e.xmotion.time;
      break;
    case PropertyNotify:
      t = e.xproperty.time;
      break;
    default:
      return;
  }
  if (t != CurrentTime) connection().serverTime = t;
}

void sendFocus(const Surface& s) {
  Connection& c = connection();
  if (managed()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.window;
    e.xclient.message_type = wmAtoms().activeWindow;
    e.xclient.format = 32;
    e.xclient.data.l[0] = 1;  // asked for by the application itself
    e.xclient.data.l[1] = static_cast<long>(c.serverTime);
    XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else {
    XSetInputFocus(c.display, s.window, RevertToParent, CurrentTime);
  }
  XFlush(c.display);
}

bool acceptedFocusChange(const XFocusChangeEvent& f) {
  return f.mode != NotifyGrab && f.mode != NotifyUngrab && f.detail != NotifyInferior &&
         f.detail <= NotifyNonlinearVirtual && idOf(f.window) != 0;
}

Bool isOurFocusIn(::Display*, XEvent* e, XPointer found) {
  if (e->type == FocusIn && acceptedFocusChange(e->xfocus)) *reinterpret_cast<bool*>(found) = true;
  return False;  // looks at the whole queue, takes nothing
}

// Focus moving between our surfaces tells the layer only of the one that gets it; focus our
// earlier requests gave a surface since passed over is old news.
void focusChange(const XFocusChangeEvent& f) {
  Connection& c = connection();
  if (!acceptedFocusChange(f)) return;
  SurfaceId id = idOf(f.window);
  if (f.type == FocusOut) {
    bool toOurs = false;
    XEvent unused;
    XCheckIfEvent(c.display, &unused, isOurFocusIn, reinterpret_cast<XPointer>(&toOurs));
    if (!toOurs) push(RawEvent::Kind::focusOut, id);
    return;
  }
  std::vector<SurfaceId>& asked = c.focusing;
  bool superseded = !asked.empty() && asked.back() != id &&
                    std::find(asked.begin(), asked.end(), id) != asked.end();
  if (superseded) return;
  asked.clear();
  push(RawEvent::Kind::focusIn, id);
}

// Where the window stands on the screen: synthetic notices (a reparenting window manager's) and
// those of windows directly on the root give root coordinates, others the frame's.
RECT rootRect(const XConfigureEvent& e, const Surface& s) {
  Connection& c = connection();
  int x = e.x, y = e.y;
  ::Window child = 0;
  if (!e.send_event && s.parent && s.parent != c.root)
    XTranslateCoordinates(c.display, e.window, c.root, 0, 0, &x, &y, &child);
  return {x, y, x + e.width, y + e.height};
}

void configured(const XConfigureEvent& e) {
  Connection& c = connection();
  SurfaceId id = idOf(e.window);
  Surface* s = surfaceOf(e.window);
  // Older notices (a restack's, say) tell of a place our request since changed.
  if (!s || e.serial < s->placeSerial) return;
  RECT r = rootRect(e, *s);
  if (sameRect(r, s->rect)) {
    s->placing.clear();
    return;
  }
  auto ours = [&](const RECT& p) { return sameRect(p, r); };
  if (std::any_of(s->placing.begin(), s->placing.end(), ours)) return;  // since asked again
  s->placing.clear();
  s->rect = r;
  auto queued = std::find_if(c.pending.begin(), c.pending.end(), [id](const RawEvent& p) {
    return p.kind == RawEvent::Kind::placed && p.surface == id;
  });
  if (queued == c.pending.end()) {
    push(RawEvent::Kind::placed, id);
    queued = c.pending.end() - 1;
  }
  queued->x = static_cast<int>(r.left);
  queued->y = static_cast<int>(r.top);
  queued->width = e.width;
  queued->height = e.height;
}

// Map state the layer did not ask for: the window manager (or another client) iconified the
// surface or showed it again.
void mapChange(::Window window, bool mapped, unsigned long serial) {
  SurfaceId id = idOf(window);
  Surface* s = surfaceOf(window);
  if (!s) return;
  s->mapped = mapped;
  if (serial < s->mapSerial) return;  // our later request decides
  if (!mapped && s->visible && !s->iconic) {
    s->iconic = true;
    s->visible = false;
    push(RawEvent::Kind::minimized, id);
  } else if (mapped && s->iconic) {
    s->iconic = false;
    s->visible = true;
    push(RawEvent::Kind::restored, id);
  }
}

void stateChange(const XPropertyEvent& e) {
  Surface* s = surfaceOf(e.window);
  if (!s || e.atom != wmAtoms().wmState || e.state != PropertyNewValue) return;
  if (e.serial < s->mapSerial || !s->visible || s->iconic) return;
  Connection& c = connection();
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.display, e.window, e.atom, 0, 2, False, e.atom, &type, &format, &count,
                         &after, &data) != Success ||
      !data)
    return;
  bool iconic = format == 32 && count >= 1 && reinterpret_cast<long*>(data)[0] == IconicState;
  XFree(data);
  if (!iconic) return;
  s->iconic = true;
  s->visible = false;
  push(RawEvent::Kind::minimized, idOf(e.window));
}

void setModalState(Surface& s) {
  Connection& c = connection();
  if (s.visible && managed()) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = s.window;
    e.xclient.message_type = wmAtoms().netWmState;
    e.xclient.format = 32;
    e.xclient.data.l[0] = s.modal ? 1 : 0;  // add, remove
    e.xclient.data.l[1] = static_cast<long>(wmAtoms().modal);
    e.xclient.data.l[3] = 1;  // a normal application
    XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  } else if (s.modal) {
    Atom modal = wmAtoms().modal;
    XChangeProperty(c.display, s.window, wmAtoms().netWmState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&modal), 1);
  } else {
    XDeleteProperty(c.display, s.window, wmAtoms().netWmState);
  }
}

void setClass(Surface& s, const char* className) {
  std::string name = program_invocation_short_name;
  XClassHint hint{name.data(), const_cast<char*>(className)};
  XSetClassHint(connection().display, s.window, &hint);
}

// The manager's calls.

void focus(SurfaceId id) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  remember(c.focusing, id);
  Surface& s = it->second;
  c.focusDeferred = 0;
  // The server refuses the focus to a window that is not viewable: one not yet mapped gets it
  // right behind its map request. A window manager focuses the windows it maps by its own
  // rules; asking as well once it has would race with what the user does meanwhile.
  if (s.mapped || (s.visible && !managed()))
    sendFocus(s);
  else if (!managed())
    c.focusDeferred = id;
}

// A popup that never takes the input is no window of the manager's: it would give it the focus
// and frame it. The server takes the change for the window's next map.
void setPopup(Surface& s, bool popup) {
  s.popup = popup;
  XSetWindowAttributes a{};
  a.override_redirect = popup ? True : False;
  XChangeWindowAttributes(connection().display, s.window, CWOverrideRedirect, &a);
}

void setRole(SurfaceId id, const char* className, bool modal, bool popup) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  Surface& s = it->second;
  std::string name = className && *className ? className : "Qz";
  if (name != s.className) {
    s.className = name;
    setClass(s, name.c_str());
  }
  if (modal != s.modal) {
    s.modal = modal;
    setModalState(s);
  }
  if (popup != s.popup && !s.mapped) setPopup(s, popup);
}

void iconify(SurfaceId id, bool iconic) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  Surface& s = it->second;
  if (!iconic) {
    if (s.iconic) s.leavingIcon = true;
    s.iconic = false;
    return;
  }
  if (s.iconic) return;
  s.iconic = true;
  if (!s.visible) return;  // never shown: stays unmapped until it is restored
  s.mapSerial = NextRequest(c.display);
  // Without a window manager nothing iconifies: not shown is the nearest there is.
  if (managed())
    XIconifyWindow(c.display, s.window, DefaultScreen(c.display));
  else
    XUnmapWindow(c.display, s.window);
  s.visible = false;
  XFlush(c.display);
}

// The window manager's move and size directions, by the layer's hit-test codes.
long moveResizeDirection(int hit) {
  switch (hit) {
    case HTTOPLEFT:
      return 0;
    case HTTOP:
      return 1;
    case HTTOPRIGHT:
      return 2;
    case HTRIGHT:
      return 3;
    case HTBOTTOMRIGHT:
      return 4;
    case HTBOTTOM:
      return 5;
    case HTBOTTOMLEFT:
      return 6;
    case HTLEFT:
      return 7;
    default:
      return 8;  // move
  }
}

// The press that began the drag holds the pointer (the server's implicit grab): let it go,
// so that the window manager grabs it and follows the button to its release.
bool drag(SurfaceId id, int hit, POINT at) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end() || !it->second.mapped || !supports(wmAtoms().moveResize)) return false;
  XUngrabPointer(c.display, CurrentTime);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = it->second.window;
  e.xclient.message_type = wmAtoms().moveResize;
  e.xclient.format = 32;
  e.xclient.data.l[0] = at.x;
  e.xclient.data.l[1] = at.y;
  e.xclient.data.l[2] = moveResizeDirection(hit);
  e.xclient.data.l[3] = Button1;
  e.xclient.data.l[4] = 1;  // asked for by the application itself
  XSendEvent(c.display, c.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XFlush(c.display);
  return true;
}

}  // namespace

bool managed() {
  if (!connection().wmKnown) lookUpWm();
  return connection().wmCheck != 0;
}

void wmHandle(const XEvent& event) {
  noteTime(event);
  wmChange(event);
  switch (event.type) {
    case FocusIn:
    case FocusOut:
      focusChange(event.xfocus);
      break;
    case ConfigureNotify:
      configured(event.xconfigure);
      break;
    case MapNotify:
      mapChange(event.xmap.window, true, event.xmap.serial);
      break;
    case UnmapNotify:
      mapChange(event.xunmap.window, false, event.xunmap.serial);
      break;
    case ReparentNotify:
      if (Surface* s = surfaceOf(event.xreparent.window)) s->parent = event.xreparent.parent;
      break;
    case PropertyNotify:
      stateChange(event.xproperty);
      break;
    default:
      break;
  }
}

// Input hint, group leader and a class until the layer names one (a window manager hands the
// focus between windows of one group without stealing prevention); no decorations.
void wmPrepare(Surface& s) {
  Connection& c = connection();
  if (!c.leader) {
    c.leader = XCreateSimpleWindow(c.display, c.root, 0, 0, 1, 1, 0, 0, 0);
    XChangeProperty(c.display, c.leader, wmAtoms().clientLeader, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&c.leader), 1);
  }
  s.parent = c.root;
  XWMHints hints{};
  hints.flags = InputHint | StateHint | WindowGroupHint;
  hints.input = True;
  hints.initial_state = NormalState;
  hints.window_group = c.leader;
  XSetWMHints(c.display, s.window, &hints);
  XChangeProperty(c.display, s.window, wmAtoms().clientLeader, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&c.leader), 1);
  s.className = "Qz";
  setClass(s, s.className.c_str());
  // Decorations off (flags: decorations given; none): the layer draws the frame, caption and
  // caption buttons of every window itself, with or without a window manager.
  long motif[5] = {2, 0, 0, 0, 0};
  XChangeProperty(c.display, s.window, wmAtoms().motifHints, wmAtoms().motifHints, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);
}

void wmMap(Surface& s, bool map) {
  s.mapSerial = NextRequest(connection().display);
  if (!map && s.leavingIcon && managed()) {
    // An iconic window is withdrawn with a notice to the window manager.
    s.leavingIcon = false;
    XWithdrawWindow(connection().display, s.window, DefaultScreen(connection().display));
    return;
  }
  s.leavingIcon = false;
  if (map) {
    XMapWindow(connection().display, s.window);
    if (connection().focusDeferred == idOf(s.window)) {
      connection().focusDeferred = 0;
      sendFocus(s);
    }
  } else {
    XUnmapWindow(connection().display, s.window);
  }
}

void wmPlace(Surface& s, const RECT& rect) {
  s.placeSerial = NextRequest(connection().display);
  remember(s.placing, rect);
}

void wmRelease(SurfaceId id) {
  Connection& c = connection();
  std::erase(c.focusing, id);
  if (c.focusDeferred == id) c.focusDeferred = 0;
}

}  // namespace platform::display::x11

namespace platform::display {

const WindowManager* x11WindowManager() {
  using namespace x11;
  static const WindowManager m{focus, setRole, iconify, drag};
  return &m;
}

}  // namespace platform::display

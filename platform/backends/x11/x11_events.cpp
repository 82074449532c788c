// X events: waiting on the connection and the wake pipe, exposures answered from the kept
// pixels, input turned into raw events in the layer's screen coordinates, repeats of held keys
// folded, keys this program feeds itself.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include "platform/input.h"
#include "x11_display.h"

namespace platform::display::x11 {

namespace {

// Screen coordinates as the layer placed the surface: a window manager's frame or a move it
// made does not shift where the layer thinks the pointer is.
POINT screenPoint(const Surface& s, int x, int y) {
  return {s.rect.left + x, s.rect.top + y};
}

RawEvent pointerEvent(RawEvent::Kind kind, const Surface& s, int x, int y) {
  RawEvent e;
  e.kind = kind;
  POINT p = screenPoint(s, x, y);
  e.x = p.x;
  e.y = p.y;
  e.time = static_cast<DWORD>(clock());
  return e;
}

void buttonEvent(const XButtonEvent& b, bool down) {
  Surface* s = surfaceOf(b.window);
  if (!s) return;
  Connection& c = connection();
  if (b.button == 4 || b.button == 5) {
    if (!down) return;
    RawEvent e = pointerEvent(RawEvent::Kind::wheel, *s, b.x, b.y);
    e.delta = b.button == 4 ? 120 : -120;
    c.pending.push_back(e);
    return;
  }
  int button = b.button == Button1 ? 1 : b.button == Button3 ? 2 : b.button == Button2 ? 3 : 0;
  if (!button) return;
  RawEvent e =
      pointerEvent(down ? RawEvent::Kind::buttonDown : RawEvent::Kind::buttonUp, *s, b.x, b.y);
  e.button = button;
  e.modifiers = modifiersOf(b.state);
  c.pending.push_back(e);
}

// A release the server sends only to repeat the key: the press of the same key at the same
// time follows at once (servers without detectable auto-repeat).
bool repeatRelease(const XKeyEvent& k) {
  Connection& c = connection();
  if (c.detectableRepeat || XEventsQueued(c.display, QueuedAfterReading) == 0) return false;
  XEvent next;
  XPeekEvent(c.display, &next);
  return next.type == KeyPress && next.xkey.window == k.window && next.xkey.keycode == k.keycode &&
         next.xkey.time == k.time;
}

void keyEvent(const XKeyEvent& k, bool down) {
  Connection& c = connection();
  bool& held = c.held[k.keycode & 0xFF];
  if (!down && repeatRelease(k)) return;
  bool repeat = down && held;
  held = down;
  bool extended = false;
  UINT vk = keyOf(k, &extended);
  UINT character = characterOf(k);
  if (!vk && character) vk = VK_PACKET;  // a symbol the keyboard has no key for
  if (!vk || !surfaceOf(k.window)) return;
  RawEvent e;
  e.kind = down ? RawEvent::Kind::keyDown : RawEvent::Kind::keyUp;
  e.virtualKey = vk;
  e.scanCode = (k.keycode - 8) & 0xFF;
  e.extended = extended;
  e.time = static_cast<DWORD>(clock());
  e.character = down ? character : 0;
  e.repeat = repeat;
  e.modifiers = modifiersOf(k.state);
  c.pending.push_back(e);
}

void drainWake() {
  char buffer[64];
  while (read(connection().wakeRead, buffer, sizeof buffer) > 0) {
  }
}

// Handles what the connection holds; true when a raw event is ready.
bool pump() {
  Connection& c = connection();
  while (c.pending.empty() && XPending(c.display) > 0) {
    XEvent event;
    XNextEvent(c.display, &event);
    handle(event);
  }
  return !c.pending.empty();
}

}  // namespace

void handle(const XEvent& event) {
  Connection& c = connection();
  wmHandle(event);
  switch (event.type) {
    case Expose:
      if (Surface* s = surfaceOf(event.xexpose.window))
        putPixels(*s, {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                       event.xexpose.y + event.xexpose.height});
      break;
    case ClientMessage:
      if (static_cast<Atom>(event.xclient.message_type) == c.atoms.protocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == c.atoms.deleteWindow) {
        auto it = c.byWindow.find(event.xclient.window);
        if (it == c.byWindow.end()) break;
        RawEvent e;
        e.kind = RawEvent::Kind::close;
        e.surface = it->second;
        e.time = static_cast<DWORD>(clock());
        c.pending.push_back(e);
      }
      break;
    case KeyPress:
    case KeyRelease:
      keyEvent(event.xkey, event.type == KeyPress);
      break;
    case MappingNotify:
      XRefreshKeyboardMapping(const_cast<XMappingEvent*>(&event.xmapping));
      break;
    case FocusOut:
      std::fill(std::begin(c.held), std::end(c.held), false);  // releases go elsewhere now
      break;
    case ButtonPress:
    case ButtonRelease:
      buttonEvent(event.xbutton, event.type == ButtonPress);
      break;
    case MotionNotify:
      if (Surface* s = surfaceOf(event.xmotion.window))
        c.pending.push_back(
            pointerEvent(RawEvent::Kind::pointerMove, *s, event.xmotion.x, event.xmotion.y));
      break;
    default:
      break;
  }
}

bool waitEvent(RawEvent* event, int timeoutMs) {
  Connection& c = connection();
  std::uint64_t deadline = clock() + static_cast<std::uint64_t>(timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    if (pump()) {
      *event = c.pending.front();
      c.pending.pop_front();
      return true;
    }
    if (timeoutMs == 0) return false;
    int wait = -1;
    if (timeoutMs > 0) {
      std::uint64_t t = clock();
      if (t >= deadline) return false;
      wait = static_cast<int>(deadline - t);
    }
    XFlush(c.display);
    pollfd fds[2] = {{ConnectionNumber(c.display), POLLIN, 0}, {c.wakeRead, POLLIN, 0}};
    int n = poll(fds, 2, wait);
    if (n < 0 && errno != EINTR) return false;
    if (n > 0 && (fds[1].revents & POLLIN)) {
      drainWake();
      if (!pump()) return false;
    }
  }
}

bool inject(const RawEvent& event) {
  if (event.kind != RawEvent::Kind::keyDown && event.kind != RawEvent::Kind::keyUp) return false;
  RawEvent e = event;
  e.time = static_cast<DWORD>(clock());
  connection().pending.push_back(e);
  return true;
}

void wake() {
  char b = 1;
  // A full pipe already wakes the waiter.
  [[maybe_unused]] ssize_t n = write(connection().wakeWrite, &b, 1);
}

}  // namespace platform::display::x11

// The observer X client: DAMAGE reports of the measured window counted and timed, keys sent with
// XTest.
#include "x11_bench_observer.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace x11bench {

namespace {

// Follows another program's window from a separate X connection and measures when its contents
// change. observerOpen comes first, as the other calls need its connection and damage event
// number; observerFind then supplies the window and observerWatch attaches the damage object that
// observerRepaints counts from. observerKeyTimed sends a press and uses observerRepaints to time
// the answer. Deadlines are absolute microseconds of observerMicros, so callers must compute them
// from that clock.
bool named(::Display* display, ::Window w, const std::string& title) {
  char* name = nullptr;
  bool same = XFetchName(display, w, &name) && name && title == name;
  if (name) XFree(name);
  if (!same) return false;
  XWindowAttributes a;
  // Viewable means that the window and its ancestors are mapped, so a window created but not yet
  // shown is passed over.
  return XGetWindowAttributes(display, w, &a) && a.map_state == IsViewable;
}

// Depth first below `from` (a window manager's frames hold the programs' windows).
::Window search(::Display* display, ::Window from, const std::string& title) {
  ::Window root = 0, parent = 0;
  ::Window* children = nullptr;
  unsigned count = 0;
  // A window can vanish during the walk; the failed query then counts as "not found" for that
  // branch.
  if (!XQueryTree(display, from, &root, &parent, &children, &count)) return 0;
  // Copying the children lets the Xlib array be freed before the recursion and the early returns.
  std::vector<::Window> list(children, children + count);
  if (children) XFree(children);
  for (::Window w : list) {
    if (named(display, w, title)) return w;
    if (::Window found = search(display, w, title)) return found;
  }
  return 0;
}

// Waits for the connection until untilMicros; false when the time is up.
bool waitInput(::Display* display, long long untilMicros) {
  for (;;) {
    // Checked before the time and before poll: events may already sit in Xlib's own queue, where
    // poll cannot see them, and a deadline that has passed still lets queued events through.
    // XPending also flushes pending requests.
    if (XPending(display) > 0) return true;
    long long left = untilMicros - observerMicros();
    if (left <= 0) return false;
    pollfd p{ConnectionNumber(display), POLLIN, 0};
    // Rounded up, so 1 microsecond left waits 1 ms and 1500 wait 2 ms. Rounding down would make
    // the loop spin through its last millisecond.
    int ms = static_cast<int>((left + 999) / 1000);
    if (poll(&p, 1, ms) < 0 && errno != EINTR) return false;
  }
}

// A measured window that is gone takes its damage object with it; no error ends the run.
int reportError(::Display*, XErrorEvent* error) {
  std::fprintf(stderr, "x11_bench: X error %d on request %d\n", error->error_code,
               error->request_code);
  return 0;
}

}  // namespace

Observer::~Observer() {
  if (display) XCloseDisplay(display);
}

long long observerMicros() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // For example, 12 s and 345678900 ns give 12345678. The monotonic clock is not moved by changes
  // to the system time.
  return static_cast<long long>(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

bool observerOpen(Observer& o, const std::string& display, std::string* why) {
  o.display = XOpenDisplay(display.c_str());
  // The comma expression stores the reason and then yields false as the result.
  if (!o.display) return *why = "cannot connect to " + display, false;
  XSetErrorHandler(reportError);
  int error = 0, major = 0, minor = 0;
  // The server assigns extension event numbers at run time, so the base is kept to recognise
  // damage events later.
  if (!XDamageQueryExtension(o.display, &o.damageEvent, &error))
    return *why = "the X server has no DAMAGE extension", false;
  int opcode = 0;
  if (!XTestQueryExtension(o.display, &opcode, &error, &major, &minor))
    return *why = "the X server has no XTEST extension", false;
  return true;
}

::Window observerFind(Observer& o, const std::string& title, int timeoutMs) {
  long long deadline = observerMicros() + static_cast<long long>(timeoutMs) * 1000;
  for (;;) {
    if (::Window w = search(o.display, DefaultRootWindow(o.display), title)) return w;
    // Tested after the search, so even a timeout of 0 looks once.
    if (observerMicros() >= deadline) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void observerWatch(Observer& o, ::Window window) {
  o.watched = window;  // the previous window's damage went with it
  // Raw rectangles report each drawing as it happens, with no need to subtract the damage before
  // the next report.
  o.damage = XDamageCreate(o.display, window, XDamageReportRawRectangles);
  // The round trip ensures that the server has handled the request before the caller sets off any
  // drawing.
  XSync(o.display, False);
}

void observerFocus(Observer& o, ::Window window) {
  XRaiseWindow(o.display, window);
  XSetInputFocus(o.display, window, RevertToPointerRoot, CurrentTime);
  XWindowAttributes a;
  if (XGetWindowAttributes(o.display, window, &a))
    XWarpPointer(o.display, None, window, 0, 0, 0, 0, a.width / 2, a.height / 2);
  XSync(o.display, False);
}

long long observerRepaints(Observer& o, long long untilMicros, long long quietMicros,
                           long long* lastMicros) {
  long long count = 0;
  long long last = 0;
  for (;;) {
    long long until = untilMicros;
    // The quiet limit starts with the first report. With a quiet time of 20000 and reports at 5000
    // and 12000, the wait ends at 32000 unless untilMicros comes sooner.
    if (quietMicros > 0 && count > 0) until = std::min(until, last + quietMicros);
    if (!waitInput(o.display, until)) break;
    XEvent event;
    XNextEvent(o.display, &event);
    if (event.type != o.damageEvent + XDamageNotify) continue;
    const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
    // One request's damage may come as several rectangles: the last has more unset.
    if (d.drawable != o.watched || d.more) continue;
    ++count;
    // This is the time the report was read here, not a server timestamp; it stays 0 when nothing
    // was counted.
    last = observerMicros();
  }
  if (lastMicros) *lastMicros = last;
  return count;
}

bool observerKeyTimed(Observer& o, KeySym key, long long quietMicros, long long timeoutMicros,
                      long long* firstMicros, long long* lastMicros) {
  KeyCode code = XKeysymToKeycode(o.display, key);
  if (!code) return false;
  XSync(o.display, False);
  // A deadline of now empties the queue without waiting; the sync before it has brought in the
  // earlier events.
  observerRepaints(o, observerMicros());  // what came before the press is not its repaint
  long long start = observerMicros();
  XTestFakeKeyEvent(o.display, code, True, CurrentTime);
  XFlush(o.display);
  long long first = 0;
  // A quiet time of 1 microsecond ends the wait right after the first report, once any others
  // already queued are taken.
  if (!observerRepaints(o, start + timeoutMicros, 1, &first)) {
    // The release is sent on failure too, or the key would stay down on the server and repeat into
    // the next press.
    XTestFakeKeyEvent(o.display, code, False, CurrentTime);
    XSync(o.display, False);
    return false;
  }
  XTestFakeKeyEvent(o.display, code, False, CurrentTime);
  XFlush(o.display);
  long long last = first;
  // Without a further report this sets last to 0, which is why the larger of last and first is
  // used below.
  observerRepaints(o, first + timeoutMicros, quietMicros, &last);
  *firstMicros = first - start;
  *lastMicros = std::max(last, first) - start;
  return true;
}

}  // namespace x11bench

// The X display: one X window per surface, presented pixels pushed with XPutImage, titles,
// owners, placement and stacking, the screen and its work area, the clock.
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "x11_display.h"

namespace platform::display::x11 {

namespace {

// Gives each surface an X window and a kept copy of its pixels, all held in one shared Connection.
// open has to succeed before surfaces are created, since the calls use the display without testing
// it. A surface is found by id in `surfaces` and by window through byWindow, so creation and
// destruction must update both maps. present writes to the kept copy and putPixels sends from it,
// which lets exposures be answered later without asking the layer. Mapping and placement pass
// through the wm functions, and errors from the server end in ignoreErrors instead of stopping the
// program.
int ignoreErrors(::Display*, XErrorEvent* error) {
  // Windows of other clients come and go; a request on one that is gone is not a fault here.
  if (std::getenv("QZ_X11_TRACE")) std::fprintf(stderr, "X error %d\n", error->error_code);
  return 0;
}

// Falls back to the whole screen when the property is missing, too short, empty in area or reaches
// outside the screen.
RECT workAreaOf(Connection& c) {
  RECT screenRect{0, 0, c.screen.width, c.screen.height};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(c.display, c.root, c.atoms.netWorkarea, 0, 4, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) != Success ||
      !data)
    return screenRect;
  RECT r = screenRect;
  if (format == 32 && count >= 4) {
    // Xlib hands over 32-bit items as an array of long, which is 8 bytes wide on 64-bit Unix
    // systems, so the data must not be read as 32-bit integers.
    auto* v = reinterpret_cast<long*>(data);
    // The property holds x, y, width and height, while a RECT wants edges: 0, 30, 1920, 1050
    // becomes right 1920 and bottom 1080.
    RECT w{static_cast<LONG>(v[0]), static_cast<LONG>(v[1]), static_cast<LONG>(v[0] + v[2]),
           static_cast<LONG>(v[1] + v[3])};
    if (w.left >= 0 && w.top >= 0 && w.right > w.left && w.bottom > w.top &&
        w.right <= screenRect.right && w.bottom <= screenRect.bottom)
      r = w;
  }
  XFree(data);
  return r;
}

bool wakePipe(Connection& c) {
  int fds[2];
  // Non-blocking at both ends: drainWake reads until nothing is left, and wake must not stall on a
  // full pipe.
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
  c.wakeRead = fds[0];
  c.wakeWrite = fds[1];
  return true;
}

bool open(ScreenInfo* screen) {
  Connection& c = connection();
  c.display = XOpenDisplay(nullptr);
  if (!c.display) return false;
  int s = DefaultScreen(c.display);
  c.root = RootWindow(c.display, s);
  c.visual = DefaultVisual(c.display, s);
  c.depth = DefaultDepth(c.display, s);
  // Pixels are sent as they are, without conversion, so the visual must use exactly these masks.
  // The pipe is made last, so a refused screen leaves no descriptors to close.
  if (c.depth < 24 || c.visual->red_mask != 0xFF0000 || c.visual->green_mask != 0xFF00 ||
      c.visual->blue_mask != 0xFF || !wakePipe(c)) {
    std::fprintf(stderr, "the X display needs a 24-bit true-colour screen\n");
    XCloseDisplay(c.display);
    c.display = nullptr;
    return false;
  }
  // Xlib's default handler ends the process on a protocol error.
  XSetErrorHandler(ignoreErrors);
  c.gc = DefaultGC(c.display, s);
  // Held keys repeat as presses alone; without it the release of each repeat is dropped.
  Bool detectable = False;
  c.detectableRepeat = XkbSetDetectableAutoRepeat(c.display, True, &detectable) && detectable;
  // Filled by position, in the order of the members of Atoms.
  c.atoms = {XInternAtom(c.display, "WM_PROTOCOLS", False),
             XInternAtom(c.display, "WM_DELETE_WINDOW", False),
             XInternAtom(c.display, "_NET_WM_NAME", False),
             XInternAtom(c.display, "UTF8_STRING", False),
             XInternAtom(c.display, "_NET_WORKAREA", False),
             XInternAtom(c.display, "_NET_WM_ICON", False)};
  c.screen.width = DisplayWidth(c.display, s);
  c.screen.height = DisplayHeight(c.display, s);
  // Needs the atoms and the screen's width and height, which are its fallback and its limits.
  c.screen.workArea = workAreaOf(c);
  c.screen.widthMm = DisplayWidthMM(c.display, s);
  c.screen.heightMm = DisplayHeightMM(c.display, s);
  *screen = c.screen;
  return true;
}

void close() {
  Connection& c = connection();
  // Makes a second close, or one after a failed open, do nothing.
  if (!c.display) return;
  for (auto& [id, s] : c.surfaces) XDestroyWindow(c.display, s.window);
  c.surfaces.clear();
  c.byWindow.clear();
  XCloseDisplay(c.display);
  c.display = nullptr;
  ::close(c.wakeRead);
  ::close(c.wakeWrite);
}

SurfaceId createSurface(int width, int height) {
  Connection& c = connection();
  XSetWindowAttributes a{};
  a.background_pixmap = None;  // exposures are repainted from the kept pixels: no flicker
  a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                 ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask |
                 PropertyChangeMask;
  Surface s;
  s.width = std::max(width, 0);
  s.height = std::max(height, 0);
  s.pixels.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height), 0);
  // X refuses windows of zero width or height, so the window gets at least 1 by 1 while the
  // surface keeps its true size. It stays unmapped until placeSurface shows it.
  s.window = XCreateWindow(c.display, c.root, 0, 0, static_cast<unsigned>(std::max(width, 1)),
                           static_cast<unsigned>(std::max(height, 1)), 0, c.depth, InputOutput,
                           c.visual, CWBackPixmap | CWEventMask, &a);
  // With this protocol set, the window manager's close button sends a message, which handle turns
  // into a close event, instead of cutting the connection.
  XSetWMProtocols(c.display, s.window, &c.atoms.deleteWindow, 1);
  wmPrepare(s);
  SurfaceId id = c.next++;
  c.byWindow[s.window] = id;
  c.surfaces[id] = std::move(s);
  return id;
}

void destroySurface(SurfaceId id) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  // From here on, events still queued for the window find no surface and are dropped.
  c.byWindow.erase(it->second.window);
  wmRelease(id);
  XDestroyWindow(c.display, it->second.window);
  c.surfaces.erase(it);
}

void describeSurface(SurfaceId id, const char* title, SurfaceId owner) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  Surface& s = it->second;
  std::string text = title ? title : "";
  if (text != s.title || s.window == 0) {
    s.title = text;
    // The plain name takes the bytes as given; _NET_WM_NAME below carries the same title as UTF-8.
    XStoreName(c.display, s.window, text.c_str());
    std::string u = utf8Title(text);
    XChangeProperty(c.display, s.window, c.atoms.netWmName, c.atoms.utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(u.data()), static_cast<int>(u.size()));
  }
  if (owner != s.owner) {
    s.owner = owner;
    // Owner 0 is never found, since ids start at 1, and so removes the hint.
    auto o = c.surfaces.find(owner);
    if (o != c.surfaces.end())
      XSetTransientForHint(c.display, s.window, o->second.window);
    else
      XDeleteProperty(c.display, s.window, XA_WM_TRANSIENT_FOR);
  }
}

void placeSurface(SurfaceId id, const RECT& rect, bool visible) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  Surface& s = it->second;
  int width = std::max<int>(rect.right - rect.left, 0);
  int height = std::max<int>(rect.bottom - rect.top, 0);
  if (width != s.width || height != s.height) {
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  // An unchanged place sends no request, except the first time, when even a rectangle equal to the
  // initial zeros has to reach the server.
  if (!s.placed || rect.left != s.rect.left || rect.top != s.rect.top ||
      rect.right != s.rect.right || rect.bottom != s.rect.bottom) {
    // Static gravity: a window manager puts the window itself (not its frame) at the place.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize | PWinGravity;
    hints.x = static_cast<int>(rect.left);
    hints.y = static_cast<int>(rect.top);
    hints.width = std::max(width, 1);
    hints.height = std::max(height, 1);
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(c.display, s.window, &hints);
    // Must come before the request below; s.rect still holds the former place here.
    wmPlace(s, rect);
    XMoveResizeWindow(c.display, s.window, hints.x, hints.y, static_cast<unsigned>(hints.width),
                      static_cast<unsigned>(hints.height));
    s.rect = rect;
    s.placed = true;
  }
  // Comes after the placement, so a window is already in position when it appears. A surface
  // leaving its icon while hidden needs wmMap too, although `visible` itself does not change.
  if (visible != s.visible || (s.leavingIcon && !visible)) {
    wmMap(s, visible);
    s.visible = visible;
  }
}

void restack(const SurfaceId* topFirst, std::size_t count) {
  Connection& c = connection();
  std::vector<::Window> windows;
  for (std::size_t i = 0; i < count; ++i) {
    auto it = c.surfaces.find(topFirst[i]);
    // Ids without a surface are skipped.
    if (it != c.surfaces.end()) windows.push_back(it->second.window);
  }
  if (windows.empty()) return;
  // XRestackWindows leaves the first window where it is and puts the others beneath it, so the
  // first has to be raised separately.
  XRaiseWindow(c.display, windows.front());
  XRestackWindows(c.display, windows.data(), static_cast<int>(windows.size()));
}

void present(SurfaceId id, const PixelSurface& from, const RECT& dirty) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  Surface& s = it->second;
  // Cut to the surface and the source: a dirty area of -5, 0, 300, 200 on a 200 by 100 surface,
  // with a source as large, becomes 0, 0, 200, 100.
  RECT r{std::max<LONG>(dirty.left, 0), std::max<LONG>(dirty.top, 0),
         std::min<LONG>({dirty.right, s.width, from.width}),
         std::min<LONG>({dirty.bottom, s.height, from.height})};
  if (r.right <= r.left || r.bottom <= r.top) return;
  for (LONG y = r.top; y < r.bottom; ++y)
    std::memcpy(s.pixels.data() + y * s.width + r.left, from.pixels + y * from.stride + r.left,
                static_cast<std::size_t>(r.right - r.left) * sizeof(std::uint32_t));
  // Sends from the kept copy, so the rows must have been copied first.
  putPixels(s, r);
}

std::uint64_t now() {
  return clock();
}

void warpPointer(int x, int y) {
  Connection& c = connection();
  XWarpPointer(c.display, None, c.root, 0, 0, 0, 0, x, y);
  // Without the flush the request could sit in Xlib's output buffer until some later call sends
  // it.
  XFlush(c.display);
}

}  // namespace

static bool validUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    auto b = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the sequence length, and 0 marks a byte that cannot start
    // one. A Latin-1 0xE9 looks like the start of three bytes, so a title ending in it fails the
    // length check and counts as Latin-1.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (!n || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    i += n;
  }
  return true;
}

// Titles are Latin-1 unless they already are UTF-8.
std::string utf8Title(const std::string& s) {
  if (validUtf8(s)) return s;
  std::string out;
  for (char ch : s) {
    auto b = static_cast<unsigned char>(ch);
    if (b < 0x80) {
      out += ch;
    } else {
      // Latin-1 codes equal Unicode code points, and those from 0x80 up take two bytes: 0xE9
      // becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

std::vector<long> longsProperty(::Window window, Atom property, Atom type, long max) {
  Connection& c = connection();
  Atom actual = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> out;
  // A window that is gone makes this fail, with the error swallowed by ignoreErrors, and the
  // result is empty.
  if (XGetWindowProperty(c.display, window, property, 0, max, False, type, &actual, &format, &count,
                         &after, &data) != Success ||
      !data)
    return out;
  if (format == 32 && actual == type) {
    auto* v = reinterpret_cast<long*>(data);
    out.assign(v, v + count);
  }
  XFree(data);
  return out;
}

Connection& connection() {
  static Connection c;
  return c;
}

std::uint64_t clock() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  // Begins at 100000 on the first call, not at 0, as the headless clock does.
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now() - start).count() + 100000);
}

Surface* surfaceOf(::Window window) {
  Connection& c = connection();
  auto it = c.byWindow.find(window);
  // Null for windows that are not ours or are already destroyed. A pointer returned below stays
  // valid until its surface is erased, because map entries do not move.
  if (it == c.byWindow.end()) return nullptr;
  auto s = c.surfaces.find(it->second);
  return s == c.surfaces.end() ? nullptr : &s->second;
}

void putPixels(const Surface& s, RECT area) {
  Connection& c = connection();
  // Clipped here as well, because an exposure may still describe the window's size from before a
  // resize.
  RECT r{std::max<LONG>(area.left, 0), std::max<LONG>(area.top, 0),
         std::min<LONG>(area.right, s.width), std::min<LONG>(area.bottom, s.height)};
  if (r.right <= r.left || r.bottom <= r.top) return;
  // The image only wraps the kept pixels, at 32 bits each and width * 4 bytes a row; nothing is
  // copied.
  XImage* image = XCreateImage(c.display, c.visual, static_cast<unsigned>(c.depth), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<std::uint32_t*>(s.pixels.data())),
                               static_cast<unsigned>(s.width), static_cast<unsigned>(s.height), 32,
                               s.width * 4);
  if (!image) return;
  // Declares the byte order of the pixels in memory, so that Xlib can swap them for a server that
  // differs.
  image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
  XPutImage(c.display, s.window, c.gc, image, static_cast<int>(r.left), static_cast<int>(r.top),
            static_cast<int>(r.left), static_cast<int>(r.top),
            static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
  // XDestroyImage would otherwise free the vector's memory.
  image->data = nullptr;  // the surface owns the pixels
  XDestroyImage(image);
}

}  // namespace platform::display::x11

namespace platform::display {

const Backend* x11Backend() {
  using namespace x11;
  // Filled by position, so the entries must follow the order of Backend's members.
  static const Backend b{
      "x11",        open,     close,   createSurface, destroySurface, describeSurface,
      placeSurface, restack,  present, waitEvent,     wake,           now,
      warpPointer,  writePng, inject,  setIcons};
  return &b;
}

}  // namespace platform::display

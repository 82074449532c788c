// x11_client: a bare X client for the display tests: a dock or panel that stands for a task
// bar, an application window of given class and state, a window manager's close request sent to
// a window, a window's icon property read back, the frame a window manager put around a window.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kBarHeight = 30;

Atom atom(Display* d, const char* name) {
  return XInternAtom(d, name, False);
}

// A bar along the bottom of the screen that reserves its strip (_NET_WM_STRUT_PARTIAL); typed
// as a dock unless it is a plain panel. Prints "ready ID" and stays until it is ended.
int bar(Display* d, bool dock) {
  int screen = DefaultScreen(d);
  int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
  Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 0, height - kBarHeight,
                                 static_cast<unsigned>(width), kBarHeight, 0, 0, 0x808080);
  XStoreName(d, w, dock ? "Test dock" : "Test panel");
  XSizeHints hints{};
  hints.flags = USPosition | USSize | PPosition | PSize;
  hints.x = 0;
  hints.y = height - kBarHeight;
  hints.width = width;
  hints.height = kBarHeight;
  XSetWMNormalHints(d, w, &hints);
  if (dock) {
    Atom type = atom(d, "_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(d, w, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
  }
  long strut[12] = {0, 0, 0, kBarHeight, 0, 0, 0, 0, 0, 0, 0, width - 1};
  XChangeProperty(d, w, atom(d, "_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(strut), 12);
  XSelectInput(d, w, StructureNotifyMask);
  XMapWindow(d, w);
  for (XEvent e; XNextEvent(d, &e), e.type != MapNotify;) {
  }
  XSync(d, False);
  std::printf("ready %lu\n", w);
  std::fflush(stdout);
  for (;;) pause();  // until the test ends it
}

// An application window titled title of WM_CLASS class, with options: "maximized" and "above"
// (its initial _NET_WM_STATE), "utility" (its type), "fixed" (min and max size alike),
// "owner WINDOW" (WM_TRANSIENT_FOR). Prints "ready ID" once mapped and stays until it is ended.
int window(Display* d, char** args, int count) {
  int screen = DefaultScreen(d);
  Window w = XCreateSimpleWindow(d, RootWindow(d, screen), 200, 150, 240, 160, 0, 0, 0xE0E0E0);
  XStoreName(d, w, args[0]);
  std::string instance = "x11_client";
  XClassHint hint{instance.data(), args[1]};
  XSetClassHint(d, w, &hint);
  std::vector<Atom> states;
  for (int i = 2; i < count; ++i) {
    std::string option = args[i];
    if (option == "maximized") {
      states.push_back(atom(d, "_NET_WM_STATE_MAXIMIZED_VERT"));
      states.push_back(atom(d, "_NET_WM_STATE_MAXIMIZED_HORZ"));
    } else if (option == "above") {
      states.push_back(atom(d, "_NET_WM_STATE_ABOVE"));
    } else if (option == "utility") {
      Atom type = atom(d, "_NET_WM_WINDOW_TYPE_UTILITY");
      XChangeProperty(d, w, atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(&type), 1);
    } else if (option == "fixed") {
      XSizeHints size{};
      size.flags = PMinSize | PMaxSize;
      size.min_width = size.max_width = 240;
      size.min_height = size.max_height = 160;
      XSetWMNormalHints(d, w, &size);
    } else if (option == "owner" && i + 1 < count) {
      XSetTransientForHint(d, w, std::strtoul(args[++i], nullptr, 0));
    } else {
      return 2;
    }
  }
  if (!states.empty())
    XChangeProperty(d, w, atom(d, "_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(states.data()),
                    static_cast<int>(states.size()));
  XSelectInput(d, w, StructureNotifyMask);
  XMapWindow(d, w);
  for (XEvent e; XNextEvent(d, &e), e.type != MapNotify;) {
  }
  XSync(d, False);
  std::printf("ready %lu\n", w);
  std::fflush(stdout);
  for (;;) pause();  // until the test ends it
}

// What a window manager's close button sends: WM_DELETE_WINDOW of WM_PROTOCOLS.
int close(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = atom(d, "WM_PROTOCOLS");
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(atom(d, "WM_DELETE_WINDOW"));
  e.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(d, w, False, NoEventMask, &e)) return 1;
  XSync(d, False);
  std::printf("sent\n");
  return 0;
}

// Each picture of _NET_WM_ICON: "icon W H CORNER CENTRE" with the two pixels in hex.
int icons(Display* d, Window w) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, atom(d, "_NET_WM_ICON"), 0, 1 << 20, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) != Success ||
      !data || format != 32) {
    std::printf("no icon\n");
    return 0;
  }
  auto* v = reinterpret_cast<unsigned long*>(data);
  for (unsigned long i = 0; i + 2 <= count;) {
    unsigned long width = v[i], height = v[i + 1];
    if (width == 0 || height == 0 || width * height > count - i - 2) break;
    const unsigned long* px = v + i + 2;
    std::printf("icon %lu %lu %08lx %08lx\n", width, height, px[0] & 0xFFFFFFFF,
                px[(height / 2) * width + width / 2] & 0xFFFFFFFF);
    i += 2 + width * height;
  }
  XFree(data);
  return 0;
}

// Where a window stands on the root and where the root's child that holds it (a window manager's
// frame, else the window itself) does, border included: "window X Y W H", "frame X Y W H", and
// "extents LEFT RIGHT TOP BOTTOM" of _NET_FRAME_EXTENTS (or "no extents").
int frame(Display* d, Window w) {
  Window root = 0, parent = 0, *children = nullptr, top = w;
  unsigned count = 0;
  for (Window at = w; XQueryTree(d, at, &root, &parent, &children, &count); at = parent) {
    if (children) XFree(children);
    top = at;
    if (parent == root) break;
  }
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  Window child = 0;
  if (!XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth)) return 1;
  XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child);
  std::printf("window %d %d %u %u\n", x, y, width, height);
  if (!XGetGeometry(d, top, &root, &x, &y, &width, &height, &border, &depth)) return 1;
  std::printf("frame %d %d %u %u\n", x, y, width + 2 * border, height + 2 * border);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, atom(d, "_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type,
                         &format, &n, &after, &data) == Success &&
      data && format == 32 && n == 4) {
    auto* v = reinterpret_cast<unsigned long*>(data);
    std::printf("extents %lu %lu %lu %lu\n", v[0], v[1], v[2], v[3]);
  } else {
    std::printf("no extents\n");
  }
  if (data) XFree(data);
  return 0;
}

// The colour the screen shows at each point (x, y pairs): "RRGGBB" each, on one line.
int pixels(Display* d, char** xy, int count) {
  Window root = DefaultRootWindow(d);
  for (int i = 0; i + 1 < count; i += 2) {
    XImage* image =
        XGetImage(d, root, std::atoi(xy[i]), std::atoi(xy[i + 1]), 1, 1, AllPlanes, ZPixmap);
    if (!image) return 1;
    std::printf("%s%06lx", i ? " " : "", XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
  }
  std::printf("\n");
  return 0;
}

}  // namespace

// x11_client dock | panel | window TITLE CLASS [OPTION...] | close WINDOW | icons WINDOW |
//   frame WINDOW | pixels X Y [X Y ...]
int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d || argc < 2) return 2;
  std::string what = argv[1];
  int r = 2;
  if (what == "dock" || what == "panel") r = bar(d, what == "dock");
  if (argc >= 4 && what == "window") r = window(d, argv + 2, argc - 2);
  if (argc == 3 && what == "close") r = close(d, std::strtoul(argv[2], nullptr, 0));
  if (argc == 3 && what == "icons") r = icons(d, std::strtoul(argv[2], nullptr, 0));
  if (argc == 3 && what == "frame") r = frame(d, std::strtoul(argv[2], nullptr, 0));
  if (argc >= 4 && what == "pixels") r = pixels(d, argv + 2, argc - 2);
  XCloseDisplay(d);
  return r;
}

// PNG screenshots taken from the X server: one surface's window (or part of it) or the screen.
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/gdi_surface.h"
#include "x11_display.h"

namespace platform::display::x11 {

namespace {

constexpr int kMapWaitMs = 3000;

// Waits (bounded) until the window is shown, answering the exposures that brings.
bool viewable(::Window window) {
  Connection& c = connection();
  std::uint64_t deadline = clock() + kMapWaitMs;
  for (;;) {
    XSync(c.display, False);
    while (XPending(c.display) > 0) {
      XEvent event;
      XNextEvent(c.display, &event);
      handle(event);
    }
    XWindowAttributes a{};
    if (XGetWindowAttributes(c.display, window, &a) && a.map_state == IsViewable) {
      // Exposures of a fresh map may still be on their way: show the kept pixels now.
      if (Surface* s = surfaceOf(window)) putPixels(*s, {0, 0, s->width, s->height});
      XSync(c.display, False);
      return true;
    }
    if (clock() >= deadline) return false;
    usleep(5000);
  }
}

}  // namespace

bool writePng(SurfaceId id, const RECT* crop, const char* path) {
  Connection& c = connection();
  ::Window window = c.root;
  RECT area{0, 0, c.screen.width, c.screen.height};
  if (id) {
    auto it = c.surfaces.find(id);
    if (it == c.surfaces.end() || !it->second.visible) return false;
    window = it->second.window;
    area = {0, 0, it->second.width, it->second.height};
    if (!viewable(window)) return false;
  } else {
    XSync(c.display, False);
  }
  if (crop)
    area = {std::max(area.left, crop->left), std::max(area.top, crop->top),
            std::min(area.right, crop->right), std::min(area.bottom, crop->bottom)};
  int width = static_cast<int>(area.right - area.left);
  int height = static_cast<int>(area.bottom - area.top);
  if (width <= 0 || height <= 0) return false;
  XImage* image =
      XGetImage(c.display, window, static_cast<int>(area.left), static_cast<int>(area.top),
                static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return false;
  std::vector<std::uint32_t> px(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      px[static_cast<std::size_t>(y) * width + x] =
          static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
  XDestroyImage(image);
  return writePngFile(path, width, height, px.data());
}

}  // namespace platform::display::x11

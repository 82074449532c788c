// PNG screenshots taken from the X server: one surface's window (or part of it) or the screen.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "x11_display.h"

namespace platform::display::x11 {

namespace {

constexpr int kMapWaitMs = 3000;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

bool writeRows(const char* path, int width, int height, const std::vector<std::uint32_t>& px) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  std::vector<png_byte> row(static_cast<std::size_t>(width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t p = px[static_cast<std::size_t>(y) * width + x];
      row[x * 3u] = static_cast<png_byte>(p >> 16);
      row[x * 3u + 1] = static_cast<png_byte>(p >> 8);
      row[x * 3u + 2] = static_cast<png_byte>(p);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fflush(file.get()) == 0;
}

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
  return writeRows(path, width, height, px);
}

}  // namespace platform::display::x11

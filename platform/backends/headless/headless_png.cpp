// PNG screenshots of the headless display: one surface (or part of it) or the composed screen.
#include <vector>

#include "headless_display.h"
#include "platform/gdi_surface.h"

namespace platform::display::headless {

namespace {

// Copies presented pixels into an Image and writes that as a PNG. Surface 0 stands for the screen,
// composed of the visible surfaces over the desktop colour; another id gives that surface alone,
// visible or not, cropped on request. The copy is made under the display's lock and the file
// written after its release, so slow output does not hold up other calls.
constexpr std::uint32_t kDesktopColour = 0x008080;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

void blit(Image& out, const Surface& s, int atX, int atY, RECT from) {
  for (LONG y = from.top; y < from.bottom; ++y) {
    int oy = atY + static_cast<int>(y - from.top);
    // Only the target is clipped, for surfaces partly off the screen; the caller must keep `from`
    // inside the surface.
    if (oy < 0 || oy >= out.height) continue;
    for (LONG x = from.left; x < from.right; ++x) {
      int ox = atX + static_cast<int>(x - from.left);
      if (ox < 0 || ox >= out.width) continue;
      out.pixels[static_cast<std::size_t>(oy) * out.width + ox] = s.pixels[y * s.width + x];
    }
  }
}

Image composeScreen(const Display& d) {
  Image img{d.screen.width, d.screen.height, {}};
  img.pixels.assign(static_cast<std::size_t>(img.width) * img.height, kDesktopColour);
  // The order has the top first, so walking it backwards paints the top surface last, over the
  // others.
  for (auto it = d.order.rbegin(); it != d.order.rend(); ++it) {
    auto found = d.surfaces.find(*it);
    if (found == d.surfaces.end() || !found->second.visible) continue;
    const Surface& s = found->second;
    blit(img, s, s.rect.left, s.rect.top, {0, 0, s.width, s.height});
  }
  return img;
}

bool surfaceImage(const Display& d, SurfaceId id, const RECT* crop, Image* img) {
  auto found = d.surfaces.find(id);
  if (found == d.surfaces.end()) return false;
  const Surface& s = found->second;
  RECT r{0, 0, s.width, s.height};
  if (crop) {
    r = {std::max<LONG>(crop->left, 0), std::max<LONG>(crop->top, 0),
         std::min<LONG>(crop->right, s.width), std::min<LONG>(crop->bottom, s.height)};
  }
  // A crop wholly outside the surface, or an empty surface, ends here and no file is written.
  if (r.right <= r.left || r.bottom <= r.top) return false;
  img->width = static_cast<int>(r.right - r.left);
  img->height = static_cast<int>(r.bottom - r.top);
  img->pixels.assign(static_cast<std::size_t>(img->width) * img->height, 0);
  blit(*img, s, 0, 0, r);
  return true;
}

}  // namespace

bool writePng(SurfaceId surface, const RECT* crop, const char* path) {
  Display& d = display();
  Image img;
  {
    std::lock_guard<std::mutex> hold(d.lock);
    if (surface == 0)
      img = composeScreen(d);
    else if (!surfaceImage(d, surface, crop, &img))
      return false;
  }
  return writePngFile(path, img.width, img.height, img.pixels.data());
}

}  // namespace platform::display::headless

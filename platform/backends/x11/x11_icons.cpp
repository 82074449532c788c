// A surface's icon as the _NET_WM_ICON property: ARGB pictures, each led by its width and height.
#include <X11/Xatom.h>

#include "x11_display.h"

namespace platform::display::x11 {

namespace {

constexpr int kSideMax = 1024;

// The property's cardinals (longs, as Xlib passes format 32) for the pictures.
std::vector<unsigned long> iconCardinals(const IconImage* images, std::size_t count) {
  std::vector<unsigned long> data;
  for (std::size_t i = 0; i < count; ++i) {
    const IconImage& image = images[i];
    if (!image.argb || image.width <= 0 || image.height <= 0 || image.width > kSideMax ||
        image.height > kSideMax)
      continue;
    data.push_back(static_cast<unsigned long>(image.width));
    data.push_back(static_cast<unsigned long>(image.height));
    std::size_t n = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    data.insert(data.end(), image.argb, image.argb + n);
  }
  return data;
}

}  // namespace

void setIcons(SurfaceId id, const IconImage* images, std::size_t count) {
  Connection& c = connection();
  auto it = c.surfaces.find(id);
  if (it == c.surfaces.end()) return;
  Surface& s = it->second;
  std::vector<unsigned long> data = iconCardinals(images, count);
  if (data == s.icon) return;
  s.icon = std::move(data);
  if (s.icon.empty())
    XDeleteProperty(c.display, s.window, c.atoms.netWmIcon);
  else
    XChangeProperty(c.display, s.window, c.atoms.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(s.icon.data()),
                    static_cast<int>(s.icon.size()));
}

}  // namespace platform::display::x11

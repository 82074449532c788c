// Stand-in for the drawing family's surface contexts and FillRect, for the window tests until
// that family is linked in. Weak and alone in its file: a real definition in the platform
// library takes precedence, and this file is then never pulled from the archive.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/surface.h"
#include "standin_colours.h"

namespace {

struct StandinDC {
  PixelSurface* surface;
  POINT origin;
  RECT clip;
};

}  // namespace

__attribute__((weak)) HDC gdiCreateSurfaceDC(PixelSurface* surface, POINT origin, RECT clip) {
  if (!surface) return nullptr;
  // Owned by the caller until gdiReleaseSurfaceDC.
  return reinterpret_cast<HDC>(
      std::make_unique<StandinDC>(StandinDC{surface, origin, clip}).release());
}

__attribute__((weak)) void gdiReleaseSurfaceDC(HDC dc) {
  std::unique_ptr<StandinDC> owned(reinterpret_cast<StandinDC*>(dc));
}

// Brushes here are system colour indexes + 1 only.
__attribute__((weak)) int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  auto* d = reinterpret_cast<StandinDC*>(dc);
  if (!d || !rect) return 0;
  auto index = static_cast<int>(reinterpret_cast<std::uintptr_t>(brush)) - 1;
  std::uint32_t colour = standinSysColour(index);
  const PixelSurface& s = *d->surface;
  LONG left = std::max({rect->left + d->origin.x, d->clip.left, LONG{0}});
  LONG top = std::max({rect->top + d->origin.y, d->clip.top, LONG{0}});
  LONG right = std::min({rect->right + d->origin.x, d->clip.right, LONG{s.width}});
  LONG bottom = std::min({rect->bottom + d->origin.y, d->clip.bottom, LONG{s.height}});
  for (LONG y = top; y < bottom; ++y) {
    std::fill(s.pixels + y * s.stride + left, s.pixels + y * s.stride + std::max(left, right),
              colour);
  }
  return 1;
}

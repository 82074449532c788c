// Bitmap resources for the screen with a colour map applied to their colour tables.
#include "mapped_bitmap.h"

#include <vector>

#include "platform/resource_formats.h"

namespace qz::ui {

namespace {

constexpr std::size_t kMappedEntries = 16;

COLORREF mapColour(COLORREF c, const ColourMapping* map, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (map[i].from == c) return map[i].to;
  }
  return c;
}

}  // namespace

OwnedBitmap loadMappedBitmap(HINSTANCE module, unsigned id, const ColourMapping* map,
                             std::size_t count) {
  BitmapView view{};
  if (!module || !resourceLoadBitmap(module, id, view)) return nullptr;
  std::vector<COLORREF> palette(view.paletteCount);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const QzPaletteEntry& e = view.palette[i];
    palette[i] = RGB(e.red, e.green, e.blue);
    if (i < kMappedEntries && map) palette[i] = mapColour(palette[i], map, count);
  }
  GdiPaletteImage image{view.width,
                        view.height,
                        view.bitsPerPixel,
                        palette.empty() ? nullptr : palette.data(),
                        static_cast<int>(palette.size()),
                        view.pixels,
                        view.stride,
                        view.stride * view.height};
  return OwnedBitmap(gdiCreateBitmapFromPalette(&image));
}

}  // namespace qz::ui

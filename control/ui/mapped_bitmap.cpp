// Bitmap resources for the screen with a colour map applied to their colour tables.
#include "mapped_bitmap.h"

#include "platform/gdi.h"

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
  GdiBitmapImage image;
  if (!module || !gdiLoadBitmapImage(module, MAKEINTRESOURCEA(id), &image)) return nullptr;
  for (std::size_t i = 0; i < image.colours.size() && i < kMappedEntries && map; ++i) {
    image.colours[i] = mapColour(image.colours[i], map, count);
  }
  return OwnedBitmap(gdiCreateBitmapFromImage(&image));
}

}  // namespace qz::ui

// The toolbar's bitmaps: pictures counted across the bitmaps added, each loaded from its module
// on first use with its greys, black, white and marker colours mapped to the system colours.
#include "mapped_bitmap.h"
#include "toolbar.h"

namespace qz::toolbar {

namespace {

// The colours stored in the pictures and the system colours that replace them, in order.
struct MappedColour {
  COLORREF stored;
  int system;
};
constexpr MappedColour kMapping[] = {
    {RGB(0, 0, 0), COLOR_BTNTEXT},       {RGB(128, 128, 128), COLOR_BTNSHADOW},
    {RGB(192, 192, 192), COLOR_BTNFACE}, {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT},
    {RGB(0, 0, 255), COLOR_HIGHLIGHT},   {RGB(255, 0, 255), COLOR_WINDOW},
};
static_assert(std::size(kMapping) == std::tuple_size_v<MappedColours>);

ui::OwnedBitmap loadEntry(const BitmapEntry& e, const MappedColours& colours) {
  ui::ColourMapping map[std::size(kMapping)];
  for (std::size_t i = 0; i < std::size(kMapping); ++i) map[i] = {kMapping[i].stored, colours[i]};
  return ui::loadMappedBitmap(e.module, e.id, map, std::size(map));
}

}  // namespace

MappedColours currentMappedColours() {
  MappedColours c{};
  for (std::size_t i = 0; i < c.size(); ++i) c[i] = GetSysColor(kMapping[i].system);
  return c;
}

HBITMAP pictureBitmap(Toolbar& tb, int image, int& local) {
  if (image < 0) return nullptr;
  int first = 0;
  for (BitmapEntry& e : tb.bitmaps) {
    if (image < first + e.pictures) {
      local = image - first;
      if (!e.loaded && e.module) e.loaded = loadEntry(e, tb.mappedWith);
      return e.loaded.get();
    }
    first += e.pictures;
  }
  return nullptr;
}

void dropLoadedBitmaps(Toolbar& tb) {
  for (BitmapEntry& e : tb.bitmaps) {
    if (e.module) e.loaded.reset();
  }
}

}  // namespace qz::toolbar

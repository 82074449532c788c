// Bitmap resources for the screen, with colours of their colour tables replaced: the one place
// where the window services load pictures from a module.
#pragma once

#include <cstddef>

#include "gdi_handles.h"
#include "platform/types.h"

namespace qz::ui {

struct ColourMapping {
  COLORREF from;
  COLORREF to;
};

// Bitmap `id` of `module` as a screen bitmap; each of the first 16 colour-table entries that
// equals a mapping's `from` (the first such mapping) is replaced by its `to`. The resource itself
// stays unchanged. Null when the module has no such bitmap.
OwnedBitmap loadMappedBitmap(HINSTANCE module, unsigned id, const ColourMapping* map,
                             std::size_t count);

}  // namespace qz::ui

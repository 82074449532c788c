// What FreeType says a row of a FON file looks like in the preview's grid: the inside of the
// grid frame in the fill colour and, for every code whose character record is drawable, the
// glyph FreeType reads from the row's face, in black where the grid puts it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphdesk/shell/preview_font.h"

namespace shelltest {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0x00RRGGBB
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// The inside of the frame (from grid.left + 1, grid.top + 1, width - 4 by height - 4 pixels) of
// row `row` of the header's rows (counted from 0). False with `error` set when FreeType or the
// FON reader cannot read the file.
bool previewOracle(const std::string& fon, int row, const PreviewGrid& grid, uint32_t fill,
                   Picture& out, std::string& error);

// The same area read from a device context.
Picture pictureFromDC(HDC dc, const PreviewGrid& grid);

// The first differing pixel as text, "" when the pictures are equal; the count of ink pixels of
// `want` in `inked` (so a test can tell that there was something to compare).
std::string pictureDifference(const Picture& want, const Picture& got, int* inked = nullptr);

}  // namespace shelltest

// What FreeType says a row of a FON file looks like in the preview's grid.
#include "preview_oracle.h"

#include <cstdio>
#include <map>
#include <memory>

#include "fontdir/fon_reader.h"
#include "support/freetype_oracle.h"

namespace shelltest {

namespace {

// unique_ptr calls its deleter for a non-null pointer only, so a failed fopen never reaches
// fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// Decides from the 16-byte record number `k` whether its character is drawn. A record that would
// run past the end counts as not drawable: k = 2 needs 48 bytes.
bool drawable(const std::vector<uint8_t>& records, size_t k) {
  if ((k + 1) * 16 > records.size()) return false;
  // Reads a signed 16-bit number, low byte first: FF FF gives -1.
  auto at = [&](size_t offset) {
    return static_cast<int16_t>(records[k * 16 + offset] | (records[k * 16 + offset + 1] << 8));
  };
  // The sum is taken as int, so 7 and -7 cancel to 0 and rule the record out.
  return at(4) != 0 && at(0) != at(2) && at(6) + at(8) != 0;
}

}  // namespace

bool previewOracle(const std::string& fon, int row, const PreviewGrid& grid, uint32_t fill,
                   Picture& out, std::string& error) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(fon.c_str(), "rb"));
  SnfHeaderView header{};
  std::vector<uint8_t> records;
  if (!file || !fonReadGlyphRecords(file.get(), header, records))
    return error = "no character records", false;
  out.width = grid.width - 4;
  out.height = grid.height - 4;
  out.pixels.assign(static_cast<size_t>(out.width * out.height), fill);
  long face = freetypeFaceNamed(fon, previewFaceName(fon, header.firstRow + row));
  if (face < 0) return true;  // a row without a face draws nothing
  std::map<uint32_t, OracleGlyph> glyphs;
  OracleFace facts;
  if (!freetypeGlyphsByCode(fon, glyphs, error, face, &facts)) return false;
  int ascent = facts.ascent;
  int columns = header.lastCol - header.firstCol + 1;
  for (int code = header.firstCol; code <= header.lastCol; ++code) {
    // Records lie row after row, `columns` to a row. Codes 32 to 126 make 95 columns, so code 65
    // in row 1 is record 33 + 95 = 128.
    size_t k = static_cast<size_t>(code - header.firstCol) +
               static_cast<size_t>(row) * static_cast<size_t>(columns);
    if (!drawable(records, k)) continue;
    auto it = glyphs.find(static_cast<uint32_t>(code));
    if (it == glyphs.end()) continue;
    const OracleGlyph& g = it->second;
    int x = grid.cellWidth / 2 + (code % 16) * grid.cellWidth + g.left - 1;
    int y = (code / 16) * grid.cellHeight + grid.lineHeight / 2 + ascent - g.top - 1;
    size_t rowBytes = static_cast<size_t>((g.width + 7) / 8);
    for (int gy = 0; gy < g.rows; ++gy) {
      for (int gx = 0; gx < g.width; ++gx) {
        // Bitmap rows are padded to whole bytes with the leftmost pixel in the high bit: gx 9 is
        // bit 6 of the row's second byte.
        bool ink = (g.bits[static_cast<size_t>(gy) * rowBytes + static_cast<size_t>(gx / 8)] >>
                    (7 - gx % 8)) &
                   1;
        int px = x + gx, py = y + gy;
        // Ink outside the picture is cut off; without the test on px, a pixel at -1 would land at
        // the end of the row above.
        if (ink && px >= 0 && py >= 0 && px < out.width && py < out.height)
          out.pixels[static_cast<size_t>(py * out.width + px)] = 0;
      }
    }
  }
  return true;
}

Picture pictureFromDC(HDC dc, const PreviewGrid& grid) {
  Picture p;
  p.width = grid.width - 4;
  p.height = grid.height - 4;
  p.pixels.resize(static_cast<size_t>(p.width * p.height));
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      COLORREF c = GetPixel(dc, grid.left + 1 + x, grid.top + 1 + y);
      // COLORREF keeps red in the low byte, Picture in the high one: 0x000000FF becomes
      // 0x00FF0000.
      p.pixels[static_cast<size_t>(y * p.width + x)] = (static_cast<uint32_t>(GetRValue(c)) << 16) |
                                                       (static_cast<uint32_t>(GetGValue(c)) << 8) |
                                                       GetBValue(c);
    }
  }
  return p;
}

std::string pictureDifference(const Picture& want, const Picture& got, int* inked) {
  // Counted before the size check, so the caller gets it even when the sizes differ.
  if (inked != nullptr) {
    *inked = 0;
    for (uint32_t p : want.pixels) *inked += p == 0 ? 1 : 0;
  }
  // Picture::at does not check its bounds, so the sizes must agree before the loops below.
  if (want.width != got.width || want.height != got.height) {
    return "size " + std::to_string(got.width) + "x" + std::to_string(got.height) + ", expected " +
           std::to_string(want.width) + "x" + std::to_string(want.height);
  }
  int differing = 0;
  std::string first;
  for (int y = 0; y < want.height; ++y) {
    for (int x = 0; x < want.width; ++x) {
      if (want.at(x, y) == got.at(x, y)) continue;
      if (differing++ == 0) {
        char text[96];
        std::snprintf(text, sizeof text, "(%d, %d): expected %06X, actual %06X", x, y,
                      want.at(x, y), got.at(x, y));
        first = text;
      }
    }
  }
  return differing == 0 ? "" : std::to_string(differing) + " pixels differ, first " + first;
}

}  // namespace shelltest

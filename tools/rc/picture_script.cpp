// Bitmap and icon blocks of resource scripts: pixel art over a palette legend, compiled to the
// QzBitmapHeader and QzIconImageHeader layouts.
//
//   bitmap 6075 {
//     size 16 16                  # of each picture; pictures are placed side by side
//     bits 4                      # optional: the fewest of 1, 4, 8 that hold the palette, or 24
//     palette { "." 0x0000FF  "y" 0xFFFF00 }
//     picture { "....yyyy...." ... }
//   }
//   icon 55 {
//     palette { "." transparent  "k" 0x000000 }
//     image 32 { ... }            # 32 rows of 32; image 16 likewise
//   }
#include <map>
#include <set>

#include "base/resource_formats.h"
#include "tools/rc/record_writer.h"
#include "tools/rc/script_parser.h"

namespace {

using Grid = std::vector<std::vector<uint8_t>>;  // palette indices, top row first

// Filled by parseLegend, then read while grids are parsed and packed. A character is in `index` or
// in `transparent`, not in both, and the values of `index` are positions in `colours`, in order of
// definition. All images of an icon share one legend.
struct Legend {
  std::map<char, uint8_t> index;
  std::set<char> transparent;
  std::vector<QzPaletteEntry> colours;
  uint32_t bits = 0;  // 0 until fixed by 'bits' or by the palette
};

// Both grids have the same shape. For a bitmap the mask is all 0, as its palette refuses
// transparent entries, and it is not written out.
struct Picture {
  Grid pixels;
  Grid mask;  // 1 where transparent
};

bool parseLegendEntry(Parser& p, Legend& legend, bool icon) {
  int line = p.token.line;
  std::string key;
  if (!parseText(p, "a palette character", 1, key)) return false;
  if (key.empty() || key[0] == ' ')
    return p.fail(line, "a palette character is one visible character");
  // Both collections are searched, so a character cannot have a colour and be transparent as well.
  if (legend.index.count(key[0]) != 0 || legend.transparent.count(key[0]) != 0)
    return p.fail(line, "palette character '" + key + "' is defined twice");
  if (p.isName("transparent")) {
    if (!icon) return p.fail(line, "only icons have transparent pixels; a bitmap names its colour");
    legend.transparent.insert(key[0]);
    return p.advance();
  }
  uint32_t rgb = 0;
  if (!parseNumber(p, "a colour 0xRRGGBB", 0, 0xFFFFFF, rgb)) return false;
  // Tested before adding, so the largest index is 255 and fits the uint8_t.
  if (legend.colours.size() >= 256) return p.fail(line, "a palette holds at most 256 colours");
  legend.index[key[0]] = static_cast<uint8_t>(legend.colours.size());
  // The casts keep the low 8 bits of each shift: 0x123456 gives red 0x12, green 0x34 (from 0x1234)
  // and blue 0x56.
  legend.colours.push_back({static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                            static_cast<uint8_t>(rgb), 0});
  return true;
}

// `palette { "c" 0xRRGGBB ... }`, then the bits a pixel fixed.
bool parseLegend(Parser& p, Legend& legend, bool icon) {
  int line = p.token.line;
  if (!legend.colours.empty() || !legend.transparent.empty())
    return p.fail(line, "the palette is given twice");
  if (!p.advance() || !p.expectPunct('{', "after 'palette'")) return false;
  for (bool ended = false;;) {
    if (!p.blockEnds(ended, "the palette")) return false;
    if (ended) break;
    if (!parseLegendEntry(p, legend, icon)) return false;
  }
  // Transparent pixels are packed as index 0, so an entry must exist there. It also matters that
  // `colours` is filled after any palette, because parseBits and parseGrid take an empty one to
  // mean that no palette was read.
  if (legend.colours.empty()) legend.colours.push_back({0, 0, 0, 0});  // all transparent
  size_t count = legend.colours.size();
  // Two colours give 1 bit, 3 to 16 give 4, and 17 to 256 give 8. A depth of 24 has to be asked
  // for with 'bits'.
  if (legend.bits == 0) legend.bits = count <= 2 ? 1 : count <= 16 ? 4 : 8;
  // With `bits 4`, 1u << 4 allows 16 colours, and a 17th with index 16 fails. At 24 bits the
  // pixels hold colours instead of indices, so the palette size does not matter.
  if (legend.bits != 24 && count > (1u << legend.bits))
    return p.fail(line, "palette index " + std::to_string(count - 1) + " is out of range for " +
                            std::to_string(legend.bits) + " bits a pixel (at most " +
                            std::to_string(1u << legend.bits) + " colours)");
  return true;
}

bool parseBits(Parser& p, Legend& legend) {
  int line = p.token.line;
  // parseLegend settles the depth when the palette ends, so a later 'bits' would change it without
  // the colour count being tested again.
  if (!legend.colours.empty()) return p.fail(line, "'bits' comes before the palette");
  if (!p.advance() || !parseNumber(p, "the bits a pixel", 1, 24, legend.bits)) return false;
  // The range given to parseNumber still lets through values such as 2 or 16.
  if (legend.bits != 1 && legend.bits != 4 && legend.bits != 8 && legend.bits != 24)
    return p.fail(line, "bits a pixel are 1, 4, 8 or 24");
  return true;
}

// At its '{': `{ "row" ... }` of `height` rows of `width` characters of the legend.
bool parseGrid(Parser& p, const Legend& legend, uint32_t width, uint32_t height,
               const std::string& what, Picture& picture) {
  if (legend.colours.empty()) return p.fail(p.token.line, "the palette comes before " + what);
  int line = p.token.line;
  // The temporary string lives until the call has returned, so the pointer from c_str() is valid
  // for its duration.
  if (!p.expectPunct('{', ("after " + what).c_str())) return false;
  for (bool ended = false;;) {
    if (!p.blockEnds(ended, what)) return false;
    if (ended) break;
    int rowLine = p.token.line;
    std::string row;
    if (!parseText(p, "a row of pixels", 4096, row)) return false;
    std::string name = "row " + std::to_string(picture.pixels.size() + 1) + " of " + what;
    if (row.size() != width)
      return p.fail(rowLine, name + " is " + std::to_string(row.size()) +
                                 " pixels wide; the picture is " + std::to_string(width));
    // A surplus row fails as soon as it is met; missing rows show only after the '}', in the test
    // below the loop.
    if (picture.pixels.size() == height)
      return p.fail(rowLine, what + " has more than " + std::to_string(height) + " rows");
    std::vector<uint8_t> indices(width), mask(width);
    for (size_t x = 0; x < width; ++x) {
      auto found = legend.index.find(row[x]);
      bool clear = legend.transparent.count(row[x]) != 0;
      if (found == legend.index.end() && !clear)
        return p.fail(rowLine,
                      name + ": character '" + std::string(1, row[x]) + "' is not in the palette");
      // For a transparent character `found` is end() and must not be dereferenced, so index 0
      // stands in and the mask marks the pixel.
      indices[x] = clear ? 0 : found->second;
      mask[x] = clear ? 1 : 0;
    }
    picture.pixels.push_back(std::move(indices));
    picture.mask.push_back(std::move(mask));
  }
  if (picture.pixels.size() != height)
    return p.fail(line, what + " has " + std::to_string(picture.pixels.size()) +
                            " rows; it needs " + std::to_string(height));
  return true;
}

// Rows of `grid` at `bits` a pixel (palette indices, or the legend's colours for 24 bits).
std::string packRows(const Grid& grid, uint32_t bits, const std::vector<QzPaletteEntry>& colours) {
  std::string out;
  // Rows are equally long, which parseGrid and the joining in parseBitmapField ensure, so the
  // first one gives the width.
  uint32_t width = static_cast<uint32_t>(grid.empty() ? 0 : grid[0].size());
  for (const std::vector<uint8_t>& row : grid) {
    // Zero-filled because the pixels are ORed in; what lies past the last pixel of a row stays 0.
    std::string packed(qzRowStride(width, bits), '\0');
    for (size_t x = 0; x < row.size(); ++x) {
      if (bits == 24) {
        const QzPaletteEntry& c = colours[row[x]];
        packed[x * 3] = static_cast<char>(c.red);
        packed[x * 3 + 1] = static_cast<char>(c.green);
        packed[x * 3 + 2] = static_cast<char>(c.blue);
        continue;
      }
      // Pixels fill a byte from its high bits down. At 4 bits, x = 4 is bit 16: byte 2, shift 4,
      // the high half; x = 5 is bit 20: byte 2, shift 0, the low half. At 1 bit, x = 10 is byte 1,
      // shift 5. Depths 1, 4 and 8 divide a byte evenly, so no pixel crosses into the next one.
      size_t bit = x * bits;
      packed[bit / 8] = static_cast<char>(static_cast<uint8_t>(packed[bit / 8]) |
                                          (row[x] << (8 - bits - bit % 8)));
    }
    out += packed;
  }
  return out;
}

// Rows of 24 bits hold the colours themselves, so no palette is written and the headers give a
// paletteCount of 0 to match. Otherwise the entries are copied as they lie in memory, which makes
// the layout of QzPaletteEntry part of the output format.
std::string paletteBytes(const Legend& legend) {
  if (legend.bits == 24) return {};
  return std::string(reinterpret_cast<const char*>(legend.colours.data()),
                     legend.colours.size() * sizeof(QzPaletteEntry));
}

bool parsePictureSize(Parser& p, uint32_t& width, uint32_t& height) {
  return p.advance() && parseNumber(p, "a picture width", 1, kQzBitmapSideMax, width) &&
         parseNumber(p, "a picture height", 1, kQzBitmapSideMax, height);
}

// Reads grid[0], so the grid must not be empty; parseBitmap refuses a block without pictures
// before calling this.
std::string bitmapBytes(const Legend& legend, const Grid& grid) {
  RecordWriter writer;
  QzBitmapHeader header{};
  header.magic = kQzBitmapMagic;
  header.width = static_cast<uint16_t>(grid[0].size());
  header.height = static_cast<uint16_t>(grid.size());
  header.bitsPerPixel = static_cast<uint16_t>(legend.bits);
  header.paletteCount = static_cast<uint16_t>(legend.bits == 24 ? 0 : legend.colours.size());
  writer.add(header);
  writer.addBytes(paletteBytes(legend));
  writer.addBytes(packRows(grid, legend.bits, legend.colours));
  return writer.finish();
}

bool parseBitmapField(Parser& p, Legend& legend, uint32_t& width, uint32_t& height, Grid& grid) {
  if (p.isName("size")) {
    // A parsed width is at least 1, so 0 can stand for a size not yet given.
    if (width != 0) return p.fail(p.token.line, "the size is given twice");
    return parsePictureSize(p, width, height);
  }
  if (p.isName("bits")) return parseBits(p, legend);
  if (p.isName("palette")) return parseLegend(p, legend, false);
  if (!p.isName("picture"))
    return p.fail(p.token.line, "expected a bitmap field (size, bits, palette or picture)");
  if (width == 0) return p.fail(p.token.line, "the size comes before the pictures");
  // Every joined picture added `width` columns: at width 16, rows of 32 make this picture 3. The
  // number is used in messages.
  size_t number = grid.empty() ? 1 : grid[0].size() / width + 1;
  Picture picture;
  if (!p.advance() ||
      !parseGrid(p, legend, width, height, "picture " + std::to_string(number), picture))
    return false;
  // The first picture creates the empty rows that it and the later ones are appended to.
  if (grid.empty()) grid.resize(height);
  // parsePictureSize limits one picture; this limits the joined row, whose length goes into the
  // header as the width.
  if (grid[0].size() + width > kQzBitmapSideMax)
    return p.fail(p.token.line, "the pictures together are wider than " +
                                    std::to_string(kQzBitmapSideMax) + " pixels");
  // Appending row by row puts the new picture to the right: two pictures of 16 by 16 make a grid
  // 32 wide and 16 high.
  for (uint32_t y = 0; y < height; ++y)
    grid[y].insert(grid[y].end(), picture.pixels[y].begin(), picture.pixels[y].end());
  return true;
}

}  // namespace

bool parseBitmap(Parser& p) {
  int line = p.token.line;
  uint32_t id = 0, width = 0, height = 0;
  if (!p.advance() || !parseId(p, id) || !p.expectPunct('{', "after the bitmap id")) return false;
  std::string block = "bitmap " + std::to_string(id);
  Legend legend;
  Grid grid;
  for (bool ended = false;;) {
    if (!p.blockEnds(ended, block)) return false;
    if (ended) break;
    if (!parseBitmapField(p, legend, width, height, grid)) return false;
  }
  if (grid.empty()) return p.fail(line, block + " has no picture");
  p.script.items.push_back({resourceKindBitmap, id, bitmapBytes(legend, grid), p.file, line});
  return true;
}

namespace {

// Kept until the block ends, when parseIcon knows how many ids the images need.
struct IconImage {
  uint32_t size = 0;
  Picture picture;
  int line = 0;
};

std::string iconImageBytes(const Legend& legend, const IconImage& image) {
  RecordWriter writer;
  QzIconImageHeader header{};
  header.magic = kQzIconMagic;
  header.width = header.height = static_cast<uint16_t>(image.size);
  header.bitsPerPixel = static_cast<uint16_t>(legend.bits);
  header.paletteCount = static_cast<uint16_t>(legend.bits == 24 ? 0 : legend.colours.size());
  writer.add(header);
  writer.addBytes(paletteBytes(legend));
  writer.addBytes(packRows(image.picture.pixels, legend.bits, legend.colours));
  // The mask holds 0 and 1, so it packs at 1 bit whatever the depth of the image. packRows reads
  // the colours at 24 bits only, so that argument has no effect here.
  writer.addBytes(packRows(image.picture.mask, 1, legend.colours));
  return writer.finish();
}

bool parseIconImage(Parser& p, const Legend& legend, std::vector<IconImage>& images) {
  IconImage image;
  image.line = p.token.line;
  if (!p.advance() || !parseNumber(p, "an image size", 1, kQzIconSideMax, image.size)) return false;
  if (image.size != 16 && image.size != 32)
    return p.fail(image.line,
                  "icon images are 16 or 32 pixels square, not " + std::to_string(image.size));
  // The sizes of one icon must differ, so with two sizes allowed it has at most two images.
  for (const IconImage& other : images) {
    if (other.size == image.size)
      return p.fail(image.line, "the icon has two images of " + std::to_string(image.size));
  }
  std::string what = "image " + std::to_string(image.size);
  if (!parseGrid(p, legend, image.size, image.size, what, image.picture)) return false;
  images.push_back(std::move(image));
  return true;
}

}  // namespace

bool parseIcon(Parser& p) {
  int line = p.token.line;
  uint32_t id = 0;
  if (!p.advance() || !parseId(p, id) || !p.expectPunct('{', "after the icon id")) return false;
  std::string block = "icon " + std::to_string(id);
  Legend legend;
  std::vector<IconImage> images;
  for (bool ended = false;;) {
    if (!p.blockEnds(ended, block)) return false;
    if (ended) break;
    // p.fail is one of the branches and yields false, so an unknown field leaves through the same
    // test as a failed one.
    bool ok = p.isName("bits")      ? parseBits(p, legend)
              : p.isName("palette") ? parseLegend(p, legend, true)
              : p.isName("image")
                  ? parseIconImage(p, legend, images)
                  : p.fail(p.token.line, "expected an icon field (bits, palette or image)");
    if (!ok) return false;
  }
  if (images.empty()) return p.fail(line, block + " has no image");
  // Images are numbered through the whole script, apart from the icon's own id: after a first icon
  // with two images, the images of the next one start at 3.
  uint32_t nextImageId = 1;
  for (const ResourceItem& item : p.script.items)
    if (item.kind == resourceKindIcon) ++nextImageId;
  // The last id needed is nextImageId + images.size() - 1, which may equal kResourceIdMax. The
  // test comes before any item is added, so a refused icon leaves the script unchanged.
  if (nextImageId + images.size() > kResourceIdMax + 1) return p.fail(line, "too many icon images");
  RecordWriter group;
  QzIconGroupHeader header{};
  header.magic = kQzIconGroupMagic;
  header.count = static_cast<uint16_t>(images.size());
  group.add(header);
  for (const IconImage& image : images) {
    // The same id goes to the image resource and to its group entry, which links the two.
    uint32_t imageId = nextImageId++;
    p.script.items.push_back(
        {resourceKindIcon, imageId, iconImageBytes(legend, image), p.file, image.line});
    QzIconGroupEntry entry{};
    entry.width = entry.height = static_cast<uint16_t>(image.size);
    entry.bitsPerPixel = static_cast<uint16_t>(legend.bits);
    entry.imageId = static_cast<uint16_t>(imageId);
    group.add(entry);
  }
  // The id from the script belongs to the group. Its kind differs from that of the images, so icon
  // 1 and image 1 do not count as duplicates.
  p.script.items.push_back({resourceKindIconGroup, id, group.finish(), p.file, line});
  return true;
}

// BDF reader: completion of a read font (bounds, cell padding, flags, ink metrics, properties).
#include <algorithm>
#include <bit>
#include <cstring>

#include "glyphdesk/compiler/bdf_reader.h"
#include "glyphdesk/compiler/bdf_scan.h"

namespace {

// Used bytes of the widest row a glyph can have (32767 pixels).
constexpr size_t maxRowBytes = 4096;

// Pixels of one glyph bitmap in the layout of a glyph format.
struct PixelRows {
  uint8_t* bits;
  size_t rowBytes;
  GlyphFormat format;

  // The byte holding pixel (x, y). When byte and bit order differ, bytes are mirrored within each
  // scan unit, counted from the start of the glyph's bits: with a unit of 4, byte 5 is the second
  // of its unit and lies at 5 - 1 + (3 - 1) = 6.
  size_t index(int x, int y) const {
    size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8;
    if (format.byteOrder == format.bitOrder || format.scanUnit == 1) return at;
    auto unit = static_cast<size_t>(format.scanUnit);
    return at - at % unit + (unit - 1 - at % unit);
  }
  // Bit order 1 puts the leftmost pixel in the high bit: x = 3 gives 0x10, and 0x08 in the other
  // order.
  uint8_t mask(int x) const {
    return static_cast<uint8_t>(format.bitOrder == 1 ? 0x80 >> (x & 7) : 1 << (x & 7));
  }
  bool get(int x, int y) const { return (bits[index(x, y)] & mask(x)) != 0; }
  void set(int x, int y) { bits[index(x, y)] |= mask(x); }
  // True when the eight pixels from a byte-aligned x up to `end` are all in one empty byte.
  bool emptyByte(int x, int y, int end) const {
    // The bound on `end` keeps padding bits out of the answer. Callers then add 7 to x and let
    // their loop add the eighth.
    return (x & 7) == 0 && x + 8 <= end && bits[index(x, y)] == 0;
  }
};

// The row stride is derived from the glyph's current metrics, so metrics and bits must still
// belong together when this is called.
PixelRows pixelsOf(const CharInfo& glyph, const GlyphFormat& format) {
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  return PixelRows{glyph.bits, static_cast<size_t>(bytesPerRow(width, format.glyphPad)), format};
}

// The extents start inverted, so the first glyph that is not blank replaces them all. The
// minimum's attributes start with all bits set because they are ANDed; the maximum's start at 0
// because they are ORed.
struct Bounds {
  GlyphMetrics min{INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, UINT16_MAX};
  GlyphMetrics max{INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN, INT16_MIN, 0};
  int maxOverlap = INT16_MIN;
  int32_t rightToLeft = 0;
  int32_t leftToRight = 0;
  int32_t inked = 0;  // glyphs that are not blank
};

// An advance alone is enough to make a glyph count: a space with an empty box and a width of 5 is
// not blank.
bool isBlank(const GlyphMetrics& m) {
  return m.ascent + m.descent == 0 && m.leftSideBearing == m.rightSideBearing &&
         m.characterWidth == 0;
}

// Attributes are left out because boundsOver combines them for blank glyphs as well.
void widen(Bounds& bounds, const GlyphMetrics& m) {
  GlyphMetrics& lo = bounds.min;
  GlyphMetrics& hi = bounds.max;
  lo.leftSideBearing = std::min(lo.leftSideBearing, m.leftSideBearing);
  lo.rightSideBearing = std::min(lo.rightSideBearing, m.rightSideBearing);
  lo.characterWidth = std::min(lo.characterWidth, m.characterWidth);
  lo.ascent = std::min(lo.ascent, m.ascent);
  lo.descent = std::min(lo.descent, m.descent);
  hi.leftSideBearing = std::max(hi.leftSideBearing, m.leftSideBearing);
  hi.rightSideBearing = std::max(hi.rightSideBearing, m.rightSideBearing);
  hi.characterWidth = std::max(hi.characterWidth, m.characterWidth);
  hi.ascent = std::max(hi.ascent, m.ascent);
  hi.descent = std::max(hi.descent, m.descent);
}

template <class MetricsAt>
Bounds boundsOver(int32_t count, MetricsAt metricsAt) {
  // Serves both the glyph metrics and the ink metrics. A blank glyph adds its attributes, its
  // overlap and a left-to-right vote, but must not pull the extents towards zero.
  Bounds bounds;
  for (int32_t i = 0; i < count; ++i) {
    const GlyphMetrics& m = metricsAt(static_cast<size_t>(i));
    bounds.min.attributes &= m.attributes;
    bounds.max.attributes |= m.attributes;
    bounds.maxOverlap = std::max(bounds.maxOverlap, m.rightSideBearing - m.characterWidth);
    if (isBlank(m)) {
      ++bounds.leftToRight;
      continue;
    }
    ++(m.characterWidth < 0 ? bounds.rightToLeft : bounds.leftToRight);
    ++bounds.inked;
    widen(bounds, m);
  }
  return bounds;
}

Bounds glyphBounds(const BitmapFont& font) {
  return boundsOver(font.numChars,
                    [&](size_t i) -> const GlyphMetrics& { return font.metrics[i].metrics; });
}

void storeBounds(FontInfo& info, const Bounds& bounds) {
  info.minbounds = bounds.min;
  info.maxbounds = bounds.max;
  // The narrowing loses nothing: parseBbx refuses a box whose overhang past the advance exceeds 16
  // bits, and a padded cell has an overhang of 0.
  info.maxOverlap = static_cast<int16_t>(bounds.maxOverlap);
  info.flags.drawDirection = bounds.rightToLeft > bounds.leftToRight ? 1 : 0;
}

// Called on the minimum and maximum bounds, where equality means that the glyphs that are not
// blank share one box and advance, and that all glyphs share the same attributes.
bool equalMetrics(const GlyphMetrics& a, const GlyphMetrics& b) {
  return a.leftSideBearing == b.leftSideBearing && a.rightSideBearing == b.rightSideBearing &&
         a.characterWidth == b.characterWidth && a.ascent == b.ascent && a.descent == b.descent &&
         a.attributes == b.attributes;
}

bool wantsCellPadding(const FontInfo& info) {
  const GlyphMetrics& lo = info.minbounds;
  const GlyphMetrics& hi = info.maxbounds;
  // Each glyph that is not blank has the same advance and lies within the cell. With advance 6 and
  // font ascent 10, a box from column 1 to 5 with ascent 7 qualifies.
  bool monospaced = lo.leftSideBearing >= 0 && hi.rightSideBearing <= hi.characterWidth &&
                    lo.characterWidth == hi.characterWidth && hi.ascent <= info.fontAscent &&
                    hi.descent <= info.fontDescent;
  // These tests look at one end of each range only; `monospaced` limits the other end, so together
  // they mean that the boxes already equal the cell.
  bool cellAlready = hi.leftSideBearing == 0 && lo.rightSideBearing == lo.characterWidth &&
                     lo.ascent == info.fontAscent && lo.descent == info.fontDescent;
  bool allBlank = hi.ascent == 0 && hi.descent == 0;
  return monospaced && !cellAlready && !allBlank;
}

// Copies the pixels of a glyph that fall inside both its box and the cell.
void copyIntoCell(const CharInfo& glyph, PixelRows cell, const GlyphMetrics& cellBox,
                  const GlyphFormat& format) {
  // Bits are null for a glyph without stored pixels, and for a cell of zero bytes.
  if (glyph.bits == nullptr || cell.bits == nullptr) return;
  const GlyphMetrics& box = glyph.metrics;
  PixelRows source = pixelsOf(glyph, format);
  // Columns are counted in the glyph's own bitmap and rows from the baseline, negative above it. A
  // box with left bearing 1, right bearing 5, ascent 7 and descent 0 in a cell of width 6 and
  // ascent 10 gives x 0 to 3 and y -7 to -1; its first row lands in cell row 3, one column to the
  // right.
  int left = std::max<int>(box.leftSideBearing, 0) - box.leftSideBearing;
  int right = std::min<int>(box.rightSideBearing, cellBox.characterWidth) - box.leftSideBearing;
  int top = -std::min<int>(box.ascent, cellBox.ascent);
  int bottom = std::min<int>(box.descent, cellBox.descent);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (source.emptyByte(x, box.ascent + y, right)) {
        x += 7;
      } else if (source.get(x, box.ascent + y)) {
        // Pixels are only ever switched on here, so the cell's bytes have to be zero beforehand.
        cell.set(x + box.leftSideBearing, cellBox.ascent + y);
      }
    }
  }
}

// Redraws every glyph into the character cell; the font stays as it was when memory is out or
// the cells would take more than a read keeps (a few glyph lines must not be able to ask for
// gigabytes of empty cells).
void padToCells(FontInfo& info, BitmapFont& font, const GlyphFormat& format) {
  // The minimum advance serves for the whole font, since wantsCellPadding has found it equal to
  // the maximum.
  GlyphMetrics cellBox{0,
                       info.minbounds.characterWidth,
                       info.minbounds.characterWidth,
                       info.fontAscent,
                       info.fontDescent,
                       0};
  auto rowBytes = static_cast<uint64_t>(bytesPerRow(cellBox.characterWidth, format.glyphPad));
  // The sum cannot be negative: the font's ascent and descent are at least the glyph maxima, and
  // no glyph box has a negative height.
  uint64_t cellBytes = rowBytes * static_cast<uint64_t>(info.fontAscent + info.fontDescent);
  uint64_t total = 0;
  // Both limits are tested before anything is allocated or changed, so giving up here leaves
  // metrics and bits consistent.
  if (__builtin_mul_overflow(cellBytes, static_cast<uint64_t>(font.numChars), &total)) return;
  if (total > readerMaxBitmapBytes) return;
  MemArray<uint8_t> block = memAllocArray<uint8_t>(total);
  if (!block) return;
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[static_cast<size_t>(i)];
    uint8_t* bits = cellBytes > 0 ? block.get() + static_cast<size_t>(i) * cellBytes : nullptr;
    // The copy must come before the new metrics and bits are stored, because it reads the old
    // bitmap through the old box.
    copyIntoCell(glyph, PixelRows{bits, rowBytes, format}, cellBox, format);
    // Glyphs share the cell's box but keep their own attributes.
    cellBox.attributes = glyph.metrics.attributes;
    glyph.metrics = cellBox;
    glyph.bits = bits;
  }
  // The old block has to live until the last glyph is copied out of it. The glyphs' bits already
  // point into the block that is handed over here.
  font.bitmaps = std::move(block);
  font.bitmapsSize = total;
}

// Works only from the stored bounds, so it must run after any padding has refreshed them.
void setAcceleratorFlags(FontInfo& info) {
  const GlyphMetrics& lo = info.minbounds;
  const GlyphMetrics& hi = info.maxbounds;
  // The largest overhang past an advance must not reach beyond the smallest left bearing: an
  // overhang of 1 is fine when each glyph starts at column 1 or later, but not when one starts at
  // 0.
  info.flags.noOverlap = info.maxOverlap <= lo.leftSideBearing;
  info.flags.constantMetrics = equalMetrics(lo, hi);
  // Holds when the common box is the character cell itself, which is what padToCells produces if
  // the attributes agree too.
  info.flags.terminalFont = info.flags.constantMetrics && hi.leftSideBearing == 0 &&
                            hi.rightSideBearing == hi.characterWidth &&
                            hi.ascent == info.fontAscent && hi.descent == info.fontDescent;
  info.flags.constantWidth = hi.characterWidth == lo.characterWidth;
  // The sign-flipped tests catch boxes that lie wholly beyond one side of the font's extent: with
  // font ascent 10, a descent of -12 puts the box's bottom edge 12 above the baseline and fails.
  info.flags.inkInside = lo.leftSideBearing >= 0 && info.maxOverlap <= 0 &&
                         lo.ascent >= -info.fontDescent && hi.ascent <= info.fontAscent &&
                         -lo.descent <= info.fontAscent && hi.descent <= info.fontDescent;
}

// The mask of the pixels inside `width` in a row's last used byte.
uint8_t lastByteMask(int width, int bitOrder) {
  // Width 13 leaves 5 pixels in the last byte: 0xF8 when the high bit comes first, 0x1F otherwise.
  int inside = width % 8;
  if (inside == 0) return 0xFF;
  return static_cast<uint8_t>(bitOrder == 1 ? 0xFF << (8 - inside) : 0xFF >> (8 - inside));
}

// The columns of the leftmost and rightmost set pixel of `bytes` row bytes in pixel order (the
// last byte already masked); false when none is set.
bool rowExtent(const uint8_t* row, size_t bytes, int bitOrder, int& left, int& right) {
  // For the bytes 0x00 0x14 with the high bit first, the first and last nonzero byte is 1; 0x14
  // has three leading and two trailing zeros, giving columns 8 + 3 = 11 and 8 + 5 = 13.
  size_t first = 0;
  while (first < bytes && row[first] == 0) ++first;
  if (first == bytes) return false;
  // The backward search needs no lower bound, as it stops at `first` at the latest.
  size_t last = bytes - 1;
  while (row[last] == 0) --last;
  int lowBit = bitOrder == 1 ? std::countl_zero(row[first]) : std::countr_zero(row[first]);
  int highBit = bitOrder == 1 ? 7 - std::countr_zero(row[last]) : 7 - std::countl_zero(row[last]);
  left = static_cast<int>(first) * 8 + lowBit;
  right = static_cast<int>(last) * 8 + highBit;
  return true;
}

// The set pixels' extent for layouts whose bytes are in pixel order: the rows are ORed
// together, and the columns come from the combined row.
void orderedInk(const PixelRows& pixels, int width, int height, int& top, int& bottom, int& left,
                int& right) {
  // The caller guarantees a width above 0 and at most maxRowBytes used bytes; otherwise `bytes -
  // 1` would wrap or `combined` overflow.
  auto bytes = static_cast<size_t>(width + 7) / 8;
  uint8_t tail = lastByteMask(width, pixels.format.bitOrder);
  uint8_t combined[maxRowBytes];
  std::memset(combined, 0, bytes);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels.bits + static_cast<size_t>(y) * pixels.rowBytes;
    // The last used byte is handled apart from the others, so that stray bits beyond the width
    // count neither as ink nor towards the right edge.
    unsigned any = row[bytes - 1] & tail;
    combined[bytes - 1] = static_cast<uint8_t>(combined[bytes - 1] | any);
    for (size_t i = 0; i + 1 < bytes; ++i) {
      any |= row[i];
      combined[i] = static_cast<uint8_t>(combined[i] | row[i]);
    }
    if (any == 0) continue;
    if (top < 0) top = y;
    bottom = y;
  }
  if (top >= 0) rowExtent(combined, bytes, pixels.format.bitOrder, left, right);
}

// The set pixels' extent, pixel by pixel, for layouts whose bytes are swapped within units.
void swappedInk(const PixelRows& pixels, int width, int height, int& top, int& bottom, int& left,
                int& right) {
  // Relies on inkBox's starting values: top -1 marks that nothing was found, while left = width
  // and right = -1 give way to the first set pixel.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (pixels.emptyByte(x, y, width)) {
        x += 7;
      } else if (pixels.get(x, y)) {
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, x);
        right = std::max(right, x);
      }
    }
  }
}

// The tight box of a glyph's set pixels.
GlyphMetrics inkBox(const CharInfo& glyph, const GlyphFormat& format) {
  const GlyphMetrics& box = glyph.metrics;
  // The answer for a glyph without set pixels: an empty box at its left bearing that keeps advance
  // and attributes.
  GlyphMetrics ink{box.leftSideBearing, box.leftSideBearing, box.characterWidth, 0, 0,
                   box.attributes};
  if (glyph.bits == nullptr) return ink;
  PixelRows pixels = pixelsOf(glyph, format);
  int width = box.rightSideBearing - box.leftSideBearing;
  int height = box.ascent + box.descent;
  if (width <= 0 || height <= 0) return ink;
  int top = -1, bottom = -1, left = width, right = -1;
  // With equal orders or one-byte units PixelRows::index swaps nothing, so rows can be scanned as
  // plain bytes.
  bool ordered = format.byteOrder == format.bitOrder || format.scanUnit == 1;
  if (ordered && static_cast<size_t>(width + 7) / 8 <= maxRowBytes) {
    orderedInk(pixels, width, height, top, bottom, left, right);
  } else {
    swappedInk(pixels, width, height, top, bottom, left, right);
  }
  if (top < 0) return ink;
  // Rows and columns become bearings again, with the right and bottom edges exclusive. For a box
  // with ascent 7 and left bearing 1, ink in rows 2 to 6 and columns 1 to 3 gives ascent 5,
  // descent 0, left bearing 2 and right bearing 5.
  ink.ascent = static_cast<int16_t>(box.ascent - top);
  ink.descent = static_cast<int16_t>(bottom + 1 - box.ascent);
  ink.leftSideBearing = static_cast<int16_t>(box.leftSideBearing + left);
  ink.rightSideBearing = static_cast<int16_t>(box.leftSideBearing + right + 1);
  return ink;
}

void computeInkMetrics(FontInfo& info, BitmapFont& font, const GlyphFormat& format) {
  // Separate ink boxes are made only when the glyph boxes are all alike and so say nothing about
  // the ink. Other fonts, and a failed allocation, fall back to the ordinary bounds.
  if (info.flags.constantMetrics) {
    font.inkMetrics = memAllocArray<GlyphMetrics>(static_cast<size_t>(font.numChars));
  }
  info.flags.inkMetrics = font.inkMetrics ? 1 : 0;
  if (!font.inkMetrics) {
    info.inkMinbounds = info.minbounds;
    info.inkMaxbounds = info.maxbounds;
    return;
  }
  for (int32_t i = 0; i < font.numChars; ++i) {
    font.inkMetrics[static_cast<size_t>(i)] = inkBox(font.metrics[static_cast<size_t>(i)], format);
  }
  Bounds ink = boundsOver(font.numChars,
                          [&](size_t i) -> const GlyphMetrics& { return font.inkMetrics[i]; });
  info.inkMinbounds = ink.min;
  info.inkMaxbounds = ink.max;
}

// The number property at `index` when it still holds the "not given" value -1.
FontProp* unknownNumber(FontInfo& info, int32_t index) {
  // The sentinel must be tested first, since it is no valid index into the property arrays.
  if (index == bdfNoProperty || info.isStringProp[static_cast<size_t>(index)] != 0) return nullptr;
  FontProp& prop = info.props[static_cast<size_t>(index)];
  return prop.value == -1 ? &prop : nullptr;
}

// Needs the ink bounds, so it runs after computeInkMetrics.
void completeProperties(FontInfo& info, const BdfState& state) {
  if (FontProp* prop = unknownNumber(info, state.xHeightProp)) {
    // Prefers the height taken from the glyph named "x"; 0 means that none was recorded.
    prop->value = state.exHeight != 0 ? state.exHeight : info.inkMinbounds.ascent;
  }
  if (FontProp* prop = unknownNumber(info, state.quadWidthProp)) {
    // The mean advance of the digit glyphs, rounded towards zero: 60 over 10 digits gives 6.
    // Without digits it is the midpoint of the narrowest and widest advance.
    prop->value = state.digitCount > 0
                      ? static_cast<int32_t>(state.digitWidths / state.digitCount)
                      : (info.inkMinbounds.characterWidth + info.inkMaxbounds.characterWidth) / 2;
  }
  if (FontProp* prop = unknownNumber(info, state.weightProp)) prop->value = 445;
}

void setDefaultGlyph(const FontInfo& info, BitmapFont& font, const BdfState& state) {
  // The code's high byte is the row and its low byte the column: 0x2126 is row 0x21, column 0x26.
  int row = info.defaultCh >> 8;
  int column = info.defaultCh & 0xFF;
  // A code outside the table leaves the default glyph unset and keeps the index below in bounds.
  if (!state.haveDefaultCh || row < info.firstRow || row > info.lastRow || column < info.firstCol ||
      column > info.lastCol) {
    return;
  }
  // The same row-by-row layout that buildEncoding fills; with first row 0 and first column 32,
  // code 63 is entry 31. The entry may be null when no glyph has that code.
  size_t index = static_cast<size_t>(row - info.firstRow) * encodingColumns(info) +
                 static_cast<size_t>(column - info.firstCol);
  font.defaultGlyph = font.encoding[index];
}

}  // namespace

bool bdfCompleteFont(FontRecord& record, BdfState& state, GlyphFormat format) {
  FontInfo& info = record.info;
  BitmapFont& font = *record.font;
  record.format = format;
  info.flags.anamorphic = 0;
  // A font no code reaches, or whose glyphs are all blank, has nothing to show.
  if (encodingColumns(info) == 0 || encodingRows(info) == 0) return false;
  // The pointer found here stays good through padding, which rewrites the glyph records in place.
  setDefaultGlyph(info, font, state);
  Bounds bounds = glyphBounds(font);
  // Past this point the bounds hold real extents instead of their inverted starting values.
  if (bounds.inked == 0) return false;
  storeBounds(info, bounds);
  if (wantsCellPadding(info)) {
    padToCells(info, font, format);
    // Padding changed the metrics, so the bounds are taken again; if it gave up, this yields the
    // same bounds as before.
    storeBounds(info, glyphBounds(font));
  }
  // The order matters: the flags decide whether ink metrics are made, and the properties read the
  // ink bounds.
  setAcceleratorFlags(info);
  computeInkMetrics(info, font, format);
  completeProperties(info, state);
  return true;
}

// Recomputation of a BDF font's bounds, flags, cell padding and ink metrics over its SNF records.
#include "snf_recompute.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace {

bool sameSix(const SnfCharInfo& a, const SnfCharInfo& b) {
  return a.leftSideBearing == b.leftSideBearing && a.rightSideBearing == b.rightSideBearing &&
         a.characterWidth == b.characterWidth && a.ascent == b.ascent && a.descent == b.descent &&
         a.attributes == b.attributes;
}

void copyFive(SnfCharInfo& to, const SnfCharInfo& from) {
  to.leftSideBearing = from.leftSideBearing;
  to.rightSideBearing = from.rightSideBearing;
  to.characterWidth = from.characterWidth;
  to.ascent = from.ascent;
  to.descent = from.descent;
}

// The mask of the pixels inside `width` in the last byte of a row.
uint8_t lastByteMask(int width) {
  return static_cast<uint8_t>(width % 8 != 0 ? 0xFF << (8 - width % 8) : 0xFF);
}

// The cell font rule: a constant-width font whose glyphs all fit one cell, not yet a cell font.
bool wantsCellPadding(const SnfHeader& h) {
  const SnfCharInfo& mn = h.minbounds;
  const SnfCharInfo& mx = h.maxbounds;
  bool fits = mn.leftSideBearing >= 0 && mx.rightSideBearing <= mx.characterWidth &&
              mx.characterWidth == mn.characterWidth && mx.ascent <= h.fontAscent &&
              mx.descent <= h.fontDescent && (h.flags.get() & snfFlagConstantWidth) != 0;
  bool alreadyCell = mx.leftSideBearing == 0 && mn.rightSideBearing == mn.characterWidth &&
                     mn.ascent == h.fontAscent && mn.descent == h.fontDescent;
  return fits && !alreadyCell;
}

// Draws glyph `index` into its zeroed cell, clipped to the cell: each byte of its rows is
// shifted to the glyph's left bearing, across two cell bytes when the bearing is not whole.
void drawIntoCell(const SnfFont& font, size_t index, uint8_t* cell, int cellRowBytes,
                  int cellHeight) {
  int rowBytes = 0, height = 0;
  const uint8_t* bits = snfGlyphBits(font, index, rowBytes, height);
  if (bits == nullptr) return;
  const SnfCharInfo& ci = font.charInfos[index];
  int width = ci.rightSideBearing - ci.leftSideBearing;
  int left = ci.leftSideBearing;
  if (left < 0) return;  // a cell font's glyphs never begin left of the origin
  int top = font.header.fontAscent - ci.ascent;
  int first = std::max(0, -top), last = std::min(height, cellHeight - top);
  uint8_t lastMask = lastByteMask(width);
  for (int k = 0; k < rowBytes; ++k) {
    int bit = left + 8 * k;
    int at = bit >> 3, offset = bit & 7;
    if (at >= cellRowBytes) break;
    uint8_t mask = k == rowBytes - 1 ? lastMask : 0xFF;
    bool spill = offset != 0 && at + 1 < cellRowBytes;
    for (int y = first; y < last; ++y) {
      unsigned value = bits[static_cast<size_t>(y) * rowBytes + k] & mask;
      uint8_t* into = cell + static_cast<size_t>(top + y) * cellRowBytes + at;
      into[0] = static_cast<uint8_t>(into[0] | value >> offset);
      if (spill) into[1] = static_cast<uint8_t>(into[1] | value << (8 - offset));
    }
  }
}

// Redraws every record's glyph into a cell; false when the records stay as they were.
bool padToCells(RunContext& run, SnfFont& font) {
  SnfHeader& h = font.header;
  int cellWidth = h.minbounds.characterWidth;
  int cellHeight = h.fontAscent + h.fontDescent;
  if (cellWidth < 0 || cellHeight < 0 || cellHeight > INT16_MAX) return false;
  int cellRowBytes = bytesPerRow(cellWidth, 1);
  size_t cellSize = static_cast<size_t>(cellRowBytes) * cellHeight;
  if (font.charCount > 0 && cellSize * (font.charCount - 1) > snfByteOffsetMask) return false;
  MemArray<uint8_t> block = memAllocArray<uint8_t>(run, cellSize * font.charCount);
  if (block == nullptr) return false;
  for (size_t i = 0; i < font.charCount; ++i) {
    uint8_t* cell = block.get() + i * cellSize;
    drawIntoCell(font, i, cell, cellRowBytes, cellHeight);
    SnfCharInfo& ci = font.charInfos[i];
    ci.leftSideBearing = 0;
    ci.rightSideBearing = ci.characterWidth;
    ci.ascent = h.fontAscent;
    ci.descent = h.fontDescent;
    snfSetByteOffset(ci, static_cast<uint32_t>(i * cellSize));
    font.glyphBits[i] = cell;
  }
  font.bitmaps = block.get();
  font.bitmapsSize = cellSize * font.charCount;
  font.cellBitmaps = std::move(block);
  // The bounds take the first existing record (the first record when none exists).
  size_t first = 0;
  while (first < font.charCount && !snfExists(font.charInfos[first])) ++first;
  if (first == font.charCount) first = 0;
  copyFive(h.minbounds, font.charInfos[first]);
  copyFive(h.maxbounds, font.charInfos[first]);
  snfSetByteOffset(h.maxbounds, static_cast<uint32_t>(font.bitmapsSize));
  return true;
}

// The rows and columns of the set pixels of a bitmap of `height` rows of `rowBytes` bytes and
// `width` pixels: the first and last row, the leftmost and rightmost column (unchanged when none
// is set).
void inkExtent(const uint8_t* bits, int rowBytes, int width, int height, int& top, int& bottom,
               int& left, int& right) {
  constexpr int maxRowBytes = 4096;
  if (rowBytes <= 0 || rowBytes > maxRowBytes) return;
  auto bytes = static_cast<size_t>(rowBytes);
  uint8_t combined[maxRowBytes];
  std::memset(combined, 0, bytes);
  bitmapInkRows(bits, bytes, bytes, lastByteMask(width), height, top, bottom, combined);
  if (bottom >= 0) bitmapRowExtent(combined, bytes, 1, left, right);
}

// The tight ink box of glyph `index`, with its advance, attributes and byte offset.
SnfCharInfo inkRecord(const SnfFont& font, size_t index) {
  SnfCharInfo ink{};
  const SnfCharInfo& ci = font.charInfos[index];
  if (!snfExists(ci)) return ink;
  ink.characterWidth = ci.characterWidth;
  ink.attributes = ci.attributes;
  snfSetByteOffset(ink, snfByteOffset(ci));
  int rowBytes = 0, height = 0;
  const uint8_t* bits = snfGlyphBits(font, index, rowBytes, height);
  int width = ci.rightSideBearing - ci.leftSideBearing;
  int top = height, bottom = -1, left = width, right = -1;
  if (bits != nullptr) inkExtent(bits, rowBytes, width, height, top, bottom, left, right);
  if (bottom < 0) {
    ink.leftSideBearing = ci.leftSideBearing;
    ink.rightSideBearing = ci.leftSideBearing;
    return ink;
  }
  ink.leftSideBearing = static_cast<int16_t>(ci.leftSideBearing + left);
  ink.rightSideBearing = static_cast<int16_t>(ci.leftSideBearing + right + 1);
  ink.ascent = static_cast<int16_t>(ci.ascent - top);
  ink.descent = static_cast<int16_t>(bottom + 1 - ci.ascent);
  return ink;
}

// The same from the ink metrics of the glyph read for the code, which were measured over the
// bitmap the record has.
SnfCharInfo readInkRecord(const SnfFont& font, const BitmapFont& read, size_t index) {
  const SnfCharInfo& ci = font.charInfos[index];
  const CharInfo* glyph = read.encoding[index];
  if (!snfExists(ci) || glyph == nullptr) return inkRecord(font, index);
  const GlyphMetrics& m = read.inkMetrics[static_cast<size_t>(glyph - read.metrics.get())];
  SnfCharInfo ink{};
  ink.leftSideBearing = m.leftSideBearing;
  ink.rightSideBearing = m.rightSideBearing;
  ink.characterWidth = ci.characterWidth;
  ink.ascent = m.ascent;
  ink.descent = m.descent;
  ink.attributes = ci.attributes;
  snfSetByteOffset(ink, snfByteOffset(ci));
  return ink;
}

// Marks a record existing or missing in place: bit 24 of its last field is bit 0 of its byte 3.
void markExists(SnfCharInfo& ci, bool exists) {
  uint8_t& byte = ci.offsetAndExists.bytes[3];
  byte = static_cast<uint8_t>((byte & 0xFE) | (exists ? 1 : 0));
}

// Sets a record's exists bit (a record with all five metrics 0 is missing) and takes it into
// `bounds`.
void addMarked(SnfCharInfo& ci, SnfBounds& bounds) {
  bool exists = !snfFiveZero(ci);
  markExists(ci, exists);
  if (exists) {
    bounds.add(ci);
  } else {
    bounds.missing = true;
  }
}

void buildInkTable(RunContext& run, SnfFont& font, const BitmapFont* read) {
  SnfHeader& h = font.header;
  h.flags = h.flags.get() & ~snfFlagInkMetrics;
  font.inkInfos.reset();
  if (h.terminalFont == 0) return;
  MemArray<SnfCharInfo> table = memAllocArrayUninit<SnfCharInfo>(run, font.charCount);
  if (table == nullptr) return;
  SnfBounds bounds;
  for (size_t i = 0; i < font.charCount; ++i) {  // every record set
    table[i] = read != nullptr ? readInkRecord(font, *read, i) : inkRecord(font, i);
    addMarked(table[i], bounds);
  }
  bounds.take(font.inkMin, font.inkMax);
  font.inkInfos = std::move(table);
  h.flags = h.flags.get() | snfFlagInkMetrics;
}

void setFlag(SnfHeader& h, uint32_t bit, bool on) {
  h.flags = on ? (h.flags.get() | bit) : (h.flags.get() & ~bit);
}

}  // namespace

void snfRecomputeBdf(RunContext& run, SnfFont& font, const SnfBounds& bounds,
                     const BitmapFont* read) {
  SnfHeader& h = font.header;
  bounds.take(h.minbounds, h.maxbounds);
  int overlap = bounds.widest;
  h.noOverlap = h.minbounds.leftSideBearing >= overlap ? 1 : 0;
  h.allExist = bounds.missing ? 0 : 1;
  if (wantsCellPadding(h) && padToCells(run, font)) read = nullptr;  // the ink is redrawn
  bool constant = sameSix(h.minbounds, h.maxbounds);
  const SnfCharInfo& mx = h.maxbounds;
  bool terminal = constant && mx.leftSideBearing == 0 && mx.rightSideBearing == mx.characterWidth &&
                  mx.ascent == h.fontAscent && mx.descent == h.fontDescent;
  h.constantMetrics = constant ? 1 : 0;
  h.terminalFont = terminal ? 1 : 0;
  buildInkTable(run, font, read);
  setFlag(h, snfFlagLinear, h.firstRow == h.lastRow);
  const SnfCharInfo& mn = h.minbounds;
  bool inside = mn.leftSideBearing >= 0 && overlap <= 0 && mn.ascent >= -h.fontDescent &&
                mx.ascent <= h.fontAscent && -mn.descent <= h.fontAscent &&
                mx.descent <= h.fontDescent;
  setFlag(h, snfFlagInkInside, inside);
}

// Recomputation of a BDF font's bounds, flags, cell padding and ink metrics over its SNF records.
#include "snf_recompute.h"

#include <algorithm>
#include <cstdint>

namespace {

bool fiveZero(const SnfCharInfo& ci) {
  return ci.leftSideBearing == 0 && ci.rightSideBearing == 0 && ci.characterWidth == 0 &&
         ci.ascent == 0 && ci.descent == 0;
}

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

bool pixelSet(const uint8_t* bits, int rowBytes, int x, int y) {
  return (bits[static_cast<size_t>(y) * rowBytes + (x >> 3)] & (0x80 >> (x & 7))) != 0;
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

// Draws glyph `index` into its zeroed cell, clipped to the cell.
void drawIntoCell(const SnfFont& font, size_t index, uint8_t* cell, int cellRowBytes,
                  int cellHeight) {
  int rowBytes = 0, height = 0;
  const uint8_t* bits = snfGlyphBits(font, index, rowBytes, height);
  if (bits == nullptr) return;
  const SnfCharInfo& ci = font.charInfos[index];
  int width = ci.rightSideBearing - ci.leftSideBearing;
  int top = font.header.fontAscent - ci.ascent;
  for (int y = 0; y < height; ++y) {
    int row = top + y;
    if (row < 0 || row >= cellHeight) continue;
    for (int x = 0; x < width; ++x) {
      int column = ci.leftSideBearing + x;
      if (column < 0 || column >= cellRowBytes * 8 || !pixelSet(bits, rowBytes, x, y)) continue;
      cell[static_cast<size_t>(row) * cellRowBytes + (column >> 3)] |=
          static_cast<uint8_t>(0x80 >> (column & 7));
    }
  }
}

void padToCells(RunContext& run, SnfFont& font) {
  SnfHeader& h = font.header;
  int cellWidth = h.minbounds.characterWidth;
  int cellHeight = h.fontAscent + h.fontDescent;
  if (cellWidth < 0 || cellHeight < 0 || cellHeight > INT16_MAX) return;
  int cellRowBytes = bytesPerRow(cellWidth, 1);
  size_t cellSize = static_cast<size_t>(cellRowBytes) * cellHeight;
  if (font.charCount > 0 && cellSize * (font.charCount - 1) > snfByteOffsetMask) return;
  MemArray<uint8_t> block = memAllocArray<uint8_t>(run, cellSize * font.charCount);
  if (block == nullptr) return;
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
  for (int y = 0; bits != nullptr && y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!pixelSet(bits, rowBytes, x, y)) continue;
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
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

void buildInkTable(RunContext& run, SnfFont& font) {
  SnfHeader& h = font.header;
  h.flags = h.flags.get() & ~snfFlagInkMetrics;
  font.inkInfos.reset();
  if (h.terminalFont == 0) return;
  MemArray<SnfCharInfo> table = memAllocArray<SnfCharInfo>(run, font.charCount);
  if (table == nullptr) return;
  for (size_t i = 0; i < font.charCount; ++i) table[i] = inkRecord(font, i);
  int overlap = 0;
  bool missing = false;
  snfComputeBounds(table.get(), font.charCount, font.inkMin, font.inkMax, overlap, missing);
  font.inkInfos = std::move(table);
  h.flags = h.flags.get() | snfFlagInkMetrics;
}

void setFlag(SnfHeader& h, uint32_t bit, bool on) {
  h.flags = on ? (h.flags.get() | bit) : (h.flags.get() & ~bit);
}

}  // namespace

void snfComputeBounds(SnfCharInfo* records, size_t count, SnfCharInfo& mn, SnfCharInfo& mx,
                      int& overlap, bool& anyMissing) {
  mn = SnfCharInfo{};
  mx = SnfCharInfo{};
  mn.leftSideBearing = mn.rightSideBearing = mn.characterWidth = INT16_MAX;
  mn.ascent = mn.descent = INT16_MAX;
  mn.attributes = 0xFFFF;
  mx.leftSideBearing = mx.rightSideBearing = mx.ascent = mx.descent = INT16_MIN;
  overlap = INT16_MIN;
  anyMissing = false;
  for (size_t i = 0; i < count; ++i) {
    SnfCharInfo& ci = records[i];
    if (fiveZero(ci)) {
      snfSetExists(ci, false);
      anyMissing = true;
      continue;
    }
    snfSetExists(ci, true);
    mn.leftSideBearing = std::min(mn.leftSideBearing.get(), ci.leftSideBearing.get());
    mn.rightSideBearing = std::min(mn.rightSideBearing.get(), ci.rightSideBearing.get());
    mn.characterWidth = std::min(mn.characterWidth.get(), ci.characterWidth.get());
    mn.ascent = std::min(mn.ascent.get(), ci.ascent.get());
    mn.descent = std::min(mn.descent.get(), ci.descent.get());
    mx.leftSideBearing = std::max(mx.leftSideBearing.get(), ci.leftSideBearing.get());
    mx.rightSideBearing = std::max(mx.rightSideBearing.get(), ci.rightSideBearing.get());
    mx.characterWidth = std::max(mx.characterWidth.get(), ci.characterWidth.get());
    mx.ascent = std::max(mx.ascent.get(), ci.ascent.get());
    mx.descent = std::max(mx.descent.get(), ci.descent.get());
    mn.attributes = static_cast<uint16_t>(mn.attributes & ci.attributes);
    mx.attributes = static_cast<uint16_t>(mx.attributes | ci.attributes);
    overlap = std::max(overlap, ci.rightSideBearing - ci.characterWidth);
  }
}

void snfRecomputeBdf(RunContext& run, SnfFont& font) {
  SnfHeader& h = font.header;
  int overlap = 0;
  bool missing = false;
  snfComputeBounds(font.charInfos.get(), font.charCount, h.minbounds, h.maxbounds, overlap,
                   missing);
  h.noOverlap = h.minbounds.leftSideBearing >= overlap ? 1 : 0;
  h.allExist = missing ? 0 : 1;
  if (wantsCellPadding(h)) padToCells(run, font);
  bool constant = sameSix(h.minbounds, h.maxbounds);
  const SnfCharInfo& mx = h.maxbounds;
  bool terminal = constant && mx.leftSideBearing == 0 && mx.rightSideBearing == mx.characterWidth &&
                  mx.ascent == h.fontAscent && mx.descent == h.fontDescent;
  h.constantMetrics = constant ? 1 : 0;
  h.terminalFont = terminal ? 1 : 0;
  buildInkTable(run, font);
  setFlag(h, snfFlagLinear, h.firstRow == h.lastRow);
  const SnfCharInfo& mn = h.minbounds;
  bool inside = mn.leftSideBearing >= 0 && overlap <= 0 && mn.ascent >= -h.fontDescent &&
                mx.ascent <= h.fontAscent && -mn.descent <= h.fontAscent &&
                mx.descent <= h.fontDescent;
  setFlag(h, snfFlagInkInside, inside);
}

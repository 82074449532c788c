// Recomputation of a BDF font's bounds, flags, cell padding and ink metrics over its SNF records.
#include "snf_recompute.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The ink table from the ink metrics read, each record held as a vector from its loads to its
// store (the host is little-endian): what readInkRecord and addMarked make, in bulk.
void sseReadInkTable(const SnfFont& font, const BitmapFont& read, SnfCharInfo* table,
                     SnfBounds& bounds) {
  const SnfCharInfo* records = font.charInfos.get();
  const CharInfo* const* encoding = read.encoding.get();
  const CharInfo* metrics = read.metrics.get();
  const GlyphMetrics* inks = read.inkMetrics.get();
  // The 16-bit lanes an ink record takes from its glyph record (the advance, the attributes and
  // the byte offset) and from the ink metrics (the bearings, the ascent and the descent).
  const __m128i fromRecord = _mm_set_epi16(0x00FF, -1, -1, 0, 0, -1, 0, 0);
  const __m128i fromInk = _mm_set_epi16(0, 0, 0, -1, -1, 0, -1, -1);
  const __m128i existsBit = _mm_set_epi16(0x0100, 0, 0, 0, 0, 0, 0, 0);
  for (size_t i = 0; i < font.charCount; ++i) {
    const SnfCharInfo& ci = records[i];
    const CharInfo* glyph = encoding[i];
    if (!snfExists(ci) || glyph == nullptr) {
      SnfCharInfo ink = inkRecord(font, i);
      addMarked(ink, bounds);
      std::memcpy(table + i, &ink, sizeof ink);
      continue;
    }
    const GlyphMetrics& m = inks[static_cast<size_t>(glyph - metrics)];
    uint32_t tail = 0;  // the last four of the metrics' twelve bytes
    std::memcpy(&tail, reinterpret_cast<const uint8_t*>(&m) + 8, sizeof tail);
    __m128i read8 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(&m));
    __m128i ink = _mm_or_si128(read8, _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int>(tail)), 8));
    __m128i record = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&ci));
    ink = _mm_or_si128(_mm_and_si128(ink, fromInk), _mm_and_si128(record, fromRecord));
    // The five metrics are 0: their ten bytes all compare equal to zero.
    int zeroLanes = _mm_movemask_epi8(_mm_cmpeq_epi16(ink, _mm_setzero_si128()));
    if ((zeroLanes & 0x3FF) == 0x3FF) {
      bounds.missing = true;
    } else {
      ink = _mm_or_si128(ink, existsBit);
      bounds.add(ink, m.rightSideBearing - ci.characterWidth);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(table + i), ink);
  }
}
#endif

void buildInkTable(RunContext& run, SnfFont& font, const BitmapFont* read) {
  SnfHeader& h = font.header;
  h.flags = h.flags.get() & ~snfFlagInkMetrics;
  font.inkInfos.reset();
  if (h.terminalFont == 0) return;
  MemArray<SnfCharInfo> table = memAllocArrayUninit<SnfCharInfo>(run, font.charCount);
  if (table == nullptr) return;
  SnfBounds bounds;
#if defined(__SSE2__)
  bool made = std::endian::native == std::endian::little && read != nullptr;
  if (made) sseReadInkTable(font, *read, table.get(), bounds);
#else
  bool made = false;
#endif
  for (size_t i = 0; !made && i < font.charCount; ++i) {  // every record set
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

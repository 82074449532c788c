// BDF reader: completion of a read font (bounds, cell padding, flags, ink metrics, properties).
#include <algorithm>
#include <bit>
#include <cstring>

#include "bdf_glyph_reader.h"

namespace {

// Used bytes of the widest row a glyph can have (32767 pixels).
constexpr size_t maxRowBytes = 4096;

// Pixels of one glyph bitmap in the layout of a glyph format.
struct PixelRows {
  uint8_t* bits;
  size_t rowBytes;
  GlyphFormat format;

  size_t index(int x, int y) const {
    size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8;
    if (format.byteOrder == format.bitOrder || format.scanUnit == 1) return at;
    auto unit = static_cast<size_t>(format.scanUnit);
    return at - at % unit + (unit - 1 - at % unit);
  }
  uint8_t mask(int x) const {
    return static_cast<uint8_t>(format.bitOrder == 1 ? 0x80 >> (x & 7) : 1 << (x & 7));
  }
  bool get(int x, int y) const { return (bits[index(x, y)] & mask(x)) != 0; }
  void set(int x, int y) { bits[index(x, y)] |= mask(x); }
  // True when the eight pixels from a byte-aligned x up to `end` are all in one empty byte.
  bool emptyByte(int x, int y, int end) const {
    return (x & 7) == 0 && x + 8 <= end && bits[index(x, y)] == 0;
  }
};

PixelRows pixelsOf(const CharInfo& glyph, const GlyphFormat& format) {
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  return PixelRows{glyph.bits, static_cast<size_t>(bytesPerRow(width, format.glyphPad)), format};
}

GlyphBounds glyphBounds(const BitmapFont& font) {
  return glyphBoundsOver(static_cast<size_t>(font.numChars),
                         [&](size_t i) -> const GlyphMetrics& { return font.metrics[i].metrics; });
}

bool wantsCellPadding(const FontInfo& info) {
  const GlyphMetrics& lo = info.minbounds;
  const GlyphMetrics& hi = info.maxbounds;
  bool monospaced = lo.leftSideBearing >= 0 && hi.rightSideBearing <= hi.characterWidth &&
                    lo.characterWidth == hi.characterWidth && hi.ascent <= info.fontAscent &&
                    hi.descent <= info.fontDescent;
  bool cellAlready = hi.leftSideBearing == 0 && lo.rightSideBearing == lo.characterWidth &&
                     lo.ascent == info.fontAscent && lo.descent == info.fontDescent;
  bool allBlank = hi.ascent == 0 && hi.descent == 0;
  return monospaced && !cellAlready && !allBlank;
}

// Copies the pixels of a glyph that fall inside both its box and the cell.
void copyIntoCell(const CharInfo& glyph, PixelRows cell, const GlyphMetrics& cellBox,
                  const GlyphFormat& format) {
  if (glyph.bits == nullptr || cell.bits == nullptr) return;
  const GlyphMetrics& box = glyph.metrics;
  PixelRows source = pixelsOf(glyph, format);
  int left = std::max<int>(box.leftSideBearing, 0) - box.leftSideBearing;
  int right = std::min<int>(box.rightSideBearing, cellBox.characterWidth) - box.leftSideBearing;
  int top = -std::min<int>(box.ascent, cellBox.ascent);
  int bottom = std::min<int>(box.descent, cellBox.descent);
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      if (source.emptyByte(x, box.ascent + y, right)) {
        x += 7;
      } else if (source.get(x, box.ascent + y)) {
        cell.set(x + box.leftSideBearing, cellBox.ascent + y);
      }
    }
  }
}

// The ink record read with a glyph, for the glyph redrawn into its cell (`glyph`): the same ink
// where all of it lies inside the cell, a blank glyph's at the cell's left; else unknown.
void carryIntoCell(GlyphMetrics& ink, const CharInfo& glyph) {
  if (!bdfInkKnown(ink)) return;
  const GlyphMetrics& cell = glyph.metrics;
  if (ink.ascent == 0 && ink.descent == 0) {  // a blank glyph (inked rows add up to one at least)
    ink.leftSideBearing = ink.rightSideBearing = cell.leftSideBearing;
    return;
  }
  bool inside = glyph.bits != nullptr && ink.leftSideBearing >= cell.leftSideBearing &&
                ink.rightSideBearing <= cell.rightSideBearing && ink.ascent <= cell.ascent &&
                ink.descent <= cell.descent;
  if (!inside) ink = bdfInkUnknown;
}

// Redraws every glyph into the character cell; the font stays as it was when memory is out or
// the cells would take more than a read keeps (a few glyph lines must not be able to ask for
// gigabytes of empty cells).
void padToCells(RunContext& run, FontInfo& info, BitmapFont& font, const GlyphFormat& format) {
  GlyphMetrics cellBox{0,
                       info.minbounds.characterWidth,
                       info.minbounds.characterWidth,
                       info.fontAscent,
                       info.fontDescent,
                       0};
  auto rowBytes = static_cast<uint64_t>(bytesPerRow(cellBox.characterWidth, format.glyphPad));
  uint64_t cellBytes = rowBytes * static_cast<uint64_t>(info.fontAscent + info.fontDescent);
  uint64_t total = 0;
  if (__builtin_mul_overflow(cellBytes, static_cast<uint64_t>(font.numChars), &total)) return;
  if (total > readerMaxBitmapBytes) return;
  MemArray<uint8_t> block = memAllocArray<uint8_t>(run, total);
  if (!block) return;
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[static_cast<size_t>(i)];
    uint8_t* bits = cellBytes > 0 ? block.get() + static_cast<size_t>(i) * cellBytes : nullptr;
    copyIntoCell(glyph, PixelRows{bits, rowBytes, format}, cellBox, format);
    cellBox.attributes = glyph.metrics.attributes;
    glyph.metrics = cellBox;
    glyph.bits = bits;
    if (font.inkMetrics) carryIntoCell(font.inkMetrics[static_cast<size_t>(i)], glyph);
  }
  font.bitmaps = std::move(block);
  font.bitmapsSize = total;
}

// The mask of the pixels inside `width` in a row's last used byte.
uint8_t lastByteMask(int width, int bitOrder) {
  int inside = width % 8;
  if (inside == 0) return 0xFF;
  return static_cast<uint8_t>(bitOrder == 1 ? 0xFF << (8 - inside) : 0xFF >> (8 - inside));
}

// The set pixels' extent for layouts whose bytes are in pixel order: the rows are ORed
// together, and the columns come from the combined row.
void orderedInk(const PixelRows& pixels, int width, int height, int& top, int& bottom, int& left,
                int& right) {
  auto bytes = static_cast<size_t>(width + 7) / 8;
  uint8_t combined[maxRowBytes];
  std::memset(combined, 0, 8);  // a fixed size needs no call
  if (bytes > 8) std::memset(combined + 8, 0, bytes - 8);
  bitmapInkRows(pixels.bits, pixels.rowBytes, bytes, lastByteMask(width, pixels.format.bitOrder),
                height, top, bottom, combined);
  if (top >= 0) bitmapRowExtent(combined, bytes, pixels.format.bitOrder, left, right);
}

// The set pixels' extent, pixel by pixel, for layouts whose bytes are swapped within units.
void swappedInk(const PixelRows& pixels, int width, int height, int& top, int& bottom, int& left,
                int& right) {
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
  GlyphMetrics ink{box.leftSideBearing, box.leftSideBearing, box.characterWidth, 0, 0,
                   box.attributes};
  if (glyph.bits == nullptr) return ink;
  PixelRows pixels = pixelsOf(glyph, format);
  int width = box.rightSideBearing - box.leftSideBearing;
  int height = box.ascent + box.descent;
  if (width <= 0 || height <= 0) return ink;
  int top = -1, bottom = -1, left = width, right = -1;
  bool ordered = format.byteOrder == format.bitOrder || format.scanUnit == 1;
  if (ordered && static_cast<size_t>(width + 7) / 8 <= maxRowBytes) {
    orderedInk(pixels, width, height, top, bottom, left, right);
  } else {
    swappedInk(pixels, width, height, top, bottom, left, right);
  }
  if (top < 0) return ink;
  ink.ascent = static_cast<int16_t>(box.ascent - top);
  ink.descent = static_cast<int16_t>(bottom + 1 - box.ascent);
  ink.leftSideBearing = static_cast<int16_t>(box.leftSideBearing + left);
  ink.rightSideBearing = static_cast<int16_t>(box.leftSideBearing + right + 1);
  return ink;
}

void computeInkMetrics(FontInfo& info, BitmapFont& font, const GlyphFormat& format) {
  // The read kept a record for every glyph (where it had the memory): the fonts of constant
  // metrics keep them, with the glyphs whose ink the read did not find measured.
  if (!info.flags.constantMetrics) font.inkMetrics.reset();
  info.flags.inkMetrics = font.inkMetrics ? 1 : 0;
  if (!font.inkMetrics) {
    info.inkMinbounds = info.minbounds;
    info.inkMaxbounds = info.maxbounds;
    return;
  }
  for (int32_t i = 0; i < font.numChars; ++i) {
    GlyphMetrics& ink = font.inkMetrics[static_cast<size_t>(i)];
    if (!bdfInkKnown(ink)) ink = inkBox(font.metrics[static_cast<size_t>(i)], format);
  }
  GlyphBounds ink =
      glyphBoundsOver(static_cast<size_t>(font.numChars),
                      [&](size_t i) -> const GlyphMetrics& { return font.inkMetrics[i]; });
  info.inkMinbounds = ink.min;
  info.inkMaxbounds = ink.max;
}

// The number property at `index` when it still holds the "not given" value -1.
FontProp* unknownNumber(FontInfo& info, int32_t index) {
  if (index == bdfNoProperty || info.isStringProp[static_cast<size_t>(index)] != 0) return nullptr;
  FontProp& prop = info.props[static_cast<size_t>(index)];
  return prop.value == -1 ? &prop : nullptr;
}

void completeProperties(FontInfo& info, const BdfState& state) {
  if (FontProp* prop = unknownNumber(info, state.xHeightProp)) {
    prop->value = state.exHeight != 0 ? state.exHeight : info.inkMinbounds.ascent;
  }
  if (FontProp* prop = unknownNumber(info, state.quadWidthProp)) {
    prop->value = state.digitCount > 0
                      ? static_cast<int32_t>(state.digitWidths / state.digitCount)
                      : (info.inkMinbounds.characterWidth + info.inkMaxbounds.characterWidth) / 2;
  }
  if (FontProp* prop = unknownNumber(info, state.weightProp)) prop->value = 445;
}

void setDefaultGlyph(const FontInfo& info, BitmapFont& font, const BdfState& state) {
  int row = info.defaultCh >> 8;
  int column = info.defaultCh & 0xFF;
  if (!state.haveDefaultCh || row < info.firstRow || row > info.lastRow || column < info.firstCol ||
      column > info.lastCol) {
    return;
  }
  size_t index = static_cast<size_t>(row - info.firstRow) * encodingColumns(info) +
                 static_cast<size_t>(column - info.firstCol);
  font.defaultGlyph = font.encoding[index];
}

}  // namespace

bool bdfCompleteFont(RunContext& run, FontRecord& record, BdfState& state, GlyphFormat format) {
  FontInfo& info = record.info;
  BitmapFont& font = *record.font;
  record.format = format;
  info.flags.anamorphic = 0;
  // A font no code reaches, or whose glyphs are all blank, has nothing to show.
  if (encodingColumns(info) == 0 || encodingRows(info) == 0) return false;
  setDefaultGlyph(info, font, state);
  GlyphBounds bounds = glyphBounds(font);
  if (bounds.inked == 0) return false;
  fontStoreBounds(info, bounds);
  if (wantsCellPadding(info)) {
    padToCells(run, info, font, format);
    fontStoreBounds(info, glyphBounds(font));
  }
  fontSetAcceleratorFlags(info);
  computeInkMetrics(info, font, format);
  completeProperties(info, state);
  return true;
}

// The in-memory X bitmap font that both readers fill and the conversion consumes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glyphdesk/compiler/atom_table.h"
#include "glyphdesk/compiler/memory.h"

// How glyph bitmaps are laid out in memory.
struct GlyphFormat {
  int bitOrder;   // 1: leftmost pixel in the most significant bit
  int byteOrder;  // 1: most significant byte first within a scan unit
  int glyphPad;   // row padding in bytes: 1, 2, 4 or 8
  int scanUnit;   // unit of byteOrder in bytes: 1, 2 or 4
};

// The format the compile driver asks every reader for.
inline constexpr GlyphFormat compilerGlyphFormat{1, 0, 1, 1};

// Bytes of one row `width` pixels wide padded to `pad` bytes; 0 for a pad other than 1, 2, 4, 8.
int bytesPerRow(int width, int pad);

// What one FON file can hold: an FNT row holds at most 65536 bitmap bytes, and the FONT
// resources of all rows end within 0x10000 units of 16 bytes.
inline constexpr uint32_t fntMaxBitmapBytes = 65536;
inline constexpr uint64_t fonMaxFontBytes = uint64_t{0x10000} * 16;
// A read keeps at most a small multiple of that (glyphs of other codes and wider paddings take
// room that the FON file does not): more bitmap bytes or glyphs make it too large.
inline constexpr uint64_t readerMaxBitmapBytes = 8 * fonMaxFontBytes;
inline constexpr int64_t readerMaxGlyphs = 4 * 65536;

// The 8-pixel strips that a glyph `width` pixels wide takes in an FNT bitmap: an even count.
inline int fntStrips(int width) {
  return width <= 0 ? 0 : ((width + 7) / 8 + 1) & ~1;
}

struct GlyphMetrics {
  int16_t leftSideBearing;
  int16_t rightSideBearing;
  int16_t characterWidth;
  int16_t ascent;
  int16_t descent;
  uint16_t attributes;
};
static_assert(sizeof(GlyphMetrics) == 12);

struct CharInfo {
  GlyphMetrics metrics;
  uint8_t* bits;  // into the font's bitmap block, or null for a glyph without pixels
};

struct FontProp {
  Atom name;
  int32_t value;  // a number, or the atom of a string
};
static_assert(sizeof(FontProp) == 8);

// The font-wide flags word.
struct FontFlags {
  uint32_t noOverlap : 1;
  uint32_t terminalFont : 1;
  uint32_t constantMetrics : 1;
  uint32_t constantWidth : 1;
  uint32_t inkInside : 1;
  uint32_t inkMetrics : 1;
  uint32_t allExist : 1;
  uint32_t drawDirection : 2;  // 0 left to right, 1 right to left
  uint32_t cachable : 1;
  uint32_t anamorphic : 1;
  uint32_t unused : 21;
};
static_assert(sizeof(FontFlags) == 4);

struct FontInfo {
  uint16_t firstCol, lastCol, firstRow, lastRow;
  uint16_t defaultCh;
  FontFlags flags;
  int16_t maxOverlap;
  GlyphMetrics maxbounds, minbounds;
  GlyphMetrics inkMaxbounds, inkMinbounds;
  int16_t fontAscent, fontDescent;
  int32_t nProps;
  MemArray<FontProp> props;
  MemArray<uint8_t> isStringProp;  // 1 string, 0 number, one per property
};

// The glyph store of a font.
struct BitmapFont {
  int32_t numChars = 0;
  MemArray<CharInfo> metrics;         // numChars glyphs in reading order
  MemArray<GlyphMetrics> inkMetrics;  // numChars tight ink boxes, or null
  MemArray<uint8_t> bitmaps;          // one block with every glyph's bitmap
  size_t bitmapsSize = 0;             // bytes of `bitmaps`
  MemArray<CharInfo*> encoding;       // one per code of the range, row-major; null: no glyph
  CharInfo* defaultGlyph = nullptr;
};

// Which reader filled a record (the conversion treats BDF and PCF fonts differently).
enum class FontOrigin : uint8_t { none, bdf, pcf };

struct FontRecord {
  FontInfo info{};
  GlyphFormat format{};
  MemOwned<BitmapFont> font;
  FontOrigin origin = FontOrigin::none;
};

// Columns and rows of a record's encoding range (0 when the range is empty).
inline size_t encodingColumns(const FontInfo& info) {
  return info.lastCol >= info.firstCol ? size_t{info.lastCol} - info.firstCol + 1 : 0;
}
inline size_t encodingRows(const FontInfo& info) {
  return info.lastRow >= info.firstRow ? size_t{info.lastRow} - info.firstRow + 1 : 0;
}

// A record owned by the memory layer, zero-filled; null when memory is out.
using FontRecordPtr = MemOwned<FontRecord>;
inline FontRecordPtr fontRecordAlloc() {
  return memNew<FontRecord>();
}

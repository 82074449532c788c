// The "SNF" font record: per-code glyph records, 16-bit header, property records, ink metrics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glyphdesk/compiler/font_model.h"
#include "glyphdesk/compiler/le_types.h"
#include "glyphdesk/compiler/memory.h"
#include "glyphdesk/compiler/result_codes.h"
#include "glyphdesk/compiler/run_context.h"

struct SnfCharInfo {
  LES16 leftSideBearing;   // 0
  LES16 rightSideBearing;  // 2
  LES16 characterWidth;    // 4
  LES16 ascent;            // 6
  LES16 descent;           // 8
  LE16 attributes;         // 10
  LE32 offsetAndExists;    // 12: bits 0-23 byteOffset, bit 24 exists
};
static_assert(sizeof(SnfCharInfo) == 16);

inline constexpr uint32_t snfByteOffsetMask = 0xFFFFFF;
inline constexpr uint32_t snfExistsBit = 1u << 24;

inline uint32_t snfByteOffset(const SnfCharInfo& ci) {
  return ci.offsetAndExists.get() & snfByteOffsetMask;
}
inline bool snfExists(const SnfCharInfo& ci) {
  return (ci.offsetAndExists.get() & snfExistsBit) != 0;
}
inline void snfSetByteOffset(SnfCharInfo& ci, uint32_t offset) {
  ci.offsetAndExists =
      (ci.offsetAndExists.get() & ~snfByteOffsetMask) | (offset & snfByteOffsetMask);
}
inline void snfSetExists(SnfCharInfo& ci, bool exists) {
  uint32_t word = ci.offsetAndExists.get() & ~snfExistsBit;
  ci.offsetAndExists = exists ? word | snfExistsBit : word;
}

// Bits of SnfHeader::flags.
inline constexpr uint32_t snfFlagLinear = 1u << 0;
inline constexpr uint32_t snfFlagConstantWidth = 1u << 1;
inline constexpr uint32_t snfFlagInkInside = 1u << 2;
inline constexpr uint32_t snfFlagInkMetrics = 1u << 3;

struct SnfHeader {
  LE16 version1;          // 0: 4, set when written
  LE16 allExist;          // 2
  LE16 drawDirection;     // 4
  LE16 noOverlap;         // 6
  LE16 constantMetrics;   // 8
  LE16 terminalFont;      // 10
  LE32 flags;             // 12: snfFlag* bits
  LE16 firstCol;          // 16
  LE16 lastCol;           // 18
  LE16 firstRow;          // 20
  LE16 lastRow;           // 22
  LE16 nProps;            // 24
  LE16 lenStrings;        // 26: set when written
  LE16 chDefault;         // 28
  LES16 fontDescent;      // 30
  LES16 fontAscent;       // 32
  SnfCharInfo minbounds;  // 34
  SnfCharInfo maxbounds;  // 50: byteOffset holds the total bitmap size
  LE16 pixDepth;          // 66: 1
  LE16 glyphSets;         // 68: 1
  LE16 version2;          // 70: 4, set when written
};
static_assert(sizeof(SnfHeader) == 72);

struct SnfProperty {
  LE32 name;      // 0: an atom in memory, a string pool offset when written
  LES32 value;    // 4: a number, or (indirect) an atom / string pool offset
  LE16 indirect;  // 8: 1 when the value is a string
};
static_assert(sizeof(SnfProperty) == 10);

struct SnfFont {
  SnfHeader header{};
  MemArray<SnfCharInfo> charInfos;  // one per code of the range, row-major
  size_t charCount = 0;
  const uint8_t* bitmaps = nullptr;  // the record's block or `cellBitmaps`
  size_t bitmapsSize = 0;
  MemArray<uint8_t> cellBitmaps;       // the block of a cell-padded font
  MemArray<const uint8_t*> glyphBits;  // per code: its bitmap in `bitmaps`, null for none
  MemArray<SnfProperty> properties;
  size_t propertyCount = 0;  // the record's full count (the header's nProps keeps 16 bits)
  // Ink metrics, present when the header's snfFlagInkMetrics is set: the bounds and one record
  // per code of the range (zero for a code without glyph).
  SnfCharInfo inkMin{}, inkMax{};
  MemArray<SnfCharInfo> inkInfos;
  FontOrigin origin = FontOrigin::none;
  // Measures for the FNT writer.
  uint64_t totalBitmapBytes = 0;
  bool useWideFnt = false;
  int16_t maxInkWidth = 0;
  int16_t avgInkWidth = 0;
  bool monoOverhang = false;
};

// Converts a record read by either reader: 85; 80 when memory is out or a glyph's metrics do not
// fit the record's 16-bit fields; 90 when a glyph's bitmap lies beyond the 24-bit byte offsets.
// On failure `font` is left empty.
ResultCode snfFontBuild(RunContext& run, FontRecord& record, SnfFont& font);
// Frees what the conversion allocated (not the record's bitmap block).
void snfFontRelease(SnfFont& font);

// The bitmap of code `index` of the range (rows of `rowBytes`, `height` rows), or null when the
// glyph does not exist, has no pixels or does not lie wholly inside the font's block.
const uint8_t* snfGlyphBits(const SnfFont& font, size_t index, int& rowBytes, int& height);

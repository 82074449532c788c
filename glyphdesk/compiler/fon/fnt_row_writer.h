// One Windows FNT raster font (version 2.0 or 3.0) per 256-code row of an SNF font, in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/byte_writer.h"
#include "base/little_endian.h"
#include "compiler/core/core.h"
#include "compiler/fon/fon.h"

struct FntHeader {
  LE16 dfVersion;            // 0: 0x0200 or 0x0300
  LE32 dfSize;               // 2
  uint8_t dfCopyright[60];   // 6
  LE16 dfType;               // 66
  LE16 dfPoints;             // 68
  LE16 dfVertRes;            // 70
  LE16 dfHorizRes;           // 72
  LE16 dfAscent;             // 74
  LE16 dfInternalLeading;    // 76
  LE16 dfExternalLeading;    // 78
  uint8_t dfItalic;          // 80
  uint8_t dfUnderline;       // 81
  uint8_t dfStrikeOut;       // 82
  LE16 dfWeight;             // 83
  uint8_t dfCharSet;         // 85
  LE16 dfPixWidth;           // 86
  LE16 dfPixHeight;          // 88
  uint8_t dfPitchAndFamily;  // 90
  LE16 dfAvgWidth;           // 91
  LE16 dfMaxWidth;           // 93
  uint8_t dfFirstChar;       // 95
  uint8_t dfLastChar;        // 96
  uint8_t dfDefaultChar;     // 97
  uint8_t dfBreakChar;       // 98
  LE16 dfWidthBytes;         // 99
  LE32 dfDevice;             // 101
  LE32 dfFace;               // 105
  LE32 dfBitsPointer;        // 109
  LE32 dfBitsOffset;         // 113
  uint8_t dfReserved;        // 117
};
static_assert(sizeof(FntHeader) == 118);

struct FntHeader30 {
  FntHeader base;           // 0
  LE32 dfFlags;             // 118: 1 fixed pitch, 2 proportional
  LE16 dfAspace;            // 122
  LE16 dfBspace;            // 124
  LE16 dfCspace;            // 126
  LE32 dfColorPointer;      // 128
  uint8_t dfReserved1[16];  // 132
};
static_assert(sizeof(FntHeader30) == 148);

struct FntCharEntry20 {
  LE16 width;   // 0
  LE16 offset;  // 2
};
static_assert(sizeof(FntCharEntry20) == 4);

struct FntCharEntry30 {
  LE16 width;   // 0
  LE32 offset;  // 2
};
static_assert(sizeof(FntCharEntry30) == 6);

// The layout of one FNT row: the table widths of its characters, its strips and its sizes.
struct FntRowLayout {
  static constexpr size_t maxColumns = 256;
  size_t columns = 0;
  size_t firstIndex = 0;       // index of the row's first code in the font's records
  int widths[maxColumns + 1];  // of each character and the extra one (set up to `columns`)
  int strips[maxColumns + 1];  // the strips of each width
  int maxWidth = 0;
  int pixHeight = 0;
  bool leftAligned = false;
  uint32_t stripTotal = 0;
  size_t bitmapBytes = 0;
  // Where the bitmaps begin, by fntRowPlace.
  size_t headerSize = 0;
  size_t bitsOffset = 0;
};

// Lays out the glyphs of row `row` (the same in both versions): 85, or 80 when the row is
// outside the font, its height is negative or its bitmaps exceed 65536 bytes.
ResultCode fntRowLayout(int row, const SnfFont& font, FntRowLayout& layout);
// Places the header, table and face name of a row laid out: 85, or 80 when in version 2.0 the
// row would end past the 16-bit offsets of its character table.
ResultCode fntRowPlace(size_t faceLength, bool wide, FntRowLayout& layout);

// Byte size of the FNT row `row` of `font` in the given version; 0 when it cannot be laid out.
size_t fntRowSize(int row, const char* baseName, const SnfFont& font, bool wide);
// Whether the font must be written as FNT 3.0: a row's glyphs exceed 20000 bytes, or a row in
// version 2.0 would end past the 16-bit offsets of its character table.
bool fntFontNeedsWide(const char* baseName, const SnfFont& font);
// The properties an FNT header takes from the font; the last occurrence of a name wins.
struct FntRowProperties {
  int points = 0;
  int resolutionX = 75;
  int resolutionY = 75;
  const char* copyright = nullptr;
  int weight = 400;
};
FntRowProperties fntRowProperties(RunContext& run, const SnfFont& font);

// Appends the FNT row `row` to `out`: 85, or 80 when its bitmaps exceed 65536 bytes, its height
// is negative or memory is out (nothing appended then).
ResultCode fntRowWrite(RunContext& run, int row, const char* baseName, const SnfFont& font,
                       bool wide, ByteWriter& out);
// The same with the font's properties taken before (once for all rows).
ResultCode fntRowWrite(int row, const char* baseName, const SnfFont& font,
                       const FntRowProperties& props, bool wide, ByteWriter& out);
// The same for a row laid out and placed before, with face name `face`.
ResultCode fntRowWrite(const FntRowLayout& layout, std::string_view face, const SnfFont& font,
                       const FntRowProperties& props, bool wide, ByteWriter& out);

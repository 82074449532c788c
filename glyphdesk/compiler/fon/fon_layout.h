// The records of a FON file: the DOS and NE headers, the resource table's types and entries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/little_endian.h"

struct DosHeader {
  LE16 magic;              // 0: "MZ"
  LE16 lastPageBytes;      // 2: E mod 512
  LE16 pageCount;          // 4: E / 512
  LE16 relocationCount;    // 6: 0
  LE16 headerParagraphs;   // 8: 0x20
  LE16 minimumAllocation;  // 10: 0
  LE16 maximumAllocation;  // 12: 0xFFFF
  LE16 initialSs;          // 14: 4
  LE16 initialSp;          // 16: 0x100
  LE16 checksum;           // 18: 0xEB10
  LE16 initialIp;          // 20: 0
  LE16 initialCs;          // 22: 0
  LE16 relocationOffset;   // 24: 0x40
  uint8_t reserved[34];    // 26
  LE32 neHeaderOffset;     // 60: 0x40
};
static_assert(sizeof(DosHeader) == 64);

struct NeHeader {
  uint8_t signature[2];           // 0: "NE"
  uint8_t linkerVersion;          // 2: 5
  uint8_t linkerRevision;         // 3: 1
  LE16 entryTableOffset;          // 4: from the NE header
  LE16 entryTableLength;          // 6: 2
  LE32 checksum;                  // 8: 0
  LE16 moduleFlags;               // 12: 0x8000, a library
  LE16 autoDataSegment;           // 14
  LE16 heapSize;                  // 16
  LE16 stackSize;                 // 18
  LE32 initialCsIp;               // 20
  LE32 initialSsSp;               // 24
  LE16 segmentCount;              // 28
  LE16 moduleReferenceCount;      // 30
  LE16 nonresidentNamesLength;    // 32
  LE16 segmentTableOffset;        // 34: 0x40
  LE16 resourceTableOffset;       // 36: 0x40
  LE16 residentNamesOffset;       // 38
  LE16 moduleReferenceOffset;     // 40: = entry table offset
  LE16 importedNamesOffset;       // 42: = entry table offset
  LE32 nonresidentNamesPosition;  // 44: from the file start
  LE16 movableEntryCount;         // 48
  LE16 alignmentShift;            // 50: 4
  LE16 resourceSegmentCount;      // 52: 3
  uint8_t targetSystem;           // 54: 2, Windows
  uint8_t reserved[7];            // 55
  uint8_t expectedVersion[2];     // 62: 3, 0
};
static_assert(sizeof(NeHeader) == 64);

struct ResourceTypeInfo {
  LE16 type;      // 0: 0x8000 | id, or the position of its name in the resource table
  LE16 count;     // 2
  LE32 reserved;  // 4
};
static_assert(sizeof(ResourceTypeInfo) == 8);

struct ResourceEntry {
  LE16 offset;  // 0: in 16-byte units from the file start
  LE16 length;  // 2: in 16-byte units
  LE16 flags;   // 4
  LE16 id;      // 6: 0x8000 | id, or the position of its name
  LE16 handle;  // 8: 0
  LE16 usage;   // 10: 0
};
static_assert(sizeof(ResourceEntry) == 12);

inline constexpr size_t fonNeHeaderPosition = 0x40;
inline constexpr size_t fonResourceTablePosition = 0x80;
inline constexpr unsigned fonAlignmentShift = 4;
inline constexpr size_t fonFontDirHeaderBytes = 113;  // the FNT header part of a FONTDIR entry

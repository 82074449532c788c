// Reader of fonts in the Portable Compiled Format (binary, table-based X bitmap fonts).
#pragma once

#include <cstdint>

#include "compiler/core/core.h"
#include "compiler/source/source.h"

// Table types of the table of contents.
enum PcfTableType : uint32_t {
  pcfProperties = 1,
  pcfAccelerators = 2,
  pcfMetrics = 4,
  pcfBitmaps = 8,
  pcfInkMetrics = 16,
  pcfEncodings = 32,
  pcfBdfAccelerators = 0x100,
};

inline constexpr uint32_t pcfMagic = 0x70636601;

// One entry of the table of contents (16 bytes in the file, little-endian).
struct PcfTableEntry {
  uint32_t type;
  uint32_t format;
  uint32_t size;
  uint32_t offset;
};
static_assert(sizeof(PcfTableEntry) == 16);

// A source being read as PCF: tables are reached by skipping forward from `position`.
struct PcfReader {
  PcfReader(RunContext& context, FontSource& input) : run(context), source(input) {}

  RunContext& run;
  FontSource& source;
  uint64_t position = 0;        // bytes consumed since the table of contents began
  uint64_t inputEnd = 0;        // position of the end of the input, when `sizeKnown`
  bool sizeKnown = false;       // false for decoded input: counts then grow with the data
  uint64_t limit = UINT64_MAX;  // end of the table being read (never beyond `inputEnd`)
};

// Reads the magic number and the table of contents, starting the position counter at 0.
// Null on failure (detail 1550 for a wrong magic number); `count` receives the entry count.
MemArray<PcfTableEntry> pcfReadTableOfContents(PcfReader& reader, uint32_t& count);

// Reads the properties table into `info` (count, property array, string flags); false on failure,
// with detail 1551 or 1552 where they apply; `info` is unchanged then.
bool pcfReadProperties(FontInfo& info, PcfReader& reader, const PcfTableEntry* tables,
                       uint32_t count);

// Reads a whole font into `record` with its bitmaps in `format`: 85, or 80 with everything the
// read allocated freed and the record's properties cleared.
ResultCode pcfReadFont(RunContext& run, FontRecord& record, FontSource& source, GlyphFormat format);

// Frees a record filled by `pcfReadFont`, with its glyph store and properties.
void pcfFontRelease(FontRecordPtr record);

// The FON writer: the "SNF" font record, the FON file builder over its FNT rows, and the output
// files that the builder and the fonts.dir builder write through.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/byte_writer.h"
#include "base/little_endian.h"
#include "compiler/core/core.h"

// ---- The "SNF" font record: per-code glyph records, 16-bit header, properties, ink metrics ----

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
// Whether the five metrics of a record (its first ten bytes) are all 0.
inline bool snfFiveZero(const SnfCharInfo& ci) {
  static_assert(offsetof(SnfCharInfo, attributes) == 10);
  uint64_t first = 0;
  uint16_t last = 0;
  std::memcpy(&first, &ci, sizeof first);
  std::memcpy(&last, reinterpret_cast<const uint8_t*>(&ci) + sizeof first, sizeof last);
  return (first | last) == 0;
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

// What the bitmap lookup reads of a font, in one place: a loop that writes bytes keeps it in
// locals, where stores through byte pointers could otherwise change the font's fields.
struct SnfGlyphSource {
  const SnfCharInfo* records;
  const uint8_t* const* bits;
  size_t count;  // 0 when there are no bitmap pointers
  const uint8_t* block;
  size_t blockSize;
};

inline SnfGlyphSource snfGlyphSource(const SnfFont& font) {
  size_t count = font.glyphBits != nullptr ? font.charCount : 0;
  return {font.charInfos.get(), font.glyphBits.get(), count, font.bitmaps, font.bitmapsSize};
}

// The shape of a record's bitmap: `rowBytes` bytes a row, `height` rows; false (both 0) when it
// has no pixels.
inline bool snfGlyphShape(const SnfCharInfo& ci, int& rowBytes, int& height) {
  int width = ci.rightSideBearing - ci.leftSideBearing;
  int rows = ci.ascent + ci.descent;
  rowBytes = 0;
  height = 0;
  if (width <= 0 || rows <= 0) return false;
  rowBytes = (width + 7) >> 3;
  height = rows;
  return true;
}

// Whether the `bytes` bytes at `bits` lie wholly inside the font's block.
inline bool snfInBlock(const SnfGlyphSource& font, const uint8_t* bits, size_t bytes) {
  // Below the block the difference wraps past its size.
  size_t offset = reinterpret_cast<uintptr_t>(bits) - reinterpret_cast<uintptr_t>(font.block);
  return offset <= font.blockSize && font.blockSize - offset >= bytes;
}

// The bitmap of code `index` of the range (rows of `rowBytes`, `height` rows), or null when the
// glyph does not exist, has no pixels or does not lie wholly inside the font's block.
inline const uint8_t* snfGlyphBits(const SnfGlyphSource& font, size_t index, int& rowBytes,
                                   int& height) {
  rowBytes = 0;
  height = 0;
  if (index >= font.count) return nullptr;
  const SnfCharInfo& ci = font.records[index];
  const uint8_t* bits = font.bits[index];
  int shapeBytes = 0, rows = 0;
  if (!snfExists(ci) || bits == nullptr || !snfGlyphShape(ci, shapeBytes, rows)) return nullptr;
  if (!snfInBlock(font, bits, static_cast<size_t>(shapeBytes) * static_cast<size_t>(rows))) {
    return nullptr;
  }
  rowBytes = shapeBytes;
  height = rows;
  return bits;
}

// The codes `first` to `first` + `count` of a source (those of them it has), indexed from 0: a
// loop over them has its range checked once.
inline SnfGlyphSource snfGlyphRange(const SnfGlyphSource& font, size_t first, size_t count) {
  size_t inside = first < font.count ? std::min(count, font.count - first) : 0;
  if (inside == 0) return {font.records, font.bits, 0, font.block, font.blockSize};
  return {font.records + first, font.bits + first, inside, font.block, font.blockSize};
}

inline const uint8_t* snfGlyphBits(const SnfFont& font, size_t index, int& rowBytes, int& height) {
  return snfGlyphBits(snfGlyphSource(font), index, rowBytes, height);
}

// ---- Output files: made whole out of sight and put in place in one step when complete; every
// operation asks the run's fault plan first ----

// A file being written for `directory`/`name`. A new name gets a file without a name (linked in
// when complete); a file to be replaced, or a file system without unnamed files, gets a temporary
// name beside it (renamed over it when complete, removed when the process is interrupted,
// temp_files.h) with the permissions, and where the process may the owner and group, of the file
// it replaces. Until it is published, its destruction leaves no trace.
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile() { discard(); }

  bool isOpen() const { return fd_ >= 0; }
  // Writes the whole block at the current position; false on any failure or short write.
  bool write(const void* data, size_t size);
  bool seek(uint64_t position);
  // Hands the bytes written to the system (nothing is buffered here); false on failure.
  bool flush();
  // Makes the bytes written durable; false on failure.
  bool sync();
  // Closes and removes an unpublished file (errno kept). Idempotent.
  void discard();

 private:
  friend bool outputCreate(RunContext& run, const std::string& directory, const std::string& name,
                           OutputFile& file, bool seenFree);
  friend ResultCode outputPublish(RunContext& run, OutputFile& file);
  bool close();
  bool nameTemporarily(RunContext& run);

  int fd_ = -1;
  FaultPlan* faults_ = nullptr;
  std::string path_;       // where the file goes
  std::string temporary_;  // its temporary name; empty while it has none
};

// Opens `file` for a new `directory`/`name`; false with errno set. `seenFree`: the caller has
// just found nothing under the name, which is then not looked up again.
bool outputCreate(RunContext& run, const std::string& directory, const std::string& name,
                  OutputFile& file, bool seenFree = false);
// Puts the complete file in place of its name and closes it: resultSuccess, resultWriteError
// when it could not be closed or copied, resultCannotCreate when it could not be put in place
// (errno set). A file that fails is removed; the file it was to replace is left as it was.
ResultCode outputPublish(RunContext& run, OutputFile& file);

// Makes SIGINT, SIGTERM and SIGHUP (each unless it is ignored) remove every temporary file of the
// process and then end it as the signal does by default (a shell reports 130, 143 and 129).
void tempFilesRemoveOnSignals();

// ---- The FON file builder: a code-less New Executable with FONTDIR, FONT and "SNF" resources ----

// The base name of a font file: the file name without a trailing ".Z" or ".gz" and without its
// extension (the last four characters), at most 8 characters, A-Z lowercased.
std::string fontBaseName(std::string_view path);

// What a build found, for callers that want more than the result code.
struct FonWriteInfo {
  const char* failedField = nullptr;  // the field that did not fit, with 90
  int rows = 0;
  bool wide = false;  // the rows were written as FNT 3.0
  size_t size = 0;    // bytes of the image
};

// Builds the whole FON image of `font` in memory: 85, 80 (a row or memory), 90 (a field that
// does not fit, named in `info`). Sets the header's version and string-pool fields.
ResultCode fonBuildImage(RunContext& run, const char* inputPath, SnfFont& font, ByteWriter& image,
                         FonWriteInfo* info = nullptr);

// Internals shared by the PCF table readers: the format word, bounded reads and growing arrays.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "glyphdesk/compiler/font_model.h"
#include "glyphdesk/compiler/pcf_reader.h"

// A table's format word, decoded.
struct PcfFormat {
  int pad;           // glyph row padding in bytes: 1, 2, 4 or 8
  bool bigEndian;    // 16- and 32-bit integers (and bitmap units) most significant byte first
  bool msbFirst;     // leftmost pixel in the most significant bit
  int unit;          // scan unit in bytes: 1, 2, 4 or 8
  uint32_t variant;  // bits 8 and up: 0 default, 0x100 compressed metrics or ink bounds
};

inline constexpr uint32_t pcfVariantDefault = 0;
inline constexpr uint32_t pcfVariantCompressed = 0x100;  // also: accelerators with ink bounds
inline constexpr uint32_t pcfVariantMask = 0xFFFFFF00;

PcfFormat pcfDecodeFormat(uint32_t word);

// The first entry of `type`, or null.
const PcfTableEntry* pcfFindTable(const PcfTableEntry* tables, uint32_t count, uint32_t type);

// Skips forward to the first table of `type`, bounds the reads to it and decodes its format word.
// Fails when there is none, when it lies before the position counter, or at the end of the input.
bool pcfOpenTable(PcfReader& reader, const PcfTableEntry* tables, uint32_t count, uint32_t type,
                  PcfFormat& format);

// Integers and metrics decoded from bytes already read.
inline uint16_t pcfLoad16(const uint8_t* bytes, bool bigEndian) {
  return bigEndian ? static_cast<uint16_t>(bytes[0] << 8 | bytes[1])
                   : static_cast<uint16_t>(bytes[1] << 8 | bytes[0]);
}

inline uint32_t pcfLoad32(const uint8_t* bytes, bool bigEndian) {
  uint32_t b0 = bytes[0], b1 = bytes[1], b2 = bytes[2], b3 = bytes[3];
  return bigEndian ? b0 << 24 | b1 << 16 | b2 << 8 | b3 : b3 << 24 | b2 << 16 | b1 << 8 | b0;
}

inline constexpr size_t pcfMetricBytes = 12;           // six 16-bit values
inline constexpr size_t pcfCompressedMetricBytes = 5;  // five biased bytes

// Decodes one metric of pcfMetricBytes or pcfCompressedMetricBytes bytes.
void pcfDecodeMetric(const uint8_t* bytes, bool bigEndian, bool compressed, GlyphMetrics& metrics);

// Bounded reads: each fails rather than read beyond the current table or the input.
bool pcfReadBytes(PcfReader& reader, uint8_t* buffer, size_t count);
bool pcfSkipBytes(PcfReader& reader, uint64_t count);
bool pcfRead8(PcfReader& reader, uint8_t& value);
bool pcfRead16(PcfReader& reader, bool bigEndian, uint16_t& value);
bool pcfRead32(PcfReader& reader, bool bigEndian, uint32_t& value);
bool pcfReadMetric(PcfReader& reader, const PcfFormat& format, bool compressed,
                   GlyphMetrics& metrics);

// Leaves the reason that the font holds more than a read keeps; answers false.
inline bool pcfTooLarge() {
  readerDiagnostics().reason = reasonTooLarge;
  return false;
}

// Whether `count` records of `recordSize` bytes can still lie in the current table.
bool pcfCountFits(const PcfReader& reader, uint64_t count, uint64_t recordSize);

// Reads a block of `size` bytes plus `extra` zero bytes after it. For input of unknown size the
// block grows as its bytes arrive, so a false size never allocates much more than the input holds.
MemArray<uint8_t> pcfReadBlock(PcfReader& reader, uint64_t size, size_t extra);

inline constexpr size_t pcfChunkBytes = 4096;

// Reads `count` records of `recordSize` bytes (at most pcfChunkBytes) a chunk at a time and hands
// each to `take(bytes)`, which answers false to stop the read. Fails when the records cannot lie
// in the current table or the input ends first.
template <class Take>
bool pcfForEachRecord(PcfReader& reader, uint64_t count, size_t recordSize, Take take) {
  if (!pcfCountFits(reader, count, recordSize)) return false;
  uint8_t chunk[pcfChunkBytes];
  uint64_t perChunk = pcfChunkBytes / recordSize;
  for (uint64_t done = 0; done < count;) {
    auto records = static_cast<size_t>(std::min(perChunk, count - done));
    if (!pcfReadBytes(reader, chunk, records * recordSize)) return false;
    for (size_t i = 0; i < records; ++i) {
      if (!take(chunk + i * recordSize)) return false;
    }
    done += records;
  }
  return true;
}

// An array filled element by element, each written whole before use. When the input's size is
// known the count has been checked against it and the array is made whole; otherwise it grows as
// the elements arrive.
template <class T>
struct PcfArray {
  MemArray<T> items;
  size_t capacity = 0;
  size_t filled = 0;
  size_t total = 0;
};

inline constexpr size_t pcfFirstChunkBytes = 65536;

template <class T>
bool pcfArrayStart(PcfArray<T>& array, const PcfReader& reader, size_t total) {
  size_t first = reader.sizeKnown ? total : std::min(total, pcfFirstChunkBytes / sizeof(T));
  array.items = memAllocArrayUninit<T>(std::max<size_t>(first, 1));  // filled one by one
  array.capacity = first;
  array.total = total;
  array.filled = 0;
  return array.items != nullptr;
}

// The next free element, growing the array when it is full; null when memory is out.
template <class T>
T* pcfArrayNext(PcfArray<T>& array) {
  if (array.filled == array.capacity) {
    size_t grown = std::min(array.total, std::max<size_t>(array.capacity * 2, 1));
    if (grown <= array.capacity || !memResizeArray(array.items, grown)) return nullptr;
    array.capacity = grown;
  }
  return &array.items[array.filled++];
}

// Table readers.
bool pcfReadAccelerators(FontInfo& info, PcfReader& reader, const PcfTableEntry* tables,
                         uint32_t count, uint32_t type);
bool pcfReadMetrics(BitmapFont& font, PcfReader& reader, const PcfTableEntry* tables,
                    uint32_t count);
bool pcfReadBitmaps(BitmapFont& font, PcfReader& reader, const PcfTableEntry* tables,
                    uint32_t count, const GlyphFormat& format);
bool pcfReadInkMetrics(BitmapFont& font, PcfReader& reader, const PcfTableEntry* tables,
                       uint32_t count);
bool pcfReadEncoding(FontInfo& info, BitmapFont& font, PcfReader& reader,
                     const PcfTableEntry* tables, uint32_t count);

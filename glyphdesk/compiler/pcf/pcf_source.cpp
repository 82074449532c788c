// Bounded reads of PCF tables: the format word, seeking forward, integers, metrics and blocks.
#include <algorithm>

#include "pcf_tables.h"

// Reads the tables of a font strictly forward, keeping every read and skip inside a limit. Opening
// a table moves the source to its offset, narrows the limit to the table's end and decodes its
// format word, whose byte order flag the caller passes to the later integer and metric reads.
// These all go through one bounded byte read, which advances the position only on success, so
// position and limit together tell how much room is left.
PcfFormat pcfDecodeFormat(uint32_t word) {
  PcfFormat format{};
  format.pad = 1 << (word & 3);
  format.bigEndian = (word & 4) != 0;
  format.msbFirst = (word & 8) != 0;
  format.unit = 1 << ((word >> 4) & 3);
  format.variant = word & pcfVariantMask;
  return format;
}

const PcfTableEntry* pcfFindTable(const PcfTableEntry* tables, uint32_t count, uint32_t type) {
  for (uint32_t i = 0; i < count; ++i) {
    if (tables[i].type == type) return &tables[i];
  }
  return nullptr;
}

bool pcfSkipBytes(PcfReader& reader, uint64_t count) {
  // Clamping the position keeps the unsigned subtraction from wrapping when it lies beyond the
  // limit; the room is then 0.
  if (count > reader.limit - std::min(reader.position, reader.limit)) return false;
  if (count > 0 && fontSourceSkip(reader.source, count) < 0) return false;
  reader.position += count;
  return true;
}

bool pcfOpenTable(PcfReader& reader, const PcfTableEntry* tables, uint32_t count, uint32_t type,
                  PcfFormat& format) {
  const PcfTableEntry* table = pcfFindTable(tables, count, type);
  // The source cannot go back, so tables must be opened in order of rising offset.
  if (table == nullptr || table->offset < reader.position) return false;
  // The limit of the previous table would stop the skip, so it is widened first. From position 100
  // to a table at 160 with size 40, this skips 60 bytes, sets the limit to 200 and leaves the
  // position at 164.
  reader.limit = reader.sizeKnown ? reader.inputEnd : UINT64_MAX;
  if (!pcfSkipBytes(reader, table->offset - reader.position)) return false;
  // Added in 64 bits, since offset plus size can exceed 32.
  uint64_t end = uint64_t{table->offset} + table->size;
  reader.limit = reader.sizeKnown ? std::min(end, reader.inputEnd) : end;
  uint32_t word = 0;
  // The format word is little-endian whatever byte order it announces for the rest of the table.
  if (!pcfRead32(reader, false, word)) return false;
  format = pcfDecodeFormat(word);
  return true;
}

bool pcfCountFits(const PcfReader& reader, uint64_t count, uint64_t recordSize) {
  uint64_t room = reader.limit - std::min(reader.position, reader.limit);
  // Dividing avoids the overflow that count times size could cause: 100 bytes of room hold at most
  // 8 records of 12.
  return recordSize == 0 || count <= room / recordSize;
}

bool pcfReadBytes(PcfReader& reader, uint8_t* buffer, size_t count) {
  if (!pcfCountFits(reader, count, 1)) return false;
  if (fontSourceRead(reader.source, buffer, count) != count) return false;
  reader.position += count;
  return true;
}

bool pcfRead8(PcfReader& reader, uint8_t& value) {
  return pcfReadBytes(reader, &value, 1);
}

bool pcfRead16(PcfReader& reader, bool bigEndian, uint16_t& value) {
  uint8_t bytes[2];
  if (!pcfReadBytes(reader, bytes, sizeof bytes)) return false;
  value = pcfLoad16(bytes, bigEndian);
  return true;
}

bool pcfRead32(PcfReader& reader, bool bigEndian, uint32_t& value) {
  uint8_t bytes[4];
  if (!pcfReadBytes(reader, bytes, sizeof bytes)) return false;
  value = pcfLoad32(bytes, bigEndian);
  return true;
}

void pcfDecodeMetric(const uint8_t* bytes, bool bigEndian, bool compressed, GlyphMetrics& metrics) {
  auto field = [&](int i) {
    // Compressed fields are single bytes biased by 0x80: 0x83 gives 3 and 0x7E gives -2.
    return compressed ? static_cast<int16_t>(bytes[i] - 0x80)
                      : static_cast<int16_t>(pcfLoad16(bytes + 2 * i, bigEndian));
  };
  metrics.leftSideBearing = field(0);
  metrics.rightSideBearing = field(1);
  metrics.characterWidth = field(2);
  metrics.ascent = field(3);
  metrics.descent = field(4);
  metrics.attributes = compressed ? 0 : pcfLoad16(bytes + 10, bigEndian);
}

bool pcfReadMetric(PcfReader& reader, const PcfFormat& format, bool compressed,
                   GlyphMetrics& metrics) {
  uint8_t bytes[pcfMetricBytes];
  size_t size = compressed ? pcfCompressedMetricBytes : pcfMetricBytes;
  if (!pcfReadBytes(reader, bytes, size)) return false;
  pcfDecodeMetric(bytes, format.bigEndian, compressed, metrics);
  return true;
}

MemArray<uint8_t> pcfReadBlock(PcfReader& reader, uint64_t size, size_t extra) {
  if (!pcfCountFits(reader, size, 1) || size > SIZE_MAX - extra) return nullptr;
  auto total = static_cast<size_t>(size);
  // With an unknown input size the claimed length is unproven, so the block starts small and
  // doubles only as data really arrives: from 1000 towards 3500 it grows to 2000, then 3500.
  size_t capacity = reader.sizeKnown ? total : std::min(total, pcfFirstChunkBytes);
  auto block = memAllocArrayUninit<uint8_t>(reader.run, capacity + extra);
  if (!block) return nullptr;
  size_t filled = 0;
  while (filled < total) {
    if (filled == capacity) {
      size_t grown = std::min(total, capacity * 2);
      if (!memResizeArray(reader.run, block, grown + extra)) return nullptr;
      capacity = grown;
    }
    size_t chunk = capacity - filled;
    if (!pcfReadBytes(reader, block.get() + filled, chunk)) return nullptr;
    filled += chunk;
  }
  // The extra bytes past the data are zeroed last, once the block has its final size.
  std::fill(block.get() + total, block.get() + total + extra, uint8_t{0});
  return block;
}

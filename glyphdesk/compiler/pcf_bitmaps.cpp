// The PCF bitmaps table and its conversion to the glyph format a caller asks for.
#include <algorithm>
#include <bit>

#include "glyphdesk/compiler/bitmap_ops.h"
#include "glyphdesk/compiler/pcf_tables.h"

namespace {

// Bytes of a glyph's bitmap with rows padded to `pad`.
uint64_t glyphBytes(const GlyphMetrics& metrics, int pad) {
  int width = metrics.rightSideBearing - metrics.leftSideBearing;
  int height = metrics.ascent + metrics.descent;
  return uint64_t(bytesPerRow(width, pad)) * uint64_t(height > 0 ? height : 0);
}

// Reverses the bytes of every whole unit of a range; a partial last unit stays as it is.
void swapUnits(uint8_t* start, uint64_t size, int unit) {
  if (unit != 2 && unit != 4) return;
  auto whole = static_cast<size_t>(size - size % unit);
  if (unit == 2) byteSwap2(start, whole);
  if (unit == 4) byteSwap4(start, whole);
}

// Where a layout's byte order differs from its bit order, the bytes of each scan unit lie in
// reverse pixel order. Units larger than the row padding do not tile the block, so writers swap
// them glyph by glyph; so does this.
void swapGlyphUnits(uint8_t* block, uint64_t blockSize, const uint64_t* offsets,
                    const BitmapFont& font, int pad, int unit) {
  if (unit <= pad) {
    swapUnits(block, blockSize, unit);
    return;
  }
  for (int32_t i = 0; i < font.numChars; ++i) {
    swapUnits(block + offsets[i], glyphBytes(font.metrics[i].metrics, pad), unit);
  }
}

struct FileBlock {
  MemArray<uint8_t> bytes;
  uint64_t size = 0;
  PcfArray<uint64_t> offsets;
  PcfFormat format{};
};

// Every glyph's bitmap must lie inside the block.
bool glyphsInside(const FileBlock& file, const BitmapFont& font) {
  for (int32_t i = 0; i < font.numChars; ++i) {
    uint64_t offset = file.offsets.items[i];
    if (offset > file.size ||
        glyphBytes(font.metrics[i].metrics, file.format.pad) > file.size - offset)
      return false;
  }
  return true;
}

bool readFileBlock(PcfReader& reader, const PcfTableEntry* tables, uint32_t count,
                   const BitmapFont& font, FileBlock& file) {
  if (!pcfOpenTable(reader, tables, count, pcfBitmaps, file.format)) return false;
  if (file.format.variant != pcfVariantDefault || file.format.unit > 4) return false;
  uint32_t n = 0;
  if (!pcfRead32(reader, file.format.bigEndian, n) || n != uint32_t(font.numChars) ||
      !pcfCountFits(reader, n, 4) || !pcfArrayStart(file.offsets, reader, n))
    return false;
  for (uint32_t i = 0; i < n; ++i) {
    uint64_t* slot = pcfArrayNext(file.offsets);
    uint32_t offset = 0;
    if (slot == nullptr || !pcfRead32(reader, file.format.bigEndian, offset)) return false;
    *slot = offset;
  }
  uint32_t sizes[4];
  for (uint32_t& size : sizes) {
    if (!pcfRead32(reader, file.format.bigEndian, size)) return false;
  }
  file.size = sizes[std::countr_zero(unsigned(file.format.pad))];
  file.bytes = pcfReadBlock(reader, file.size, 0);
  return file.bytes && glyphsInside(file, font);
}

// Copies every glyph into a block padded to `pad`, sized from the metrics. Glyphs that share
// bytes of the file's block would multiply its size, so they are refused.
bool repadBlock(BitmapFont& font, const FileBlock& file, int pad) {
  uint64_t fileTotal = 0;
  uint64_t total = 0;
  for (int32_t i = 0; i < font.numChars; ++i) {
    fileTotal += glyphBytes(font.metrics[i].metrics, file.format.pad);
    total += glyphBytes(font.metrics[i].metrics, pad);
  }
  if (fileTotal > file.size || total > SIZE_MAX) return false;
  auto block = memAllocArray<uint8_t>(static_cast<size_t>(total));
  if (!block) return false;
  uint64_t at = 0;
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    uint64_t size = glyphBytes(glyph.metrics, pad);
    glyph.bits = size == 0 ? nullptr : block.get() + at;
    bitmapRepad(file.bytes.get() + file.offsets.items[i], block.get() + at, file.format.pad, pad,
                glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing,
                glyph.metrics.ascent + glyph.metrics.descent);
    at += size;
  }
  font.bitmaps = std::move(block);
  font.bitmapsSize = static_cast<size_t>(total);
  return true;
}

void keepBlock(BitmapFont& font, FileBlock& file) {
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    bool empty = glyphBytes(glyph.metrics, file.format.pad) == 0;
    glyph.bits = empty ? nullptr : file.bytes.get() + file.offsets.items[i];
  }
  font.bitmaps = std::move(file.bytes);
  font.bitmapsSize = static_cast<size_t>(file.size);
}

// Clears the bits of each row beyond the glyph's width, which a file may leave set.
void clearBeyondWidth(BitmapFont& font, const GlyphFormat& format) {
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    if (glyph.bits == nullptr) continue;
    int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
    auto rowBytes = static_cast<size_t>(bytesPerRow(width, format.glyphPad));
    auto whole = static_cast<size_t>(width / 8);
    int spare = width % 8;
    uint8_t keep = format.bitOrder != 0 ? uint8_t(0xFF00 >> spare) : uint8_t((1 << spare) - 1);
    for (int y = 0; y < glyph.metrics.ascent + glyph.metrics.descent; ++y) {
      uint8_t* row = glyph.bits + size_t(y) * rowBytes;
      if (spare != 0) row[whole] &= keep;
      std::fill(row + whole + (spare != 0 ? 1 : 0), row + rowBytes, uint8_t{0});
    }
  }
}

// Brings the pixel-ordered bytes into the requested layout's scan units.
void swapOutputUnits(BitmapFont& font, const GlyphFormat& format) {
  if (format.scanUnit <= format.glyphPad) {
    swapUnits(font.bitmaps.get(), font.bitmapsSize, format.scanUnit);
    return;
  }
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    if (glyph.bits != nullptr) {
      swapUnits(glyph.bits, glyphBytes(glyph.metrics, format.glyphPad), format.scanUnit);
    }
  }
}

}  // namespace

bool pcfReadBitmaps(BitmapFont& font, PcfReader& reader, const PcfTableEntry* tables,
                    uint32_t count, const GlyphFormat& format) {
  FileBlock file;
  if (!readFileBlock(reader, tables, count, font, file)) return false;
  const PcfFormat& from = file.format;
  if (from.bigEndian != from.msbFirst) {
    swapGlyphUnits(file.bytes.get(), file.size, file.offsets.items.get(), font, from.pad,
                   from.unit);
  }
  if (from.msbFirst != (format.bitOrder != 0)) bitOrderInvert(file.bytes.get(), file.size);
  if (from.pad != format.glyphPad) {
    if (!repadBlock(font, file, format.glyphPad)) return false;
  } else {
    keepBlock(font, file);
  }
  clearBeyondWidth(font, format);
  if ((format.byteOrder != 0) != (format.bitOrder != 0)) swapOutputUnits(font, format);
  return true;
}

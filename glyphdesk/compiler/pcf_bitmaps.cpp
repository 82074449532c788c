// The PCF bitmaps table and its conversion to the glyph format a caller asks for.
#include <algorithm>
#include <bit>
#include <cstring>

#include "glyphdesk/compiler/bitmap_ops.h"
#include "glyphdesk/compiler/pcf_tables.h"

namespace {

// Bytes of a row `width` pixels wide padded to `pad` bytes: bytesPerRow for the pads that formats
// carry (powers of two: 1, 2, 4 or 8), inline and without a division for the loops over glyphs.
uint64_t rowBytes(int width, int pad) {
  if (width <= 0) return 0;
  auto mask = static_cast<uint64_t>(pad) - 1;
  return ((static_cast<uint64_t>(width) + 7) / 8 + mask) & ~mask;
}

int glyphWidth(const GlyphMetrics& metrics) {
  return metrics.rightSideBearing - metrics.leftSideBearing;
}

int glyphHeight(const GlyphMetrics& metrics) {
  int height = metrics.ascent + metrics.descent;
  return height > 0 ? height : 0;
}

// Bytes of a glyph's bitmap with rows padded to `pad`.
uint64_t glyphBytes(const GlyphMetrics& metrics, int pad) {
  return rowBytes(glyphWidth(metrics), pad) * static_cast<uint64_t>(glyphHeight(metrics));
}

// Reverses the bytes of every whole unit of a range; a partial last unit stays as it is.
void swapUnits(uint8_t* start, uint64_t size, int unit) {
  if (unit != 2 && unit != 4) return;
  auto whole = static_cast<size_t>(size - size % unit);
  if (unit == 2) byteSwap2(start, whole);
  if (unit == 4) byteSwap4(start, whole);
}

struct FileBlock {
  MemArray<uint8_t> bytes;
  uint64_t size = 0;
  PcfArray<uint32_t> offsets;  // one per glyph, into `bytes`
  PcfFormat format{};
};

uint64_t glyphOffset(const FileBlock& file, int32_t glyph) {
  return file.offsets.items[static_cast<size_t>(glyph)];
}

// Where a layout's byte order differs from its bit order, the bytes of each scan unit lie in
// reverse pixel order. Units larger than the row padding do not tile the block, so writers swap
// them glyph by glyph; so does this.
void swapGlyphUnits(FileBlock& file, const BitmapFont& font) {
  int pad = file.format.pad;
  int unit = file.format.unit;
  if (unit <= pad) {
    swapUnits(file.bytes.get(), file.size, unit);
    return;
  }
  for (int32_t i = 0; i < font.numChars; ++i) {
    swapUnits(file.bytes.get() + glyphOffset(file, i), glyphBytes(font.metrics[i].metrics, pad),
              unit);
  }
}

// Every glyph's bitmap must lie inside the block.
bool glyphsInside(const FileBlock& file, const BitmapFont& font) {
  for (int32_t i = 0; i < font.numChars; ++i) {
    uint64_t offset = glyphOffset(file, i);
    if (offset > file.size ||
        glyphBytes(font.metrics[i].metrics, file.format.pad) > file.size - offset)
      return false;
  }
  return true;
}

// Reads the table's header: format, one offset per glyph and the block sizes; every glyph's
// bitmap must lie inside the block the file's padding selects.
bool readBitmapHeader(PcfReader& reader, const PcfTableEntry* tables, uint32_t count,
                      const BitmapFont& font, FileBlock& file) {
  if (!pcfOpenTable(reader, tables, count, pcfBitmaps, file.format)) return false;
  if (file.format.variant != pcfVariantDefault || file.format.unit > 4) return false;
  uint32_t n = 0;
  if (!pcfRead32(reader, file.format.bigEndian, n) || n != uint32_t(font.numChars)) return false;
  if (!pcfCountFits(reader, n, 4) || !pcfArrayStart(file.offsets, reader, n)) return false;
  bool read = pcfForEachRecord(reader, n, 4, [&](const uint8_t* bytes) {
    uint32_t* slot = pcfArrayNext(file.offsets);
    if (slot != nullptr) *slot = pcfLoad32(bytes, file.format.bigEndian);
    return slot != nullptr;
  });
  uint8_t sizes[16];  // the block's size for each padding index 0-3
  if (!read || !pcfReadBytes(reader, sizes, sizeof sizes)) return false;
  file.size =
      pcfLoad32(sizes + 4 * std::countr_zero(unsigned(file.format.pad)), file.format.bigEndian);
  if (file.size > readerMaxBitmapBytes) return pcfTooLarge();
  return pcfCountFits(reader, file.size, 1) && glyphsInside(file, font);
}

// Points every drawn glyph at its bitmap in a block where the glyphs follow each other.
void pointGlyphsInto(BitmapFont& font, uint8_t* block, int pad) {
  uint64_t at = 0;
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    uint64_t size = glyphBytes(glyph.metrics, pad);
    glyph.bits = size == 0 ? nullptr : block + at;
    at += size;
  }
}

// Bytes of the block laid out anew with rows padded to `pad`; false when too large. Glyphs
// that share bytes of the file's block would multiply its size, so they are refused.
bool repaddedSize(const BitmapFont& font, const FileBlock& file, int pad, size_t& total) {
  uint64_t fileTotal = 0;
  uint64_t sum = 0;
  for (int32_t i = 0; i < font.numChars; ++i) {
    fileTotal += glyphBytes(font.metrics[i].metrics, file.format.pad);
    sum += glyphBytes(font.metrics[i].metrics, pad);
  }
  if (fileTotal > file.size || sum > SIZE_MAX) return false;
  total = static_cast<size_t>(sum);
  return true;
}

// How the rows of a glyph are rewritten: the bytes holding pixels are copied, the bits beyond the
// width cleared in the last of them (a file may leave them set), and the row zero-filled to its
// padding.
struct RowLayout {
  size_t from;        // bytes of a row in the file
  size_t to;          // bytes of a row in the result
  size_t pixelBytes;  // bytes holding pixels: ceil(width / 8), at most `from` and `to`
  uint8_t lastKeep;   // the bits of the last pixel byte that lie inside the width
};

// The bits of a row's last pixel byte inside a width of `width` pixels, for bytes whose leftmost
// pixel is the most significant bit when `msbFirst`.
uint8_t lastByteKeep(int width, bool msbFirst) {
  int spare = width % 8;
  if (spare == 0) return 0xFF;
  return msbFirst ? uint8_t(0xFF00 >> spare) : uint8_t((1 << spare) - 1);
}

RowLayout rowLayout(const GlyphMetrics& metrics, int fromPad, int toPad, bool msbFirst) {
  int width = glyphWidth(metrics);
  return {static_cast<size_t>(rowBytes(width, fromPad)),
          static_cast<size_t>(rowBytes(width, toPad)), static_cast<size_t>(rowBytes(width, 1)),
          lastByteKeep(width, msbFirst)};
}

template <size_t pixelBytes>
void writeRowsOf(const uint8_t* source, uint8_t* destination, const RowLayout& rows, int height) {
  for (int y = 0; y < height; ++y) {
    std::memcpy(destination, source, pixelBytes);
    destination[pixelBytes - 1] &= rows.lastKeep;
    if (rows.to != pixelBytes) std::memset(destination + pixelBytes, 0, rows.to - pixelBytes);
    source += rows.from;
    destination += rows.to;
  }
}

// Writes a glyph's rows laid out anew. Rows are mostly a few bytes wide: a copy of a size known
// when compiling is a single move, where a library call per row would cost more than the copy.
void writeRows(const uint8_t* source, uint8_t* destination, const RowLayout& rows, int height) {
  switch (rows.pixelBytes) {
    case 1:
      return writeRowsOf<1>(source, destination, rows, height);
    case 2:
      return writeRowsOf<2>(source, destination, rows, height);
    case 3:
      return writeRowsOf<3>(source, destination, rows, height);
    case 4:
      return writeRowsOf<4>(source, destination, rows, height);
    default:
      break;
  }
  for (int y = 0; y < height; ++y) {
    std::memcpy(destination, source, rows.pixelBytes);
    destination[rows.pixelBytes - 1] &= rows.lastKeep;
    std::memset(destination + rows.pixelBytes, 0, rows.to - rows.pixelBytes);
    source += rows.from;
    destination += rows.to;
  }
}

// Clears, in place, the bits and bytes of each row beyond the glyph's width.
void clearBeyondWidth(BitmapFont& font, const GlyphFormat& format) {
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    if (glyph.bits == nullptr) continue;
    RowLayout rows =
        rowLayout(glyph.metrics, format.glyphPad, format.glyphPad, format.bitOrder != 0);
    uint8_t* end = glyph.bits + rows.to * static_cast<size_t>(glyphHeight(glyph.metrics));
    for (uint8_t* row = glyph.bits; row != end; row += rows.to) {
      row[rows.pixelBytes - 1] &= rows.lastKeep;
      if (rows.to != rows.pixelBytes)
        std::memset(row + rows.pixelBytes, 0, rows.to - rows.pixelBytes);
    }
  }
}

// The file's whole block, read at once and converted in place; a padding change copies every
// glyph into a second block.
bool convertWholeBlock(BitmapFont& font, PcfReader& reader, FileBlock& file,
                       const GlyphFormat& format) {
  file.bytes = pcfReadBlock(reader, file.size, 0);
  if (!file.bytes) return false;
  const PcfFormat& from = file.format;
  if (from.bigEndian != from.msbFirst) swapGlyphUnits(file, font);
  if (from.msbFirst != (format.bitOrder != 0)) bitOrderInvert(file.bytes.get(), file.size);
  if (from.pad == format.glyphPad) {
    for (int32_t i = 0; i < font.numChars; ++i) {
      CharInfo& glyph = font.metrics[i];
      bool empty = glyphBytes(glyph.metrics, from.pad) == 0;
      glyph.bits = empty ? nullptr : file.bytes.get() + glyphOffset(file, i);
    }
    font.bitmaps = std::move(file.bytes);
    font.bitmapsSize = static_cast<size_t>(file.size);
    clearBeyondWidth(font, format);
    return true;
  }
  size_t total = 0;
  if (!repaddedSize(font, file, format.glyphPad, total)) return false;
  auto block = memAllocArrayUninit<uint8_t>(total);  // every byte is written
  if (!block) return false;
  pointGlyphsInto(font, block.get(), format.glyphPad);
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    if (glyph.bits == nullptr) continue;
    writeRows(file.bytes.get() + glyphOffset(file, i), glyph.bits,
              rowLayout(glyph.metrics, from.pad, format.glyphPad, format.bitOrder != 0),
              glyphHeight(glyph.metrics));
  }
  font.bitmaps = std::move(block);
  font.bitmapsSize = total;
  return true;
}

// Repadding reads the file's block forward through a window of this size, so the block itself
// is never held: glyphs must then lie in order, each within a window.
constexpr size_t windowBytes = 65536;

// Whether each drawn glyph fits a window and starts at or after the end of the drawn glyph
// before it, and the file's bytes need no reordering of units (which the whole block would).
bool streamable(const BitmapFont& font, const FileBlock& file) {
  if (file.format.bigEndian != file.format.msbFirst) return false;
  uint64_t end = 0;
  for (int32_t i = 0; i < font.numChars; ++i) {
    uint64_t size = glyphBytes(font.metrics[i].metrics, file.format.pad);
    if (size == 0) continue;
    uint64_t offset = glyphOffset(file, i);
    if (size > windowBytes || offset < end) return false;
    end = offset + size;
  }
  return true;
}

struct Window {
  MemArray<uint8_t> bytes;
  uint64_t start = 0;  // offset in the file's block of bytes[0]
  size_t filled = 0;
};

// Makes the window hold the block's bytes [offset, offset + size), moving forward only: a gap is
// skipped, a glyph cut by the window's end is moved to its front and the window topped up.
bool windowCover(PcfReader& reader, Window& window, uint64_t blockSize, uint64_t offset,
                 uint64_t size) {
  uint64_t end = window.start + window.filled;
  if (offset >= end) {
    if (!pcfSkipBytes(reader, offset - end)) return false;
    window.filled = 0;
  } else if (offset + size <= end) {
    return true;
  } else {
    auto kept = static_cast<size_t>(offset - window.start);
    std::memmove(window.bytes.get(), window.bytes.get() + kept, window.filled - kept);
    window.filled -= kept;
  }
  window.start = offset;
  auto wanted = static_cast<size_t>(std::min<uint64_t>(windowBytes, blockSize - offset));
  if (!pcfReadBytes(reader, window.bytes.get() + window.filled, wanted - window.filled))
    return false;
  window.filled = wanted;
  return true;
}

// Repads every glyph straight from the file into a block padded to `pad`, the rows cut to their
// width in the file's bit order.
bool repadStreaming(BitmapFont& font, PcfReader& reader, const FileBlock& file, int pad) {
  size_t total = 0;
  if (!repaddedSize(font, file, pad, total)) return false;
  auto block = memAllocArrayUninit<uint8_t>(total);  // every byte is written
  Window window;
  window.bytes = memAllocArrayUninit<uint8_t>(windowBytes);
  if (!block || !window.bytes) return false;
  pointGlyphsInto(font, block.get(), pad);
  for (int32_t i = 0; i < font.numChars; ++i) {
    CharInfo& glyph = font.metrics[i];
    uint64_t offset = glyphOffset(file, i);
    uint64_t size = glyphBytes(glyph.metrics, file.format.pad);
    if (glyph.bits == nullptr || size == 0) continue;
    if (!windowCover(reader, window, file.size, offset, size)) return false;
    writeRows(window.bytes.get() + (offset - window.start), glyph.bits,
              rowLayout(glyph.metrics, file.format.pad, pad, file.format.msbFirst),
              glyphHeight(glyph.metrics));
  }
  // The rest of the block is consumed as a whole read would, so a block cut short still fails.
  if (!pcfSkipBytes(reader, file.size - (window.start + window.filled))) return false;
  font.bitmaps = std::move(block);
  font.bitmapsSize = total;
  return true;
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
  if (!readBitmapHeader(reader, tables, count, font, file)) return false;
  if (file.format.pad != format.glyphPad && streamable(font, file)) {
    if (!repadStreaming(font, reader, file, format.glyphPad)) return false;
    // Byte by byte, so the same on the repadded block as on the file's: a zero stays zero, and
    // the rows were cut to their width in the file's bit order.
    if (file.format.msbFirst != (format.bitOrder != 0))
      bitOrderInvert(font.bitmaps.get(), font.bitmapsSize);
  } else if (!convertWholeBlock(font, reader, file, format)) {
    return false;
  }
  if ((format.byteOrder != 0) != (format.bitOrder != 0)) swapOutputUnits(font, format);
  return true;
}

// BDF reader: the glyph bitmaps in one shared block, their hexadecimal rows and their layout.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "bdf_glyph_reader.h"
#include "bdf_rows.h"
#include "compiler/core/core.h"

namespace {

// Points the bits of the glyphs read so far into the block where it now lies.
void rebaseBits(GlyphReader& reader) {
  size_t offset = 0;
  for (int32_t i = 0; i < reader.kept; ++i) {
    CharInfo& glyph = reader.font.metrics[static_cast<size_t>(i)];
    size_t size = bdfGlyphBytes(glyph.metrics, reader.format.glyphPad);
    if (size == 0 || glyph.bits == nullptr) continue;  // no pixels, or none kept
    glyph.bits = reader.font.bitmaps.get() + offset;
    offset += size;
  }
}

// The block's next size: extrapolated from the glyphs so far, at least room for two more of
// this glyph's size, at most twice what is needed plus the slack. 0 on overflow.
uint64_t grownBlockSize(const GlyphReader& reader, uint64_t size) {
  uint64_t needed = reader.used + size;
  uint64_t product = 0;
  if (__builtin_mul_overflow(reader.used, static_cast<uint64_t>(reader.chars), &product)) return 0;
  double estimate = static_cast<double>(product) * 1.1 / std::max(reader.kept, 1);
  if (estimate >= 9.0e18) return 0;
  auto grown = static_cast<uint64_t>(estimate);
  if (grown < needed) grown = reader.used + 2 * size;
  return std::max(needed, std::min({grown, 2 * needed + blockSlack, readerMaxBitmapBytes}));
}

bool growBlock(GlyphReader& reader, uint64_t size) {
  BitmapFont& font = reader.font;
  if (!font.bitmaps) {
    uint64_t initial = 0;
    if (__builtin_mul_overflow(size, static_cast<uint64_t>(reader.chars), &initial)) return false;
    initial = std::min(initial, std::max(size, blockSlack));
    font.bitmaps = memAllocArrayUninit<uint8_t>(reader.run, initial);  // each glyph sets its bytes
    if (!font.bitmaps) return false;
    font.bitmapsSize = initial;
    return true;
  }
  uint64_t grown = grownBlockSize(reader, size);
  if (grown == 0 || grown > INT64_MAX || !memResizeArray(reader.run, font.bitmaps, grown)) {
    return false;
  }
  font.bitmapsSize = grown;
  rebaseBits(reader);
  return true;
}

// Takes `size` bytes for the current glyph from the block (the caller sets them).
bool takeBytes(GlyphReader& reader, size_t size, uint8_t*& bits) {
  if (!bdfMakeBlockRoom(reader, size)) return false;
  bits = reader.font.bitmaps.get() + reader.used;
  reader.used += size;
  return true;
}

// One row of `length` hexadecimal digits into `out` (zeroed), at most `usedBytes` bytes of
// `width` pixels; an odd digit count gets a trailing 0.
void readRow(const char* line, size_t length, uint8_t* out, size_t usedBytes, int width) {
  size_t pairs = std::min(length / 2, usedBytes);
  for (size_t i = 0; i < pairs; ++i) out[i] = bdfHexPair(line[2 * i], line[2 * i + 1]);
  size_t count = pairs;
  if (count < usedBytes && length % 2 != 0) out[count++] = bdfHexPair(line[length - 1], '0');
  if (count == usedBytes && width % 8 != 0) {
    out[count - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
  }
}

// Decodes `count` pairs of hexadecimal digits at `at` into `out`; false at the first pair that
// is not two digits.
bool decodePairs(const uint8_t* at, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    uint16_t two = 0;
    std::memcpy(&two, at + 2 * i, 2);
    unsigned value = bdfHexPairs[two];
    if (value > 0xFF) return false;
    out[i] = static_cast<uint8_t>(value);
  }
  return true;
}

// Decodes the hexadecimal digits that begin the `limit` bytes at `at` into `out` (at most
// `usedBytes` bytes; an odd count gets a trailing 0); answers how many. A row of exactly
// `usedBytes` bytes followed by its line feed is taken two digits a load.
size_t decodeHex(const uint8_t* at, size_t limit, uint8_t* out, size_t usedBytes, size_t& stored) {
  size_t expected = 2 * usedBytes;
  if (std::endian::native == std::endian::little && expected > 0 && expected < limit &&
      at[expected] == '\n' && decodePairs(at, usedBytes, out)) {
    stored = usedBytes;
    return expected;
  }
  size_t length = 0;
  for (; length + 1 < limit; length += 2) {
    unsigned high = bdfHexValues[at[length]];
    unsigned low = bdfHexValues[at[length + 1]];
    if ((high | low) >= 16) break;
    if (stored < usedBytes) out[stored++] = static_cast<uint8_t>(high << 4 | low);
  }
  if (length < limit && bdfHexValues[at[length]] < 16) {
    if (stored < usedBytes) out[stored++] = static_cast<uint8_t>(bdfHexValues[at[length]] << 4);
    ++length;
  }
  return length;
}

// When the next line lies whole in the buffered bytes and is nothing but hexadecimal digits and
// its line feed, decodes it as readRow does straight from the buffer, consumes and counts it;
// otherwise consumes nothing, leaves `out` zeroed and answers false.
bool takeHexRow(RunContext& run, FontSource& source, uint8_t* out, size_t usedBytes, int width) {
  const uint8_t* at = source.cursor;
  auto available = static_cast<size_t>(std::max(source.left, 0));
  size_t limit = std::min<size_t>(available, bdfLineSize);  // a whole line and its line feed
  size_t stored = 0;
  size_t length = decodeHex(at, limit, out, usedBytes, stored);
  if (length == 0 || length >= limit || at[length] != '\n') {
    if (stored > 0) std::memset(out, 0, stored);
    return false;
  }
  if (stored > 0 && stored == usedBytes && width % 8 != 0) {
    out[stored - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
  }
  source.cursor = at + length + 1;
  source.left = static_cast<int32_t>(available - length - 1);
  ++run.diagnostics.line;
  return true;
}

// Takes the rows from the first on that lie in the source's window as `usedBytes` pairs of
// hexadecimal digits and a line feed each, decoded straight into `bits`; answers how many.
int takeWholeRows(GlyphReader& reader, uint8_t* bits, int width, int height, size_t rowBytes,
                  BdfRowInk& ink) {
  auto usedBytes = static_cast<size_t>(width + 7) / 8;
  if (std::endian::native != std::endian::little || bits == nullptr || usedBytes == 0) return 0;
  FontSource& source = reader.source;
  auto available = static_cast<size_t>(std::max(source.left, 0));
  auto lastMask = static_cast<uint8_t>(width % 8 != 0 ? 0xFF << (8 - width % 8) : 0xFF);
  auto decode = usedBytes == 1   ? bdfDecodeRows<1>
                : usedBytes == 2 ? bdfDecodeRows<2>
                : usedBytes == 3 ? bdfDecodeRows<3>
                                 : bdfDecodeRows<0>;
  int rows = decode(source.cursor, available, usedBytes, bits, rowBytes, height, lastMask, ink);
  size_t taken = static_cast<size_t>(rows) * (2 * usedBytes + 1);
  source.cursor += taken;
  source.left -= static_cast<int32_t>(taken);
  reader.run.diagnostics.line += rows;
  return rows;
}

// Reads bitmap rows `whole` to `height` into `bits` (null for a glyph without columns; zeroed
// from row `whole` on): true when the last line read was ENDCHAR.
bool readRows(GlyphReader& reader, uint8_t* bits, int width, int height, size_t rowBytes,
              int whole) {
  auto usedBytes = static_cast<size_t>(width + 7) / 8;
  bool lastWasEndChar = false;
  for (int row = whole; row < height; ++row) {
    uint8_t* out = bits != nullptr ? bits + static_cast<size_t>(row) * rowBytes : nullptr;
    if (takeHexRow(reader.run, reader.source, out, out != nullptr ? usedBytes : 0, width)) {
      lastWasEndChar = false;
      continue;
    }
    const char* line = reader.next();
    lastWasEndChar = line != nullptr && bdfIsPrefix(line, "ENDCHAR");
    if (line == nullptr || (width == 0 && lastWasEndChar)) break;
    if (out != nullptr) readRow(line, reader.lineLength, out, usedBytes, width);
  }
  return lastWasEndChar;
}

}  // namespace

bool bdfMakeBlockRoom(GlyphReader& reader, size_t size) {
  if (reader.used + size > readerMaxBitmapBytes) return bdfFailReason(reader.run, reasonTooLarge);
  if (!reader.font.bitmaps || reader.used + size > reader.font.bitmapsSize) {
    return growBlock(reader, size);
  }
  return true;
}

uint8_t bdfHexPair(char high, char low) {
  unsigned h = bdfHexValues[static_cast<uint8_t>(high)];
  unsigned l = bdfHexValues[static_cast<uint8_t>(low)];
  if ((h | l) < 16) return static_cast<uint8_t>(h << 4 | l);
  if (h < 16) return static_cast<uint8_t>(h);
  return static_cast<uint8_t>(l < 16 ? l : 0);
}

bool bdfReadGlyphBitmap(GlyphReader& reader, CharInfo& glyph, bool store) {
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  int height = glyph.metrics.ascent + glyph.metrics.descent;
  auto rowBytes = static_cast<size_t>(bytesPerRow(width, reader.format.glyphPad));
  // bdfGlyphBytes from the values at hand: rowBytes is 0 for a glyph without columns.
  size_t size = store && height > 0 ? rowBytes * static_cast<size_t>(height) : 0;
  glyph.bits = nullptr;
  if (size > 0 && !takeBytes(reader, size, glyph.bits)) return false;
  uint8_t* bits = width > 0 && size > 0 ? glyph.bits : nullptr;
  BdfRowInk ink;
  int whole = takeWholeRows(reader, bits, width, height, rowBytes, ink);
  auto usedBytes = static_cast<size_t>(width + 7) / 8;
  if (size > 0) bdfZeroUnset(bits, size, whole, rowBytes, usedBytes);
  GlyphMetrics* inkRecord =
      reader.font.inkMetrics ? &reader.font.inkMetrics[static_cast<size_t>(reader.kept)] : nullptr;
  if (inkRecord != nullptr) *inkRecord = bdfInkUnknown;
  if (!readRows(reader, bits, width, height, rowBytes, whole) &&
      !reader.takeExact("ENDCHAR\n", 8)) {
    const char* line = reader.next();
    if (line == nullptr || !bdfIsPrefix(line, "ENDCHAR")) {
      reader.run.diagnostics.detail = detailBdfNoEndChar;
      if (size > 0) std::memset(glyph.bits, 0, size);
      return true;
    }
  }
  if (inkRecord != nullptr && ink.known) {
    *inkRecord = bdfInkOf(glyph.metrics, ink);
  }
  if (size > 0) bdfReorderBits(glyph.bits, size, reader.format);
  return true;
}

void bdfSkipGlyphBitmap(GlyphReader& reader, int height) {
  int64_t count = 0;
  const char* line = nullptr;
  while (count < int64_t{height} + 1) {
    line = reader.next();
    if (line == nullptr) break;
    ++count;
    if (bdfIsPrefix(line, "ENDCHAR")) break;
  }
  if (count > 1 && (line == nullptr || !bdfIsPrefix(line, "ENDCHAR"))) {
    reader.run.diagnostics.detail = detailBdfSkippedNoEndChar;
  }
}

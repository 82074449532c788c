// BDF reader: the glyph bitmaps in one shared block, their hexadecimal rows and their layout.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "bdf_glyph_reader.h"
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

// Takes `size` bytes for the current glyph from the block (the caller sets them); bitmaps beyond
// what a read keeps make the font too large.
bool takeBytes(GlyphReader& reader, size_t size, uint8_t*& bits) {
  if (reader.used + size > readerMaxBitmapBytes) return bdfFailReason(reader.run, reasonTooLarge);
  if (!reader.font.bitmaps || reader.used + size > reader.font.bitmapsSize) {
    if (!growBlock(reader, size)) return false;
  }
  bits = reader.font.bitmaps.get() + reader.used;
  reader.used += size;
  return true;
}

// Zeroes the bytes of a glyph's bitmap that its first `whole` rows (`usedBytes` of each set)
// left unset.
void zeroUnset(uint8_t* bits, size_t size, int whole, size_t rowBytes, size_t usedBytes) {
  size_t taken = static_cast<size_t>(whole) * rowBytes;
  if (taken < size) std::memset(bits + taken, 0, size - taken);
  if (rowBytes == usedBytes) return;
  for (int row = 0; row < whole; ++row) {
    std::memset(bits + static_cast<size_t>(row) * rowBytes + usedBytes, 0, rowBytes - usedBytes);
  }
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

void reorderBits(uint8_t* bits, size_t size, const GlyphFormat& format) {
  if (format.bitOrder == 0) bitOrderInvert(bits, size);
  if (format.byteOrder == format.bitOrder) return;
  if (format.scanUnit == 2) byteSwap2(bits, size);
  if (format.scanUnit == 4) byteSwap4(bits, size);
}

// The byte of every two characters as a 16-bit load from memory takes them (little-endian: the
// first in the low byte) when both are hexadecimal digits; 0x100 otherwise.
constexpr std::array<uint16_t, 65536> makeHexPairs() {
  std::array<uint16_t, 65536> pairs{};
  for (unsigned index = 0; index < 65536; ++index) {
    unsigned high = bdfHexValues[index & 0xFF];
    unsigned low = bdfHexValues[index >> 8];
    pairs[index] = static_cast<uint16_t>((high | low) < 16 ? high << 4 | low : 0x100);
  }
  return pairs;
}

// Made when the program starts where the compiler cannot make it at compile time.
const std::array<uint16_t, 65536> hexPairs = makeHexPairs();

// Decodes `count` pairs of hexadecimal digits at `at` into `out`; false at the first pair that
// is not two digits.
bool decodePairs(const uint8_t* at, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i) {
    uint16_t two = 0;
    std::memcpy(&two, at + 2 * i, 2);
    unsigned value = hexPairs[two];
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

// Decodes `count` pairs of hexadecimal digits at `at` into `out` with one check at the end: false
// when any pair is not two digits (`out` then holds bytes to be discarded). decodeHex keeps
// decodePairs: its slower loop rewrites only the bytes before the first pair that is not.
bool decodeRowPairs(const uint8_t* at, size_t count, uint8_t* out) {
  unsigned all = 0;
  for (size_t i = 0; i < count; ++i) {
    uint16_t two = 0;
    std::memcpy(&two, at + 2 * i, 2);
    unsigned value = hexPairs[two];
    all |= value;
    out[i] = static_cast<uint8_t>(value);
  }
  return all <= 0xFF;
}

// The ink of a glyph's rows where the decoding finds it (rows of at most four bytes, all of them
// decoded): the rows' bytes ORed together (the first in the low byte), the first and last row
// with ink.
struct RowInk {
  bool known = false;
  uint32_t combined = 0;
  int first = 0, last = 0;
};

// The row of `fixedBytes` bytes at `at` as a word, the first byte in the low byte.
template <size_t fixedBytes>
uint32_t rowWord(const uint8_t* at) {
  uint32_t word = 0;
  std::memcpy(&word, at, fixedBytes);
  return word;
}

// One row of `fixedBytes` (at most four) pairs of hexadecimal digits at `at` as a word, the
// first byte in the low byte; false when any pair is not two digits.
template <size_t fixedBytes>
bool decodeRowWord(const uint8_t* at, uint32_t& word) {
  unsigned all = 0;
  uint32_t value = 0;
  for (size_t i = 0; i < fixedBytes; ++i) {
    uint16_t two = 0;
    std::memcpy(&two, at + 2 * i, 2);
    unsigned pair = hexPairs[two];
    all |= pair;
    value |= pair << (8 * i);
  }
  word = value;
  return all <= 0xFF;
}

// Decodes rows from `at` (`available` bytes) while each is `usedBytes` pairs of hexadecimal
// digits and a line feed, into rows `rowBytes` apart; answers how many. `fixedBytes` is
// `usedBytes` where it is known when compiled (the common narrow glyphs, whose rows are ORed
// into `ink`), else 0.
template <size_t fixedBytes>
int decodeRows(const uint8_t* at, size_t available, size_t usedBytes, uint8_t* bits,
               size_t rowBytes, int height, uint8_t lastMask, RowInk& ink) {
  static_assert(fixedBytes <= sizeof ink.combined);
  size_t bytes = fixedBytes != 0 ? fixedBytes : usedBytes;
  size_t stride = 2 * bytes + 1;
  auto rows = static_cast<int>(std::min(static_cast<size_t>(height), available / stride));
  int row = 0;
  uint32_t combined = 0;
  constexpr size_t lastShift = fixedBytes != 0 ? 8 * (fixedBytes - 1) : 0;
  uint32_t mask = ~(uint32_t{static_cast<uint8_t>(~lastMask)} << lastShift);
#pragma GCC unroll 4
  for (; row < rows; ++row, at += stride) {
    if (at[stride - 1] != '\n') break;
    uint8_t* out = bits + static_cast<size_t>(row) * rowBytes;
    if constexpr (fixedBytes != 0) {
      uint32_t word = 0;
      if (!decodeRowWord<fixedBytes>(at, word)) break;
      word &= mask;
      std::memcpy(out, &word, fixedBytes);
      combined |= word;
    } else {
      if (!decodeRowPairs(at, bytes, out)) {
        std::memset(out, 0, bytes);
        break;
      }
      out[bytes - 1] &= lastMask;
    }
  }
  if constexpr (fixedBytes != 0) {
    ink.known = row == height;
    ink.combined = combined;
    if (ink.known && combined != 0) {  // some row has ink: both scans stop at it
      while (rowWord<fixedBytes>(bits + static_cast<size_t>(ink.first) * rowBytes) == 0) {
        ++ink.first;
      }
      ink.last = height - 1;
      while (rowWord<fixedBytes>(bits + static_cast<size_t>(ink.last) * rowBytes) == 0) {
        --ink.last;
      }
    }
  }
  return row;
}

// Takes the rows from the first on that lie in the source's window as `usedBytes` pairs of
// hexadecimal digits and a line feed each, decoded straight into `bits`; answers how many.
int takeWholeRows(GlyphReader& reader, uint8_t* bits, int width, int height, size_t rowBytes,
                  RowInk& ink) {
  auto usedBytes = static_cast<size_t>(width + 7) / 8;
  if (std::endian::native != std::endian::little || bits == nullptr || usedBytes == 0) return 0;
  FontSource& source = reader.source;
  auto available = static_cast<size_t>(std::max(source.left, 0));
  auto lastMask = static_cast<uint8_t>(width % 8 != 0 ? 0xFF << (8 - width % 8) : 0xFF);
  auto decode = usedBytes == 1   ? decodeRows<1>
                : usedBytes == 2 ? decodeRows<2>
                : usedBytes == 3 ? decodeRows<3>
                                 : decodeRows<0>;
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

// The ink record of a glyph whose rows' decoding found their ink, as the completion would
// measure it over the stored rows.
GlyphMetrics inkOf(const GlyphMetrics& box, const RowInk& ink) {
  GlyphMetrics record{box.leftSideBearing, box.leftSideBearing, box.characterWidth, 0, 0,
                      box.attributes};
  if (ink.combined == 0) return record;
  uint32_t pixels = __builtin_bswap32(ink.combined);  // the leftmost pixel in the top bit
  record.ascent = static_cast<int16_t>(box.ascent - ink.first);
  record.descent = static_cast<int16_t>(ink.last + 1 - box.ascent);
  record.leftSideBearing = static_cast<int16_t>(box.leftSideBearing + std::countl_zero(pixels));
  record.rightSideBearing =
      static_cast<int16_t>(box.leftSideBearing + 32 - std::countr_zero(pixels));
  return record;
}

}  // namespace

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
  RowInk ink;
  int whole = takeWholeRows(reader, bits, width, height, rowBytes, ink);
  auto usedBytes = static_cast<size_t>(width + 7) / 8;
  if (size > 0) zeroUnset(bits, size, whole, rowBytes, usedBytes);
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
    *inkRecord = inkOf(glyph.metrics, ink);
  }
  if (size > 0) reorderBits(glyph.bits, size, reader.format);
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

// BDF reader: the glyph block, the glyph bitmaps in one shared block, and the encoding table.
#include <algorithm>
#include <cstring>

#include "glyphdesk/compiler/bdf_reader.h"
#include "glyphdesk/compiler/bdf_scan.h"
#include "glyphdesk/compiler/bitmap_ops.h"

namespace {

// Glyphs the glyph array holds before it grows towards the announced count.
constexpr int64_t initialGlyphRoom = 1024;
// Bytes the bitmap block may run ahead of what the glyphs read so far need: the block starts
// and grows as the announced count asks, but never by more than twice what is in use plus this.
constexpr uint64_t blockSlack = uint64_t{1} << 20;
constexpr int glyphNameSize = 100;
constexpr int codeSpace = 65536;

// What the lines of one glyph before its bitmap say (the name is written by its parser).
struct GlyphLines {
  char name[glyphNameSize];
  size_t nameLength = 0;
  int64_t code = 0;
  int32_t advance = 0;
  int32_t width = 0, height = 0, xOffset = 0, yOffset = 0;
  uint16_t attributes = 0;
};

struct GlyphReader {
  GlyphReader(FontSource& source_, BdfState& state_, FontRecord& record, GlyphFormat format_,
              int64_t chars_)
      : source(source_),
        state(state_),
        info(record.info),
        font(*record.font),
        format(format_),
        chars(chars_) {}

  FontSource& source;
  BdfState& state;
  FontInfo& info;
  BitmapFont& font;
  GlyphFormat format;
  int64_t chars = 0;
  int32_t kept = 0;
  int64_t skipped = 0;           // unbounded: only kept glyphs are limited by CHARS
  size_t capacity = 0;           // glyphs allocated in font.metrics
  size_t used = 0;               // bytes of font.bitmaps taken
  MemArray<uint32_t> rows[256];  // per row of codes: glyph index + 1 per column, 0 for none
  const char* line = nullptr;
  size_t lineLength = 0;

  const char* next() {
    int length = bdfNextLine(source, state.line, bdfLineSize);
    lineLength = length < 0 ? 0 : static_cast<size_t>(length);
    return line = length < 0 ? nullptr : state.line;
  }
};

bool parseStartChar(const char* line, GlyphLines& glyph) {
  BdfScanner scanner{line};
  scanner.literal("STARTCHAR");
  glyph.nameLength = scanner.token(glyph.name, sizeof glyph.name);
  return glyph.nameLength > 0 || bdfFail(detailBdfStartChar);
}

bool parseEncoding(const char* line, GlyphLines& glyph) {
  int64_t values[2] = {0, 0};
  int count = bdfScanIntegers(line, "ENCODING", values, 2);
  if (count == 0) return bdfFail(detailBdfEncoding);
  if (values[0] < -1 || (count == 2 && values[1] < -1)) return bdfFail(detailBdfEncodingNegative);
  glyph.code = count == 2 && values[0] == -1 ? values[1] : values[0];
  return true;
}

bool parseSwidth(const char* line, GlyphLines&) {
  int64_t values[2] = {0, 0};
  if (bdfScanIntegers(line, "SWIDTH", values, 2) != 2) return bdfFail(detailBdfSwidth);
  return values[1] == 0 || bdfFail(detailBdfSwidthY);
}

bool parseDwidth(const char* line, GlyphLines& glyph) {
  int64_t values[2] = {0, 0};
  if (bdfScanIntegers(line, "DWIDTH", values, 2) != 2) return bdfFail(detailBdfDwidth);
  if (values[1] != 0) return bdfFail(detailBdfDwidthY);
  if (!bdfFits16(values[0])) return bdfFail(detailBdfDwidth);
  glyph.advance = static_cast<int32_t>(values[0]);
  return true;
}

// Every metric derived from the box must fit 16 bits, as must the overhang past the advance.
bool parseBbx(const char* line, GlyphLines& glyph) {
  int64_t v[4] = {0, 0, 0, 0};
  if (bdfScanIntegers(line, "BBX", v, 4) != 4) return bdfFail(detailBdfBbx);
  if (v[0] < 0 || v[1] < 0) return bdfFailReason(reasonBdfNegativeBox);
  if (!bdfFits16(v[0]) || !bdfFits16(v[1]) || !bdfFits16(v[2]) || !bdfFits16(v[3]) ||
      !bdfFits16(v[2] + v[0]) || !bdfFits16(v[1] + v[3]) || !bdfFits16(-v[3]) ||
      !bdfFits16(v[2] + v[0] - glyph.advance)) {
    return bdfFail(detailBdfBbx);
  }
  glyph.width = static_cast<int32_t>(v[0]);
  glyph.height = static_cast<int32_t>(v[1]);
  glyph.xOffset = static_cast<int32_t>(v[2]);
  glyph.yOffset = static_cast<int32_t>(v[3]);
  return true;
}

// Whether the glyph's bitmap alone fits an FNT row: its strips times its height, at the least.
bool fitsFntRow(const GlyphLines& glyph) {
  auto strips = static_cast<uint64_t>(fntStrips(glyph.width));
  return strips * static_cast<uint64_t>(glyph.height) <= fntMaxBitmapBytes;
}

struct GlyphRule {
  const char* keyword;
  int detail;  // when the line is missing or has another keyword
  bool (*parse)(const char* line, GlyphLines& glyph);
};

constexpr GlyphRule glyphRules[] = {
    {"STARTCHAR", detailBdfStartChar, parseStartChar},
    {"ENCODING", detailBdfEncoding, parseEncoding},
    {"SWIDTH", detailBdfSwidth, parseSwidth},
    {"DWIDTH", detailBdfDwidth, parseDwidth},
    {"BBX", detailBdfBbx, parseBbx},
};

// One byte from two characters: both digits when both are hexadecimal, else the one that is
// (other characters add nothing).
uint8_t hexPair(char high, char low) {
  unsigned h = bdfHexValues[static_cast<uint8_t>(high)];
  unsigned l = bdfHexValues[static_cast<uint8_t>(low)];
  if ((h | l) < 16) return static_cast<uint8_t>(h << 4 | l);
  if (h < 16) return static_cast<uint8_t>(h);
  return static_cast<uint8_t>(l < 16 ? l : 0);
}

// ATTRIBUTES: four digits from the first non-blank at or after the twelfth character.
uint16_t parseAttributes(const char* line) {
  const char* at = line + std::min<size_t>(11, std::strlen(line));
  while (*at == ' ' || *at == '\t') ++at;
  size_t available = std::min<size_t>(4, std::strlen(at));
  char digits[4] = {0, 0, 0, 0};
  std::memcpy(digits, at, available);
  return static_cast<uint16_t>(hexPair(digits[0], digits[1]) << 8 | hexPair(digits[2], digits[3]));
}

// Makes room in the glyph array for the glyph at index `kept`.
bool reserveGlyph(GlyphReader& reader) {
  size_t index = static_cast<size_t>(reader.kept);
  if (index < reader.capacity) return true;
  if (reader.kept >= readerMaxGlyphs) return bdfFailReason(reasonTooLarge);
  auto limit = static_cast<size_t>(reader.chars);
  size_t grown = std::min(limit, std::max<size_t>(reader.capacity * 2, 1));
  if (!memResizeArray(reader.font.metrics, grown)) return bdfFail(detailBdfCharsAlloc);
  std::memset(&reader.font.metrics[reader.capacity], 0,
              (grown - reader.capacity) * sizeof(CharInfo));
  reader.capacity = grown;
  return true;
}

// Gives the glyph its slot in the encoding rows; codes above 65535 keep the glyph unencoded.
bool placeGlyph(GlyphReader& reader, int64_t code) {
  if (!reserveGlyph(reader)) return false;
  if (code >= codeSpace) {
    readerDiagnostics().detail = detailBdfEncodingTooLarge;
    return true;
  }
  auto row = static_cast<uint16_t>(code >> 8);
  auto column = static_cast<uint16_t>(code & 0xFF);
  FontInfo& info = reader.info;
  info.firstRow = std::min(info.firstRow, row);
  info.lastRow = std::max(info.lastRow, row);
  info.firstCol = std::min(info.firstCol, column);
  info.lastCol = std::max(info.lastCol, column);
  MemArray<uint32_t>& slots = reader.rows[row];
  if (!slots) slots = memAllocArray<uint32_t>(256);
  if (!slots) return false;
  slots[column] = static_cast<uint32_t>(reader.kept) + 1;
  return true;
}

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
    font.bitmaps = memAllocArray<uint8_t>(initial);
    if (!font.bitmaps) return false;
    font.bitmapsSize = initial;
    return true;
  }
  uint64_t grown = grownBlockSize(reader, size);
  if (grown == 0 || grown > INT64_MAX || !memResizeArray(font.bitmaps, grown)) return false;
  std::memset(font.bitmaps.get() + font.bitmapsSize, 0, grown - font.bitmapsSize);
  font.bitmapsSize = grown;
  rebaseBits(reader);
  return true;
}

// Takes `size` zeroed bytes for the current glyph from the block; bitmaps beyond what a read
// keeps make the font too large.
bool takeBytes(GlyphReader& reader, size_t size, uint8_t*& bits) {
  if (reader.used + size > readerMaxBitmapBytes) return bdfFailReason(reasonTooLarge);
  if (!reader.font.bitmaps || reader.used + size > reader.font.bitmapsSize) {
    if (!growBlock(reader, size)) return false;
  }
  bits = reader.font.bitmaps.get() + reader.used;
  std::memset(bits, 0, size);
  reader.used += size;
  return true;
}

// One row of `length` hexadecimal digits into `out` (zeroed), at most `usedBytes` bytes of
// `width` pixels; an odd digit count gets a trailing 0.
void readRow(const char* line, size_t length, uint8_t* out, size_t usedBytes, int width) {
  size_t pairs = std::min(length / 2, usedBytes);
  for (size_t i = 0; i < pairs; ++i) out[i] = hexPair(line[2 * i], line[2 * i + 1]);
  size_t count = pairs;
  if (count < usedBytes && length % 2 != 0) out[count++] = hexPair(line[length - 1], '0');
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

// When the next line lies whole in the buffered bytes and is nothing but hexadecimal digits and
// its line feed, decodes it as readRow does straight from the buffer, consumes and counts it;
// otherwise consumes nothing, leaves `out` zeroed and answers false.
bool takeHexRow(FontSource& source, uint8_t* out, size_t usedBytes, int width) {
  const uint8_t* at = source.cursor;
  auto available = static_cast<size_t>(std::max(source.left, 0));
  size_t limit = std::min<size_t>(available, bdfLineSize);  // a whole line and its line feed
  size_t length = 0;
  size_t stored = 0;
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
  if (length == 0 || length >= limit || at[length] != '\n') {
    if (stored > 0) std::memset(out, 0, stored);
    return false;
  }
  if (stored > 0 && stored == usedBytes && width % 8 != 0) {
    out[stored - 1] &= static_cast<uint8_t>(0xFF << (8 - width % 8));
  }
  source.cursor = at + length + 1;
  source.left = static_cast<int32_t>(available - length - 1);
  ++readerDiagnostics().line;
  return true;
}

// Reads up to `height` bitmap rows into `bits` (null for a glyph without columns): true when
// the last line read was ENDCHAR.
bool readRows(GlyphReader& reader, uint8_t* bits, int width, int height, size_t rowBytes) {
  auto usedBytes = static_cast<size_t>(width + 7) / 8;
  bool lastWasEndChar = false;
  for (int row = 0; row < height; ++row) {
    uint8_t* out = bits != nullptr ? bits + static_cast<size_t>(row) * rowBytes : nullptr;
    if (takeHexRow(reader.source, out, out != nullptr ? usedBytes : 0, width)) {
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

// Reads the rows of a kept glyph and its ENDCHAR, storing them when `store` is set. A glyph
// without ENDCHAR keeps zeroed bytes.
bool readBitmap(GlyphReader& reader, CharInfo& glyph, bool store) {
  int pad = reader.format.glyphPad;
  size_t size = store ? bdfGlyphBytes(glyph.metrics, pad) : 0;
  glyph.bits = nullptr;
  if (size > 0 && !takeBytes(reader, size, glyph.bits)) return false;
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  int height = glyph.metrics.ascent + glyph.metrics.descent;
  auto rowBytes = static_cast<size_t>(bytesPerRow(width, pad));
  uint8_t* bits = width > 0 && size > 0 ? glyph.bits : nullptr;
  if (!readRows(reader, bits, width, height, rowBytes)) {
    const char* line = reader.next();
    if (line == nullptr || !bdfIsPrefix(line, "ENDCHAR")) {
      readerDiagnostics().detail = detailBdfNoEndChar;
      if (size > 0) std::memset(glyph.bits, 0, size);
      return true;
    }
  }
  if (size > 0) reorderBits(glyph.bits, size, reader.format);
  return true;
}

// Consumes the bitmap lines of an unencoded glyph.
void skipBitmap(GlyphReader& reader, int height) {
  int64_t count = 0;
  const char* line = nullptr;
  while (count < int64_t{height} + 1) {
    line = reader.next();
    if (line == nullptr) break;
    ++count;
    if (bdfIsPrefix(line, "ENDCHAR")) break;
  }
  if (count > 1 && (line == nullptr || !bdfIsPrefix(line, "ENDCHAR"))) {
    readerDiagnostics().detail = detailBdfSkippedNoEndChar;
  }
}

void countNamedGlyph(BdfState& state, const GlyphLines& glyph) {
  if (glyph.nameLength != 1) return;
  if (glyph.name[0] >= '0' && glyph.name[0] <= '9') {
    if (state.digitCount == INT32_MAX) return;
    state.digitWidths += glyph.advance;
    ++state.digitCount;
  } else if (glyph.name[0] == 'x') {
    int32_t top = glyph.height + glyph.yOffset;
    state.exHeight = top > 0 ? top : glyph.height;
  }
}

bool keepGlyph(GlyphReader& reader, const GlyphLines& lines, bool store) {
  CharInfo& glyph = reader.font.metrics[static_cast<size_t>(reader.kept)];
  glyph.metrics.leftSideBearing = static_cast<int16_t>(lines.xOffset);
  glyph.metrics.rightSideBearing = static_cast<int16_t>(lines.xOffset + lines.width);
  glyph.metrics.characterWidth = static_cast<int16_t>(lines.advance);
  glyph.metrics.ascent = static_cast<int16_t>(lines.height + lines.yOffset);
  glyph.metrics.descent = static_cast<int16_t>(-lines.yOffset);
  glyph.metrics.attributes = lines.attributes;
  if (!readBitmap(reader, glyph, store)) return false;
  reader.font.numChars = ++reader.kept;
  return true;
}

// Reads one glyph from its STARTCHAR line (current) to the line after its bitmap.
bool readGlyph(GlyphReader& reader) {
  GlyphLines lines;
  for (const GlyphRule& rule : glyphRules) {
    const char* line = &rule == glyphRules ? reader.line : reader.next();
    if (line == nullptr || !bdfIsPrefix(line, rule.keyword)) return bdfFail(rule.detail);
    if (!rule.parse(line, lines)) return false;
  }
  // The glyphs the FON file gets must fit an FNT row; a code outside them is never refused, and
  // a glyph kept without a code whose bitmap could never be written keeps no pixels.
  bool compiled = lines.code >= 0 && lines.code < codeSpace;
  bool fits = fitsFntRow(lines);
  if (compiled && !fits) return bdfFailReason(reasonBdfGlyphTooLarge);
  if (lines.code != -1 && !placeGlyph(reader, lines.code)) return false;
  const char* line = reader.next();
  if (line != nullptr && bdfIsPrefix(line, "ATTRIBUTES")) {
    lines.attributes = parseAttributes(line);
    line = reader.next();
  }
  if (line == nullptr || !bdfIsPrefix(line, "BITMAP")) return bdfFail(detailBdfBitmap);
  countNamedGlyph(reader.state, lines);
  if (lines.code == -1) {
    skipBitmap(reader, lines.height);
    ++reader.skipped;
  } else if (!keepGlyph(reader, lines, fits)) {
    return false;
  }
  reader.next();
  return true;
}

bool buildEncoding(GlyphReader& reader) {
  FontInfo& info = reader.info;
  BitmapFont& font = reader.font;
  size_t columns = encodingColumns(info);
  size_t count = encodingRows(info) * columns;
  info.flags.allExist = 1;
  if (count == 0) return true;
  font.encoding = memAllocArray<CharInfo*>(count);
  if (!font.encoding) return false;
  for (size_t row = info.firstRow; row <= info.lastRow; ++row) {
    for (size_t column = info.firstCol; column <= info.lastCol; ++column) {
      uint32_t slot = reader.rows[row] ? reader.rows[row][column] : 0;
      CharInfo* glyph = slot != 0 ? &font.metrics[slot - 1] : nullptr;
      font.encoding[(row - info.firstRow) * columns + (column - info.firstCol)] = glyph;
      if (glyph == nullptr) info.flags.allExist = 0;
    }
  }
  return true;
}

bool readCharsLine(FontSource& source, BdfState& state, int64_t& chars) {
  const char* line = bdfGetLine(source, state.line, bdfLineSize);
  if (line == nullptr || bdfScanIntegers(line, "CHARS", &chars, 1) != 1 || chars > INT32_MAX) {
    return bdfFail(detailBdfChars);
  }
  return chars >= 1 || bdfFail(detailBdfCharsNotPositive);
}

}  // namespace

bool bdfReadCharacters(FontSource& source, FontRecord& record, BdfState& state,
                       GlyphFormat format) {
  int64_t chars = 0;
  if (!readCharsLine(source, state, chars)) return false;
  if (!record.font) record.font = memNew<BitmapFont>();
  if (!record.font) return bdfFail(detailBdfCharsAlloc);
  GlyphReader reader(source, state, record, format, chars);
  auto room = static_cast<size_t>(std::min(chars, initialGlyphRoom));
  record.font->metrics = memAllocArray<CharInfo>(room);
  if (!record.font->metrics) return bdfFail(detailBdfCharsAlloc);
  reader.capacity = room;
  reader.info.firstRow = reader.info.firstCol = 256;
  reader.info.lastRow = reader.info.lastCol = 0;
  reader.next();
  while (reader.kept < chars && reader.line != nullptr && bdfIsPrefix(reader.line, "STARTCHAR")) {
    if (!readGlyph(reader)) return false;
  }
  if (int64_t{reader.kept} + reader.skipped != chars) return bdfFail(detailBdfTooFewChars);
  record.font->numChars = reader.kept;
  if (reader.line != nullptr && bdfIsPrefix(reader.line, "STARTCHAR")) {
    return bdfFail(detailBdfTooManyChars);
  }
  if (reader.line == nullptr || !bdfIsPrefix(reader.line, "ENDFONT")) {
    return bdfFail(detailBdfEndFont);
  }
  return buildEncoding(reader);
}

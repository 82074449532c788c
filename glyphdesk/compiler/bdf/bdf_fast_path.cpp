// BDF reader fast path: the lines of a glyph in the layout the tools write, scanned straight from
// the source's window. Anything else is left to the rules, which read the same lines again.
#include <algorithm>
#include <bit>
#include <cstring>

#include "bdf_glyph_reader.h"
#include "bdf_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint64_t everyByte = 0x0101010101010101;

// The length of the run of visible ASCII characters (0x21 to 0x7E) that begins the `count`
// bytes at `at`, sixteen (SSE2) or eight at a time. In the eight, a flag above the first one
// that is outside may be false, which leaves the first unchanged. Inlined, as the STARTCHAR take
// is, where each glyph ends.
[[gnu::always_inline]] inline size_t visibleRun(const uint8_t* at, size_t count) {
  size_t run = 0;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(0x21), del = _mm_set1_epi8(0x7F);
  for (; run + 16 <= count; run += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + run));
    // Signed: the bytes above 0x7F are below 0x21.
    __m128i outside = _mm_or_si128(_mm_cmplt_epi8(bytes, first), _mm_cmpeq_epi8(bytes, del));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(outside));
    if (found != 0) return run + static_cast<size_t>(std::countr_zero(found));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; run + 8 <= count; run += 8) {
      uint64_t word = 0;
      std::memcpy(&word, at + run, 8);
      uint64_t below = (word - everyByte * 0x21) & ~word;
      uint64_t above = (word + everyByte * 0x01) | word;
      uint64_t outside = (below | above) & (everyByte * 0x80);
      if (outside != 0) return run + static_cast<size_t>(std::countr_zero(outside)) / 8;
    }
  }
  while (run < count && at[run] > ' ' && at[run] < 0x7F) ++run;
  return run;
}

// The bytes a glyph's lines from ENCODING to BBX can make the scan look at, at the most (with
// the kept lines' whole capacity read from the line after ENCODING) and BITMAP after them: the
// scanned bytes must hold them (the window, or a copy of its end), so that no scan needs to look
// for its end.
constexpr int32_t scanReach = 256;

// How much of the kept lines' text begins at `text`: all of it, its SWIDTH and DWIDTH lines, or
// nothing; sixteen bytes a compare where SSE2 is there. RepeatedLines::capacity bytes may be read
// at `text`.
size_t sameAsKept(const uint8_t* text, const RepeatedLines& kept) {
#if defined(__SSE2__)
  static_assert(RepeatedLines::capacity == 48);
  auto equal16 = [&](int i) {  // a bit per equal byte of the i-th sixteen
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text) + i);
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept.text) + i);
    return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b)))};
  };
  uint64_t unequal = ~(equal16(0) | equal16(1) << 16 | equal16(2) << 32);
  if ((unequal & ((uint64_t{1} << kept.length) - 1)) == 0) return kept.length;
  return (unequal & ((uint64_t{1} << kept.widthsLength) - 1)) == 0 ? kept.widthsLength : 0;
#else
  if (std::memcmp(text, kept.text, kept.length) == 0) return kept.length;
  return std::memcmp(text, kept.text, kept.widthsLength) == 0 ? kept.widthsLength : 0;
#endif
}

// One blank between the fields, no sign but a minus, numbers of at most nine digits; at least
// scanReach bytes from the first at `at`.
struct WindowScan {
  const uint8_t* at;

  bool keyword(const char* text, size_t length) {
    if (std::memcmp(at, text, length) != 0) return false;
    at += length;
    return true;
  }
  bool blank() { return *at == ' ' ? (++at, true) : false; }
  bool lineEnd() { return *at == '\n' ? (++at, true) : false; }
  // An optional minus and one to nine digits; the minus, seldom there, on its own branch.
  bool integer(int32_t& value) {
    uint32_t magnitude = 0;
    if (*at != '-') {
      if (!digits(magnitude)) return false;
      value = static_cast<int32_t>(magnitude);
    } else {
      ++at;
      if (!digits(magnitude)) return false;
      value = -static_cast<int32_t>(magnitude);
    }
    return true;
  }
  // One to nine digits, each at its own offset from `at` (no running pointer to step).
  bool digits(uint32_t& magnitude) {
    unsigned digit = at[0] - unsigned{'0'};
    if (digit > 9) return false;
    magnitude = digit;
#pragma GCC unroll 9
    for (int i = 1; i < 10; ++i) {
      digit = at[i] - unsigned{'0'};
      if (digit > 9) {
        at += i;
        return true;
      }
      magnitude = magnitude * 10 + digit;
    }
    return false;  // a tenth digit
  }
  // "KEYWORD a b ...\n" with `count` integers, each followed by a blank but the last by the line
  // feed.
  template <int count>
  bool line(const char* text, size_t length, int32_t* values) {
    if (!keyword(text, length)) return false;
    for (int i = 0; i < count; ++i) {
      if (!integer(values[i]) || *at++ != (i + 1 < count ? ' ' : '\n')) return false;
    }
    return true;
  }
};

bool isNameCharacter(char c) {
  return c > ' ' && c < 0x7F;
}

// The glyph name of a STARTCHAR line with one blank and a name of visible ASCII characters.
bool scanStartChar(const GlyphReader& reader, GlyphLines& glyph) {
  const char* name = reader.line + 10;
  size_t length = reader.takenName;
  if (length == 0) {
    if (name[-1] != ' ') return false;
    while (isNameCharacter(name[length])) ++length;  // stops at the line's end
    if (length == 0 || !bdfIsLineEnd(name[length])) return false;
  }
  glyph.initial = name[0];
  glyph.nameLength = length;
  return true;
}

// Whether the metric values need no rule's detail, as the rules read them.
bool plainMetrics(const RepeatedLines& kept) {
  const int32_t* swidth = kept.swidth;
  const int32_t* dwidth = kept.dwidth;
  const int32_t* bbx = kept.bbx;
  return swidth[1] == 0 && dwidth[1] == 0 && bdfFits16(dwidth[0]) && bbx[0] >= 0 && bbx[1] >= 0 &&
         bdfFits16(bbx[0]) && bdfFits16(bbx[1]) && bdfFits16(bbx[2]) && bdfFits16(bbx[3]) &&
         bdfFits16(int64_t{bbx[2]} + bbx[0]) && bdfFits16(int64_t{bbx[1]} + bbx[3]) &&
         bdfFits16(-int64_t{bbx[3]}) && bdfFits16(int64_t{bbx[2]} + bbx[0] - dwidth[0]);
}

// The SWIDTH, DWIDTH and BBX lines: the values kept from the last glyph when the lines are the
// same, else scanned (but the SWIDTH and DWIDTH values where only BBX differs), and kept when
// they fit; false when they are not plain.
bool scanMetricLines(WindowScan& scan, RepeatedLines& kept) {
  size_t same = kept.length > 0 ? sameAsKept(scan.at, kept) : 0;
  if (same > 0 && same == kept.length) {
    scan.at += same;
    return kept.plain;
  }
  const uint8_t* start = scan.at;
  kept.length = 0;
  if (same > 0) {
    scan.at += same;  // the widths' lines as kept
  } else if (!scan.line<2>("SWIDTH ", 7, kept.swidth) || !scan.line<2>("DWIDTH ", 7, kept.dwidth)) {
    return false;
  }
  auto widthsLength = static_cast<size_t>(scan.at - start);
  if (!scan.line<4>("BBX ", 4, kept.bbx)) return false;
  auto length = static_cast<size_t>(scan.at - start);
  kept.plain = plainMetrics(kept);
  if (length <= RepeatedLines::capacity) {
    std::memcpy(kept.text, start, RepeatedLines::capacity);  // scanned bytes: one fixed copy
    kept.length = length;
    kept.widthsLength = widthsLength;
  }
  return kept.plain;
}

// STARTCHAR (current) to BBX as bdfScanGlyphLines takes them, from `scan` on (the window holding
// scanReach bytes), consuming nothing of the source.
bool scanGlyphLines(GlyphReader& reader, WindowScan& scan, GlyphLines& glyph) {
  int32_t encoding[2] = {0, -1};
  if (!scanStartChar(reader, glyph) || !scan.keyword("ENCODING ", 9) ||
      !scan.integer(encoding[0]) || (scan.blank() && !scan.integer(encoding[1])) ||
      !scan.lineEnd() || !scanMetricLines(scan, reader.repeated)) {
    return false;
  }
  if (encoding[0] < 0 || encoding[0] >= codeSpace || encoding[1] < -1) return false;
  const int32_t* dwidth = reader.repeated.dwidth;
  const int32_t* bbx = reader.repeated.bbx;
  glyph.code = encoding[0];
  glyph.advance = dwidth[0];
  glyph.width = bbx[0];
  glyph.height = bbx[1];
  glyph.xOffset = bbx[2];
  glyph.yOffset = bbx[3];
  return true;
}

// Where a glyph's lines from ENCODING on may be scanned scanReach bytes on: in the source's window,
// or near its end in `tail`, a copy of what is left of the window with NULs after it. A NUL ends
// every scan as the window's end would: it is no digit, blank, line feed, keyword's or kept line's
// byte.
const uint8_t* windowOrTail(const FontSource& source, uint8_t (&tail)[scanReach]) {
  if (source.left >= scanReach) return source.cursor;
  size_t left = source.left > 0 ? static_cast<size_t>(source.left) : 0;
  if (left > 0) std::memcpy(tail, source.cursor, left);
  std::memset(tail + left, 0, scanReach - left);
  return tail;
}

// Consumes the source up to `at` (in the window), counting `lines` lines.
void consumeTo(GlyphReader& reader, const uint8_t* at, int lines) {
  FontSource& source = reader.source;
  source.left -= static_cast<int32_t>(at - source.cursor);
  source.cursor = at;
  reader.run.diagnostics.line += lines;
}

// Decodes the glyph's `height` rows of `usedBytes` (1 to 3) bytes at `at`; answers how many.
int decodeNarrowRows(const uint8_t* at, size_t length, size_t usedBytes, uint8_t* bits,
                     size_t rowBytes, int height, uint8_t lastMask, BdfRowInk& ink) {
  switch (usedBytes) {
    case 1:
      return bdfDecodeRows<1>(at, length, 1, bits, rowBytes, height, lastMask, ink);
    case 2:
      return bdfDecodeRows<2>(at, length, 2, bits, rowBytes, height, lastMask, ink);
    default:
      return bdfDecodeRows<3>(at, length, 3, bits, rowBytes, height, lastMask, ink);
  }
}

// Where the glyph's rows go: the free bytes of the block when they are enough, else null.
uint8_t* freeBytes(const GlyphReader& reader, size_t size) {
  const BitmapFont& font = reader.font;
  if (!font.bitmaps || reader.used + size > font.bitmapsSize ||
      reader.used + size > readerMaxBitmapBytes) {
    return nullptr;
  }
  return font.bitmaps.get() + reader.used;
}

// bdfTakeStartChar, for the fast path to have at hand: inlined where each glyph ends, as a call
// there costs more than the copy of its body.
[[gnu::always_inline]] inline bool takeStartChar(GlyphReader& reader) {
  constexpr size_t keywordLength = 10;  // "STARTCHAR "
  FontSource& source = reader.source;
  while (source.left > 0 && *source.cursor == '\n') {  // empty lines, as next() skips them
    ++source.cursor;
    --source.left;
    ++reader.run.diagnostics.line;
  }
  if (source.left < static_cast<int32_t>(keywordLength) + 2 ||
      std::memcmp(source.cursor, "STARTCHAR ", keywordLength) != 0) {
    return false;
  }
  const auto* line = reinterpret_cast<const char*>(source.cursor);
  auto room = static_cast<size_t>(std::min(source.left, bdfLineSize));
  size_t length = keywordLength + visibleRun(source.cursor + keywordLength, room - keywordLength);
  if (length == keywordLength || length == room || line[length] != '\n') return false;
  reader.line = line;
  reader.lineLength = length;
  reader.takenName = length - keywordLength;
  source.cursor += length + 1;
  source.left -= static_cast<int32_t>(length + 1);
  ++reader.run.diagnostics.line;
  return true;
}

// bdfReadWholeGlyph for one glyph.
BdfFastGlyph readWholeGlyph(GlyphReader& reader) {
  FontSource& source = reader.source;
  // The rows' decoders take two digits a 16-bit load, the first in the low byte.
  if constexpr (std::endian::native != std::endian::little) return BdfFastGlyph::left;
  uint8_t tail[scanReach];
  const uint8_t* lineStart = windowOrTail(source, tail);
  GlyphLines lines;
  WindowScan scan{lineStart};
  if (!scanGlyphLines(reader, scan, lines)) return BdfFastGlyph::left;
  const uint8_t* afterBox = source.cursor + (scan.at - lineStart);
  auto usedBytes = static_cast<size_t>(lines.width + 7) / 8;
  if (!scan.keyword("BITMAP\n", 7) || usedBytes == 0 || usedBytes > 3 || lines.height == 0 ||
      !bdfFitsFntRow(lines)) {
    return BdfFastGlyph::left;
  }
  // The rows, ENDCHAR and its line feed must lie in the window.
  const uint8_t* rows = afterBox + 7;
  size_t rowsLength = static_cast<size_t>(lines.height) * (2 * usedBytes + 1);
  const uint8_t* endChar = rows + rowsLength;
  if (rowsLength + 8 > static_cast<size_t>(source.left - (rows - source.cursor)) ||
      std::memcmp(endChar, "ENDCHAR\n", 8) != 0) {
    return BdfFastGlyph::left;
  }
  auto rowBytes = static_cast<size_t>(bytesPerRow(lines.width, reader.format.glyphPad));
  size_t size = rowBytes * static_cast<size_t>(lines.height);
  if (!bdfPlaceGlyph(reader, lines.code)) {  // as the rules fail it, after the box
    consumeTo(reader, afterBox, 4);
    return BdfFastGlyph::failed;
  }
  uint8_t* bits = freeBytes(reader, size);
  if (bits == nullptr) {
    if (!bdfMakeBlockRoom(reader, size)) {  // as the rules fail it, after BITMAP
      consumeTo(reader, rows, 5);
      return BdfFastGlyph::failed;
    }
    bits = reader.font.bitmaps.get() + reader.used;
  }
  // The bits of the last byte within the width: 1 to 8 of them (the width is at least 1).
  auto lastMask = static_cast<uint8_t>(0xFF00 >> (((lines.width - 1) & 7) + 1));
  BdfRowInk ink;
  if (decodeNarrowRows(rows, rowsLength, usedBytes, bits, rowBytes, lines.height, lastMask, ink) <
      lines.height) {
    return BdfFastGlyph::left;  // the rules place the glyph again, to the same effect
  }
  consumeTo(reader, endChar + 8, 4 + 1 + lines.height + 1);
  bdfZeroUnset(bits, size, lines.height, rowBytes, usedBytes);
  reader.used += size;
  bdfCountNamedGlyph(reader.state, lines);
  CharInfo& glyph = bdfSetGlyphMetrics(reader, lines);
  glyph.bits = bits;
  if (reader.font.inkMetrics) {
    reader.font.inkMetrics[static_cast<size_t>(reader.kept)] = bdfInkOf(glyph.metrics, ink);
  }
  bdfReorderBits(bits, size, reader.format);
  ++reader.kept;  // the font's count is set as the glyphs are left
  if (!takeStartChar(reader)) reader.next();
  return BdfFastGlyph::taken;
}

}  // namespace

bool bdfScanGlyphLines(GlyphReader& reader, GlyphLines& glyph) {
  if (reader.source.left < scanReach) return false;  // the end of a window: left to the rules
  WindowScan scan{reader.source.cursor};
  if (!scanGlyphLines(reader, scan, glyph)) return false;
  consumeTo(reader, scan.at, 4);
  return true;
}

BdfFastGlyph bdfReadWholeGlyph(GlyphReader& reader) {
  BdfFastGlyph result = readWholeGlyph(reader);
  // On to the next glyph while the last one took the STARTCHAR line after it.
  while (result == BdfFastGlyph::taken && reader.kept < reader.chars && reader.takenName > 0) {
    result = readWholeGlyph(reader);
  }
  reader.font.numChars = reader.kept;
  return result;
}

bool bdfTakeStartChar(GlyphReader& reader) {
  return takeStartChar(reader);
}

// BDF reader fast path: the lines of a glyph in the layout the tools write, scanned straight from
// the source's window. Anything else is left to the rules, which read the same lines again.
#include <algorithm>
#include <bit>
#include <cstring>

#include "bdf_glyph_reader.h"

namespace {

constexpr uint64_t everyByte = 0x0101010101010101;

// The number of decimal digits that begin the eight bytes of `word` (little-endian: the first
// in the low byte). A byte after the first that is not a digit may carry into the next, which
// leaves the count unchanged.
int leadingDigits(uint64_t word) {
  uint64_t value = word ^ (everyByte * '0');  // a digit's byte becomes 0..9
  uint64_t notDigit = ((value + everyByte * 0x76) | value) & (everyByte * 0x80);
  return notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
}

// The value of the `count` (1..7) decimal digits that begin `word`: moved to the top bytes
// behind leading zeros, then combined in pairs, fours and eights.
uint32_t digitsValue(uint64_t word, int count) {
  uint64_t digits = (word - everyByte * '0') << (8 * (8 - count));
  digits = digits * 10 + (digits >> 8);
  constexpr uint64_t low = 0x000000FF000000FF;
  digits = ((digits & low) * (100 + (uint64_t{1000000} << 32)) +
            ((digits >> 16) & low) * (1 + (uint64_t{10000} << 32))) >>
           32;
  return static_cast<uint32_t>(digits);
}

// One blank between the fields, no sign but a minus, numbers of at most nine digits.
struct WindowScan {
  const uint8_t* at;
  const uint8_t* end;

  bool keyword(const char* text, size_t length) {
    if (static_cast<size_t>(end - at) < length || std::memcmp(at, text, length) != 0) return false;
    at += length;
    return true;
  }
  bool blank() {
    if (at == end || *at != ' ') return false;
    ++at;
    return true;
  }
  bool lineEnd() {
    if (at == end || *at != '\n') return false;
    ++at;
    return true;
  }
  bool integer(int32_t& value) {
    bool negative = at != end && *at == '-';
    if (negative) ++at;
    int32_t magnitude = 0;
    if (!shortNumber(magnitude) && !longNumber(magnitude)) return false;
    value = negative ? -magnitude : magnitude;
    return true;
  }
  // Up to seven digits from one load where the window holds eight bytes.
  bool shortNumber(int32_t& magnitude) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (end - at < 8) return false;
    uint64_t word = 0;
    std::memcpy(&word, at, 8);
    int count = leadingDigits(word);
    if (count == 0 || count == 8) return false;
    magnitude = static_cast<int32_t>(digitsValue(word, count));
    at += count;
    return true;
  }
  // Up to nine digits one at a time.
  bool longNumber(int32_t& magnitude) {
    const uint8_t* start = at;
    for (; at != end && bdfIsDigit(static_cast<char>(*at)); ++at) {
      if (at - start == 9) return false;
      magnitude = magnitude * 10 + (*at - '0');
    }
    return at != start;
  }
  // "KEYWORD a b ...\n" with `count` integers.
  bool line(const char* text, size_t length, int32_t* values, int count) {
    if (!keyword(text, length)) return false;
    for (int i = 0; i < count; ++i) {
      if ((i > 0 && !blank()) || !integer(values[i])) return false;
    }
    return lineEnd();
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
  size_t stored = std::min<size_t>(length, glyphNameSize - 1);
  std::memcpy(glyph.name, name, stored);
  glyph.name[stored] = '\0';
  glyph.nameLength = length;
  return true;
}

// The SWIDTH, DWIDTH and BBX lines: the values kept from the last glyph when the lines are the
// same, else scanned (and kept when they fit).
bool scanMetricLines(WindowScan& scan, RepeatedLines& kept) {
  auto available = static_cast<size_t>(scan.end - scan.at);
  if (kept.length > 0 && available >= kept.length &&
      std::memcmp(scan.at, kept.text, kept.length) == 0) {
    scan.at += kept.length;
    return true;
  }
  const uint8_t* start = scan.at;
  kept.length = 0;
  if (!scan.line("SWIDTH ", 7, kept.swidth, 2) || !scan.line("DWIDTH ", 7, kept.dwidth, 2) ||
      !scan.line("BBX ", 4, kept.bbx, 4)) {
    return false;
  }
  auto length = static_cast<size_t>(scan.at - start);
  if (length <= RepeatedLines::capacity) {
    std::memcpy(kept.text, start, length);
    kept.length = length;
  }
  return true;
}

}  // namespace

bool bdfScanGlyphLines(GlyphReader& reader, GlyphLines& glyph) {
  FontSource& source = reader.source;
  WindowScan scan{source.cursor, source.cursor + std::max(source.left, 0)};
  int32_t encoding[2] = {0, -1};
  if (!scanStartChar(reader, glyph) || !scan.keyword("ENCODING ", 9) ||
      !scan.integer(encoding[0]) || (scan.blank() && !scan.integer(encoding[1])) ||
      !scan.lineEnd() || !scanMetricLines(scan, reader.repeated)) {
    return false;
  }
  const int32_t* swidth = reader.repeated.swidth;
  const int32_t* dwidth = reader.repeated.dwidth;
  const int32_t* bbx = reader.repeated.bbx;
  bool plain = encoding[0] >= 0 && encoding[0] < codeSpace && encoding[1] >= -1 && swidth[1] == 0 &&
               dwidth[1] == 0 && bdfFits16(dwidth[0]) && bbx[0] >= 0 && bbx[1] >= 0 &&
               bdfFits16(bbx[0]) && bdfFits16(bbx[1]) && bdfFits16(bbx[2]) && bdfFits16(bbx[3]) &&
               bdfFits16(int64_t{bbx[2]} + bbx[0]) && bdfFits16(int64_t{bbx[1]} + bbx[3]) &&
               bdfFits16(-int64_t{bbx[3]}) && bdfFits16(int64_t{bbx[2]} + bbx[0] - dwidth[0]);
  if (!plain) return false;
  glyph.code = encoding[0];
  glyph.advance = dwidth[0];
  glyph.width = bbx[0];
  glyph.height = bbx[1];
  glyph.xOffset = bbx[2];
  glyph.yOffset = bbx[3];
  source.left -= static_cast<int32_t>(scan.at - source.cursor);
  source.cursor = scan.at;
  reader.run.diagnostics.line += 4;
  return true;
}

bool bdfTakeStartChar(GlyphReader& reader) {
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
  size_t length = keywordLength;
  while (length < room && isNameCharacter(line[length])) ++length;
  if (length == keywordLength || length == room || line[length] != '\n') return false;
  reader.line = line;
  reader.lineLength = length;
  reader.takenName = length - keywordLength;
  source.cursor += length + 1;
  source.left -= static_cast<int32_t>(length + 1);
  ++reader.run.diagnostics.line;
  return true;
}

// BDF reader: the glyph loop, the lines before each bitmap, and the encoding table.
#include <algorithm>
#include <cstring>

#include "bdf_glyph_reader.h"

namespace {

bool parseStartChar(RunContext& run, const char* line, GlyphLines& glyph) {
  BdfScanner scanner{line};
  scanner.literal("STARTCHAR");
  char initial[2];  // the first character and the terminator
  glyph.nameLength = scanner.token(initial, sizeof initial);
  glyph.initial = initial[0];
  return glyph.nameLength > 0 || bdfFail(run, detailBdfStartChar);
}

bool parseEncoding(RunContext& run, const char* line, GlyphLines& glyph) {
  int64_t values[2] = {0, 0};
  int count = bdfScanIntegers(line, "ENCODING", values, 2);
  if (count == 0) return bdfFail(run, detailBdfEncoding);
  if (values[0] < -1 || (count == 2 && values[1] < -1)) {
    return bdfFail(run, detailBdfEncodingNegative);
  }
  glyph.code = count == 2 && values[0] == -1 ? values[1] : values[0];
  return true;
}

bool parseSwidth(RunContext& run, const char* line, GlyphLines&) {
  int64_t values[2] = {0, 0};
  if (bdfScanIntegers(line, "SWIDTH", values, 2) != 2) return bdfFail(run, detailBdfSwidth);
  return values[1] == 0 || bdfFail(run, detailBdfSwidthY);
}

bool parseDwidth(RunContext& run, const char* line, GlyphLines& glyph) {
  int64_t values[2] = {0, 0};
  if (bdfScanIntegers(line, "DWIDTH", values, 2) != 2) return bdfFail(run, detailBdfDwidth);
  if (values[1] != 0) return bdfFail(run, detailBdfDwidthY);
  if (!bdfFits16(values[0])) return bdfFail(run, detailBdfDwidth);
  glyph.advance = static_cast<int32_t>(values[0]);
  return true;
}

// Every metric derived from the box must fit 16 bits, as must the overhang past the advance.
bool parseBbx(RunContext& run, const char* line, GlyphLines& glyph) {
  int64_t v[4] = {0, 0, 0, 0};
  if (bdfScanIntegers(line, "BBX", v, 4) != 4) return bdfFail(run, detailBdfBbx);
  if (v[0] < 0 || v[1] < 0) return bdfFailReason(run, reasonBdfNegativeBox);
  if (!bdfFits16(v[0]) || !bdfFits16(v[1]) || !bdfFits16(v[2]) || !bdfFits16(v[3]) ||
      !bdfFits16(v[2] + v[0]) || !bdfFits16(v[1] + v[3]) || !bdfFits16(-v[3]) ||
      !bdfFits16(v[2] + v[0] - glyph.advance)) {
    return bdfFail(run, detailBdfBbx);
  }
  glyph.width = static_cast<int32_t>(v[0]);
  glyph.height = static_cast<int32_t>(v[1]);
  glyph.xOffset = static_cast<int32_t>(v[2]);
  glyph.yOffset = static_cast<int32_t>(v[3]);
  return true;
}

struct GlyphRule {
  const char* keyword;
  int detail;  // when the line is missing or has another keyword
  bool (*parse)(RunContext& run, const char* line, GlyphLines& glyph);
};

constexpr GlyphRule glyphRules[] = {
    {"STARTCHAR", detailBdfStartChar, parseStartChar},
    {"ENCODING", detailBdfEncoding, parseEncoding},
    {"SWIDTH", detailBdfSwidth, parseSwidth},
    {"DWIDTH", detailBdfDwidth, parseDwidth},
    {"BBX", detailBdfBbx, parseBbx},
};

// ATTRIBUTES: four digits from the first non-blank at or after the twelfth character.
uint16_t parseAttributes(const char* line) {
  const char* at = line + std::min<size_t>(11, bdfLineLength(line));
  while (*at == ' ' || *at == '\t') ++at;
  size_t available = std::min<size_t>(4, bdfLineLength(at));
  char digits[4] = {0, 0, 0, 0};
  std::memcpy(digits, at, available);
  return static_cast<uint16_t>(bdfHexPair(digits[0], digits[1]) << 8 |
                               bdfHexPair(digits[2], digits[3]));
}

}  // namespace

bool bdfGrowGlyphs(GlyphReader& reader) {
  if (reader.kept >= readerMaxGlyphs) return bdfFailReason(reader.run, reasonTooLarge);
  auto limit = static_cast<size_t>(reader.chars);
  size_t grown = std::min(limit, std::max<size_t>(reader.capacity * 2, 1));
  if (!memResizeArray(reader.run, reader.font.metrics, grown)) {
    return bdfFail(reader.run, detailBdfCharsAlloc);
  }
  MemArray<GlyphMetrics>& ink = reader.font.inkMetrics;
  if (ink && !memResizeArray(reader.run, ink, grown)) ink.reset();  // the font does without
  reader.capacity = grown;
  return true;
}

namespace {

bool keepGlyph(GlyphReader& reader, const GlyphLines& lines, bool store) {
  CharInfo& glyph = bdfSetGlyphMetrics(reader, lines);
  if (!bdfReadGlyphBitmap(reader, glyph, store)) return false;
  reader.font.numChars = ++reader.kept;
  return true;
}

// STARTCHAR (current) to BBX by the rules: a missing line or keyword leaves its detail.
bool readGlyphLines(GlyphReader& reader, GlyphLines& lines) {
  if (bdfScanGlyphLines(reader, lines)) return true;
  for (const GlyphRule& rule : glyphRules) {
    const char* line = &rule == glyphRules ? reader.line : reader.next();
    if (line == nullptr || !bdfIsPrefix(line, rule.keyword))
      return bdfFail(reader.run, rule.detail);
    if (!rule.parse(reader.run, line, lines)) return false;
  }
  return true;
}

// The optional ATTRIBUTES line and the BITMAP line by the rules.
bool readBitmapLine(GlyphReader& reader, GlyphLines& lines) {
  const char* line = reader.next();
  if (line != nullptr && bdfIsPrefix(line, "ATTRIBUTES")) {
    lines.attributes = parseAttributes(line);
    line = reader.next();
  }
  return (line != nullptr && bdfIsPrefix(line, "BITMAP")) || bdfFail(reader.run, detailBdfBitmap);
}

// Reads one glyph from its STARTCHAR line (current) to the line after its bitmap.
bool readGlyph(GlyphReader& reader) {
  BdfFastGlyph fast = bdfReadWholeGlyph(reader);
  if (fast != BdfFastGlyph::left) return fast == BdfFastGlyph::taken;
  GlyphLines lines;
  if (!readGlyphLines(reader, lines)) return false;
  // The glyphs the FON file gets must fit an FNT row; a code outside them is never refused, and
  // a glyph kept without a code whose bitmap could never be written keeps no pixels.
  bool compiled = lines.code >= 0 && lines.code < codeSpace;
  bool fits = bdfFitsFntRow(lines);
  if (compiled && !fits) return bdfFailReason(reader.run, reasonBdfGlyphTooLarge);
  if (lines.code != -1 && !bdfPlaceGlyph(reader, lines.code)) return false;
  if (!reader.takeExact("BITMAP\n", 7) && !readBitmapLine(reader, lines)) return false;
  bdfCountNamedGlyph(reader.state, lines);
  if (lines.code == -1) {
    bdfSkipGlyphBitmap(reader, lines.height);
    ++reader.skipped;
  } else if (!keepGlyph(reader, lines, fits)) {
    return false;
  }
  if (!bdfTakeStartChar(reader)) reader.next();
  return true;
}

bool buildEncoding(GlyphReader& reader) {
  FontInfo& info = reader.info;
  BitmapFont& font = reader.font;
  size_t columns = encodingColumns(info);
  size_t count = encodingRows(info) * columns;
  info.flags.allExist = 1;
  if (count == 0) return true;
  font.encoding = memAllocArray<CharInfo*>(reader.run, count);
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

bool readCharsLine(RunContext& run, FontSource& source, BdfState& state, int64_t& chars) {
  const char* line = bdfNextLine(run, source, state);
  if (line == nullptr || bdfScanIntegers(line, "CHARS", &chars, 1) != 1 || chars > INT32_MAX) {
    return bdfFail(run, detailBdfChars);
  }
  return chars >= 1 || bdfFail(run, detailBdfCharsNotPositive);
}

}  // namespace

bool bdfReadCharacters(RunContext& run, FontSource& source, FontRecord& record, BdfState& state,
                       GlyphFormat format) {
  int64_t chars = 0;
  if (!readCharsLine(run, source, state, chars)) return false;
  if (!record.font) record.font = memNew<BitmapFont>(run);
  if (!record.font) return bdfFail(run, detailBdfCharsAlloc);
  GlyphReader reader(run, source, state, record, format, chars);
  auto room = static_cast<size_t>(std::min(chars, initialGlyphRoom));
  record.font->metrics = memAllocArrayUninit<CharInfo>(run, room);  // each kept glyph is set
  if (!record.font->metrics) return bdfFail(run, detailBdfCharsAlloc);
  // The ink records go with the glyphs; without memory for them the font does without.
  record.font->inkMetrics = memAllocArrayUninit<GlyphMetrics>(run, room);
  reader.capacity = room;
  reader.info.firstRow = reader.info.firstCol = 256;
  reader.info.lastRow = reader.info.lastCol = 0;
  reader.next();
  while (reader.kept < chars && reader.atStartChar()) {
    if (!readGlyph(reader)) return false;
  }
  if (int64_t{reader.kept} + reader.skipped != chars) return bdfFail(run, detailBdfTooFewChars);
  record.font->numChars = reader.kept;
  if (reader.atStartChar()) return bdfFail(run, detailBdfTooManyChars);
  if (reader.line == nullptr || !bdfIsPrefix(reader.line, "ENDFONT")) {
    return bdfFail(run, detailBdfEndFont);
  }
  return buildEncoding(reader);
}

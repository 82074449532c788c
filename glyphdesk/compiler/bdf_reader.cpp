// BDF reader: lines, the header, the whole read and the release of a read font.
#include "glyphdesk/compiler/bdf_reader.h"

#include <cstring>

#include "glyphdesk/compiler/bdf_scan.h"

namespace {

// Turns the bytes of a FontSource into a FontRecord, and takes such a record apart again.
// bdfReadFont runs the header, the properties, the characters and the completion in that order,
// and the first failure stops it. The stages share one BdfState, and the header parsers fill it
// from lines that bdfGetLine filters. A rejected header line travels up as false, with its detail
// left by bdfFail.
constexpr int lineFeed = 10;
constexpr int carriageReturn = 13;

// Reads one raw line into `buffer`; false at the end of the input.
bool readRawLine(FontSource& source, char* buffer, int size, int& length) {
  length = 0;
  for (;;) {
    int byte = fontSourceGet(source);
    if (byte < 0) return false;
    // Carriage returns are dropped wherever they stand, so CR LF and plain LF input give the same
    // lines.
    if (byte == carriageReturn) continue;
    if (byte == lineFeed) {
      // The count goes up at a line feed alone, so the pieces of a split long line share one
      // number.
      ++readerDiagnostics().line;
      break;
    }
    if (length == size - 1) break;  // a long line: the rest becomes the next line
    buffer[length++] = static_cast<char>(byte);
  }
  buffer[length] = '\0';
  return true;
}

bool parseStartFont(const char* line, BdfState&) {
  BdfScanner scanner{line};
  char version[8];
  // The result can be ignored because bdfReadHeader has already matched the keyword.
  scanner.literal("STARTFONT");
  size_t length = scanner.token(version, sizeof version);
  if (length != 3 || std::strcmp(version, "2.1") != 0) return bdfFail(detailBdfStartFont);
  return true;
}

bool parseFont(const char* line, BdfState& state) {
  BdfScanner scanner{line};
  scanner.literal("FONT");
  scanner.skipSpace();
  size_t length = std::strlen(scanner.at);
  if (length == 0) return bdfFail(detailBdfFont);
  // A longer name is cut to leave room for the terminator, not rejected.
  if (length > sizeof state.fontName - 1) length = sizeof state.fontName - 1;
  std::memcpy(state.fontName, scanner.at, length);
  state.fontName[length] = '\0';
  return true;
}

// The largest point size whose POINT_SIZE (tenths) fits a 32-bit value.
constexpr float maxPointSize = 2.0e8f;

bool parseSize(const char* line, BdfState& state) {
  BdfScanner scanner{line};
  int64_t resolutionX = 0;
  int64_t resolutionY = 0;
  scanner.literal("SIZE");
  if (!scanner.real(state.pointSize) || !scanner.integer(resolutionX) ||
      !scanner.integer(resolutionY)) {
    return bdfFail(detailBdfSize);
  }
  // At the upper limit, 2.0e8 points make 2.0e9 tenths, still below 2147483647. The resolutions
  // are checked while 64 bits wide, because narrowing first would turn 4294967371 into 75.
  if (state.pointSize < 1.0f || state.pointSize > maxPointSize || resolutionX < 1 ||
      resolutionY < 1 || resolutionX > INT16_MAX || resolutionY > INT16_MAX) {
    return bdfFail(detailBdfSizeRange);
  }
  state.resolutionX = static_cast<int32_t>(resolutionX);
  state.resolutionY = static_cast<int32_t>(resolutionY);
  return true;
}

bool acceptLine(const char*, BdfState&) {
  return true;
}

// One line of the header: its keyword, the detail when the line is missing or has another
// keyword, and its parser.
struct HeaderRule {
  const char* keyword;
  int missing;
  bool (*parse)(const char* line, BdfState& state);
};

// The array order is the order the lines must have in the input. FONTBOUNDINGBOX must be present,
// but its numbers are not read here.
constexpr HeaderRule headerRules[] = {
    {"STARTFONT", detailBdfStartFont, parseStartFont},
    {"FONT", detailBdfFont, parseFont},
    {"SIZE", detailBdfSizeMissing, parseSize},
    {"FONTBOUNDINGBOX", detailBdfFontBoundingBox, acceptLine},
};

// The sizes are powers of two, so a scan unit no larger than the pad divides it: unit 2 with pad 4
// passes, unit 4 with pad 2 fails.
bool validFormat(const GlyphFormat& format) {
  bool pad =
      format.glyphPad == 1 || format.glyphPad == 2 || format.glyphPad == 4 || format.glyphPad == 8;
  bool unit = format.scanUnit == 1 || format.scanUnit == 2 || format.scanUnit == 4;
  bool orders = (format.bitOrder == 0 || format.bitOrder == 1) &&
                (format.byteOrder == 0 || format.byteOrder == 1);
  // Rows must hold whole scan units so that byte swapping never crosses a glyph.
  return pad && unit && orders && format.scanUnit <= format.glyphPad;
}

}  // namespace

// Blank and COMMENT lines are skipped but still counted by readRawLine. The result points into
// `buffer`, so the next call with the same buffer overwrites it.
char* bdfGetLine(FontSource& source, char* buffer, int size) {
  if (size < 1) return nullptr;
  for (;;) {
    int length = 0;
    if (!readRawLine(source, buffer, size, length)) return nullptr;
    if (length == 0 || bdfIsPrefix(buffer, "COMMENT")) continue;
    return buffer;
  }
}

bool bdfReadHeader(FontSource& source, BdfState& state) {
  for (const HeaderRule& rule : headerRules) {
    const char* line = bdfGetLine(source, state.line, sizeof state.line);
    if (line == nullptr || !bdfIsPrefix(line, rule.keyword)) return bdfFail(rule.missing);
    if (!rule.parse(line, state)) return false;
  }
  return true;
}

ResultCode bdfReadFont(FontRecord& record, FontSource& source, GlyphFormat format) {
  // Set before the first check that can fail, so a rejected record is marked as BDF too.
  record.origin = FontOrigin::bdf;
  if (!validFormat(format)) return resultFailed;
  BdfState state{};
  if (!bdfReadHeader(source, state) || !bdfReadProperties(source, record, state) ||
      !bdfReadCharacters(source, record, state, format)) {
    return resultFailed;
  }
  return bdfCompleteFont(record, state, format) ? resultSuccess : resultFailed;
}

// Takes ownership of the record. Null is accepted, and a record without a font still has its
// properties released.
void bdfFontRelease(FontRecordPtr record) {
  if (!record) return;
  if (record->font) {
    BitmapFont& font = *record->font;
    font.defaultGlyph = nullptr;
    font.inkMetrics.reset();
    font.encoding.reset();
    font.bitmaps.reset();
    font.bitmapsSize = 0;
    font.metrics.reset();
    record->font.reset();
  }
  record->info.isStringProp.reset();
  record->info.props.reset();
  record->info.nProps = 0;
  record.reset();
}

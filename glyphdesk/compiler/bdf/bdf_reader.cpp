// BDF reader: lines, the header, the whole read and the release of a read font.
#include <algorithm>
#include <bit>
#include <cstring>

#include "bdf_scan.h"
#include "compiler/bdf/bdf.h"

namespace {

constexpr int lineFeed = 10;
constexpr int carriageReturn = 13;

// Copies the leading bytes of `at` (at most `count`) that are neither a line feed nor a
// carriage return to `out`, eight at a time while there is room; answers how many.
size_t copyRun(const uint8_t* at, size_t count, char* out) {
  size_t run = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; run + 8 <= count; run += 8) {
      uint64_t word = 0;
      std::memcpy(&word, at + run, 8);
      std::memcpy(out + run, &word, 8);
      uint64_t breaks = bdfBytesEqual(word, lineFeed) | bdfBytesEqual(word, carriageReturn);
      if (breaks != 0) return run + static_cast<size_t>(std::countr_zero(breaks)) / 8;
    }
  }
  for (; run < count && at[run] != lineFeed && at[run] != carriageReturn; ++run) {
    out[run] = static_cast<char>(at[run]);
  }
  return run;
}

// Takes what the buffered bytes give of the current line into `buffer` (room for `room`
// bytes): true when the line ended, false when it goes on (the buffered bytes are used up, or
// a carriage return was dropped). The source is updated once, as the line's bytes may alias it.
bool takeBuffered(RunContext& run, FontSource& source, char* buffer, size_t room, size_t& length) {
  const uint8_t* at = source.cursor;
  auto available = static_cast<size_t>(source.left);
  size_t copied = copyRun(at, std::min(available, room - length), buffer + length);
  length += copied;
  if (copied == available) {
    source.cursor = at + copied;
    source.left = 0;
    return false;
  }
  uint8_t stop = at[copied];
  source.cursor = at + copied + 1;
  source.left = static_cast<int32_t>(available - copied - 1);
  if (stop == carriageReturn) return false;
  if (stop == lineFeed) ++run.diagnostics.line;
  return true;  // a line feed, or a long line whose byte beyond the room is dropped
}

// Copies one raw line into `buffer`; false at the end of the input. Buffered bytes are taken a
// run at a time; the byte a refill answers is taken on its own.
bool readRawLine(RunContext& run, FontSource& source, char* buffer, int size, size_t& length) {
  auto room = static_cast<size_t>(size - 1);
  length = 0;
  for (;;) {
    if (source.left > 0) {
      if (takeBuffered(run, source, buffer, room, length)) break;
      continue;
    }
    int byte = fontSourceGet(source);
    if (byte < 0) return false;
    if (byte == carriageReturn) continue;
    if (byte == lineFeed) {
      ++run.diagnostics.line;
      break;
    }
    if (length == room) break;  // a long line: the rest becomes the next line
    buffer[length++] = static_cast<char>(byte);
  }
  buffer[length] = '\0';
  return true;
}

bool parseStartFont(RunContext& run, const char* line, BdfState&) {
  BdfScanner scanner{line};
  char version[8];
  scanner.literal("STARTFONT");
  size_t length = scanner.token(version, sizeof version);
  if (length != 3 || std::strcmp(version, "2.1") != 0) return bdfFail(run, detailBdfStartFont);
  return true;
}

bool parseFont(RunContext& run, const char* line, BdfState& state) {
  BdfScanner scanner{line};
  scanner.literal("FONT");
  scanner.skipSpace();
  size_t length = bdfLineLength(scanner.at);
  if (length == 0) return bdfFail(run, detailBdfFont);
  if (length > sizeof state.fontName - 1) length = sizeof state.fontName - 1;
  std::memcpy(state.fontName, scanner.at, length);
  state.fontName[length] = '\0';
  return true;
}

// The largest point size whose POINT_SIZE (tenths) fits a 32-bit value.
constexpr float maxPointSize = 2.0e8f;

bool parseSize(RunContext& run, const char* line, BdfState& state) {
  BdfScanner scanner{line};
  int64_t resolutionX = 0;
  int64_t resolutionY = 0;
  scanner.literal("SIZE");
  if (!scanner.real(state.pointSize) || !scanner.integer(resolutionX) ||
      !scanner.integer(resolutionY)) {
    return bdfFail(run, detailBdfSize);
  }
  if (state.pointSize < 1.0f || state.pointSize > maxPointSize || resolutionX < 1 ||
      resolutionY < 1 || resolutionX > INT16_MAX || resolutionY > INT16_MAX) {
    return bdfFail(run, detailBdfSizeRange);
  }
  state.resolutionX = static_cast<int32_t>(resolutionX);
  state.resolutionY = static_cast<int32_t>(resolutionY);
  return true;
}

bool acceptLine(RunContext&, const char*, BdfState&) {
  return true;
}

// One line of the header: its keyword, the detail when the line is missing or has another
// keyword, and its parser.
struct HeaderRule {
  const char* keyword;
  int missing;
  bool (*parse)(RunContext& run, const char* line, BdfState& state);
};

constexpr HeaderRule headerRules[] = {
    {"STARTFONT", detailBdfStartFont, parseStartFont},
    {"FONT", detailBdfFont, parseFont},
    {"SIZE", detailBdfSizeMissing, parseSize},
    {"FONTBOUNDINGBOX", detailBdfFontBoundingBox, acceptLine},
};

bool validFormat(const GlyphFormat& format) {
  bool pad = glyphPadValid(format.glyphPad);
  bool unit = format.scanUnit == 1 || format.scanUnit == 2 || format.scanUnit == 4;
  bool orders = (format.bitOrder == 0 || format.bitOrder == 1) &&
                (format.byteOrder == 0 || format.byteOrder == 1);
  // Rows must hold whole scan units so that byte swapping never crosses a glyph.
  return pad && unit && orders && format.scanUnit <= format.glyphPad;
}

// The details a glyph leaves while the read goes on; they say nothing about a later rejection.
bool isNonFatalDetail(int detail) {
  return detail == detailBdfEncodingTooLarge || detail == detailBdfNoEndChar ||
         detail == detailBdfSkippedNoEndChar;
}

bool readAndComplete(RunContext& run, FontRecord& record, FontSource& source, GlyphFormat format) {
  BdfState state{};
  if (!bdfReadHeader(run, source, state) || !bdfReadProperties(run, source, record, state) ||
      !bdfReadCharacters(run, source, record, state, format)) {
    return false;
  }
  return bdfCompleteFont(run, record, state, format) || bdfFailReason(run, reasonBdfNoGlyph);
}

// One raw line: where it lies in the source's window when it lies there whole, with its line
// feed and without a carriage return; else copied into `buffer`. Null at the end of the input.
const char* rawLine(RunContext& run, FontSource& source, char* buffer, int size, size_t& length) {
  if (source.left > 0) {
    const uint8_t* at = source.cursor;
    auto available = static_cast<size_t>(source.left);
    size_t limit = std::min(available, static_cast<size_t>(size));  // room and the line feed
    size_t end = bdfFindBreak(at, limit);
    if (end < limit && at[end] == lineFeed) {
      source.cursor = at + end + 1;
      source.left = static_cast<int32_t>(available - end - 1);
      ++run.diagnostics.line;
      length = end;
      return reinterpret_cast<const char*>(at);
    }
  }
  return readRawLine(run, source, buffer, size, length) ? buffer : nullptr;
}

}  // namespace

const char* bdfReadLineSlowly(RunContext& run, FontSource& source, char* buffer, int size,
                              size_t& length) {
  if (size < 1) return nullptr;
  for (;;) {
    const char* line = rawLine(run, source, buffer, size, length);
    if (line == nullptr) return nullptr;
    if (length == 0 || bdfIsPrefix(line, "COMMENT")) continue;
    return line;
  }
}

char* bdfGetLine(RunContext& run, FontSource& source, char* buffer, int size) {
  size_t length = 0;
  const char* line = bdfReadLine(run, source, buffer, size, length);
  if (line == nullptr) return nullptr;
  if (line != buffer) {
    std::memcpy(buffer, line, length);
    buffer[length] = '\0';
  }
  return buffer;
}

bool bdfReadHeader(RunContext& run, FontSource& source, BdfState& state) {
  for (const HeaderRule& rule : headerRules) {
    const char* line = bdfNextLine(run, source, state);
    if (line == nullptr || !bdfIsPrefix(line, rule.keyword)) return bdfFail(run, rule.missing);
    if (!rule.parse(run, line, state)) return false;
  }
  return true;
}

ResultCode bdfReadFont(RunContext& run, FontRecord& record, FontSource& source,
                       GlyphFormat format) {
  record.origin = FontOrigin::bdf;
  unsigned long long memoryFailures = run.memoryFailures;
  if (validFormat(format) && readAndComplete(run, record, source, format)) return resultSuccess;
  // A rejection without a detail of its own must not be reported as an earlier glyph's detail.
  ReaderDiagnostics& diagnostics = run.diagnostics;
  if (isNonFatalDetail(diagnostics.detail)) diagnostics.detail = detailNone;
  if (run.memoryFailures != memoryFailures && diagnostics.detail != detailBdfCharsAlloc) {
    diagnostics.reason = reasonNoMemory;  // whatever the allocation that failed made of it
  }
  return diagnostics.reason == reasonTooLarge ? resultTooLarge : resultFailed;
}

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

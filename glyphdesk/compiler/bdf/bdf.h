// Reader of BDF 2.1 text fonts into a FontRecord.
#pragma once

#include <cstdint>

#include "compiler/core/core.h"
#include "compiler/source/source.h"

inline constexpr int bdfLineSize = 1024;
// A property reference of BdfState that refers to no entry.
inline constexpr int32_t bdfNoProperty = -1;

// Working state of one read; a value-initialised state is the state before a read.
struct BdfState {
  char fontName[bdfLineSize] = {};
  float pointSize = 0;
  int32_t resolutionX = 0;
  int32_t resolutionY = 0;
  int32_t digitCount = 0;
  int64_t digitWidths = 0;  // wide enough for any number of digit glyphs
  int32_t exHeight = 0;
  // Indices into the record's property array, or bdfNoProperty.
  int32_t fontProp = bdfNoProperty;
  int32_t pointSizeProp = bdfNoProperty;
  int32_t resolutionXProp = bdfNoProperty;
  int32_t resolutionYProp = bdfNoProperty;
  int32_t resolutionProp = bdfNoProperty;
  int32_t xHeightProp = bdfNoProperty;
  int32_t weightProp = bdfNoProperty;
  int32_t quadWidthProp = bdfNoProperty;
  bool haveFontAscent = false;
  bool haveFontDescent = false;
  bool haveDefaultCh = false;
  int32_t propCapacity = 0;  // entries allocated in the record's property arrays
  char line[bdfLineSize] = {};
};

// Reads a whole font into a zero-filled record: 85, or 80 with the reader diagnostics left (a
// detail that a glyph left without stopping the read is dropped by a rejection without one).
// Whatever was allocated stays with the record for bdfFontRelease.
ResultCode bdfReadFont(RunContext& run, FontRecord& record, FontSource& source, GlyphFormat format);
// STARTFONT, FONT, SIZE and FONTBOUNDINGBOX.
bool bdfReadHeader(RunContext& run, FontSource& source, BdfState& state);
// STARTPROPERTIES .. ENDPROPERTIES into the record's property list, with the generated properties.
bool bdfReadProperties(RunContext& run, FontSource& source, FontRecord& record, BdfState& state);
// CHARS .. ENDFONT: the glyphs, their bitmaps and the encoding table.
bool bdfReadCharacters(RunContext& run, FontSource& source, FontRecord& record, BdfState& state,
                       GlyphFormat format);
// Frees everything a read attached to the record, and the record.
void bdfFontRelease(FontRecordPtr record);
// The next line that is neither empty nor a COMMENT, without its line end; null at the end of
// the input (a last line without a line feed is lost). Counts every line feed consumed.
char* bdfGetLine(RunContext& run, FontSource& source, char* buffer, int size);

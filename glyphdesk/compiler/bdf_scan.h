// Bounded scanners over one BDF line, and the helpers the BDF reader's files share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glyphdesk/compiler/font_model.h"

// True when `line` begins with the characters of `keyword`.
bool bdfIsPrefix(const char* line, const char* keyword);

// A position in a terminated line; every scan stops at the terminator.
struct BdfScanner {
  const char* at;

  // Skips what the C library counts as white space.
  void skipSpace();
  // Consumes `text` exactly; false (nothing consumed) otherwise.
  bool literal(const char* text);
  // Skips white space and reads a decimal integer with an optional sign; magnitudes beyond
  // 2^62 saturate, so that no range check can be fooled by wrapping.
  bool integer(int64_t& value);
  // Skips white space and reads a finite decimal number.
  bool real(float& value);
  // Skips white space and reads a run of non-space characters: its full length (0 when there
  // is none), of which at most `capacity` - 1 characters are stored, terminated.
  size_t token(char* out, size_t capacity);
};

// Scans "KEYWORD %d %d ...": the number of integers read (at most `count`), or 0 when the
// keyword does not match.
int bdfScanIntegers(const char* line, const char* keyword, int64_t* values, int count);

// True when `value` fits a 16-bit metric.
inline bool bdfFits16(int64_t value) {
  return value >= INT16_MIN && value <= INT16_MAX;
}

// The value of a hexadecimal digit, or -1.
int bdfHexDigit(char c);

// Leaves `detail` for the compile driver and answers false.
bool bdfFail(int detail);

// Bytes of a glyph's bitmap with the given metrics and pad (0 for a glyph without pixels).
size_t bdfGlyphBytes(const GlyphMetrics& metrics, int pad);

// Completes a read font: default glyph, bounds, cell padding, flags, ink metrics, completed
// property values. False when the font has no usable glyph.
struct BdfState;
bool bdfCompleteFont(FontRecord& record, BdfState& state, GlyphFormat format);

// Bounded scanners over one BDF line, and the helpers the BDF reader's files share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "glyphdesk/compiler/font_model.h"
#include "glyphdesk/compiler/font_source.h"

// True when `line` begins with the characters of `keyword`.
inline bool bdfIsPrefix(const char* line, const char* keyword) {
  for (; *keyword != '\0'; ++line, ++keyword) {
    if (*line != *keyword) return false;  // the line's terminator never matches
  }
  return true;
}

// The next line as bdfGetLine reads it into `buffer`: its length, or -1 at the end of the input.
int bdfNextLine(FontSource& source, char* buffer, int size);

// White space as the C library counts it, and decimal digits.
inline bool bdfIsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
inline bool bdfIsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A position in a terminated line; every scan stops at the terminator.
struct BdfScanner {
  const char* at;

  // Skips what the C library counts as white space.
  void skipSpace() {
    while (bdfIsSpace(*at)) ++at;
  }
  // Consumes `text` exactly; false (nothing consumed) otherwise.
  bool literal(const char* text) {
    size_t length = 0;
    for (; text[length] != '\0'; ++length) {
      if (at[length] != text[length]) return false;
    }
    at += length;
    return true;
  }
  // Skips white space and reads a decimal integer with an optional sign; magnitudes beyond
  // 2^62 saturate, so that no range check can be fooled by wrapping.
  bool integer(int64_t& value) {
    constexpr int64_t saturation = int64_t{1} << 62;
    skipSpace();
    const char* p = at;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    if (!bdfIsDigit(*p)) return false;
    int64_t magnitude = 0;
    for (; bdfIsDigit(*p); ++p) {
      int digit = *p - '0';
      magnitude = magnitude > (saturation - digit) / 10 ? saturation : magnitude * 10 + digit;
    }
    value = negative ? -magnitude : magnitude;
    at = p;
    return true;
  }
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

// The value of each hexadecimal digit by its character; 0xFF for every other character.
extern const std::array<uint8_t, 256> bdfHexValues;

// Leaves `detail` for the compile driver and answers false.
bool bdfFail(int detail);
// Leaves `reason` (a FailureReason) for a rejection that no detail names; answers false.
bool bdfFailReason(int reason);

// Bytes of a glyph's bitmap with the given metrics and pad (0 for a glyph without pixels).
size_t bdfGlyphBytes(const GlyphMetrics& metrics, int pad);

// Completes a read font: default glyph, bounds, cell padding, flags, ink metrics, completed
// property values. False when the font has no usable glyph.
struct BdfState;
bool bdfCompleteFont(FontRecord& record, BdfState& state, GlyphFormat format);

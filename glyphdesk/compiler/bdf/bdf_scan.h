// Bounded scanners over one BDF line, and the helpers the BDF reader's files share.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "compiler/core/core.h"
#include "compiler/source/source.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// True when `line` begins with the characters of `keyword`.
inline bool bdfIsPrefix(const char* line, const char* keyword) {
  for (; *keyword != '\0'; ++line, ++keyword) {
    if (*line != *keyword) return false;  // the line's terminator never matches
  }
  return true;
}

// A high bit in every byte of `word` that equals `byte` (exact up to the first such byte).
inline uint64_t bdfBytesEqual(uint64_t word, uint8_t byte) {
  constexpr uint64_t everyByte = 0x0101010101010101;
  uint64_t x = word ^ (everyByte * byte);
  return (x - everyByte) & ~x & (everyByte << 7);
}

// The position of the first line feed or carriage return among the `count` bytes at `at`, or
// `count` when there is none; sixteen or eight bytes at a time.
inline size_t bdfFindBreak(const uint8_t* at, size_t count) {
  size_t scanned = 0;
#if defined(__SSE2__)
  const __m128i lineFeeds = _mm_set1_epi8('\n'), returns = _mm_set1_epi8('\r');
  for (; scanned + 16 <= count; scanned += 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + scanned));
    __m128i breaks = _mm_or_si128(_mm_cmpeq_epi8(bytes, lineFeeds), _mm_cmpeq_epi8(bytes, returns));
    auto found = static_cast<unsigned>(_mm_movemask_epi8(breaks));
    if (found != 0) return scanned + static_cast<size_t>(std::countr_zero(found));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; scanned + 8 <= count; scanned += 8) {
      uint64_t word = 0;
      std::memcpy(&word, at + scanned, 8);
      uint64_t breaks = bdfBytesEqual(word, '\n') | bdfBytesEqual(word, '\r');
      if (breaks != 0) return scanned + static_cast<size_t>(std::countr_zero(breaks)) / 8;
    }
  }
  while (scanned < count && at[scanned] != '\n' && at[scanned] != '\r') ++scanned;
  return scanned;
}

// bdfReadLine for the lines that do not lie whole in the window as they are read.
const char* bdfReadLineSlowly(RunContext& run, FontSource& source, char* buffer, int size,
                              size_t& length);

// The next line as bdfGetLine reads it, where it lies: in the source's window, ended by its line
// feed, when it lies there whole without a carriage return; else copied into `buffer` and ended
// by a NUL. Null at the end of the input; `length` receives its length.
inline const char* bdfReadLine(RunContext& run, FontSource& source, char* buffer, int size,
                               size_t& length) {
  while (source.left > 0 && size > 0) {
    const uint8_t* at = source.cursor;
    auto available = static_cast<size_t>(source.left);
    size_t limit = available < static_cast<size_t>(size) ? available : static_cast<size_t>(size);
    size_t end = bdfFindBreak(at, limit);
    if (end == limit || at[end] != '\n') break;
    const char* line = reinterpret_cast<const char*>(at);
    if (end > 0 && bdfIsPrefix(line, "COMMENT")) break;
    source.cursor = at + end + 1;
    source.left = static_cast<int32_t>(available - end - 1);
    ++run.diagnostics.line;
    if (end == 0) continue;  // an empty line
    length = end;
    return line;
  }
  return bdfReadLineSlowly(run, source, buffer, size, length);
}

struct BdfState;
// The next line into the read's line buffer (or where it lies), as bdfReadLine.
const char* bdfNextLine(RunContext& run, FontSource& source, BdfState& state);

// White space as the C library counts it, and decimal digits.
inline bool bdfIsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
// The end of a line: its NUL where it was copied, its line feed where it lies in the source.
inline bool bdfIsLineEnd(char c) {
  return c == '\0' || c == '\n';
}
inline size_t bdfLineLength(const char* line) {
  size_t length = 0;
  while (!bdfIsLineEnd(line[length])) ++length;
  return length;
}
inline bool bdfIsDigit(char c) {
  return c >= '0' && c <= '9';
}

// A position in a terminated line; every scan stops at the terminator.
struct BdfScanner {
  const char* at;

  // Skips what the C library counts as white space, within the line.
  void skipSpace() {
    while (bdfIsSpace(*at) && *at != '\n') ++at;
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
      magnitude = magnitude >= saturation / 10 ? saturation : magnitude * 10 + digit;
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
constexpr std::array<uint8_t, 256> bdfHexValueTable() {
  std::array<uint8_t, 256> values{};
  for (uint8_t& value : values) value = 0xFF;
  for (int digit = 0; digit < 10; ++digit) values['0' + digit] = static_cast<uint8_t>(digit);
  for (int digit = 0; digit < 6; ++digit) {
    values['A' + digit] = static_cast<uint8_t>(10 + digit);
    values['a' + digit] = static_cast<uint8_t>(10 + digit);
  }
  return values;
}
inline constexpr std::array<uint8_t, 256> bdfHexValues = bdfHexValueTable();

// Leaves `detail` for the compile driver and answers false.
inline bool bdfFail(RunContext& run, int detail) {
  run.diagnostics.detail = detail;
  return false;
}
// Leaves `reason` (a FailureReason) for a rejection that no detail names; answers false.
inline bool bdfFailReason(RunContext& run, int reason) {
  run.diagnostics.reason = reason;
  return false;
}

// Bytes of a glyph's bitmap with the given metrics and pad (0 for a glyph without pixels).
inline size_t bdfGlyphBytes(const GlyphMetrics& metrics, int pad) {
  int width = metrics.rightSideBearing - metrics.leftSideBearing;
  int height = metrics.ascent + metrics.descent;
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(bytesPerRow(width, pad)) * static_cast<size_t>(height);
}

// Completes a read font: default glyph, bounds, cell padding, flags, ink metrics, completed
// property values. False when the font has no usable glyph.
struct BdfState;
bool bdfCompleteFont(RunContext& run, FontRecord& record, BdfState& state, GlyphFormat format);

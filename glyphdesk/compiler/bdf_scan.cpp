// Bounded scanners over one BDF line.
#include "glyphdesk/compiler/bdf_scan.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "glyphdesk/compiler/result_codes.h"

namespace {

// Parses one terminated line in place, never moving past the terminator. BdfScanner advances over
// what it accepts; when a number fails, it has skipped white space and nothing else. The free
// functions around it match keywords, read runs of integers, value hex digits, record a failure
// and size glyph bitmaps.
constexpr int64_t saturation = int64_t{1} << 62;

bool isSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

bool bdfIsPrefix(const char* line, const char* keyword) {
  return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

void BdfScanner::skipSpace() {
  while (isSpace(*at)) ++at;
}

bool BdfScanner::literal(const char* text) {
  size_t length = std::strlen(text);
  if (std::strncmp(at, text, length) != 0) return false;
  at += length;
  return true;
}

bool BdfScanner::integer(int64_t& value) {
  skipSpace();
  const char* p = at;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  if (!isDigit(*p)) return false;
  int64_t magnitude = 0;
  for (; isDigit(*p); ++p) {
    if (magnitude < saturation) magnitude = magnitude * 10 + (*p - '0');
  }
  if (magnitude > saturation) magnitude = saturation;
  value = negative ? -magnitude : magnitude;
  at = p;
  return true;
}

bool BdfScanner::real(float& value) {
  skipSpace();
  const char* p = at;
  // from_chars takes no leading plus, so it is stepped over here. "+-5" keeps its plus and is
  // rejected instead of being read as -5.
  if (*p == '+' && p[1] != '-') ++p;
  const char* end = p + std::strlen(p);
  float parsed = 0;
  auto [next, error] = std::from_chars(p, end, parsed, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", which the finite check turns away.
  if (error != std::errc{} || !std::isfinite(parsed)) return false;
  value = parsed;
  at = next;
  return true;
}

size_t BdfScanner::token(char* out, size_t capacity) {
  skipSpace();
  size_t length = 0;
  while (at[length] != '\0' && !isSpace(at[length])) ++length;
  if (capacity > 0) {
    // With capacity 8, a word of 10 characters stores 7 and returns 10, so a caller can tell that
    // it was cut.
    size_t stored = length < capacity - 1 ? length : capacity - 1;
    std::memcpy(out, at, stored);
    out[stored] = '\0';
  }
  at += length;
  return length;
}

int bdfScanIntegers(const char* line, const char* keyword, int64_t* values, int count) {
  BdfScanner scanner{line};
  if (!scanner.literal(keyword)) return 0;
  int read = 0;
  while (read < count && scanner.integer(values[read])) ++read;
  return read;
}

int bdfHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool bdfFail(int detail) {
  readerDiagnostics().detail = detail;
  return false;
}

size_t bdfGlyphBytes(const GlyphMetrics& metrics, int pad) {
  int width = metrics.rightSideBearing - metrics.leftSideBearing;
  // A negative descent takes rows away: ascent 7 and descent -2 give 5 rows.
  int height = metrics.ascent + metrics.descent;
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(bytesPerRow(width, pad)) * static_cast<size_t>(height);
}

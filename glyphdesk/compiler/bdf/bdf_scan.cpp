// Bounded scanners over one BDF line.
#include "bdf_scan.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "compiler/bdf/bdf.h"

// Reads one float from the line; `at` reaches past the number only on success, though leading
// white space stays consumed after a failure. `bdfScanIntegers` and `bdfNextLine` below are thin
// drivers over the header's scanner and line reader.
bool BdfScanner::real(float& value) {
  skipSpace();
  const char* p = at;
  // from_chars rejects a leading '+', so it is stepped over here, except before '-': "+-5" must
  // still fail.
  if (*p == '+' && p[1] != '-') ++p;
  const char* end = p + bdfLineLength(p);
  float parsed = 0;
  auto [next, error] = std::from_chars(p, end, parsed, std::chars_format::general);
  // from_chars also accepts "inf" and "nan", which isfinite turns away.
  if (error != std::errc{} || !std::isfinite(parsed)) return false;
  value = parsed;
  at = next;
  return true;
}

size_t BdfScanner::token(char* out, size_t capacity) {
  skipSpace();
  size_t length = 0;
  while (at[length] != '\0' && !bdfIsSpace(at[length])) ++length;
  if (capacity > 0) {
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

const char* bdfNextLine(RunContext& run, FontSource& source, BdfState& state) {
  size_t length = 0;
  return bdfReadLine(run, source, state.line, bdfLineSize, length);
}

// FreeType as an independent reader of bitmap font files, for comparisons in tests.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct OracleGlyph {
  int left = 0;               // leftSideBearing
  int top = 0;                // ascent
  int width = 0;              // rightSideBearing - leftSideBearing
  int rows = 0;               // ascent + descent
  int advance = 0;            // characterWidth
  std::vector<uint8_t> bits;  // rows of whole bytes, leftmost pixel in the high bit
};

// Whether the tests were built with FreeType.
bool freetypeAvailable();

// Every glyph FreeType maps from a character code (row * 256 + col) of the font's first
// charmap; false with `error` set when the file cannot be read.
bool freetypeGlyphsByCode(const std::string& path, std::map<uint32_t, OracleGlyph>& glyphs,
                          std::string& error);

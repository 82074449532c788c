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

// What FreeType tells of a face besides its glyphs, in pixels (a FNT row's own values when the
// face is one; otherwise its size's ascender and height and no leading).
struct OracleFace {
  int ascent = 0;
  int pixelHeight = 0;
  int externalLeading = 0;
};

// Whether the tests were built with FreeType.
bool freetypeAvailable();

// Every glyph FreeType maps from a character code (row * 256 + col) of the font's first
// charmap and can load (a code it maps to a glyph it cannot load is left out); false with
// `error` set when the file cannot be read. `face` picks a face of a file
// that holds several (a FON file: one per row); `facts`, when given, receives the face's facts.
bool freetypeGlyphsByCode(const std::string& path, std::map<uint32_t, OracleGlyph>& glyphs,
                          std::string& error, long face = 0, OracleFace* facts = nullptr);
// The number of faces FreeType finds in the file (0 when it cannot read it).
long freetypeFaceCount(const std::string& path);
// The index of the file's face whose family name is `family`, -1 when there is none.
long freetypeFaceNamed(const std::string& path, const std::string& family);

// Fonts of the drawing family: FreeType faces behind HFONT, their metrics and rendered glyphs.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "gdi_internal.h"

namespace gdi {

// One rendered character: ink pixels (0 or 1, rows × width) placed relative to the pen position
// on the baseline (left to the right, top above).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  int advance = 0;
  std::vector<uint8_t> ink;
};

struct FaceHandle;  // an open FreeType face and what keeps it alive

struct FontObject : HFONT__ {
  LOGFONTA logfont{};
  std::shared_ptr<FaceHandle> face;
  bool raster = false;
  TEXTMETRICA metrics{};
  std::array<std::unique_ptr<Glyph>, 256> glyphs;
};

// The rendered glyph of an 8-bit code (cached in the font).
const Glyph& fontGlyph(FontObject& font, unsigned char code);
// Sum of the advances.
int fontTextWidth(FontObject& font, const char* text, int length);
// Draws text with its cell's top-left at logical (x, y) in the text colour (no background),
// clipped to the context and, when given, to `limit` (surface pixels); character `underline`
// (an index, -1 for none) and, with an underlined font, the whole run get a line below the
// baseline.
void textDraw(const DcObject& dc, int x, int y, const char* text, int length, const RECT* limit,
              int underline);

// The font selected into the context, or the system font.
FontObject& dcFont(const DcObject& dc);

inline constexpr int stockFontSystem = 0;
inline constexpr int stockFontGui = 1;
inline constexpr int stockFontFixed = 2;
HFONT stockFont(int which);

// The bytes of a font file, read with the shared FreeType library.
struct FaceData;
// Null when the file cannot be read or is no font; `count` gets its number of faces.
std::shared_ptr<FaceData> faceDataLoad(const std::string& path, long& count);
// A font of face `index` of the data for the description: a scalable face sized by lfHeight, a
// raster face at its one size. Its logfont is the description with the face's real name when
// `realName` is set. Null when FreeType cannot open the face.
std::shared_ptr<FontObject> fontOpen(const std::shared_ptr<FaceData>& data, long index,
                                     const LOGFONTA& lf, bool realName);

// The font for a description; null when no face file can be read.
std::shared_ptr<FontObject> fontCreate(const LOGFONTA& lf);

}  // namespace gdi

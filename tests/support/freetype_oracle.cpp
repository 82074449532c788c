// FreeType as an independent reader of bitmap font files, for comparisons in tests.
#include "support/freetype_oracle.h"

#ifdef GD_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace {

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};

bool loadGlyph(FT_Face face, FT_UInt index, OracleGlyph& glyph) {
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_MONOCHROME) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  glyph.advance = static_cast<int>(slot->advance.x >> 6);
  size_t rowBytes = (bitmap.width + 7) / 8;
  glyph.bits.assign(rowBytes * bitmap.rows, 0);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (size_t x = 0; x < rowBytes; ++x) glyph.bits[y * rowBytes + x] = row[x];
    if (bitmap.width % 8 != 0)
      glyph.bits[y * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(0xFF00 >> (bitmap.width % 8));
  }
  return true;
}

}  // namespace

bool freetypeAvailable() {
  return true;
}

bool freetypeGlyphsByCode(const std::string& path, std::map<uint32_t, OracleGlyph>& glyphs,
                          std::string& error) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return error = "FT_Init_FreeType", false;
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(rawLibrary, path.c_str(), 0, &rawFace) != 0) return error = "FT_New_Face", false;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  if (face->num_charmaps < 1 || FT_Set_Charmap(rawFace, face->charmaps[0]) != 0)
    return error = "no charmap", false;
  if (face->num_fixed_sizes > 0) FT_Select_Size(rawFace, 0);
  FT_UInt index = 0;
  for (FT_ULong code = FT_Get_First_Char(rawFace, &index); index != 0;
       code = FT_Get_Next_Char(rawFace, code, &index)) {
    OracleGlyph glyph;
    if (!loadGlyph(rawFace, index, glyph)) return error = "FT_Load_Glyph", false;
    glyphs[static_cast<uint32_t>(code)] = std::move(glyph);
  }
  return true;
}

#else

bool freetypeAvailable() {
  return false;
}

bool freetypeGlyphsByCode(const std::string&, std::map<uint32_t, OracleGlyph>&,
                          std::string& error) {
  error = "built without FreeType";
  return false;
}

#endif

// FreeType as an independent reader of bitmap font files, for comparisons in tests.
#include "support/freetype_oracle.h"

#ifdef GD_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_WINFONTS_H

#include <memory>

namespace {

// Opens a font file through FreeType, finds or counts its faces, and renders the glyphs of one
// face to packed one-bit rows keyed by character code. Each call sets up its own library and
// shares nothing with the next. The owning pointers are declared library first, face second, so
// the face is closed before the library it belongs to. A build without FreeType gets the same
// functions with fixed failure answers.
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
  // Advances are in 1/64 pixel: 448 becomes 7.
  glyph.advance = static_cast<int>(slot->advance.x >> 6);
  size_t rowBytes = (bitmap.width + 7) / 8;
  glyph.bits.assign(rowBytes * bitmap.rows, 0);
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // Source rows lie pitch bytes apart, which can be more than the bytes their pixels need; the
    // copy is packed without that padding.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (size_t x = 0; x < rowBytes; ++x) glyph.bits[y * rowBytes + x] = row[x];
    // Clears the unused low bits of the last byte, so equal glyphs have equal bytes. For width 10,
    // 0xFF00 >> 2 is 0x3FC0, whose low byte 0xC0 keeps the two pixels left over.
    if (bitmap.width % 8 != 0)
      glyph.bits[y * rowBytes + rowBytes - 1] &= static_cast<uint8_t>(0xFF00 >> (bitmap.width % 8));
  }
  return true;
}

}  // namespace

bool freetypeAvailable() {
  return true;
}

long freetypeFaceNamed(const std::string& path, const std::string& family) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return -1;
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  // The number of faces is known only once a face is open, so the loop ends from inside: at a
  // match, after the last face, or when a face does not open.
  for (long i = 0;; ++i) {
    FT_Face rawFace = nullptr;
    if (FT_New_Face(rawLibrary, path.c_str(), i, &rawFace) != 0) return -1;
    std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
    if (rawFace->family_name != nullptr && family == rawFace->family_name) return i;
    if (i + 1 >= rawFace->num_faces) return -1;
  }
}

long freetypeFaceCount(const std::string& path) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return 0;
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  // Face index -1 asks FreeType only to recognise the file and report its number of faces.
  if (FT_New_Face(rawLibrary, path.c_str(), -1, &rawFace) != 0) return 0;
  long count = rawFace->num_faces;
  FT_Done_Face(rawFace);
  return count;
}

bool freetypeGlyphsByCode(const std::string& path, std::map<uint32_t, OracleGlyph>& glyphs,
                          std::string& error, long faceIndex, OracleFace* facts) {
  FT_Library rawLibrary = nullptr;
  if (FT_Init_FreeType(&rawLibrary) != 0) return error = "FT_Init_FreeType", false;
  std::unique_ptr<FT_LibraryRec_, LibraryCloser> library(rawLibrary);
  FT_Face rawFace = nullptr;
  if (FT_New_Face(rawLibrary, path.c_str(), faceIndex, &rawFace) != 0)
    return error = "FT_New_Face", false;
  std::unique_ptr<FT_FaceRec_, FaceCloser> face(rawFace);
  // FreeType selects only a Unicode charmap by itself; choosing the first one explicitly makes the
  // walk below use the font's own codes.
  if (face->num_charmaps < 1 || FT_Set_Charmap(rawFace, face->charmaps[0]) != 0)
    return error = "no charmap", false;
  // A font with fixed sizes needs one selected before its glyphs are loaded and its size metrics
  // read.
  if (face->num_fixed_sizes > 0) FT_Select_Size(rawFace, 0);
  if (facts != nullptr) {
    FT_WinFNT_HeaderRec header{};
    // This succeeds only for Windows FNT faces; other formats take the fallback, whose metrics are
    // in 1/64 pixel.
    if (FT_Get_WinFNT_Header(rawFace, &header) == 0) {
      *facts = OracleFace{header.ascent, header.pixel_height, header.external_leading};
    } else {
      *facts = OracleFace{static_cast<int>(rawFace->size->metrics.ascender >> 6),
                          static_cast<int>(rawFace->size->metrics.height >> 6), 0};
    }
  }
  FT_UInt index = 0;
  // FreeType sets the index to 0 when no further code is mapped, which ends the walk.
  for (FT_ULong code = FT_Get_First_Char(rawFace, &index); index != 0;
       code = FT_Get_Next_Char(rawFace, code, &index)) {
    OracleGlyph glyph;
    // A FNT row maps every code of its range; those without a character do not load.
    if (loadGlyph(rawFace, index, glyph)) glyphs[static_cast<uint32_t>(code)] = std::move(glyph);
  }
  return true;
}

#else

bool freetypeAvailable() {
  return false;
}

long freetypeFaceCount(const std::string&) {
  return 0;
}

long freetypeFaceNamed(const std::string&, const std::string&) {
  return -1;
}

// Fails the way an unreadable file does, leaving the glyphs and the facts untouched.
bool freetypeGlyphsByCode(const std::string&, std::map<uint32_t, OracleGlyph>&, std::string& error,
                          long, OracleFace*) {
  error = "built without FreeType";
  return false;
}

#endif

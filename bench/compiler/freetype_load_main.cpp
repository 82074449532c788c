// Loads and renders every glyph of each font file given with FreeType (the peer of the readers).
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>

int main(int argc, char** argv) {
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return 1;
  long glyphs = 0;
  for (int i = 1; i < argc; ++i) {
    FT_Face face;
    if (FT_New_Face(library, argv[i], 0, &face) != 0) {
      std::fprintf(stderr, "%s: not loaded\n", argv[i]);
      return 1;
    }
    for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph) {
      if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_RENDER | FT_LOAD_MONOCHROME) ==
          0) {
        ++glyphs;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  std::printf("%ld glyphs\n", glyphs);
  return 0;
}

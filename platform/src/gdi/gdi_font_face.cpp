// FreeType faces behind fonts: loading font files, sizing faces, metrics and rendered glyphs.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_WINFONTS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "gdi_fonts.h"

namespace gdi {

namespace {

// Loads font files into memory, opens sized FreeType faces on them and renders glyphs as one byte
// per pixel, ink or no ink. Ownership runs in a chain: a font holds its face handle, the handle
// holds the file's bytes, and the bytes hold the library, so a font stays usable after others have
// dropped the file. Opening a font chooses between bitmap and scalable sizing, which also fills in
// the metrics, and glyphs are rendered later, on first use.
struct Library {
  FT_Library library = nullptr;
  Library() {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~Library() {
    if (library != nullptr) FT_Done_FreeType(library);
  }
  // A copy would close the same library twice.
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
};

std::shared_ptr<Library> sharedLibrary() {
  static std::shared_ptr<Library> library = std::make_shared<Library>();
  return library;
}

// 64 MiB, checked before the buffer is allocated.
constexpr size_t maxFontFileBytes = 64u << 20;

// Windows Latin-1: the 0x80 .. 0x9F codes that differ from ISO 8859-1.
constexpr uint16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Code 0x80 becomes 0x20AC, while 0x41 and 0xE9 are the same in Unicode and pass through.
unsigned long unicodeOf(unsigned char code) {
  return code >= 0x80 && code < 0xA0 ? cp1252High[code - 0x80] : code;
}

// Font units to pixels, rounded to nearest with halves away from zero: 1024 units at 13 pixels per
// em of 2048 are 6.5 and give 7.
LONG scaled(long units, int ppem, long unitsPerEm) {
  return static_cast<LONG>(
      std::lround(static_cast<double>(units) * ppem / static_cast<double>(unitsPerEm)));
}

}  // namespace

// FreeType reads a memory face straight from the caller's buffer, so bytes must not change or move
// while a face is open on it.
struct FaceData {
  std::shared_ptr<Library> library;
  std::vector<unsigned char> bytes;
};

struct FaceHandle {
  std::shared_ptr<FaceData> data;
  FT_Face face = nullptr;
  // The destructor body runs before the members are released, so the face closes while its bytes
  // and library still exist.
  ~FaceHandle() {
    if (face != nullptr) FT_Done_Face(face);
  }
};

// Reads the whole file and proves that FreeType can open it. On failure the result is null and
// count is 0 unless the file itself reported otherwise.
std::shared_ptr<FaceData> faceDataLoad(const std::string& path, long& count) {
  count = 0;
  auto data = std::make_shared<FaceData>();
  data->library = sharedLibrary();
  if (data->library->library == nullptr) return nullptr;
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  // Also catches a failed position query, which yields -1.
  if (size <= 0 || static_cast<size_t>(size) > maxFontFileBytes) return nullptr;
  in.seekg(0);
  data->bytes.resize(static_cast<size_t>(size));
  if (!in.read(reinterpret_cast<char*>(data->bytes.data()), size)) return nullptr;
  FT_Face face = nullptr;
  // Face index -1 asks FreeType only to recognise the format and report how many faces the file
  // holds.
  if (FT_New_Memory_Face(data->library->library, data->bytes.data(),
                         static_cast<FT_Long>(data->bytes.size()), -1, &face) != 0)
    return nullptr;
  count = face->num_faces;
  FT_Done_Face(face);
  return count > 0 ? data : nullptr;
}

namespace {

// The requested height plays no part: the first bitmap size in the face is used as it is.
bool sizeRaster(FontObject& font) {
  FT_Face face = font.face->face;
  FT_WinFNT_HeaderRec h{};
  if (face->num_fixed_sizes < 1 || FT_Select_Size(face, 0) != 0) return false;
  // The face's own first character map is chosen because fontGlyph looks raster characters up by
  // their raw code.
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  TEXTMETRICA& m = font.metrics;
  if (FT_Get_WinFNT_Header(face, &h) == 0) {
    m.tmHeight = h.pixel_height;
    m.tmAscent = h.ascent;
    m.tmInternalLeading = h.internal_leading;
    m.tmExternalLeading = h.external_leading;
    m.tmAveCharWidth = h.avg_width;
    m.tmMaxCharWidth = h.max_width;
    m.tmWeight = h.weight;
    m.tmItalic = h.italic;
    m.tmFirstChar = h.first_char;
    m.tmLastChar = h.last_char;
    // The header stores the default and break characters relative to the first one: with first 32,
    // a break value of 0 means character 32.
    m.tmDefaultChar = static_cast<BYTE>(h.first_char + h.default_char);
    m.tmBreakChar = static_cast<BYTE>(h.first_char + h.break_char);
    m.tmPitchAndFamily = h.pitch_and_family;
    m.tmCharSet = h.charset;
    m.tmDigitizedAspectX = h.horizontal_resolution;
    m.tmDigitizedAspectY = h.vertical_resolution;
  } else {
    m.tmHeight = face->available_sizes[0].height;
    // FreeType gives these in 64ths of a pixel, so 832 becomes 13.
    m.tmAscent = static_cast<LONG>(face->size->metrics.ascender >> 6);
    m.tmAveCharWidth = face->available_sizes[0].width;
    m.tmMaxCharWidth = static_cast<LONG>(face->size->metrics.max_advance >> 6);
    m.tmWeight = FW_NORMAL;
    m.tmLastChar = 255;
  }
  m.tmDescent = m.tmHeight - m.tmAscent;
  return true;
}

// Scalable faces follow the system's sizing: a negative height is the em, a positive one the
// cell (ascent + descent from the OS/2 table).
bool sizeScalable(FontObject& font, const LOGFONTA& lf) {
  FT_Face face = font.face->face;
  const long upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  long ascender = os2 ? os2->usWinAscent : face->ascender;
  // FreeType's descender is negative below the baseline while the OS/2 value is positive, hence
  // the sign change.
  long descender = os2 ? os2->usWinDescent : -face->descender;
  if (ascender + descender <= 0) return false;
  // Used when the requested height is 0.
  int ppem = 12;
  if (lf.lfHeight < 0) ppem = static_cast<int>(std::min<LONG>(-lf.lfHeight, 2000));
  // With ascent 1900, descent 500 and an em of 2048, a cell of 16 gives 16 * 2048 / 2400 = 13.65,
  // so 14 pixels per em. Ascent and descent then scale to 13 and 3, which add up to 16 again; as
  // they are rounded separately, other sizes may differ from the request.
  if (lf.lfHeight > 0)
    ppem = static_cast<int>(std::lround(static_cast<double>(std::min<LONG>(lf.lfHeight, 2000)) *
                                        static_cast<double>(upem) /
                                        static_cast<double>(ascender + descender)));
  ppem = std::max(ppem, 1);
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem)) != 0) return false;
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);
  TEXTMETRICA& m = font.metrics;
  m.tmAscent = scaled(ascender, ppem, upem);
  m.tmDescent = scaled(descender, ppem, upem);
  m.tmHeight = m.tmAscent + m.tmDescent;
  m.tmInternalLeading = std::max<LONG>(0, m.tmHeight - ppem);
  if (hhea != nullptr) {
    // The part of the line gap already covered by the taller Windows cell is taken off: gap 200,
    // cell 2400 and hhea height 1800 + 500 = 2300 leave 100 units.
    long gap = hhea->Line_Gap - ((ascender + descender) - (hhea->Ascender - hhea->Descender));
    m.tmExternalLeading = std::max<LONG>(0, scaled(gap, ppem, upem));
  }
  long average = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  m.tmAveCharWidth = std::max<LONG>(1, scaled(average, ppem, upem));
  m.tmMaxCharWidth = scaled(face->max_advance_width, ppem, upem);
  m.tmWeight = os2 ? os2->usWeightClass : FW_NORMAL;
  m.tmItalic = (face->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0;
  m.tmFirstChar = 32;
  m.tmLastChar = 255;
  m.tmDefaultChar = 31;
  m.tmBreakChar = 32;
  bool fixed = FT_IS_FIXED_WIDTH(face);
  // The lowest bit is set for variable pitch, the reverse of what the Windows name for it
  // suggests.
  m.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : 1) | 6 | (fixed ? FF_MODERN : FF_SWISS));
  m.tmDigitizedAspectX = m.tmDigitizedAspectY = 96;
  return true;
}

void copyRendered(const FT_GlyphSlot slot, Glyph& glyph) {
  const FT_Bitmap& b = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(b.width);
  glyph.rows = static_cast<int>(b.rows);
  glyph.ink.assign(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.rows), 0);
  for (int y = 0; y < glyph.rows; ++y) {
    // Rows are stepped by pitch, since FreeType may pad them beyond the visible width.
    const unsigned char* row = b.buffer + static_cast<ptrdiff_t>(y) * b.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      // Mono rows pack eight pixels to a byte, leftmost in the highest bit: x = 10 is byte 1,
      // shifted right by 5. Grey pixels count as ink from 128 up.
      bool on =
          b.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1 : row[x] >= 128;
      glyph.ink[static_cast<size_t>(y * glyph.width + x)] = on ? 1 : 0;
    }
  }
}

}  // namespace

std::shared_ptr<FontObject> fontOpen(const std::shared_ptr<FaceData>& data, long index,
                                     const LOGFONTA& lf, bool realName) {
  auto handle = std::make_shared<FaceHandle>();
  handle->data = data;
  if (FT_New_Memory_Face(data->library->library, data->bytes.data(),
                         static_cast<FT_Long>(data->bytes.size()), index, &handle->face) != 0) {
    handle->face = nullptr;
    return nullptr;
  }
  auto font = std::make_shared<FontObject>();
  font->face = handle;
  font->raster = !FT_IS_SCALABLE(handle->face);
  if (!(font->raster ? sizeRaster(*font) : sizeScalable(*font, lf))) return nullptr;
  font->logfont = lf;
  // With realName the file's own family name replaces the requested one, which is how
  // AddFontResourceA learns the names of the faces it installs.
  if (realName && handle->face->family_name != nullptr) {
    std::strncpy(font->logfont.lfFaceName, handle->face->family_name, LF_FACESIZE - 1);
    font->logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
  }
  return font;
}

// Rendered once per code and kept in the font. The slot is filled before loading, so a glyph that
// fails stays blank with no advance and is not tried again.
const Glyph& fontGlyph(FontObject& font, unsigned char code) {
  std::unique_ptr<Glyph>& slot = font.glyphs[code];
  if (slot) return *slot;
  slot = std::make_unique<Glyph>();
  FT_Face face = font.face->face;
  FT_UInt index = FT_Get_Char_Index(face, font.raster ? code : unicodeOf(code));
  FT_Int32 flags = FT_LOAD_RENDER | (font.raster ? FT_LOAD_MONOCHROME : FT_LOAD_TARGET_MONO);
  if (FT_Load_Glyph(face, index, flags) == 0) {
    copyRendered(face->glyph, *slot);
    // Rounds 64ths to whole pixels: 416 is 6.5 and (416 + 32) >> 6 gives 7.
    slot->advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  }
  return *slot;
}

// The plain sum of advances, without kerning. Bytes are taken as unsigned so that codes from 0x80
// up do not become negative indexes.
int fontTextWidth(FontObject& font, const char* text, int length) {
  int width = 0;
  for (int i = 0; i < length; ++i)
    width += fontGlyph(font, static_cast<unsigned char>(text[i])).advance;
  return width;
}

}  // namespace gdi

// The FON dumper of the tests: every field decoded by name, bitmaps and pools in hex.
#include "support/fon_dump.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>

#include "compiler/fon/fon.h"
#include "support/temp_dir.h"

namespace {

// Little-endian reads that give 0 for bytes outside the file, so a truncated image can still be
// dumped to show where it goes wrong. It keeps a reference, so the vector must outlive it.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  bool has(size_t at, size_t count) const {
    // Subtracts rather than computing at + count, which could wrap for a large offset taken from
    // the file.
    return at <= bytes_.size() && bytes_.size() - at >= count;
  }
  unsigned u8(size_t at) const { return has(at, 1) ? bytes_[at] : 0; }
  // Each byte is checked on its own, so a field cut by the end of the file keeps its low byte. The
  // bytes 34 12 give 0x1234.
  unsigned u16(size_t at) const { return u8(at) | u8(at + 1) << 8; }
  uint32_t u32(size_t at) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
  int s16(size_t at) const { return static_cast<int16_t>(u16(at)); }
  std::string cstr(size_t at, size_t limit = 256) const {
    std::string s;
    while (has(at, 1) && bytes_[at] != 0 && s.size() < limit) s += static_cast<char>(bytes_[at++]);
    return s;
  }
  // The first byte is the length. Characters beyond the end of the file come out as NUL bytes, so
  // the result still has the stated length.
  std::string pascal(size_t at) const {
    std::string s;
    for (unsigned i = 0; i < u8(at); ++i) s += static_cast<char>(u8(at + 1 + i));
    return s;
  }

 private:
  const std::vector<uint8_t>& bytes_;
};

void field(std::ostringstream& out, const char* section, size_t offset, const char* name,
           long long value) {
  out << section << "+" << offset << " " << name << " = " << value << "\n";
}

// Prints consecutive fields from `base`. `label` is the offset of the first one within its
// section: base = at + 66 with label 66 reads at + 66 and prints "FNT+66". A width other than 1 or
// 2 is read as 4 bytes.
void dumpFields(std::ostringstream& out, const Reader& r, size_t base, const char* section,
                const std::vector<std::pair<const char*, int>>& fields, size_t label = 0) {
  size_t offset = label;
  // Moves back to the start of the section, so that one offset serves both for reading and for
  // printing.
  base -= label;
  for (const auto& [name, width] : fields) {
    long long value = width == 1   ? r.u8(base + offset)
                      : width == 2 ? r.u16(base + offset)
                                   : r.u32(base + offset);
    field(out, section, offset, name, value);
    offset += static_cast<size_t>(width);
  }
}

void dumpFnt(std::ostringstream& out, const std::vector<uint8_t>& bytes, size_t at, size_t length) {
  Reader r(bytes);
  // Version 3.0 has 30 more header bytes (118 to 147) and 32-bit bitmap offsets in the character
  // table.
  bool wide = r.u16(at) == 0x0300;
  dumpFields(out, r, at, "FNT", {{"dfVersion", 2}, {"dfSize", 4}});
  out << "FNT+6 dfCopyright = \"" << r.cstr(at + 6, 60) << "\"\n";
  dumpFields(out, r, at + 66, "FNT", {{"dfType", 2},
                                      {"dfPoints", 2},
                                      {"dfVertRes", 2},
                                      {"dfHorizRes", 2},
                                      {"dfAscent", 2},
                                      {"dfInternalLeading", 2},
                                      {"dfExternalLeading", 2},
                                      {"dfItalic", 1},
                                      {"dfUnderline", 1},
                                      {"dfStrikeOut", 1},
                                      {"dfWeight", 2},
                                      {"dfCharSet", 1},
                                      {"dfPixWidth", 2},
                                      {"dfPixHeight", 2},
                                      {"dfPitchAndFamily", 1},
                                      {"dfAvgWidth", 2},
                                      {"dfMaxWidth", 2},
                                      {"dfFirstChar", 1},
                                      {"dfLastChar", 1},
                                      {"dfDefaultChar", 1},
                                      {"dfBreakChar", 1},
                                      {"dfWidthBytes", 2},
                                      {"dfDevice", 4},
                                      {"dfFace", 4},
                                      {"dfBitsPointer", 4},
                                      {"dfBitsOffset", 4},
                                      {"dfReserved", 1}},
             66);
  if (wide)
    dumpFields(
        out, r, at + 118, "FNT",
        {{"dfFlags", 4}, {"dfAspace", 2}, {"dfBspace", 2}, {"dfCspace", 2}, {"dfColorPointer", 4}},
        118);
  unsigned first = r.u8(at + 95), last = r.u8(at + 96);
  size_t table = at + (wide ? 148 : 118);
  // Goes one past the last character to show the closing entry of the table as well. The counter
  // is wider than a byte, so last = 255 ends after 256. An inverted range prints nothing.
  for (unsigned c = first; last >= first && c <= last + 1; ++c) {
    size_t e = table + (c - first) * (wide ? 6 : 4);
    out << "char " << c << " width " << r.u16(e) << " offset "
        << (wide ? r.u32(e + 2) : r.u16(e + 2)) << "\n";
  }
  // The offsets of the face name and of the bitmaps (at 113) count from the start of this font
  // resource, not of the file.
  out << "face \"" << r.cstr(at + r.u32(at + 105)) << "\"\n";
  size_t bits = r.u32(at + 113);
  // Nothing marks the end of the bitmaps, so the dump runs to the end of the resource and includes
  // whatever follows them.
  if (bits < length) out << "bitmaps\n" << hexDump(bytes, at + bits, length - bits);
}

// One 16-byte record: six 16-bit values, then a word with the offset in its low 24 bits and the
// exists flag in bit 24. 0x01000010 prints as offset 16, exists 1. The seven bits above must be
// zero, else the line says BAD.
void dumpCharInfo(std::ostringstream& out, const Reader& r, size_t at, const std::string& label) {
  uint32_t word = r.u32(at + 12);
  out << label << " l " << r.s16(at) << " r " << r.s16(at + 2) << " w " << r.s16(at + 4) << " a "
      << r.s16(at + 6) << " d " << r.s16(at + 8) << " attr " << r.u16(at + 10) << " offset "
      << (word & 0xFFFFFF) << " exists " << ((word >> 24) & 1) << ((word >> 25) ? " BAD" : "")
      << "\n";
}

void dumpSnf(std::ostringstream& out, const std::vector<uint8_t>& bytes, size_t at, size_t length) {
  Reader r(bytes);
  dumpFields(out, r, at, "SNF",
             {{"version1", 2},
              {"allExist", 2},
              {"drawDirection", 2},
              {"noOverlap", 2},
              {"constantMetrics", 2},
              {"terminalFont", 2},
              {"flags", 4},
              {"firstCol", 2},
              {"lastCol", 2},
              {"firstRow", 2},
              {"lastRow", 2},
              {"nProps", 2},
              {"lenStrings", 2},
              {"chDefault", 2},
              {"fontDescent", 2},
              {"fontAscent", 2}});
  dumpCharInfo(out, r, at + 34, "SNF+34 minbounds");
  dumpCharInfo(out, r, at + 50, "SNF+50 maxbounds");
  dumpFields(out, r, at + 66, "SNF", {{"pixDepth", 2}, {"glyphSets", 2}, {"version2", 2}}, 66);
  // One record for each cell of the column by row grid: columns 32 to 126 in the single row 0 make
  // 95. An inverted range counts as 0 instead of wrapping.
  size_t count = (r.u16(at + 18) >= r.u16(at + 16) ? r.u16(at + 18) - r.u16(at + 16) + 1 : 0) *
                 (r.u16(at + 22) >= r.u16(at + 20) ? r.u16(at + 22) - r.u16(at + 20) + 1 : 0);
  size_t p = at + 72;
  for (size_t i = 0; i < count && r.has(p, 16); ++i, p += 16)
    dumpCharInfo(out, r, p, "record " + std::to_string(i));
  // The string pool starts after the last property. It has to be computed here, because the loop
  // below moves p while it already looks up strings in the pool.
  size_t props = r.u16(at + 24), pool = p + props * 10;
  for (size_t i = 0; i < props && r.has(p, 10); ++i, p += 10) {
    out << "property " << i << " name " << r.u32(p) << " \"" << r.cstr(pool + r.u32(p))
        << "\" value " << static_cast<int32_t>(r.u32(p + 4)) << " indirect " << r.u16(p + 8);
    // With indirect set to 1 the value is itself an offset into the pool, so the string is shown
    // too.
    if (r.u16(p + 8) == 1) out << " \"" << r.cstr(pool + r.u32(p + 4)) << "\"";
    out << "\n";
  }
  out << "string pool\n" << hexDump(bytes, pool, r.u16(at + 26));
  size_t ink = pool + r.u16(at + 26);
  // Bit 3 of the flags tells that ink metrics follow the string pool directly: minimum, maximum,
  // then one record per glyph, hence 32 + 16 * count bytes.
  if ((r.u32(at + 12) & 8) != 0) {
    dumpCharInfo(out, r, ink, "inkMin");
    dumpCharInfo(out, r, ink + 16, "inkMax");
    for (size_t i = 0; i < count; ++i)
      dumpCharInfo(out, r, ink + 32 + 16 * i, "ink " + std::to_string(i));
    ink += 32 + 16 * count;
  }
  // What remains up to the end of the resource. The comparison also keeps the unsigned length from
  // wrapping when the decoded parts reach past that end.
  if (ink < at + length) out << "padding\n" << hexDump(bytes, ink, at + length - ink);
}

// Walks the NE resource table: a shift count, then for each type an 8-byte header with its 12-byte
// entries, until a type of 0 or the end of the file.
void dumpResources(std::ostringstream& out, const std::vector<uint8_t>& bytes, size_t table) {
  Reader r(bytes);
  unsigned shift = r.u16(table);
  out << "resource table at " << table << " shift " << shift << "\n";
  size_t t = table + 2;
  while (r.has(t, 8) && r.u16(t) != 0) {
    unsigned type = r.u16(t), count = r.u16(t + 2);
    // With the high bit set the rest is a number; otherwise the value is the offset, from the
    // start of the table, of a length-prefixed name. Entry ids below follow the same rule.
    std::string typeName =
        type & 0x8000 ? std::to_string(type & 0x7FFF) : "\"" + r.pascal(table + type) + "\"";
    out << "type " << typeName << " count " << count << "\n";
    for (unsigned i = 0; i < count && r.has(t + 8 + 12 * i, 12); ++i) {
      size_t e = t + 8 + 12 * i;
      // Offsets and lengths are stored in units of 1 << shift bytes: with shift 4, a stored 0x20
      // means 512.
      size_t start = static_cast<size_t>(r.u16(e)) << shift,
             length = static_cast<size_t>(r.u16(e + 2)) << shift;
      unsigned id = r.u16(e + 6);
      out << "  entry offset " << start << " length " << length << " flags " << r.u16(e + 4)
          << " id "
          << (id & 0x8000 ? std::to_string(id & 0x7FFF) : "\"" + r.pascal(table + id) + "\"")
          << "\n";
      // The dumpers below take the range as given, so a range outside the file is reported here
      // instead of decoded.
      if (!r.has(start, length)) {
        out << "  OUTSIDE THE FILE\n";
      } else if (type == 0x8008) {
        dumpFnt(out, bytes, start, length);
      } else if (type == 0x8007) {
        out << "  FONTDIR\n" << hexDump(bytes, start, length);
      } else {
        dumpSnf(out, bytes, start, length);
      }
    }
    // Steps by the declared count even if the entry loop stopped early. In that case the new
    // position lies past the end of the file and the walk stops.
    t += 8 + 12 * static_cast<size_t>(count);
  }
}

}  // namespace

// The printed offsets are positions in `bytes`, with 16 bytes to a line counted from `start`, so
// lines need not begin at a multiple of 16. The range is cut at the end of the data, and an empty
// range gives an empty string without a newline.
std::string hexDump(const std::vector<uint8_t>& bytes, size_t start, size_t count) {
  std::string out;
  char line[32];
  for (size_t i = 0; i < count && start + i < bytes.size(); ++i) {
    if (i % 16 == 0) {
      std::snprintf(line, sizeof line, "%s%08zx:", i == 0 ? "" : "\n", start + i);
      out += line;
    }
    std::snprintf(line, sizeof line, " %02x", bytes[start + i]);
    out += line;
  }
  return out.empty() ? out : out + "\n";
}

std::string fonDump(const std::vector<uint8_t>& bytes) {
  std::ostringstream out;
  Reader r(bytes);
  out << "size " << bytes.size() << "\n";
  dumpFields(out, r, 0, "DOS",
             {{"magic", 2},
              {"lastPageBytes", 2},
              {"pages", 2},
              {"relocations", 2},
              {"headerParagraphs", 2},
              {"minAlloc", 2},
              {"maxAlloc", 2},
              {"ss", 2},
              {"sp", 2},
              {"checksum", 2},
              {"ip", 2},
              {"cs", 2},
              {"relocationOffset", 2}});
  // The field at 60 leads to the NE header, from which the rest of the dump is reached.
  field(out, "DOS", 60, "neOffset", r.u32(60));
  size_t ne = r.u32(60);
  dumpFields(out, r, ne, "NE",
             {{"signature", 2},      {"linkerVersion", 1}, {"linkerRevision", 1},
              {"entryTable", 2},     {"entryLength", 2},   {"checksum", 4},
              {"flags", 2},          {"autoData", 2},      {"heap", 2},
              {"stack", 2},          {"csip", 4},          {"sssp", 4},
              {"segments", 2},       {"moduleRefs", 2},    {"nonresidentLength", 2},
              {"segmentTable", 2},   {"resourceTable", 2}, {"residentNames", 2},
              {"moduleRefTable", 2}, {"importedNames", 2}, {"nonresidentPosition", 4},
              {"movableEntries", 2}, {"alignShift", 2},    {"resourceSegments", 2},
              {"targetSystem", 1}});
  // The named fields cover the first 55 bytes of the 64-byte NE header; the last 9 are shown raw.
  out << "NE+55\n" << hexDump(bytes, ne + 55, 9);
  out << "resident name \"" << r.pascal(ne + r.u16(ne + 38)) << "\"\n";
  // This position counts from the start of the file, while the resident name and resource tables
  // count from the NE header.
  out << "nonresident name \"" << r.pascal(r.u32(ne + 44)) << "\"\n";
  dumpResources(out, bytes, ne + r.u16(ne + 36));
  return out.str();
}

// Compares line by line at the same position without realigning, so one inserted line can make all
// later ones differ. The limit of 60 differences keeps the message readable.
std::string textDiff(const std::string& expected, const std::string& actual) {
  auto lines = [](const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
  };
  std::vector<std::string> a = lines(expected), b = lines(actual);
  std::string out;
  int shown = 0;
  for (size_t i = 0; i < std::max(a.size(), b.size()) && shown < 60; ++i) {
    std::string x = i < a.size() ? a[i] : "<none>", y = i < b.size() ? b[i] : "<none>";
    if (x == y) continue;
    // One line of context before the first difference, to show which section it belongs to.
    if (i > 0 && shown == 0) out += "  " + a[i - 1] + "\n";
    out += "- " + x + "\n+ " + y + "\n";
    ++shown;
  }
  return out;
}

::testing::AssertionResult sameFonBytes(const std::vector<uint8_t>& expected,
                                        const std::vector<uint8_t>& actual) {
  // The bytes decide and the dump merely explains. Bytes it leaves out, such as 26 to 59 of the
  // DOS header, can differ while the diff is empty.
  if (expected == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "FON bytes differ (" << expected.size() << " expected, "
                                       << actual.size() << " written); dump diff:\n"
                                       << textDiff(fonDump(expected), fonDump(actual));
}

// The file offsets of the font resources, in table order. checkFonAgainstSource relies on that
// order matching FreeType's face numbers.
std::vector<size_t> fonFontResources(const std::vector<uint8_t>& bytes) {
  Reader r(bytes);
  std::vector<size_t> result;
  size_t table = r.u32(60) + r.u16(r.u32(60) + 36);
  unsigned shift = r.u16(table);
  for (size_t t = table + 2; r.has(t, 8) && r.u16(t) != 0;
       t += 8 + 12 * static_cast<size_t>(r.u16(t + 2))) {
    // Other types are skipped whole, as the loop's step still passes over their entries.
    if (r.u16(t) != 0x8008) continue;
    for (unsigned i = 0; i < r.u16(t + 2); ++i)
      result.push_back(static_cast<size_t>(r.u16(t + 8 + 12 * i)) << shift);
  }
  return result;
}

// Failures are left in error_ instead of thrown. Faces opened before a failure stay in faces_ for
// the destructor to close.
FreeTypeFile::FreeTypeFile(const std::string& path) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) {
    error_ = "FreeType cannot start";
    return;
  }
  library_ = library;
  FT_Face first = nullptr;
  if (FT_New_Face(library, path.c_str(), 0, &first) != 0) {
    error_ = "FreeType cannot open " + path;
    return;
  }
  faces_.push_back(first);
  // The number of faces is known only once face 0 is open.
  for (FT_Long i = 1; i < first->num_faces; ++i) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), i, &face) != 0) {
      error_ = "FreeType cannot open face " + std::to_string(i) + " of " + path;
      return;
    }
    faces_.push_back(face);
  }
  for (void* face : faces_) {
    auto* f = static_cast<FT_Face>(face);
    // Glyphs can be loaded only after a size is chosen; a bitmap font offers fixed ones, and the
    // first is used throughout.
    if (f->num_fixed_sizes < 1 || FT_Select_Size(f, 0) != 0) error_ = "no bitmap size in " + path;
    // Replaces FreeType's own choice of charmap, so ink() and codes() both use the codes of the
    // font's first one.
    if (f->num_charmaps > 0) FT_Set_Charmap(f, f->charmaps[0]);
  }
}

FreeTypeFile::~FreeTypeFile() {
  // Faces go before the library, since closing the library frees the faces it still holds.
  for (void* face : faces_) FT_Done_Face(static_cast<FT_Face>(face));
  if (library_ != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

std::string FreeTypeFile::family(int face) const {
  const char* name = static_cast<FT_Face>(faces_[face])->family_name;
  return name != nullptr ? name : "";
}

int FreeTypeFile::pixelHeight(int face) const {
  return static_cast<FT_Face>(faces_[face])->available_sizes[0].height;
}

// The inked pixels as (column from the leftmost inked one, height above the baseline). Blank
// columns on the left therefore make no difference, but a vertical shift does. With ink in columns
// 3 and 5 of row 2 and bitmap_top 10, the result is (0, 8) and (2, 8).
std::set<std::pair<int, int>> FreeTypeFile::ink(int face, unsigned code) const {
  std::set<std::pair<int, int>> pixels;
  auto* f = static_cast<FT_Face>(faces_[face]);
  FT_UInt index = FT_Get_Char_Index(f, code);
  // Index 0 means the font has no glyph for the code. That gives an empty set, the same as a blank
  // glyph.
  if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_MONOCHROME) != 0) {
    return pixels;
  }
  const FT_Bitmap& bitmap = f->glyph->bitmap;
  int top = f->glyph->bitmap_top;
  std::vector<std::pair<int, int>> found;
  int left = INT32_MAX;
  for (unsigned y = 0; y < bitmap.rows; ++y) {
    // The pitch is signed and can be negative, so y is made signed before multiplying.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (unsigned x = 0; x < bitmap.width; ++x) {
      // Monochrome rows hold 8 pixels to a byte, leftmost in the high bit: x = 10 tests 0x20 in
      // row[1]. In other modes each pixel is read as one byte.
      bool on = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x / 8] & (0x80 >> (x % 8))) != 0
                                                        : row[x] != 0;
      if (!on) continue;
      found.emplace_back(static_cast<int>(x), top - static_cast<int>(y));
      left = std::min(left, static_cast<int>(x));
    }
  }
  // A second pass, because the leftmost column is known only after all rows have been scanned.
  for (const auto& [x, height] : found) pixels.emplace(x - left, height);
  return pixels;
}

std::vector<unsigned> FreeTypeFile::codes(int face) const {
  std::vector<unsigned> result;
  auto* f = static_cast<FT_Face>(faces_[face]);
  FT_UInt index = 0;
  // FreeType reports the end of the charmap through a glyph index of 0, not through the code.
  for (FT_ULong code = FT_Get_First_Char(f, &index); index != 0;
       code = FT_Get_Next_Char(f, code, &index)) {
    result.push_back(static_cast<unsigned>(code));
  }
  return result;
}

namespace {

// A little-endian 16-bit field of a FON image.
unsigned fonU16(const std::vector<uint8_t>& b, size_t at) {
  // at() throws outside the image, where Reader would give 0, so a bad offset cannot pass as a
  // height.
  return b.at(at) | b.at(at + 1) << 8;
}

}  // namespace

// Checks a compiled FON glyph by glyph against its source font. The high byte of a source code
// selects the face and the low byte the character in it: with firstRow 33, code 0x2241 is
// character 0x41 of face 1.
void checkFonAgainstSource(const std::string& source, const std::string& fon) {
  FreeTypeFile original(source);
  FreeTypeFile compiled(fon);
  ASSERT_TRUE(original.ok()) << original.error();
  ASSERT_TRUE(compiled.ok()) << compiled.error();
  std::vector<unsigned> codes = original.codes(0);
  ASSERT_FALSE(codes.empty()) << source;
  unsigned firstRow = 255, lastRow = 0;
  for (unsigned code : codes) {
    firstRow = std::min(firstRow, code >> 8);
    lastRow = std::max(lastRow, code >> 8);
  }
  // Rows without characters between the first and the last count too: codes in rows 33 and 35
  // alone require three faces.
  ASSERT_EQ(compiled.faceCount(), static_cast<int>(lastRow - firstRow + 1)) << source;
  std::vector<uint8_t> bytes = readFileBytes(fon);
  std::vector<size_t> rows = fonFontResources(bytes);
  // The loop below indexes rows by face number, so the counts must agree before it runs.
  ASSERT_EQ(rows.size(), lastRow - firstRow + 1);
  std::string base = fontBaseName(source);
  for (int k = 0; k < compiled.faceCount(); ++k) {
    EXPECT_EQ(compiled.family(k), base + "_" + std::to_string(firstRow + k)) << source;
    // 88 is the offset of dfPixHeight in the font header, as dumpFnt lays it out.
    EXPECT_EQ(compiled.pixelHeight(k), static_cast<int>(fonU16(bytes, rows[k] + 88))) << source;
  }
  int mismatches = 0;
  for (unsigned code : codes) {
    auto expected = original.ink(0, code);
    auto actual = compiled.ink(static_cast<int>((code >> 8) - firstRow), code & 0xFF);
    // Each mismatch is counted but just the first three are reported, so that one systematic error
    // does not flood the log.
    if (expected != actual && ++mismatches <= 3) {
      ADD_FAILURE() << source << ": code " << code << " has " << actual.size()
                    << " inked pixels in the FON, " << expected.size() << " in the source";
    }
  }
}

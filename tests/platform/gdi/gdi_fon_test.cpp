// FON files made by our compiler, installed with AddFontResource, found by face name and drawn
// with TextOut, show exactly the glyph pixels of their rows and of the source font.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "compiler/compile_driver.h"
#include "compiler/core/core.h"
#include "gdi_test_image.h"
#include "platform/gdi.h"
#include "support/fon_dump.h"
#include "support/font_builder.h"
#include "support/freetype_oracle.h"
#include "support/temp_dir.h"

using gditest::Canvas;
using gditest::Image;

namespace {

// Compiles one source font into dir and answers the FON file's path ("" on failure).
std::string compileFon(const std::string& source, const TempDir& dir) {
  RecordingReporter reporter;
  RunContext run;
  // The source goes in the second place, and the count of 2 covers both entries.
  const char* names[] = {"ignored", source.c_str()};
  std::string target = dir.path().string();
  int result = fontCompile(run, 2, names, target.c_str(), reporter);
  if (result != resultSuccess) return "";
  // The output is found by its extension, not by a name. Directory order is unspecified, so each
  // call needs a folder that holds no other .fon file.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.path().extension() == ".fon") return entry.path().string();
  return "";
}

int collectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  // The LPARAM carries the address of the caller's map through the enumeration. emplace keeps the
  // first entry for a face name and ignores repeats.
  auto* faces = reinterpret_cast<std::map<std::string, std::pair<LOGFONTA, DWORD>>*>(data);
  faces->emplace(font->lfFaceName, std::make_pair(*font, type));
  // Any value but 0 asks for the next font.
  return 1;
}

std::map<std::string, std::pair<LOGFONTA, DWORD>> installedFaces(const char* family = nullptr) {
  std::map<std::string, std::pair<LOGFONTA, DWORD>> faces;
  // With no family given, the enumeration goes through the installed families; with a name it
  // reports that family alone, so an empty map means it is not installed.
  EnumFontFamiliesA(nullptr, family, collectFace, reinterpret_cast<LPARAM>(&faces));
  return faces;
}

// The picture the glyph must give: its ink at the cell position the FNT row keeps it in.
Image expectedCell(const OracleGlyph& glyph, int width, int height, int x0, int baseline) {
  Image image{width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), 0xFFFFFF)};
  // Rows are padded to whole bytes with the leftmost pixel in the high bit. For a width of 10 a
  // row takes 2 bytes, and x = 9 is bit 6 of the second.
  const size_t rowBytes = static_cast<size_t>((glyph.width + 7) / 8);
  for (int y = 0; y < glyph.rows; ++y)
    for (int x = 0; x < glyph.width; ++x)
      if ((glyph.bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] >>
           (7 - x % 8)) &
          1) {
        // glyph.top counts upwards from the baseline while y grows downwards: with the baseline at
        // 14 and a top of 9, the first row lands on 5. Ink outside the image is dropped.
        int px = x0 + x, py = baseline - glyph.top + y;
        if (px >= 0 && py >= 0 && px < width && py < height)
          image.pixels[static_cast<size_t>(py * width + px)] = 0;
      }
  return image;
}

struct FonCase {
  const char* source;  // a file in tests/data/fon or an absolute path
  bool real;           // a font of a Debian package: skipped when it is missing
};

// GoogleTest finds this by its name and uses it to show the case's source in its messages.
void PrintTo(const FonCase& c, std::ostream* out) {
  *out << c.source;
}

class FonRoundTripTest : public ::testing::TestWithParam<FonCase> {};

// Compiles the source, reads the same source with FreeType as the reference, installs the FON,
// then draws each code on its own canvas and compares the whole canvas with the expected picture.
TEST_P(FonRoundTripTest, EveryRowFaceDrawsTheSourceGlyphsPixelForPixel) {
  std::string source = GetParam().source;
  if (source[0] != '/') source = std::string(GD_TEST_DATA) + "/fon/" + source;
  if (GetParam().real && !std::filesystem::exists(source))
    GTEST_SKIP() << source << " is not installed (xfonts-base)";
  TempDir dir;
  std::string fon = compileFon(source, dir);
  ASSERT_FALSE(fon.empty()) << "the compiler failed on " << source;
  std::map<uint32_t, OracleGlyph> glyphs;
  std::string error;
  ASSERT_TRUE(freetypeGlyphsByCode(source, glyphs, error)) << error;
  // One glyph with ink left of its origin changes the expected place of them all: every glyph then
  // starts at the cell's left edge, not at its own glyph.left.
  bool leftAligned = false;
  for (const auto& [code, g] : glyphs) leftAligned |= g.left < 0;

  const int faceCount = AddFontResourceA(fon.c_str());
  ASSERT_GT(faceCount, 0);
  std::string base = std::filesystem::path(fon).stem().string();
  std::map<std::string, std::pair<LOGFONTA, DWORD>> all = installedFaces();
  int checked = 0;
  for (const auto& [code, glyph] : glyphs) {
    // A face covers one row of 256 codes and carries the row number in its name. Code 0x2141 is
    // looked up in the face ending in _33 (0x21) and drawn as the byte 0x41.
    std::string face = base + "_" + std::to_string(code >> 8);
    auto found = all.find(face);
    ASSERT_NE(found, all.end()) << "face " << face << " is not installed";
    EXPECT_EQ(found->second.second, RASTER_FONTTYPE);
    // Uses the LOGFONT exactly as the enumeration reported it, so the test also shows that this
    // description leads back to the same face.
    HFONT font = CreateFontIndirectA(&found->second.first);
    ASSERT_NE(font, nullptr);
    // The extra width and height leave white space around the cell, so ink drawn outside it shows
    // up as a difference.
    Canvas canvas(glyph.advance + 16, 40);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(canvas.dc, &tm);
    SetBkMode(canvas.dc, TRANSPARENT);
    const char byte = static_cast<char>(code & 0xFF);
    ASSERT_TRUE(TextOutA(canvas.dc, 4, 3, &byte, 1));
    // The text is drawn at (4, 3), which is the top left of the cell, so the baseline lies
    // tmAscent rows below 3.
    Image want = expectedCell(glyph, glyph.advance + 16, 40, 4 + (leftAligned ? 0 : glyph.left),
                              3 + tm.tmAscent);
    std::string difference = gditest::describeDifference(want, canvas.image());
    EXPECT_TRUE(difference.empty()) << face << " code " << code << ":\n" << difference;
    // The font must leave the context before it can be deleted.
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    ++checked;
  }
  EXPECT_GT(checked, 0);
  // The file was added once, so one removal takes its faces away, which the next line checks for
  // the first glyph's face.
  EXPECT_TRUE(RemoveFontResourceA(fon.c_str()));
  EXPECT_EQ(installedFaces().count(base + "_" + std::to_string(glyphs.begin()->first >> 8)), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Gdi, FonRoundTripTest,
    ::testing::Values(FonCase{"fixed.bdf", false}, FonCase{"proportional.bdf", false},
                      FonCase{"twobyte.bdf", false},
                      FonCase{"/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz", true}));

// The inked pixels drawn for one code, as (column from the leftmost inked one, height above the
// baseline).
std::set<std::pair<int, int>> drawnInk(HFONT font, unsigned code) {
  // Drawing at (8, 8) on 64 by 64 leaves room on every side, so ink left of the start point is
  // caught as well.
  Canvas canvas(64, 64);
  HGDIOBJ old = SelectObject(canvas.dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(canvas.dc, &tm);
  SetBkMode(canvas.dc, TRANSPARENT);
  const char byte = static_cast<char>(code);
  TextOutA(canvas.dc, 8, 8, &byte, 1);
  SelectObject(canvas.dc, old);
  Image image = canvas.image();
  std::set<std::pair<int, int>> ink;
  // Starts beyond the last column. A blank glyph leaves it there, and the second pass then adds
  // nothing.
  int left = 64;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (image.at(x, y) == 0) left = std::min(left, x);
  // Needs the leftmost column from the first pass. Columns are relative to it, so side bearings do
  // not matter, but heights do: with tmAscent 8 the top row of the cell gives 8 and the row just
  // above the baseline gives 1.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (image.at(x, y) == 0) ink.emplace(x - left, 8 + tm.tmAscent - y);
  return ink;
}

TEST(GdiFonTest, EveryFaceShowsItsRowBitmapsAsFreeTypeReadsThem) {
  for (const char* name : {"fixed.bdf", "twobyte.bdf"}) {
    TempDir dir;
    std::string fon = compileFon(std::string(GD_TEST_DATA) + "/fon/" + name, dir);
    ASSERT_FALSE(fon.empty());
    FreeTypeFile rows(fon);  // the FNT rows, read by FreeType
    ASSERT_TRUE(rows.ok()) << rows.error();
    // The number of faces installed must be the number FreeType finds in the same file.
    ASSERT_EQ(AddFontResourceA(fon.c_str()), rows.faceCount());
    for (int face = 0; face < rows.faceCount(); ++face) {
      auto faces = installedFaces(rows.family(face).c_str());
      ASSERT_EQ(faces.size(), 1u) << rows.family(face);
      HFONT font = CreateFontIndirectA(&faces.begin()->second.first);
      ASSERT_NE(font, nullptr);
      // The face already stands for the row, so the low byte of the code is enough to draw it.
      for (unsigned code : rows.codes(face))
        EXPECT_EQ(drawnInk(font, code & 0xFF), rows.ink(face, code))
            << rows.family(face) << " code " << code;
      DeleteObject(font);
    }
    // Removed before the next font is compiled, so that the next round's lookups do not meet these
    // faces.
    EXPECT_TRUE(RemoveFontResourceA(fon.c_str()));
  }
}

int changes = 0;
void countChange() {
  ++changes;
}

TEST(GdiFonTest, InstallationsAreCountedAndFontsOutliveTheirFile) {
  TempDir dir;
  std::string fon = compileFon(std::string(GD_TEST_DATA) + "/fon/fixed.bdf", dir);
  ASSERT_FALSE(fon.empty());
  // Set to 0 before the hook is installed, because the counter is a global.
  changes = 0;
  gdiSetFontChangeHook(countChange);
  EXPECT_EQ(AddFontResourceA(fon.c_str()), 1);
  EXPECT_EQ(AddFontResourceA(fon.c_str()), 1);  // counted once more, no new faces
  EXPECT_EQ(changes, 1);
  auto faces = installedFaces("FIXED_0");  // names compare without regard to case
  ASSERT_EQ(faces.size(), 1u);
  // Created while the file is still installed; the checks at the end use it after the last
  // removal.
  HFONT font = CreateFontIndirectA(&faces.begin()->second.first);
  // Two additions need two removals: the first one leaves the face in place, the second takes it
  // away, and a third has nothing to remove.
  EXPECT_TRUE(RemoveFontResourceA(fon.c_str()));
  EXPECT_EQ(installedFaces("fixed_0").size(), 1u);
  EXPECT_TRUE(RemoveFontResourceA(fon.c_str()));
  EXPECT_EQ(installedFaces("fixed_0").size(), 0u);
  EXPECT_FALSE(RemoveFontResourceA(fon.c_str()));
  // One call for the first addition and one for the last removal. The steps between changed the
  // count but not the set of faces.
  EXPECT_EQ(changes, 2);
  gdiSetFontChangeHook(nullptr);
  Canvas canvas(20, 20);
  SelectObject(canvas.dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(canvas.dc, &tm);
  EXPECT_EQ(tm.tmHeight, 10);  // the FNT row's pixel height, also after removal
  SetBkMode(canvas.dc, TRANSPARENT);
  TextOutA(canvas.dc, 0, 0, "A", 1);
  EXPECT_GT(gditest::countColour(canvas.image(), 0, RECT{0, 0, 20, 20}), 0);
  // Selecting a stock font frees ours, so that it can be deleted.
  SelectObject(canvas.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}

TEST(GdiFonTest, FilesThatAreNoFontsAreNotInstalled) {
  TempDir dir;
  // Six bytes that begin with the signature of an executable but end long before its header does,
  // so the signature alone must not be enough.
  writeFileBytes(dir.file("junk.fon"), {'M', 'Z', 0, 1, 2, 3});
  EXPECT_EQ(AddFontResourceA(dir.file("junk.fon").c_str()), 0);
  EXPECT_EQ(AddFontResourceA(dir.file("missing.fon").c_str()), 0);
  // An empty or null name must answer 0 faces, the same as a file that is missing.
  EXPECT_EQ(AddFontResourceA(""), 0);
  EXPECT_EQ(AddFontResourceA(nullptr), 0);
  EXPECT_FALSE(RemoveFontResourceA(dir.file("junk.fon").c_str()));
}

}  // namespace

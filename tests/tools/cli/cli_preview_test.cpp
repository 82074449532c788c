// glyphdesk-cli preview with real fonts of Debian's X font packages compiled by glyphdesk-cli:
// every row, one row and a sample text, each picture compared pixel by pixel with FreeType's
// reading of the same FON file; the text's mapping by the font's encoding, and the errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "cli_run.h"
#include "platform/gdi/gdi_test_image.h"
#include "support/freetype_oracle.h"
#include "support/preview_oracle.h"
#include "support/temp_dir.h"

namespace {

// Compiles installed X fonts to FON files, has the tool draw them to PNG, and compares the
// pictures with ones built from FreeType's reading of the same files. Row pictures go through the
// fixture's gridOf and expectRowMatches, while sample texts are composed by expectedText. The
// picture of all rows is checked at its first grid, located with the size of a separately drawn
// single row. A last test covers error messages, exit statuses and the default output name.
shelltest::Picture pictureOf(const gditest::Image& image, int left, int top, int width,
                             int height) {
  shelltest::Picture p;
  p.width = width;
  p.height = height;
  // Pixels are appended row by row, so pixel (x, y) of the copy is at y * width + x.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p.pixels.push_back(image.at(left + x, top + y));
  return p;
}

// A real font, its FON file as glyphdesk-cli compiles it, and the rows to look at.
struct RealFont {
  const char* source;
  // The name the compile gives the file, which can differ from the source's: 6x13-ISO8859-1
  // becomes 6x13-iso.fon.
  const char* fon;
  int firstRow;  // of the header: rows are numbered from 1 when it is 0
  // Row numbers as passed to --row, not indexes of faces in the FON file.
  std::vector<int> rows;
};

// Two fonts of one-byte codes, with one row and with many, and one whose rows start at 33, so both
// ways of numbering rows are covered.
const RealFont kFonts[] = {
    {"/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz", "6x13-iso.fon", 0, {1}},
    {"/usr/share/fonts/X11/75dpi/courR12.pcf.gz", "courr12.fon", 0, {1, 2, 4, 38}},
    {"/usr/share/fonts/X11/misc/k14.pcf.gz", "k14.fon", 33, {33, 36, 48, 116}},
};

class CliPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const RealFont& f : kFonts) {
      // One missing font skips the whole test, because the tests use the entries of kFonts without
      // checking for them again.
      if (!std::filesystem::exists(f.source)) GTEST_SKIP() << f.source << " is not installed";
    }
  }
  std::string compiled(const RealFont& f) {
    std::string fon = dir_.file(f.fon);
    // The directory lives as long as one test, so a font is compiled once there and its file
    // reused by later calls.
    if (!std::filesystem::exists(fon)) {
      CliRun run = cli("compile -q -o " + dir_.path().string() + " " + f.source);
      EXPECT_EQ(run.status, 0) << run.out;
    }
    return fon;
  }
  // The grid of a one-row picture: 18 by 17 cells, the line height of the first row's face.
  PreviewGrid gridOf(const std::string& fon, int width, int height) {
    // The call needs a glyph map, but only the facts of face 0 are used here.
    std::map<uint32_t, OracleGlyph> glyphs;
    std::string error;
    OracleFace facts;
    EXPECT_TRUE(freetypeGlyphsByCode(fon, glyphs, error, 0, &facts)) << error;
    return PreviewGrid{
        0, 0, width, height, width / 18, height / 17, facts.pixelHeight + facts.externalLeading};
  }
  void expectRowMatches(const std::string& fon, int index, const gditest::Image& image, int left,
                        int top, const PreviewGrid& grid) {
    shelltest::Picture want;
    std::string error;
    // A fatal assertion in a helper leaves only the helper; the calling test goes on with its next
    // row.
    ASSERT_TRUE(shelltest::previewOracle(fon, index, grid, 0xFFFFFF, want, error)) << error;
    // Leaves out the frame: the compared area starts one pixel in and is 4 smaller each way, so a
    // grid 180 wide is compared over columns 1 to 176.
    shelltest::Picture got = pictureOf(image, left + 1, top + 1, grid.width - 4, grid.height - 4);
    int inked = 0;
    EXPECT_EQ(shelltest::pictureDifference(want, got, &inked), "") << fon << " row " << index;
    // Two blank pictures would also be equal, so some ink is required as proof that glyphs were
    // drawn.
    EXPECT_GT(inked, 0) << fon << " row " << index;
  }
  TempDir dir_;
};

TEST_F(CliPreview, OneRowMatchesFreeType) {
  for (const RealFont& f : kFonts) {
    std::string fon = compiled(f);
    for (int number : f.rows) {
      std::string png = dir_.file("row" + std::to_string(number) + ".png");
      CliRun run = cli("preview --row " + std::to_string(number) + " -o " + png + " " + fon);
      ASSERT_EQ(run.status, 0) << run.out;
      gditest::Image image;
      ASSERT_TRUE(gditest::readPng(png, image));
      // The grid is 18 cells by 17, so a remainder would mean that the cell size computed in
      // gridOf is wrong.
      EXPECT_EQ(image.width % 18, 0);
      EXPECT_EQ(image.height % 17, 0);
      PreviewGrid grid = gridOf(fon, image.width, image.height);
      for (int x = 0; x < image.width; ++x) {
        EXPECT_EQ(image.at(x, 0), 0u) << "the frame";
        EXPECT_EQ(image.at(x, image.height - 1), 0u) << "the frame";
      }
      // Turns the row number into a face index: row 4 of a font numbered from 1 is 4 - 1 = 3, and
      // row 36 of one starting at 33 is also 3.
      int index = number - (f.firstRow == 0 ? 1 : f.firstRow);
      expectRowMatches(fon, index, image, 0, 0, grid);
    }
  }
}

TEST_F(CliPreview, EveryRowUnderTheFontName) {
  for (const RealFont& f : kFonts) {
    std::string fon = compiled(f);
    // The single picture supplies the size of the grid to look for. The first listed row is the
    // font's first, which is why face 0 is compared below.
    ASSERT_EQ(cli("preview --row " + std::to_string(f.rows[0]) + " -o " + dir_.file("one.png") +
                  " " + fon)
                  .status,
              0);
    gditest::Image one, all;
    ASSERT_TRUE(gditest::readPng(dir_.file("one.png"), one));
    CliRun run = cli("preview -o " + dir_.file("all.png") + " " + fon);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_TRUE(gditest::readPng(dir_.file("all.png"), all));
    // The first grid: at the left margin, found by its right frame edge, a full column of ink.
    int right = 8 + one.width - 1, top = -1;
    // Looks down the column of the right edge for the first y with one.height black pixels below
    // each other. A grid 180 wide has that edge at x = 8 + 179 = 187. Shorter strokes of the
    // labels above do not reach the full height, and top stays -1 when nothing fits.
    for (int y = 0; y + one.height <= all.height && top < 0; ++y) {
      int ink = 0;
      while (ink < one.height && all.at(right, y + ink) == 0) ++ink;
      if (ink == one.height) top = y;
    }
    ASSERT_GE(top, 0) << f.fon << ": the first grid";
    EXPECT_GT(top, 20) << "below the font name and the row label";
    PreviewGrid grid = gridOf(fon, one.width, one.height);
    expectRowMatches(fon, 0, all, 8, top, grid);
  }
}

// The sample text of a font whose row pictures are as wide as their advance, as FreeType draws it.
shelltest::Picture expectedText(const std::string& fon, const std::vector<uint32_t>& codes) {
  std::map<uint32_t, OracleGlyph> glyphs;
  std::string error;
  OracleFace facts;
  EXPECT_TRUE(freetypeGlyphsByCode(fon, glyphs, error, 0, &facts)) << error;
  // Margins of 8 pixels on the left and right; the height below adds the same above and below the
  // line.
  int width = 16;
  // Indexing the map adds an empty glyph for a code FreeType did not load, which then takes no
  // width and draws nothing.
  for (uint32_t c : codes) width += glyphs[c].advance;
  shelltest::Picture p;
  p.width = width;
  p.height = facts.pixelHeight + 16;
  p.pixels.assign(static_cast<size_t>(p.width * p.height), 0xFFFFFF);
  int pen = 8;
  for (uint32_t c : codes) {
    const OracleGlyph& g = glyphs[c];
    size_t rowBytes = static_cast<size_t>((g.width + 7) / 8);
    // The baseline lies 8 + ascent pixels down, and a glyph starts g.top above it: with ascent 11
    // and top 9, its first row is 8 + 11 - 9 = 10. Within a row, pixel 10 is bit 7 - 2 = 5 of byte
    // 1.
    for (int y = 0; y < g.rows; ++y)
      for (int x = 0; x < g.width; ++x)
        if ((g.bits[static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8)] >>
             (7 - x % 8)) &
            1)
          p.pixels[static_cast<size_t>((8 + facts.ascent - g.top + y) * p.width + pen + g.left +
                                       x)] = 0;
    pen += g.advance;
  }
  return p;
}

TEST_F(CliPreview, SampleTextInTheFontsEncoding) {
  std::string latin1 = compiled(kFonts[0]);
  RealFont latin2{"/usr/share/fonts/X11/misc/6x13-ISO8859-2.pcf.gz", "6x13-iso.fon", 0, {}};
  // The text is UTF-8 while the expected codes are the font's own, so the two bytes of ü must
  // become the single code 0xFC.
  struct Case {
    std::string fon;
    std::string text;
    std::vector<uint32_t> codes;
  } cases[] = {
      {latin1, "Grüße, X!", {'G', 'r', 0xFC, 0xDF, 'e', ',', ' ', 'X', '!'}},
      {latin1, "\xC2\xB5m", {0xB5, 'm'}},
  };
  for (const Case& c : cases) {
    std::string png = dir_.file("text.png");
    CliRun run = cli("preview --text '" + c.text + "' -o " + png + " " + c.fon);
    ASSERT_EQ(run.status, 0) << run.out;
    gditest::Image image;
    ASSERT_TRUE(gditest::readPng(png, image));
    shelltest::Picture want = expectedText(c.fon, c.codes);
    EXPECT_EQ(shelltest::pictureDifference(want, pictureOf(image, 0, 0, image.width, image.height)),
              "")
        << c.text;
  }
  // This font is not among those SetUp requires, so its absence drops only this part.
  if (std::filesystem::exists(latin2.source)) {
    // Both 6x13 fonts compile to the same file name, so this one needs a directory of its own to
    // keep the two apart.
    TempDir other;
    ASSERT_EQ(cli("compile -q -o " + other.path().string() + " " + latin2.source).status, 0);
    std::string fon = other.file("6x13-iso.fon");
    CliRun run = cli("preview --text 'Łódź' -o " + other.file("t.png") + " " + fon);
    ASSERT_EQ(run.status, 0) << run.out;
    gditest::Image image;
    ASSERT_TRUE(gditest::readPng(other.file("t.png"), image));
    // In ISO 8859-2, Ł is 0xA3 and ź is 0xBC, and neither letter exists in Latin-1, so the picture
    // is right only if the font's own encoding was used.
    shelltest::Picture want = expectedText(fon, {0xA3, 0xF3, 'd', 0xBC});
    EXPECT_EQ(shelltest::pictureDifference(want, pictureOf(image, 0, 0, image.width, image.height)),
              "")
        << "ISO 8859-2 codes";
  }
}

TEST_F(CliPreview, ErrorsAndDefaults) {
  std::string latin1 = compiled(kFonts[0]);
  std::string courier = compiled(kFonts[1]);
  std::string kanji = compiled(kFonts[2]);
  // Status 2 stands for wrong usage and 1 for a request that cannot be carried out. A character
  // missing from the font is only reported: that case still ends with 0. The printf case makes the
  // shell produce byte 0xFF, which UTF-8 never contains.
  struct Case {
    std::string arguments;
    int status;
    std::string says;
  } cases[] = {
      {"preview", 2, "needs a FON file"},
      {"preview --row 0 " + latin1, 2, "--row takes a row number"},
      {"preview --row x " + latin1, 2, "--row takes a row number"},
      {"preview --row 1 --text A " + latin1, 2, "separately"},
      {"preview --bogus " + latin1, 2, "unknown option --bogus"},
      {"preview " + latin1 + " " + courier, 2, "one FON file"},
      {"preview --row 2 " + latin1, 1, "has no row 2 (rows 1 to 1)"},
      {"preview --row 40 " + courier, 1, "has no row 40 (rows 1 to 38)"},
      {"preview --row 32 " + kanji, 1, "has no row 32 (rows 33 to 116)"},
      {"preview --text 'Ωμέγα' -o /dev/null " + latin1, 1, "U+03A9 has no code in ISO8859-1"},
      {"preview --text 'ひらがな' -o /dev/null " + kanji, 1, "U+3072 has no code in Latin-1"},
      {"preview --text \"$(printf '\\377')\" -o /dev/null " + latin1, 1, "not UTF-8 at byte 1"},
      {"preview --text 'aΩ' -o " + dir_.file("w.png") + " " + courier, 0,
       "the font has no character of code 0x03A9"},
      {"preview " + dir_.file("missing.fon"), 1,
       "The font file cannot be installed for the preview."},
      {"preview -o /nonexistent/x.png " + latin1, 1, "/nonexistent/x.png could not be written"},
  };
  for (const Case& c : cases) {
    CliRun run = cli(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments << ": " << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << ": " << run.out;
  }
  // cli() puts the program before the text it is given, so a harmless --version run comes first
  // and the real call follows after the change of directory. Without -o, the picture must then
  // land in the current directory.
  CliRun run = cli("--version >/dev/null; cd " + dir_.path().string() + " && " + GD_CLI_PATH +
                   " preview --row 1 6x13-iso.fon");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir_.file("6x13-iso.png"))) << "NAME.png in the directory";
}

}  // namespace

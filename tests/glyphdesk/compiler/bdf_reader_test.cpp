// BDF reader: lines, main paths, every rejection with its detail and line, edge cases and faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bdf_test_read.h"
#include "compiler/bdf/bdf.h"
#include "support/font_dump.h"

namespace {

// A monospaced font whose glyphs have smaller boxes than the cell (line numbers on the right).
const std::string cellFont =
    "STARTFONT 2.1\n"                                               // 1
    "FONT -Test-Cell-Medium-R-Normal--8-80-75-75-C-50-ISO8859-1\n"  // 2
    "SIZE 8 75 75\n"                                                // 3
    "FONTBOUNDINGBOX 5 8 0 -2\n"                                    // 4
    "STARTPROPERTIES 3\n"                                           // 5
    "FONT_ASCENT 6\n"                                               // 6
    "FONT_DESCENT 2\n"                                              // 7
    "DEFAULT_CHAR 66\n"                                             // 8
    "ENDPROPERTIES\n"                                               // 9
    "CHARS 2\n"                                                     // 10
    "STARTCHAR A\n"                                                 // 11
    "ENCODING 65\n"                                                 // 12
    "SWIDTH 625 0\n"                                                // 13
    "DWIDTH 5 0\n"                                                  // 14
    "BBX 4 6 0 0\n"                                                 // 15
    "BITMAP\n"                                                      // 16
    "60\n90\n90\nF0\n90\n90\n"                                      // 17-22
    "ENDCHAR\n"                                                     // 23
    "STARTCHAR B\n"                                                 // 24
    "ENCODING 66\n"                                                 // 25
    "SWIDTH 625 0\n"                                                // 26
    "DWIDTH 5 0\n"                                                  // 27
    "BBX 3 5 1 -1\n"                                                // 28
    "BITMAP\n"                                                      // 29
    "C0\nA0\nC0\nA0\nC0\n"                                          // 30-34
    "ENDCHAR\n"                                                     // 35
    "ENDFONT\n";                                                    // 36

// Expected fontDump text for cellFont. A metrics line lists left bearing, right bearing, advance,
// ascent, descent and attributes. B's box "3 5 1 -1" gives ink 1 4 5 4 1: right is 1 + 3, ascent
// is 5 - 1, descent is 1. Bounds are taken field by field, so inkMin 0 4 5 4 0 joins A's left
// bearing and descent with B's ascent. FONT_ASCENT, FONT_DESCENT and DEFAULT_CHAR appear as font
// fields, not as props.
const char cellFontDump[] =
    "range cols 65..66 rows 0..0 default 66\n"
    "noOverlap=1 terminalFont=1 constantMetrics=1 constantWidth=1 inkInside=1 inkMetrics=1 "
    "allExist=1 drawDirection=0\n"
    "ascent 6 descent 2 maxOverlap 0\n"
    "min 0 5 5 6 2 0x0000\n"
    "max 0 5 5 6 2 0x0000\n"
    "inkMin 0 4 5 4 0 0x0000\n"
    "inkMax 1 4 5 6 1 0x0000\n"
    "prop POINT_SIZE = 80\n"
    "prop FONT = \"-Test-Cell-Medium-R-Normal--8-80-75-75-C-50-ISO8859-1\"\n"
    "prop WEIGHT = 445\n"
    "prop RESOLUTION = 103\n"
    "prop RESOLUTION_X = 75\n"
    "prop RESOLUTION_Y = 75\n"
    "prop X_HEIGHT = 4\n"
    "prop QUAD_WIDTH = 5\n"
    "glyph 0 code 65: 0 5 5 6 2 0x0000 ink 0 4 5 6 0 0x0000\n"
    ".##..\n#..#.\n#..#.\n####.\n#..#.\n#..#.\n.....\n.....\n"
    "glyph 1 code 66: 0 5 5 6 2 0x0000 ink 1 4 5 4 1 0x0000\n"
    ".....\n.....\n.##..\n.#.#.\n.##..\n.#.#.\n.##..\n.....\n";

// `text` with the first occurrence of the line `from` replaced by `to` ("" removes it).
std::string withLine(std::string text, const std::string& from, const std::string& to) {
  // The line feed in the search ties the match to the end of a line: "STARTPROPERTIES 3" cannot
  // match "STARTPROPERTIES 30". The start is not tied, so `from` must not be the tail of an
  // earlier line.
  size_t at = text.find(from + "\n");
  // A line that is not found fails the running test but does not stop it, so the text goes back
  // unchanged and replace() is not called with npos, which would throw.
  EXPECT_NE(at, std::string::npos) << from;
  if (at == std::string::npos) return text;
  // The removed length includes the line feed, so an empty `to` takes the whole line out and later
  // lines move up by one, instead of leaving a blank line behind.
  text.replace(at, from.size() + 1, to.empty() ? "" : to + "\n");
  return text;
}

std::string header(const std::string& properties, int count) {
  return "STARTFONT 2.1\nFONT -Test-Font\nSIZE 10 75 75\nFONTBOUNDINGBOX 8 8 0 0\n"
         "STARTPROPERTIES " +
         std::to_string(count) + "\n" + properties + "ENDPROPERTIES\n";
}

// Builds one glyph block. `extra` goes between BBX and BITMAP, and both `extra` and `rows` must
// bring their own line feeds. Without `extra` the block has seven lines plus its rows, with BBX as
// the fifth. An advance below the BBX width is how the tests keep a font from being padded to
// cells.
std::string glyph(const std::string& name, const std::string& encoding, int advance,
                  const std::string& bbx, const std::string& rows, const std::string& extra = "") {
  return "STARTCHAR " + name + "\nENCODING " + encoding + "\nSWIDTH 500 0\nDWIDTH " +
         std::to_string(advance) + " 0\nBBX " + bbx + "\n" + extra + "BITMAP\n" + rows +
         "ENDCHAR\n";
}

// Put in front of the properties of each font made by font(), because the reader rejects a font
// without a numeric FONT_ASCENT. These values make padded cells 7 + 2 = 9 rows high.
const std::string ascentDescent = "FONT_ASCENT 7\nFONT_DESCENT 2\n";

std::string font(const std::string& glyphs, int chars, const std::string& properties = "",
                 int propertyCount = -1) {
  // A negative propertyCount means the count is worked out: two for ascentDescent plus one for
  // each line feed in `properties`. A last property without its line feed would therefore not be
  // counted.
  int count = propertyCount >= 0
                  ? propertyCount
                  : 2 + static_cast<int>(std::count(properties.begin(), properties.end(), '\n'));
  return header(ascentDescent + properties, count) + "CHARS " + std::to_string(chars) + "\n" +
         glyphs + "ENDFONT\n";
}

TEST(BdfGetLine, DropsCarriageReturnsSkipsCommentsAndCountsEveryLineEnd) {
  std::string text = "\r\nCOMMENT x\nfirst\r\n\n  second\nCOMMENTARY\nlast";
  RunContext run;
  auto source = fontSourceOpenMemory(run, reinterpret_cast<const uint8_t*>(text.data()),
                                     text.size(), FontSourceCodec::plain);
  char buffer[bdfLineSize];
  ASSERT_STREQ(bdfGetLine(run, *source, buffer, bdfLineSize), "first");
  EXPECT_EQ(run.diagnostics.line, 3);
  ASSERT_STREQ(bdfGetLine(run, *source, buffer, bdfLineSize), "  second");
  EXPECT_EQ(run.diagnostics.line, 5);
  EXPECT_EQ(bdfGetLine(run, *source, buffer, bdfLineSize), nullptr);  // "last" has no line feed
  EXPECT_EQ(run.diagnostics.line, 6);
}

TEST(BdfGetLine, SplitsALineLongerThanTheBuffer) {
  // One call yields at most 1023 characters, and the character that no longer fits is consumed and
  // lost, here "b". The second line is exactly 1023 long, so the consumed character is its line
  // feed.
  std::string text = std::string(1023, 'a') + "bc\n" + std::string(1023, 'd') + "\n";
  RunContext run;
  auto source = fontSourceOpenMemory(run, reinterpret_cast<const uint8_t*>(text.data()),
                                     text.size(), FontSourceCodec::plain);
  char buffer[bdfLineSize];
  EXPECT_EQ(std::string(bdfGetLine(run, *source, buffer, bdfLineSize)), std::string(1023, 'a'));
  EXPECT_STREQ(bdfGetLine(run, *source, buffer, bdfLineSize), "c");  // "b" was dropped
  EXPECT_EQ(std::string(bdfGetLine(run, *source, buffer, bdfLineSize)), std::string(1023, 'd'));
  // Checked before the next call: the line feed after the full buffer has already been counted, so
  // the line of 1023 characters is complete and leaves no remainder.
  EXPECT_EQ(run.diagnostics.line, 2);
  EXPECT_EQ(bdfGetLine(run, *source, buffer, bdfLineSize), nullptr);
}

TEST(BdfReader, CellFontIsPaddedWithInkMetricsAndGeneratedProperties) {
  BdfRead read(cellFont);
  ASSERT_EQ(read.result, resultSuccess);
  EXPECT_EQ(read.detail, 0);
  EXPECT_EQ(read.line, 36);
  EXPECT_EQ(fontDump(read.run, *read.record), cellFontDump);
  EXPECT_EQ(read.record->origin, FontOrigin::bdf);
  EXPECT_EQ(read.font().defaultGlyph, read.glyph(66));
  // Each cell is 5 pixels wide, one byte per row, and 6 + 2 = 8 rows high. The two glyphs lie one
  // after the other, which puts the second at offset 8.
  EXPECT_EQ(read.font().bitmapsSize, 2u * 8u);  // the cell block
  EXPECT_EQ(read.font().metrics[1].bits, read.font().bitmaps.get() + 8);
}

// The bounds come from three different glyphs. j has box "3 8 -1 -2", so its left bearing is -1,
// right bearing 2, ascent 8 - 2 = 6 and descent 2. The smallest ascent, 4, is from x and the
// largest, 7, from 1. The differing advances 3, 5 and 4 leave no common cell.
TEST(BdfReader, ProportionalFontWithNegativeBearingKeepsItsBoxes) {
  std::string glyphs = glyph("j", "106", 3, "3 8 -1 -2", "20\n00\n60\n20\n20\n20\n20\nC0\n") +
                       glyph("x", "120", 5, "5 4 0 0", "88\n50\n20\nD8\n") +
                       glyph("1", "49", 4, "3 7 0 0", "40\nC0\n40\n40\n40\n40\nE0\n");
  BdfRead read(font(glyphs, 3, "WEIGHT 10\n"));
  ASSERT_EQ(read.result, resultSuccess) << read.detail << " line " << read.line;
  const FontInfo& info = read.info();
  EXPECT_EQ(metricsText(info.minbounds), "-1 2 3 4 0 0x0000");
  EXPECT_EQ(metricsText(info.maxbounds), "0 5 5 7 2 0x0000");
  // x ends exactly at its advance (5 - 5 = 0) and the other two end one pixel before theirs, so
  // the largest overhang is 0. The noOverlap flag is still off, as j reaches one pixel left of its
  // origin.
  EXPECT_EQ(info.maxOverlap, 0);
  EXPECT_EQ(info.flags.noOverlap, 0u);
  EXPECT_EQ(info.flags.constantMetrics, 0u);
  EXPECT_EQ(info.flags.terminalFont, 0u);
  EXPECT_EQ(info.flags.inkMetrics, 0u);
  EXPECT_EQ(info.flags.inkInside, 0u);
  // Only three of the codes from 49 to 120 have a glyph.
  EXPECT_EQ(info.flags.allExist, 0u);
  EXPECT_EQ(read.font().inkMetrics, nullptr);
  // A font without ink metrics of its own reports its ordinary bounds as the ink bounds.
  EXPECT_EQ(metricsText(info.inkMinbounds), metricsText(info.minbounds));
  EXPECT_EQ(info.firstCol, 49);
  EXPECT_EQ(info.lastCol, 120);
  EXPECT_EQ(read.property("WEIGHT"), 10);
  EXPECT_EQ(read.property("X_HEIGHT"), 4);    // the glyph "x"
  EXPECT_EQ(read.property("QUAD_WIDTH"), 4);  // the digit "1"
  const CharInfo* j = read.glyph('j');
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(metricsText(j->metrics), "-1 2 3 6 2 0x0000");
  EXPECT_EQ(glyphRowsText(*j, read.record->format), "..#\n...\n.##\n..#\n..#\n..#\n..#\n##.\n");
}

// One malformed font and the rejection it must cause. `detail` 0 means a rejection without a
// detail of its own. `line` is the reader's line number when it gives up, not necessarily the line
// of the defect. `name` becomes part of the test name, so it must be unique and made of letters
// and digits.
struct Defect {
  const char* name;
  std::string text;
  int detail;
  int line;
};

// Lets GoogleTest name the case in its messages rather than print the struct's bytes.
std::ostream& operator<<(std::ostream& out, const Defect& defect) {
  return out << defect.name;
}

class BdfDefects : public testing::TestWithParam<Defect> {};

// Detail and line are both compared, so a text that is rejected by some other check than the
// intended one does not pass unnoticed.
TEST_P(BdfDefects, AreRejectedWithDetailAndLine) {
  const Defect& defect = GetParam();
  BdfRead read(defect.text);
  EXPECT_EQ(read.result, resultFailed);
  EXPECT_EQ(read.detail, defect.detail);
  EXPECT_EQ(read.line, defect.line);
}

// Swaps one line of cellFont for another, which leaves the numbering of the remaining lines as
// marked beside cellFont.
std::string cell(const std::string& from, const std::string& to) {
  return withLine(cellFont, from, to);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BdfDefects,
    testing::Values(
        Defect{"EmptyFile", "", detailBdfStartFont, 0},
        Defect{"Version22", cell("STARTFONT 2.1", "STARTFONT 2.2"), detailBdfStartFont, 1},
        Defect{"VersionWithTail", cell("STARTFONT 2.1", "STARTFONT 2.10"), detailBdfStartFont, 1},
        Defect{"NoFontName",
               cell("FONT -Test-Cell-Medium-R-Normal--8-80-75-75-C-50-ISO8859-1", "FONT  "),
               detailBdfFont, 2},
        Defect{"SizeMissing", cell("SIZE 8 75 75", "PIXELS 8"), detailBdfSizeMissing, 3},
        Defect{"SizeShort", cell("SIZE 8 75 75", "SIZE 8 75"), detailBdfSize, 3},
        Defect{"SizeNotANumber", cell("SIZE 8 75 75", "SIZE nan 75 75"), detailBdfSize, 3},
        Defect{"PointSizeBelowOne", cell("SIZE 8 75 75", "SIZE 0.5 75 75"), detailBdfSizeRange, 3},
        Defect{"ResolutionZero", cell("SIZE 8 75 75", "SIZE 8 0 75"), detailBdfSizeRange, 3},
        Defect{"ResolutionBeyond16Bits", cell("SIZE 8 75 75", "SIZE 8 75 40000"),
               detailBdfSizeRange, 3},
        Defect{"BoundingBoxMissing", cell("FONTBOUNDINGBOX 5 8 0 -2", "BOX 5 8 0 -2"),
               detailBdfFontBoundingBox, 4},
        Defect{"StartPropertiesMissing", cell("STARTPROPERTIES 3", "PROPERTIES 3"),
               detailBdfStartProperties, 5},
        Defect{"StartPropertiesNoCount", cell("STARTPROPERTIES 3", "STARTPROPERTIES x"),
               detailBdfStartPropertiesCount, 5},
        Defect{"StartPropertiesNegative", cell("STARTPROPERTIES 3", "STARTPROPERTIES -1"),
               detailBdfStartPropertiesCount, 5},
        Defect{"StartPropertiesOverflow", cell("STARTPROPERTIES 3", "STARTPROPERTIES 99999999999"),
               detailBdfStartPropertiesCount, 5},
        Defect{"StartPropertiesNoRoom", cell("STARTPROPERTIES 3", "STARTPROPERTIES 2147483647"),
               detailBdfStartPropertiesCount, 5},
        // Rejections after the count report the line before the last one read.
        Defect{"PropertyWithoutValue", cell("FONT_ASCENT 6", "FONT_ASCENT"), 0, 5},
        Defect{"PropertyNotANumber", cell("FONT_DESCENT 2", "FONT_DESCENT two"), 0, 6},
        Defect{"PropertyNumberOverflow", cell("DEFAULT_CHAR 66", "DEFAULT_CHAR 99999999999"), 0, 7},
        Defect{"PropertyThreeTokensUnquoted", cell("DEFAULT_CHAR 66", "DEFAULT_CHAR 6 6"), 0, 7},
        Defect{"FontAscentBeyond16Bits", cell("FONT_ASCENT 6", "FONT_ASCENT 40000"), 0, 5},
        Defect{"EndPropertiesTooEarly", cell("STARTPROPERTIES 3", "STARTPROPERTIES 4"), 0, 9},
        Defect{"EndPropertiesMissing", cell("STARTPROPERTIES 3", "STARTPROPERTIES 2"),
               detailBdfEndProperties, 7},
        Defect{"FontAscentMissing", cell("FONT_ASCENT 6", "ASCENT 6"), 0, 9},
        Defect{"FontAscentAsString", cell("FONT_ASCENT 6", "FONT_ASCENT \"6\""), 0, 9},
        Defect{"CharsMissing", cell("CHARS 2", "GLYPHS 2"), detailBdfChars, 10},
        Defect{"CharsOverflow", cell("CHARS 2", "CHARS 99999999999"), detailBdfChars, 10},
        Defect{"CharsZero", cell("CHARS 2", "CHARS 0"), detailBdfCharsNotPositive, 10},
        Defect{"CharsNegative", cell("CHARS 2", "CHARS -4"), detailBdfCharsNotPositive, 10},
        Defect{"FewerGlyphs", cell("CHARS 2", "CHARS 3"), detailBdfTooFewChars, 36},
        Defect{"MoreGlyphs", cell("CHARS 2", "CHARS 1"), detailBdfTooManyChars, 24},
        Defect{"GlyphWithoutName", cell("STARTCHAR A", "STARTCHAR  "), detailBdfStartChar, 11},
        Defect{"EncodingMissing", cell("ENCODING 65", "CODE 65"), detailBdfEncoding, 12},
        Defect{"EncodingNotANumber", cell("ENCODING 65", "ENCODING A"), detailBdfEncoding, 12},
        Defect{"EncodingBelowMinusOne", cell("ENCODING 65", "ENCODING -2"),
               detailBdfEncodingNegative, 12},
        Defect{"SecondEncodingBelowMinusOne", cell("ENCODING 65", "ENCODING -1 -7"),
               detailBdfEncodingNegative, 12},
        Defect{"SwidthShort", cell("SWIDTH 625 0", "SWIDTH 625"), detailBdfSwidth, 13},
        Defect{"SwidthY", cell("SWIDTH 625 0", "SWIDTH 625 1"), detailBdfSwidthY, 13},
        Defect{"DwidthShort", cell("DWIDTH 5 0", "DWIDTH 5"), detailBdfDwidth, 14},
        Defect{"DwidthY", cell("DWIDTH 5 0", "DWIDTH 5 -1"), detailBdfDwidthY, 14},
        Defect{"DwidthBeyond16Bits", cell("DWIDTH 5 0", "DWIDTH 40000 0"), detailBdfDwidth, 14},
        Defect{"BbxShort", cell("BBX 4 6 0 0", "BBX 4 6 0"), detailBdfBbx, 15},
        Defect{"BbxNegativeWidth", cell("BBX 4 6 0 0", "BBX -4 6 0 0"), 0, 15},
        Defect{"BbxNegativeHeight", cell("BBX 4 6 0 0", "BBX 4 -6 0 0"), 0, 15},
        Defect{"BbxWidthBeyond16Bits", cell("BBX 4 6 0 0", "BBX 40000 6 0 0"), detailBdfBbx, 15},
        Defect{"BbxRightBearingBeyond16Bits", cell("BBX 4 6 0 0", "BBX 30000 6 5000 0"),
               detailBdfBbx, 15},
        Defect{"BbxAscentBeyond16Bits", cell("BBX 4 6 0 0", "BBX 4 30000 0 5000"), detailBdfBbx,
               15},
        Defect{"BbxDescentBeyond16Bits", cell("BBX 4 6 0 0", "BBX 4 6 0 -32768"), detailBdfBbx, 15},
        Defect{"BbxOverhangBeyond16Bits",
               withLine(cell("DWIDTH 5 0", "DWIDTH -30000 0"), "BBX 4 6 0 0", "BBX 4 6 5000 0"),
               detailBdfBbx, 15},
        Defect{"BitmapMissing", cell("BITMAP", "BITS"), detailBdfBitmap, 16},
        Defect{"EndFontMissing", cell("ENDFONT", "END"), detailBdfEndFont, 36},
        Defect{"EndFontWithoutLineFeed", cellFont.substr(0, cellFont.size() - 1), detailBdfEndFont,
               35}),
    [](const testing::TestParamInfo<Defect>& param) { return std::string(param.param.name); });

// With "-1 65" the second number is the code. A bare "-1" drops the glyph. A code of 70000 keeps
// the glyph in the array but gives it no code.
TEST(BdfReader, EncodingForms) {
  // Advances below the widths keep the glyphs out of cell padding.
  std::string glyphs = glyph("a", "-1 65", 3, "4 2 0 0", "F0\nF0\n") +
                       glyph("skipped", "-1", 3, "4 2 0 0", "F0\nF0\n") +
                       glyph("big", "70000", 3, "4 2 0 0", "90\n90\n");
  BdfRead read(font(glyphs, 3));
  ASSERT_EQ(read.result, resultSuccess);
  EXPECT_EQ(read.detail, detailBdfEncodingTooLarge);  // left, but the file is accepted
  // CHARS says 3, but the glyph with the bare -1 is not stored. The count in the file still
  // includes it, otherwise the read would end with a rejection.
  EXPECT_EQ(read.font().numChars, 2);
  ASSERT_NE(read.glyph(65), nullptr);
  EXPECT_EQ(read.glyph(65), &read.font().metrics[0]);
  EXPECT_EQ(read.info().firstCol, 65);
  // The glyph with code 70000 does not widen the code range.
  EXPECT_EQ(read.info().lastCol, 65);
  // The rows "90" show that the second stored glyph is "big", so the skipped one left no gap in
  // the array.
  EXPECT_EQ(glyphRowsText(read.font().metrics[1], compilerGlyphFormat), "#..#\n#..#\n");
}

TEST(BdfReader, AttributesAndRowDigits) {
  // Hexadecimal digits are taken in pairs. A pair cut short by the end of the line is filled with
  // a zero on the right, so "F" is 0xF0 and the attributes "12" become 0x1200. A character that is
  // no digit does not shift the value: "8x" stays 0x08, which puts its pixel in the fifth column.
  // Digits past the box width are ignored.
  struct Case {
    std::string extra, bbx, rows, expectedRows;
    uint16_t attributes;
  } cases[] = {
      {"ATTRIBUTES 12AB\n", "8 1 0 0", "F\n", "####....\n", 0x12AB},
      {"ATTRIBUTES\n", "5 1 0 0", "FFFF\n", "#####\n", 0},  // the scan ends with its line
      {"ATTRIBUTES \t12\n", "9 1 0 0", "FFFF\n", "#########\n", 0x1200},
      {"", "12 1 0 0", "8\n", "#...........\n", 0},           // a short row is zero-filled
      {"", "8 2 0 0", "8x\n1\n", "....#...\n...#....\n", 0},  // 'x' adds nothing; "1" is "10"
      {"", "4 1 0 0", "ab\n", "#.#.\n", 0},                   // lower case digits
  };
  for (const Case& c : cases) {
    // An advance below the width keeps the glyph out of cell padding.
    BdfRead read(font(glyph("g", "65", 1, c.bbx, c.rows, c.extra), 1));
    ASSERT_EQ(read.result, resultSuccess) << c.extra << c.rows;
    EXPECT_EQ(read.font().metrics[0].metrics.attributes, c.attributes) << c.extra;
    EXPECT_EQ(glyphRowsText(read.font().metrics[0], compilerGlyphFormat), c.expectedRows) << c.rows;
  }
}

// A doubled quote inside a string stands for one quote, and a string without a closing quote is
// accepted but holds no text. Blanks before a name are skipped, and a lone sign reads as 0.
TEST(BdfReader, PropertyValues) {
  std::string properties =
      "COPYRIGHT \"say \"\"hi\"\" twice\"\n"
      "EMPTY \"\"\n"
      "OPEN \"no end\n"
      "  INDENTED -12\n"
      "LONE +\n"
      "SPACING \"C\"\n"
      "DEFAULT_CHAR 70000\n"  // names no code: ignored
      "X_HEIGHT 3\n";
  // The glyph named "x" is 6 rows high, so a generated X_HEIGHT would be 6. The 3 expected below
  // can only come from the file.
  std::string text =
      font(glyph("x", "65", 4, "4 6 0 0", "F0\nF0\nF0\nF0\nF0\nF0\n"), 1, properties);
  // Different resolutions for x and y. The single RESOLUTION property is then left out, while
  // RESOLUTION_X and RESOLUTION_Y are still made.
  text = withLine(text, "SIZE 10 75 75", "SIZE 12 75 100");
  BdfRead read(text);
  ASSERT_EQ(read.result, resultSuccess) << read.line;
  EXPECT_EQ(read.stringProperty("COPYRIGHT"), "say \"hi\" twice");
  EXPECT_EQ(read.stringProperty("EMPTY"), "");
  EXPECT_EQ(read.stringProperty("OPEN"), "<atom 0>");
  EXPECT_EQ(read.property("INDENTED"), -12);
  EXPECT_EQ(read.property("LONE"), 0);
  EXPECT_EQ(read.stringProperty("SPACING"), "C");
  EXPECT_EQ(read.property("X_HEIGHT"), 3);  // given, so not generated
  EXPECT_EQ(read.property("RESOLUTION"), std::nullopt);
  EXPECT_EQ(read.property("RESOLUTION_X"), 75);
  EXPECT_EQ(read.property("RESOLUTION_Y"), 100);
  // The point size is stored in tenths: 12 x 10.
  EXPECT_EQ(read.property("POINT_SIZE"), 120);
  EXPECT_EQ(read.property("WEIGHT"), 445);
  EXPECT_EQ(read.property("DEFAULT_CHAR"), std::nullopt);
  // The out-of-range DEFAULT_CHAR does not fail the read. It is neither kept as a property nor
  // used to choose a default glyph.
  EXPECT_EQ(read.font().defaultGlyph, nullptr);
  // Seven kept; POINT_SIZE, FONT, WEIGHT, RESOLUTION_X, RESOLUTION_Y and QUAD_WIDTH generated.
  EXPECT_EQ(read.info().nProps, 7 + 6);
}

// Only the digits count: (6 + 8) / 2 = 7. With the advance of x included the mean would be 20 / 3,
// below 7. X_HEIGHT is 7 because x has seven rows.
TEST(BdfReader, QuadWidthAveragesTheDigits) {
  std::string glyphs = glyph("0", "48", 6, "4 6 0 0", "F0\nF0\nF0\nF0\nF0\nF0\n") +
                       glyph("1", "49", 8, "4 6 0 0", "F0\nF0\nF0\nF0\nF0\nF0\n") +
                       glyph("x", "120", 6, "4 7 0 0", "F0\nF0\nF0\nF0\nF0\nF0\nF0\n");
  BdfRead read(font(glyphs, 3));
  ASSERT_EQ(read.result, resultSuccess);
  EXPECT_EQ(read.property("QUAD_WIDTH"), 7);
  EXPECT_EQ(read.property("X_HEIGHT"), 7);
}

// A glyph whose rows are not followed by ENDCHAR keeps zeroed bytes of its own, in a cell
// font (advance 5) and in a font that is left as it is (advance 3).
TEST(BdfReader, GlyphWithoutEndCharIsBlankEverywhere) {
  // With advance 5 the boxes of width 4 fit into a common cell and the font is padded. With
  // advance 3 the boxes stick out of the advance and keep their own size.
  for (int advance : {5, 3}) {
    std::string broken = glyph("A", "65", advance, "4 6 0 0", "F0\nF0\nF0\nF0\nF0\nF0\n");
    // `broken` holds a single glyph at this point, so the replaced ENDCHAR is the one of A. Done
    // after joining the blocks, it would hit the first glyph instead.
    broken = withLine(broken, "ENDCHAR", "JUNK");
    std::string glyphs = glyph("0", "48", advance, "4 6 0 0", "90\n90\n90\n90\n90\n90\n") + broken +
                         glyph("B", "66", advance, "4 6 0 0", "60\n60\n60\n60\n60\n60\n");
    BdfRead read(font(glyphs, 3));
    ASSERT_EQ(read.result, resultSuccess) << read.line;
    EXPECT_EQ(read.detail, detailBdfNoEndChar);
    const CharInfo* a = read.glyph(65);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->bits, nullptr);
    // The blank glyph must not point at the rows of its neighbour.
    EXPECT_NE(a->bits, read.glyph(48)->bits);
    bool cell = advance == 5;
    EXPECT_EQ(read.info().flags.terminalFont, cell ? 1u : 0u);
    // The padded cell is 5 wide and 7 + 2 = 9 high, from the advance and ascentDescent. Otherwise
    // A's own 4 x 6 box remains.
    int width = cell ? 5 : 4, height = cell ? 9 : 6;
    std::string blank;
    for (int row = 0; row < height; ++row) blank += std::string(width, '.') + "\n";
    EXPECT_EQ(glyphRowsText(*a, read.record->format), blank);
    // The glyph after the broken one still has pixels, so the reader picked up again at the next
    // STARTCHAR.
    EXPECT_EQ(glyphRowsText(*read.glyph(66), read.record->format).find('#') != std::string::npos,
              true);
    if (cell) {
      ASSERT_NE(read.font().inkMetrics, nullptr);
      // Index 1 is A, in file order. A glyph without pixels has an empty ink box but keeps its
      // advance of 5.
      EXPECT_EQ(metricsText(read.font().inkMetrics[1]), "0 0 5 0 0 0x0000");
    }
  }
}

// A skipped glyph is still read through to its end, and a missing ENDCHAR there has a different
// detail from that of a stored glyph. Only "a" is stored, although CHARS is 2.
TEST(BdfReader, SkippedGlyphWithoutEndCharLeavesDetailAndReadingGoesOn) {
  std::string skipped = withLine(glyph("s", "-1", 3, "4 2 0 0", "F0\nF0\n"), "ENDCHAR", "JUNK");
  BdfRead read(font(skipped + glyph("a", "97", 3, "4 1 0 0", "F0\n"), 2));
  ASSERT_EQ(read.result, resultSuccess);
  EXPECT_EQ(read.detail, detailBdfSkippedNoEndChar);
  EXPECT_EQ(read.font().numChars, 1);
}

// With pixels, an early ENDCHAR is taken as a row; the glyph is complete after its last row.
TEST(BdfReader, EarlyEndCharOfAnInkedGlyphIsItsLastRow) {
  // The box of "a" promises three rows but two are given, so ENDCHAR is read as the third. Its
  // first pair is "EN": E is a digit and N is not, giving 0x0E, whose upper four bits are zero,
  // hence "....". "space" has no columns, and its ENDCHAR may follow BITMAP at once in spite of a
  // height of 6.
  std::string text =
      font(glyph("a", "97", 3, "4 3 0 0", "F0\n90\n") + glyph("space", "32", 3, "0 6 0 0", ""), 2);
  BdfRead read(text);
  ASSERT_EQ(read.result, resultSuccess) << read.detail;
  EXPECT_EQ(read.detail, 0);
  EXPECT_EQ(glyphRowsText(*read.glyph(97), compilerGlyphFormat), "####\n#..#\n....\n");
  EXPECT_EQ(read.glyph(32)->bits, nullptr);  // no columns: no bytes
}

// Many glyphs with pseudo-random rows (sparse, upper and lower case digits, single digits,
// digits beyond the width), long enough to cross many buffer refills, and the pixels each glyph
// must get. `cell`: every glyph 37 x 9 in a 37-pixel cell, so that ink metrics are computed.
struct GeneratedFont {
  std::string text;
  // One entry per glyph in file order, in the form glyphRowsText returns: '#' or '.' per pixel and
  // a line feed after each row.
  std::vector<std::string> pixels;
};

GeneratedFont generatedFont(bool cell, int count) {
  // A fixed seed gives the same font on every run, so a failing glyph number can be reproduced.
  uint32_t seed = 12345;
  auto random = [&seed] {
    // Unsigned arithmetic wraps modulo 2^32 by definition. The upper half is returned because the
    // low bits of such a generator repeat after short periods.
    seed = seed * 1103515245u + 12345u;
    return seed >> 16;
  };
  GeneratedFont generated;
  std::string glyphs;
  for (int i = 0; i < count; ++i) {
    // Outside the cell form, widths run from 1 to 37 and heights from 1 to 9. This covers boxes
    // that end on a byte boundary and boxes that end within a byte.
    int width = cell ? 37 : 1 + i % 37, height = cell ? 9 : 1 + i % 9;
    // One digit describes four pixels, so only boxes up to 4 wide can do with a single digit per
    // row.
    bool singleDigit = width <= 4 && i % 3 == 0;
    std::string rows, pixels;
    for (int row = 0; row < height; ++row) {
      std::string digits;
      for (int b = 0; b < (width + 7) / 8; ++b) {
        // About three bytes in four are zero, which makes empty rows and margins common and gives
        // the ink boxes varied edges.
        unsigned byte = random() % 4 == 0 ? random() & 0xFF : 0;
        // The low digit will not be written, so it is cleared here to match the zero the reader
        // fills in.
        if (singleDigit) byte &= 0xF0;
        char text[3];
        std::snprintf(text, sizeof text, i % 2 ? "%02x" : "%02X", byte);
        digits += singleDigit ? std::string(1, text[0]) : std::string(text);
        // Stops at the box width. At width 37 the fifth byte holds 5 pixels, and its last 3 bits
        // may be set in the file but must not show up in the glyph.
        for (int bit = 0; bit < 8 && b * 8 + bit < width; ++bit) {
          pixels += (byte & (0x80u >> bit)) != 0 ? '#' : '.';
        }
      }
      // After a single digit, the first F completes the pair as the low digit. It still adds no
      // pixel, since such a box is at most 4 wide.
      rows += digits + (i % 5 == 0 ? "FF\n" : "\n");  // digits beyond the width add nothing
      pixels += "\n";
    }
    // In a cell the box of height 9 with offset -2 has ascent 7 and descent 2, the same as
    // ascentDescent. Box and cell therefore coincide and the expected pixels need no padding.
    std::string box =
        std::to_string(width) + " " + std::to_string(height) + (cell ? " 0 -2" : " 0 0");
    // Codes start at 256, so each glyph has its own code whatever `count` is, up to the 16-bit
    // limit.
    glyphs += glyph("g" + std::to_string(i), std::to_string(256 + i), cell ? 37 : 1, box, rows);
    generated.pixels.push_back(pixels);
  }
  generated.text = font(glyphs, count);
  return generated;
}

// The text with every line feed preceded by a carriage return, and a COMMENT line of `shift`
// characters after the first line, so that rows meet the buffer's end at other places.
std::string reshaped(const std::string& text, bool carriageReturns, int shift) {
  // The inserted line starts with COMMENT directly followed by the x characters. The reader goes
  // by the prefix and skips it, but counts it as a line.
  std::string out =
      withLine(text, "STARTFONT 2.1", "STARTFONT 2.1\nCOMMENT" + std::string(shift, 'x'));
  if (!carriageReturns) return out;
  std::string crlf;
  for (char c : out) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// The ink box the pixels of a 37 x 9 cell glyph (ascent 7) call for.
std::string expectedInk(const std::string& pixels) {
  int top = -1, bottom = -1, left = 37, right = -1, y = 0;
  // Steps to the character after the next line feed and ends when that is the end of the text.
  // `pixels` must end with a line feed: without one, find() returns npos, npos + 1 is 0, and the
  // loop would start over.
  for (size_t start = 0; start < pixels.size(); start = pixels.find('\n', start) + 1, ++y) {
    std::string row = pixels.substr(start, 37);
    if (row.find('#') == std::string::npos) continue;
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, static_cast<int>(row.find('#')));
    right = std::max(right, static_cast<int>(row.rfind('#')));
  }
  GlyphMetrics ink{0, 0, 37, 0, 0, 0};
  if (top >= 0) {
    // Row 0 is the top of the ascent, so ink starting there has ascent 7 - 0 = 7, and ink down to
    // row 8 has descent 8 + 1 - 7 = 2. Ink that ends above the baseline gets a negative descent:
    // last row 3 gives -3. The right bearing is one past the last inked column.
    ink = GlyphMetrics{static_cast<int16_t>(left),    static_cast<int16_t>(right + 1),      37,
                       static_cast<int16_t>(7 - top), static_cast<int16_t>(bottom + 1 - 7), 0};
  }
  return metricsText(ink);
}

TEST(BdfReader, RowsKeepTheirPixelsWhereverTheyMeetTheBufferEnd) {
  for (bool cell : {false, true}) {
    GeneratedFont generated = generatedFont(cell, 300);
    // The test means nothing if the text fits into one buffer, so its size is required to exceed
    // four of them.
    ASSERT_GT(generated.text.size(), 4u * fontSourceBufferSize);
    for (bool carriageReturns : {false, true}) {
      for (int shift : {0, 1, 2, 5}) {
        std::string text = reshaped(generated.text, carriageReturns, shift);
        BdfRead read(text);
        SCOPED_TRACE(testing::Message()
                     << "cell " << cell << " CR " << carriageReturns << " shift " << shift);
        ASSERT_EQ(read.result, resultSuccess) << read.detail << " line " << read.line;
        EXPECT_EQ(read.detail, 0);
        // Each line feed is counted once, including that of the added COMMENT line, however the
        // lines fall across buffer refills.
        EXPECT_EQ(read.line, std::count(text.begin(), text.end(), '\n'));
        ASSERT_EQ(read.font().numChars, 300);
        EXPECT_EQ(read.info().flags.inkMetrics, cell ? 1u : 0u);
        for (size_t i = 0; i < generated.pixels.size(); ++i) {
          const CharInfo& g = read.font().metrics[i];
          // Stops at the first wrong glyph. One misread row tends to shift what follows and would
          // otherwise flood the output.
          ASSERT_EQ(glyphRowsText(g, compilerGlyphFormat), generated.pixels[i]) << "glyph " << i;
          if (cell) {
            ASSERT_EQ(metricsText(read.font().inkMetrics[i]), expectedInk(generated.pixels[i]))
                << "glyph " << i;
          }
        }
      }
    }
  }
}

// Rows follow the line rules: a carriage return anywhere is dropped, blank and COMMENT lines
// between rows are skipped, and a row longer than the line buffer goes on as the next row.
TEST(BdfReader, BitmapRowsFollowTheLineRules) {
  // In the first case the carriage returns vanish before digits are paired, leaving "F0" and "0F".
  // "COMMENT 90" supplies no row although it contains digits. In "Ax" the A is not shifted, so the
  // byte is 0x0A and its pixels fall in the right half.
  struct Case {
    const char* name;
    std::string bbx, rows, expectedRows;
  } cases[] = {
      {"carriage return inside a row", "8 2 0 0", "F\r0\n0\r\rF\n", "####....\n....####\n"},
      {"blank line between rows", "4 2 0 0", "F0\n\n90\n", "####\n#..#\n"},
      {"COMMENT between rows", "4 2 0 0", "F0\nCOMMENT 90\n60\n", "####\n.##.\n"},
      {"row that is not only digits", "8 2 0 0", "C0 1\nAx\n", "##......\n....#.#.\n"},
  };
  for (const Case& c : cases) {
    BdfRead read(font(glyph("g", "65", 1, c.bbx, c.rows), 1));
    ASSERT_EQ(read.result, resultSuccess) << c.name << " " << read.detail;
    EXPECT_EQ(glyphRowsText(read.font().metrics[0], compilerGlyphFormat), c.expectedRows) << c.name;
  }
  // 1025 digits: 1023 make the first row, the 1024th is dropped, the last makes the second row.
  BdfRead read(font(glyph("g", "65", 1, "4100 2 0 0", std::string(1025, 'F') + "\n"), 1));
  ASSERT_EQ(read.result, resultSuccess) << read.detail;
  const uint8_t* bits = read.font().metrics[0].bits;
  // 4100 pixels need 512.5 bytes, rounded up to 513.
  size_t rowBytes = 513;
  // 1023 digits are 511 full pairs and one single digit. The pairs give 511 bytes of 0xFF, the
  // single F gives 0xF0, and the last byte of the row is filled with zero.
  EXPECT_EQ(std::count(bits, bits + 511, 0xFF), 511);
  EXPECT_EQ(bits[511], 0xF0);
  EXPECT_EQ(bits[512], 0x00);
  // The 1025th digit alone forms the second row: one byte 0xF0 and 512 zero bytes.
  EXPECT_EQ(bits[rowBytes], 0xF0);
  EXPECT_EQ(std::count(bits + rowBytes + 1, bits + 2 * rowBytes, 0), 512);
}

TEST(BdfReader, FontWithoutUsableGlyphsIsRejected) {
  // Reading the glyphs succeeds in each case, but none is left that a font could use: no code
  // within range, no stored glyph, or only glyphs with neither pixels nor advance.
  struct Case {
    const char* name;
    std::string glyphs;
    int chars;
    int detail;
  } cases[] = {
      // The code's detail does not stand for the rejection, which has none of its own.
      {"every code above 65535", glyph("a", "70000", 3, "4 1 0 0", "F0\n"), 1, 0},
      {"every glyph unencoded", glyph("a", "-1", 3, "4 1 0 0", "F0\n"), 1, 0},
      {"only blank glyphs", glyph("a", "65", 0, "0 0 0 0", "") + glyph("b", "66", 0, "0 0 3 0", ""),
       2, 0},
  };
  for (const Case& c : cases) {
    BdfRead read(font(c.glyphs, c.chars));
    EXPECT_EQ(read.result, resultFailed) << c.name;
    EXPECT_EQ(read.detail, c.detail) << c.name;
  }
}

// The details a glyph leaves while the read goes on are dropped by a later rejection that has
// no detail of its own, and give way to one that has.
TEST(BdfReader, LaterRejectionDoesNotReportAnEarlierGlyphsDetail) {
  std::string tooLarge = glyph("a", "70000", 3, "4 2 0 0", "F0\nF0\n");
  std::string noEndChar = withLine(glyph("a", "65", 3, "4 2 0 0", "F0\nF0\n"), "ENDCHAR", "JUNK");
  std::string skipped = withLine(glyph("a", "-1", 3, "4 2 0 0", "F0\nF0\n"), "ENDCHAR", "JUNK");
  std::string negativeBox = glyph("b", "66", 3, "-4 2 0 0", "F0\nF0\n");  // BBX on line 23
  struct Case {
    const char* name;
    std::string text;
    int detail;
    int line;
  } cases[] = {
      {"code above 65535, then a negative box", font(tooLarge + negativeBox, 2), 0, 23},
      {"no ENDCHAR, then a negative box", font(noEndChar + negativeBox, 2), 0, 23},
      {"skipped without ENDCHAR, then a negative box", font(skipped + negativeBox, 2), 0, 23},
      {"code above 65535, then no ENDFONT",
       withLine(font(tooLarge + glyph("b", "66", 3, "4 1 0 0", "F0\n"), 2), "ENDFONT", "END"),
       detailBdfEndFont, 27},
  };
  for (const Case& c : cases) {
    BdfRead read(c.text);
    EXPECT_EQ(read.result, resultFailed) << c.name;
    EXPECT_EQ(read.detail, c.detail) << c.name;
    EXPECT_EQ(read.line, c.line) << c.name;
  }
}

// The first glyph needs one byte, so its size times CHARS would ask for two billion bytes at once.
// The glyphs that follow add one row each, up to 40, and make the smaller block grow.
TEST(BdfReader, HugeCharsCountDoesNotReserveMemoryUpFront) {
  std::string glyphs;
  for (int i = 0; i < 40; ++i) {
    std::string rows;
    for (int row = 0; row <= i; ++row) rows += "FF\n";
    glyphs += glyph("g" + std::to_string(i), std::to_string(65 + i), 1,
                    "8 " + std::to_string(i + 1) + " 0 0", rows);
  }
  BdfRead read(font(glyphs, 2000000000));
  EXPECT_EQ(read.result, resultFailed);
  EXPECT_EQ(read.detail, detailBdfTooFewChars);
  // The record keeps its font after this rejection, with numChars set to the glyphs actually read
  // and not to the count in the file.
  ASSERT_TRUE(read.record->font);
  EXPECT_EQ(read.font().numChars, 40);
  EXPECT_LE(read.font().bitmapsSize, size_t{4} << 20);
  // The glyphs read so far still own their rows after every move of the block.
  EXPECT_EQ(glyphRowsText(read.font().metrics[39], compilerGlyphFormat).substr(0, 9), "########\n");
}

// The STARTCHAR line has 1011 characters and still fits into the line buffer, so it is the name
// itself that gets shortened and not the line that is split.
TEST(BdfReader, LongGlyphNameIsCutWithoutOverrun) {
  std::string name = "x" + std::string(1000, 'y');
  BdfRead read(font(glyph(name, "65", 3, "4 5 0 0", "F0\nF0\nF0\nF0\nF0\n"), 1));
  ASSERT_EQ(read.result, resultSuccess);
  EXPECT_EQ(read.property("X_HEIGHT"), 5);  // from the ink: the long name is not "x"
}

// The block starts at the first glyph's size times CHARS and grows by extrapolation.
TEST(BdfReader, BitmapBlockGrowthRule) {
  // A block that is too small is resized to bytes used x CHARS x 1.1 / glyphs read, with the
  // fraction dropped. If the new glyph still does not fit, the size is the bytes used plus the
  // glyphs left, this one included, times its size. In the first case 3.3 cannot hold 1 + 8 bytes,
  // so it becomes 1 + 2 x 8 = 17. In the second, 6.6 gives 6, which holds 5, and 7.3 gives 7,
  // exactly enough.
  struct Case {
    std::vector<int> heights;  // 8 pixels wide: one byte per row
    size_t expectedSize;
  } cases[] = {
      {{1, 8, 8}, 17},    // 3; then 3.3 is too small: 1 + 2 x 8; the third fits
      {{1, 2, 2, 2}, 7},  // 4; fits; 3 x 4 x 1.1 / 2 = 6.6; 5 x 4 x 1.1 / 3 = 7.3
  };
  for (const Case& c : cases) {
    std::string glyphs;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      std::string rows;
      // Alternating rows let the check below recognise the last row by the parity of the height:
      // 0x7E for an odd height and 0x81 for an even one.
      for (int row = 0; row < c.heights[i]; ++row) rows += (row % 2 ? "81\n" : "7E\n");
      glyphs +=
          glyph("g", std::to_string(65 + i), 1, "8 " + std::to_string(c.heights[i]) + " 0 0", rows);
    }
    BdfRead read(font(glyphs, static_cast<int>(c.heights.size())));
    ASSERT_EQ(read.result, resultSuccess);
    EXPECT_EQ(read.font().bitmapsSize, c.expectedSize);
    size_t offset = 0;
    for (size_t i = 0; i < c.heights.size(); ++i) {
      const CharInfo& g = read.font().metrics[i];
      // Glyphs are packed without gaps in file order, and their pointers must follow the block
      // when it is reallocated.
      EXPECT_EQ(g.bits, read.font().bitmaps.get() + offset);
      EXPECT_EQ(g.bits[c.heights[i] - 1], c.heights[i] % 2 ? 0x7E : 0x81);
      offset += static_cast<size_t>(c.heights[i]);
    }
  }
}

TEST(BdfReader, EveryGlyphFormatHoldsTheSamePixels) {
  // The fields are bit order, byte order, row padding in bytes and scan unit in bytes. The dump
  // shows pixels and not stored bytes, so one expected text serves for each of them.
  const GlyphFormat formats[] = {{1, 0, 1, 1}, {0, 0, 1, 1}, {1, 1, 2, 2},
                                 {0, 1, 2, 2}, {1, 0, 4, 4}, {0, 1, 8, 4}};
  for (const GlyphFormat& format : formats) {
    BdfRead read(cellFont, format);
    ASSERT_EQ(read.result, resultSuccess);
    EXPECT_EQ(fontDump(read.run, *read.record), cellFontDump)
        << format.bitOrder << format.byteOrder << format.glyphPad << format.scanUnit;
  }
  BdfRead reversed(cellFont, GlyphFormat{0, 0, 1, 1});
  EXPECT_EQ(reversed.glyph(65)->bits[0], 0x06);  // ".##.." with the leftmost pixel in bit 0
  BdfRead swapped(cellFont, GlyphFormat{1, 0, 2, 2});
  EXPECT_EQ(swapped.glyph(65)->bits[0], 0x00);  // 0x60 0x00 swapped within the 16-bit unit
  EXPECT_EQ(swapped.glyph(65)->bits[1], 0x60);
}

TEST(BdfReader, InvalidGlyphFormatIsRejected) {
  // A padding of 3, a scan unit of 4 that is larger than its padding of 2, a bit order other than
  // 0 or 1, and a scan unit of 3.
  for (GlyphFormat format : {GlyphFormat{1, 0, 3, 1}, GlyphFormat{1, 0, 2, 4},
                             GlyphFormat{2, 0, 1, 1}, GlyphFormat{1, 0, 1, 3}}) {
    BdfRead read(cellFont, format);
    EXPECT_EQ(read.result, resultFailed);
  }
}

// Four one-pixel glyphs in 32767 x 65534 cells would need a gigabyte of empty cells.
TEST(BdfReader, OversizedCellsAreNotMade) {
  // A row of 32767 pixels takes 4096 bytes, so four cells of 65534 rows come to 1,073,709,056
  // bytes. The equal advances and tiny boxes would otherwise allow padding.
  std::string glyphs;
  for (int i = 0; i < 4; ++i)
    glyphs += glyph("g", std::to_string(65 + i), 32767, "1 1 0 0", "80\n");
  std::string text = withLine(font(glyphs, 4), "FONT_ASCENT 7", "FONT_ASCENT 32767");
  BdfRead read(withLine(text, "FONT_DESCENT 2", "FONT_DESCENT 32767"));
  ASSERT_EQ(read.result, resultSuccess);
  // The read still succeeds, only without padding: each glyph keeps its own 1 x 1 box.
  EXPECT_EQ(read.info().flags.terminalFont, 0u);
  EXPECT_LT(read.font().bitmapsSize, size_t{1} << 20);
  EXPECT_EQ(glyphRowsText(read.font().metrics[3], compilerGlyphFormat), "#\n");
}

// Failing the 1st, 2nd, 3rd ... allocation: every run answers 80 (or, where the Part lets a
// font go without cell padding or ink metrics, 85) and nothing leaks or crashes.
TEST(BdfReader, EveryAllocationFailureIsHandled) {
  // Replaces the numeric property with a string one, so that the failures also strike while a
  // string value is being read.
  std::string text = withLine(cellFont, "DEFAULT_CHAR 66", "COPYRIGHT \"free\"");
  int failures = 0, glyphArrayFailures = 0, degraded = 0;
  std::string full;
  {
    BdfRead read(text);
    ASSERT_EQ(read.result, resultSuccess);
    // The dump of an undisturbed read, against which later successful runs are compared.
    full = fontDump(read.run, *read.record);
  }
  // Each round fails one allocation later than the round before. The loop ends when a read matches
  // the full dump, that is, when `nth` lies beyond the last allocation the read makes. The bound
  // of 500 keeps a read that never gets there from looping forever.
  for (long long nth = 1;; ++nth) {
    ASSERT_LT(nth, 500) << "the read never completed";
    BdfRead read(text, compilerGlyphFormat, nth);
    if (read.result == resultFailed) {
      ++failures;
      if (read.detail == detailBdfCharsAlloc) ++glyphArrayFailures;
      // Running out of memory must not be reported as a fault in the file's syntax, so only these
      // details are accepted.
      EXPECT_TRUE(read.detail == 0 || read.detail == detailBdfCharsAlloc ||
                  read.detail == detailBdfPropertyName)
          << nth << " " << read.detail;
      continue;
    }
    ASSERT_EQ(read.result, resultSuccess) << nth;
    std::string dump = fontDump(read.run, *read.record);
    if (dump == full) break;
    ++degraded;  // the cell block or the ink metrics could not be allocated
  }
  EXPECT_GE(failures, 5);  // the record, the property arrays, the glyph store, the block, ...
  EXPECT_EQ(glyphArrayFailures, 2);  // the glyph store and the glyph array
  EXPECT_EQ(degraded, 2);
}

}  // namespace

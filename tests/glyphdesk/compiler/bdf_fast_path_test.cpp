// BDF reader fast path: glyph lines in the layout the tools write read exactly as the rules read
// them, and the SNF ink table taken from the read ink metrics equal to the one measured.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bdf_test_read.h"
#include "compiler/bdf/bdf_scan.h"
#include "compiler/fon/fon.h"
#include "support/font_dump.h"

namespace {

// Builds small BDF fonts as text and reads each one twice, once as written and once with CRLF line
// ends, then requires the same outcome from both. Outcome means result, detail, reason and line,
// and for accepted fonts also the dump and the stored bitmap bytes. No expected values are written
// down for most cases: the CRLF reading is the reference. Further tests repeat the comparison with
// failing allocations, with text behind the font and with fonts that carry ink records. The last
// one builds the SNF ink table twice from one read, with and without those records.
std::string header(int chars) {
  return "STARTFONT 2.1\n"
         "FONT -Test-Fast-Medium-R-Normal--10-100-75-75-P-60-ISO8859-1\n"
         "SIZE 10 75 75\n"
         "FONTBOUNDINGBOX 20 12 -2 -3\n"
         "STARTPROPERTIES 2\n"
         "FONT_ASCENT 9\n"
         "FONT_DESCENT 3\n"
         "ENDPROPERTIES\n"
         "CHARS " +
         std::to_string(chars) + "\n";
}

// One glyph in the tools' layout; `rows` are the hexadecimal rows.
std::string glyph(const std::string& name, const std::string& encoding, const std::string& metrics,
                  const std::vector<std::string>& rows) {
  // The metrics text must bring its own line ends, while name, encoding and rows get theirs here.
  // Encoding is a string so that malformed codes such as "-" or "66 " can be written. Without
  // rows, ENDCHAR follows BITMAP directly.
  std::string text = "STARTCHAR " + name + "\nENCODING " + encoding + "\n" + metrics + "BITMAP\n";
  for (const std::string& row : rows) text += row + "\n";
  return text + "ENDCHAR\n";
}

// A box 5 wide takes one byte a row, so two digits: F8 is 11111000, five pixels set and three
// padding bits clear.
const std::string narrow = "SWIDTH 600 0\nDWIDTH 6 0\nBBX 5 7 0 0\n";
const std::vector<std::string> narrowRows = {"70", "88", "88", "F8", "88", "88", "88"};
// Eleven pixels need two bytes a row: FFE0 sets all eleven, 8020 only the first and the last
// (columns 0 and 10).
const std::string wide = "SWIDTH 1000 0\nDWIDTH 12 0\nBBX 11 9 1 -2\n";
const std::vector<std::string> wideRows = {"FFE0", "8020", "8020", "8020", "FFE0",
                                           "8020", "8020", "8020", "FFE0"};
// Twenty pixels need three bytes a row: FFFFF0 fills the row and 800010 sets columns 0 and 19. The
// box has the width and offsets of the header's FONTBOUNDINGBOX.
const std::string widest = "SWIDTH 1600 0\nDWIDTH 20 0\nBBX 20 4 -2 -3\n";
const std::vector<std::string> widestRows = {"FFFFF0", "800010", "800010", "FFFFF0"};
// An empty box, to be paired with an empty row list.
const std::string blank = "SWIDTH 600 0\nDWIDTH 6 0\nBBX 0 0 0 0\n";

// Three glyphs with the given middle glyph, as a whole font.
std::string fontWith(const std::string& middle, int chars = 3) {
  // The count covers A and C too, so a middle part with two glyphs must pass 4. The middle glyph
  // follows A, whose metric lines are the narrow ones, so a case can repeat those lines exactly or
  // change a single number in them.
  return header(chars) + glyph("A", "65", narrow, narrowRows) + middle +
         glyph("C", "67", wide, wideRows) + "ENDFONT\n";
}

// The same text with every line ended by a carriage return and a line feed: no line of it lies in
// the window as the fast path takes lines, so the rules read all of it.
std::string byTheRules(const std::string& text) {
  // Only a byte is added before each line feed, so the number of lines stays the same and the line
  // reported by both readings can be compared directly. A line that already ends in a carriage
  // return gets a second one.
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Every glyph's bitmap bytes as stored, padding bits included.
std::string storedBytes(const BdfRead& read, int glyphPad) {
  // The bar after each glyph, also after one without bits, keeps glyph boundaries in the string:
  // bytes that moved from one glyph to its neighbour, or a bitmap missing on one side, make the
  // strings differ.
  std::string bytes;
  const BitmapFont& font = read.font();
  for (int32_t i = 0; i < font.numChars; ++i) {
    const CharInfo& glyph = font.metrics[static_cast<size_t>(i)];
    size_t size = bdfGlyphBytes(glyph.metrics, glyphPad);
    if (glyph.bits != nullptr) bytes.append(reinterpret_cast<const char*>(glyph.bits), size);
    bytes += '|';
  }
  return bytes;
}

// `text` read as it stands and read by the rules give the same result, diagnostics and font.
void expectReadAsByTheRules(const std::string& text, GlyphFormat format = compilerGlyphFormat) {
  // Equal failures pass as well, since the question is whether both readings agree, not whether
  // the font is good. Callers that need an accepted font must assert that themselves.
  BdfRead fast(text, format);
  BdfRead rules(byTheRules(text), format);
  EXPECT_EQ(fast.result, rules.result);
  EXPECT_EQ(fast.detail, rules.detail);
  EXPECT_EQ(fast.reason, rules.reason);
  EXPECT_EQ(fast.line, rules.line);
  // The checks above do not stop the function, so the fonts are dumped only if both reads
  // succeeded. The pad given to storedBytes must be that of the format read with, because the byte
  // count of a glyph is computed from it.
  if (fast.result == resultSuccess && rules.result == resultSuccess) {
    EXPECT_EQ(fontDump(fast.run, *fast.record), fontDump(rules.run, *rules.record));
    EXPECT_EQ(storedBytes(fast, format.glyphPad), storedBytes(rules, format.glyphPad));
  }
}

// The name appears in the failure trace; the text is the whole font file, owned by the case.
struct FastCase {
  const char* name;
  std::string text;
};

// Most cases change one detail of a good font, on either side of a limit: a code of nine digits
// and one of ten, a box offset of -40000 that 16 bits cannot hold, a bad digit in the first or the
// last pair of a row. A new case needs only a name and a text, as the expected outcome comes from
// the reading by the rules.
std::vector<FastCase> fastCases() {
  // The plain middle glyph, with the same metric lines and rows as the A before it.
  std::string b = glyph("B", "66", narrow, narrowRows);
  return {
      {"plain", fontWith(b)},
      {"empty lines between glyphs", header(3) + glyph("A", "65", narrow, narrowRows) + "\n" + b +
                                         "\n\n" + glyph("C", "67", wide, wideRows) + "ENDFONT\n"},
      {"comment between glyphs", fontWith("COMMENT x\n" + b)},
      {"comment inside a glyph",
       fontWith("STARTCHAR B\nENCODING 66\nCOMMENT x\n" + narrow + "BITMAP\n70\nENDCHAR\n")},
      {"metric lines repeated then changed",
       fontWith(glyph("B", "66", narrow, narrowRows) + glyph("b", "98", wide, wideRows), 4)},
      {"metric lines repeated but for the box's height",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX 5 6 0 0\n",
                      {"70", "88", "88", "F8", "88", "88"}))},
      {"metric lines repeated but for a box out of 16 bits",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX 5 7 0 -40000\n", narrowRows))},
      {"metric lines repeated but for a box of another width",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX 12 9 0 0\n", wideRows))},
      {"metric lines repeated but for the box's last offset",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX 5 7 0 1\n", narrowRows), 3)},
      {"long metric lines repeated",
       fontWith(
           glyph("B", "66", "SWIDTH 123456789 0\nDWIDTH 6 0\nBBX 5 7 -1000 -1000\n", narrowRows) +
               glyph("b", "98", "SWIDTH 123456789 0\nDWIDTH 6 0\nBBX 5 7 -1000 -1000\n",
                     narrowRows) +
               glyph("c", "99", "SWIDTH 123456789 0\nDWIDTH 6 0\nBBX 5 7 -1000 -1001\n",
                     narrowRows),
           5)},
      {"three-byte rows", fontWith(glyph("B", "66", widest, widestRows))},
      {"five-byte rows", fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 40 0\nBBX 36 2 0 0\n",
                                        {"8000000010", "0123456780"}))},
      {"glyph too large for a row",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX 3000 200 0 0\n", {}))},
      {"digit and x glyphs",
       fontWith(glyph("1", "49", narrow, narrowRows) + glyph("x", "120", narrow, narrowRows), 4)},
      {"blank glyph", fontWith(glyph("space", "32", blank, {}))},
      {"attributes", fontWith("STARTCHAR B\nENCODING 66\n" + narrow + "ATTRIBUTES 0a1b\nBITMAP\n" +
                              "70\n88\n88\nF8\n88\n88\n88\nENDCHAR\n")},
      {"unencoded glyph", fontWith(glyph("B", "-1", narrow, narrowRows))},
      {"second encoding", fontWith(glyph("B", "-1 66", narrow, narrowRows))},
      {"code beyond 16 bits", fontWith(glyph("B", "70000", narrow, narrowRows))},
      {"negative code", fontWith(glyph("B", "-2", narrow, narrowRows))},
      {"long number",
       fontWith(glyph("B", "66", "SWIDTH 123456789 0\nDWIDTH 6 0\nBBX 5 7 0 0\n", narrowRows))},
      {"too long a number",
       fontWith(glyph("B", "66", "SWIDTH 1234567890 0\nDWIDTH 6 0\nBBX 5 7 0 0\n", narrowRows))},
      {"plus sign",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH +6 0\nBBX 5 7 0 0\n", narrowRows))},
      {"two blanks",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6  0\nBBX 5 7 0 0\n", narrowRows))},
      {"tab", fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX 5\t7 0 0\n", narrowRows))},
      {"trailing blank", fontWith(glyph("B", "66 ", narrow, narrowRows))},
      {"vertical advance",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 1\nBBX 5 7 0 0\n", narrowRows))},
      {"box too wide",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX 40000 7 0 0\n", narrowRows))},
      {"negative box",
       fontWith(glyph("B", "66", "SWIDTH 600 0\nDWIDTH 6 0\nBBX -5 7 0 0\n", narrowRows))},
      {"missing SWIDTH", fontWith("STARTCHAR B\nENCODING 66\nDWIDTH 6 0\nBBX 5 7 0 0\nBITMAP\n"
                                  "ENDCHAR\n")},
      {"name without blank",
       fontWith("STARTCHAR\tB\nENCODING 66\n" + narrow + "BITMAP\nENDCHAR\n")},
      {"name with a control character", fontWith(glyph("B\x01x", "66", narrow, narrowRows))},
      {"long name", fontWith(glyph(std::string(300, 'n'), "66", narrow, narrowRows))},
      {"name of eight characters", fontWith(glyph("Bbbbbbbb", "66", narrow, narrowRows))},
      {"name with a byte above ASCII after eight",
       fontWith(glyph("Bbbbbbbbb\x80", "66", narrow, narrowRows))},
      {"name with a delete", fontWith(glyph("B\x7f", "66", narrow, narrowRows))},
      {"digit name with more after a blank", fontWith(glyph("1 x", "49", wide, wideRows))},
      {"name with a byte above ASCII after sixteen",
       fontWith(glyph(std::string(17, 'B') + "\xff", "66", narrow, narrowRows))},
      {"nine-digit code", fontWith(glyph("B", "000000066", narrow, narrowRows))},
      {"ten-digit code", fontWith(glyph("B", "0000000066", narrow, narrowRows))},
      {"ten-digit code past 32 bits", fontWith(glyph("B", "4294967362", narrow, narrowRows))},
      {"minus without digits", fontWith(glyph("B", "-", narrow, narrowRows))},
      {"odd row", fontWith(glyph("B", "66", narrow, {"7", "88", "88", "F8", "88", "88", "88"}))},
      {"row not hexadecimal",
       fontWith(glyph("B", "66", narrow, {"70", "8g", "88", "F8", "88", "88", "88"}))},
      {"two-byte row not hexadecimal in its first pair",
       fontWith(glyph("B", "66", "SWIDTH 1000 0\nDWIDTH 16 0\nBBX 16 2 0 0\n", {"FFFF", "g0FE"}))},
      {"two-byte row not hexadecimal in its last pair",
       fontWith(glyph("B", "66", wide,
                      {"FFE0", "8020", "8020", "8020", "FFE0", "8020", "8020", "80-0", "FFE0"}))},
      {"three-byte row not hexadecimal in its last pair",
       fontWith(glyph("B", "66", widest, {"FFFFF0", "800010", "8000 0", "FFFFF0"}))},
      {"row too long", fontWith(glyph("B", "66", narrow, {"70", "88FF", "88", "F8", "88", "88"}))},
      {"bits past the width",
       fontWith(glyph("B", "66", narrow, {"7F", "FF", "88", "F8", "88", "88", "88"}))},
      {"early ENDCHAR", fontWith(glyph("B", "66", narrow, {"70", "88"}))},
      {"ENDCHAR with more", fontWith("STARTCHAR B\nENCODING 66\n" + narrow +
                                     "BITMAP\n70\n88\n88\nF8\n88\n88\n88\nENDCHARS\n")},
      {"no ENDCHAR",
       fontWith("STARTCHAR B\nENCODING 66\n" + narrow + "BITMAP\n70\n88\n88\nF8\n88\n88\n88\n")},
      {"too few glyphs", fontWith(b, 4)},
      {"too many glyphs", fontWith(b, 2)},
      {"cut in a glyph", fontWith(b).substr(0, 330)},
      {"cut in a row", header(1) + "STARTCHAR A\nENCODING 65\n" + narrow + "BITMAP\n70\n8"},
  };
}

TEST(BdfFastPath, ReadsTheLinesAsTheRulesRead) {
  for (const FastCase& c : fastCases()) {
    // The expectations fail inside the shared helper, at the same place for every case, so the
    // trace is what tells which case it was.
    SCOPED_TRACE(c.name);
    expectReadAsByTheRules(c.text);
    expectReadAsByTheRules(c.text, GlyphFormat{0, 0, 4, 2});  // padded rows, reordered bits
  }
}

// A failed allocation anywhere in the read ends it as it ends a read by the rules, at the same
// line: the fast path places its glyphs where the rules do.
TEST(BdfFastPath, FailsAnAllocationAsTheRulesFailIt) {
  std::string glyphs;
  // The codes run 0, 5, 10 and so on up to 5495, with gaps between neighbours, and the header's
  // count of 1100 matches the glyphs written.
  for (int code = 0; code < 1100; ++code) {  // past the first glyph array, in five code rows
    glyphs += glyph("g", std::to_string(code * 5), narrow, narrowRows);
  }
  std::string text = header(1100) + glyphs + "ENDFONT\n";
  std::string full;
  {
    // A read with no failure asked for gives the reference dump. Only the string outlives this
    // block.
    BdfRead read(text);
    ASSERT_EQ(read.result, resultSuccess);
    full = fontDump(read.run, *read.record);
  }
  int failures = 0;
  // Each round makes a later allocation fail, counting from 1, until a read yields the complete
  // font.
  for (long long nth = 1;; ++nth) {
    // The assertion leaves the test, so a read that never gets back to the full dump cannot loop
    // for ever: 199 is the last count tried.
    ASSERT_LT(nth, 200) << "the read never completed";
    BdfRead fast(text, compilerGlyphFormat, nth);
    // Both readings get the same count, so they must also allocate in the same order. One extra
    // allocation on either side would shift the later failures and show up as a different line or
    // result.
    BdfRead rules(byTheRules(text), compilerGlyphFormat, nth);
    EXPECT_EQ(fast.result, rules.result) << nth;
    EXPECT_EQ(fast.detail, rules.detail) << nth;
    EXPECT_EQ(fast.reason, rules.reason) << nth;
    EXPECT_EQ(fast.line, rules.line) << nth;
    if (fast.result != resultSuccess) {
      ++failures;
      continue;
    }
    std::string dump = fontDump(fast.run, *fast.record);
    // The fast read has succeeded here, but the other may have failed; that mismatch is already
    // reported above, and its font is not dumped.
    if (rules.result == resultSuccess) {
      EXPECT_EQ(dump, fontDump(rules.run, *rules.record)) << nth;
    }
    // Success alone does not end the loop: a read can succeed and still give a dump other than the
    // full one after a failed allocation. Such a round counts neither as a failure nor as the end.
    if (dump == full) break;
  }
  // Guards against a test that checks nothing: if no allocation were made to fail, the first round
  // would match the full dump and leave the count at 0.
  EXPECT_GE(failures, 25);  // the glyph array and its growth, the code rows, the block, ...
}

// The fast path takes only glyphs whose lines lie far enough from the end of the window: the
// same cases with comment lines after them, so that it takes every glyph it can.
TEST(BdfFastPath, ReadsTheLinesAsTheRulesReadFarFromTheEnd) {
  // Eight lines of 69 bytes put 552 bytes behind each text. In the cases cut short the tail lands
  // inside the glyph, "8" becoming "8COMMENT ...", which changes the case but not the comparison,
  // as both readings get the same text.
  std::string tail;
  for (int i = 0; i < 8; ++i) tail += "COMMENT " + std::string(60, 'c') + "\n";
  for (const FastCase& c : fastCases()) {
    SCOPED_TRACE(c.name);
    expectReadAsByTheRules(c.text + tail);
  }
}

// Unlike the shared helper, this test demands that the font is accepted. The 4 x 6 box at offset 1
// is smaller than the advance of 6 and the 9 + 3 rows of ascent and descent, which leaves room for
// padding.
TEST(BdfFastPath, CellFontReadsAsTheRulesRead) {
  // A monospaced font whose glyphs are padded to their cells.
  std::string cell = "SWIDTH 600 0\nDWIDTH 6 0\nBBX 4 6 1 0\n";
  // C is given code 68, so 67 is missing from the range, and its rows are all zero: a glyph that
  // exists but has no ink.
  std::string text = header(3) + glyph("A", "65", cell, {"60", "90", "90", "F0", "90", "90"}) +
                     glyph("B", "66", cell, {"E0", "90", "E0", "90", "90", "E0"}) +
                     glyph("C", "68", cell, {"00", "00", "00", "00", "00", "00"}) + "ENDFONT\n";
  BdfRead fast(text);
  BdfRead rules(byTheRules(text));
  ASSERT_EQ(fast.result, resultSuccess);
  ASSERT_EQ(rules.result, resultSuccess);
  EXPECT_EQ(fontDump(fast.run, *fast.record), fontDump(rules.run, *rules.record));
}

// Fonts of constant metrics keep ink records: the read finds the ink of the glyphs whose rows it
// decodes from the window; the rules leave it to be measured over the stored bitmaps.
TEST(BdfFastPath, InkFoundWhileReadingEqualsTheMeasuredInk) {
  // The box is as wide as the advance and its 12 rows start at -3, matching the header's ascent of
  // 9 and descent of 3, so glyphs made with one width share their metrics.
  auto cell = [](int width) {
    std::string w = std::to_string(width);
    return "SWIDTH 600 0\nDWIDTH " + w + " 0\nBBX " + w + " 12 0 -3\n";
  };
  // Ink at the top and bottom rows, in the first and last column, bits past the width, none.
  std::vector<std::string> corners(12, "00");
  // 80 inks column 0 of the top row. 07 in the bottom row inks columns 5 and 6 and a padding bit,
  // so the right edge of the ink must come out as 7, not 8.
  corners.front() = "80";
  corners.back() = "07";  // the last bit lies past the width of 7
  // The edges come from different rows: 10 is column 3 in row 4, 20 is column 2 in row 7. The ink
  // spans columns 2 to 3, with its top at 9 - 4 = 5 above the baseline and its bottom at 9 - 8 = 1
  // above it.
  std::vector<std::string> middle(12, "00");
  middle[4] = "10";
  middle[7] = "20";
  // Here the upper row holds the right edge, column 11 in the second byte, and the lower row the
  // left edge, column 1 in the first byte.
  std::vector<std::string> wideInk(12, "0000");
  wideInk[2] = "0010";
  wideInk[3] = "4000";
  // One pixel in the top left corner and one in the bottom right (column 23) make the ink as large
  // as the 24 x 12 box.
  std::vector<std::string> widestInk(12, "000000");
  widestInk[11] = "000001";
  widestInk[0] = "800000";
  // A single pixel at column 23 of 40, in the third of five bytes.
  std::vector<std::string> fiveBytes(12, "0000000000");
  fiveBytes[5] = "0000010000";
  // The malformed row lies between the inked rows 4 and 7, so some ink comes before it and some
  // after.
  std::vector<std::string> badRow = middle;
  badRow[6] = "2g";
  // Here the short row comes just above the first inked row.
  std::vector<std::string> oddRow = middle;
  oddRow[3] = "1";
  // Adds no glyphs of its own, unlike fontWith, whose A and C differ in metrics and would spoil a
  // font of constant metrics.
  auto font = [](const std::string& glyphs, int count) {
    return header(count) + glyphs + "ENDFONT\n";
  };
  std::string narrow7 = cell(7);
  // In the carriage return case only row 4 of B ends that way, and its ink is that of the middle
  // rows. In the last case the boxes differ but share the advance of 7 and stay inside the cell:
  // C, at offset 5, 7 and 2 x 2, just reaches its right edge and its top.
  std::vector<FastCase> cases = {
      {"one-byte rows",
       font(glyph("A", "65", narrow7, corners) + glyph("B", "66", narrow7, middle) +
                glyph("C", "67", narrow7, std::vector<std::string>(12, "00")) +
                glyph("D", "68", narrow7, std::vector<std::string>(12, "FE")),
            4)},
      {"two-byte rows", font(glyph("A", "65", cell(15), wideInk) +
                                 glyph("B", "66", cell(15), std::vector<std::string>(12, "0000")),
                             2)},
      {"three-byte rows", font(glyph("A", "65", cell(24), widestInk), 1)},
      {"five-byte rows", font(glyph("A", "65", cell(40), fiveBytes), 1)},
      {"a row not hexadecimal",
       font(glyph("A", "65", narrow7, corners) + glyph("B", "66", narrow7, badRow), 2)},
      {"an odd row",
       font(glyph("A", "65", narrow7, corners) + glyph("B", "66", narrow7, oddRow), 2)},
      {"a row with a carriage return",
       font(glyph("A", "65", narrow7, corners) + "STARTCHAR B\nENCODING 66\n" + narrow7 +
                "BITMAP\n00\n00\n00\n00\n10\r\n00\n00\n20\n00\n00\n00\n00\nENDCHAR\n",
            2)},
      {"padded to cells",
       font(glyph("A", "65", "SWIDTH 600 0\nDWIDTH 7 0\nBBX 3 4 2 1\n", {"E0", "A0", "A0", "E0"}) +
                glyph("B", "66", "SWIDTH 600 0\nDWIDTH 7 0\nBBX 7 12 0 -3\n", corners) +
                glyph("C", "67", "SWIDTH 600 0\nDWIDTH 7 0\nBBX 2 2 5 7\n", {"00", "00"}),
            3)},
  };
  // The same ink must result however the bits are stored, so each font is read in four formats.
  const GlyphFormat formats[] = {compilerGlyphFormat, GlyphFormat{0, 0, 1, 1},
                                 GlyphFormat{1, 0, 4, 2}, GlyphFormat{0, 1, 4, 4}};
  for (const FastCase& c : cases) {
    SCOPED_TRACE(c.name);
    // This read makes sure that the font is accepted and carries ink records, as the helper below
    // would also pass on two equal failures.
    BdfRead read(c.text);
    ASSERT_EQ(read.result, resultSuccess);
    EXPECT_TRUE(read.record->font->inkMetrics);  // else there is nothing to compare
    for (GlyphFormat format : formats) {
      // Packs the format into one number for the trace: 1042 means bit order 1, byte order 0, pad
      // 4 and scan unit 2.
      SCOPED_TRACE(format.bitOrder * 1000 + format.byteOrder * 100 + format.glyphPad * 10 +
                   format.scanUnit);
      expectReadAsByTheRules(c.text, format);
    }
  }
}

// The SNF ink records of each code, with the ink bounds.
std::string inkTable(const SnfFont& font) {
  // The flags come first, so two tables with equal records but different header flags still
  // differ.
  std::string text = "flags " + std::to_string(font.header.flags.get()) + "\n";
  // A font without the table gives a text with no "0: " line, which the test below relies on.
  if (!font.inkInfos) return text + "no ink table\n";
  const SnfCharInfo* records[] = {&font.inkMin, &font.inkMax};
  for (const SnfCharInfo* ci : records) {
    text += std::to_string(ci->leftSideBearing) + " " + std::to_string(ci->rightSideBearing) + " " +
            std::to_string(ci->ascent) + " " + std::to_string(ci->descent) + "\n";
  }
  // Records are labelled by their index in the table, not by character code.
  for (size_t i = 0; i < font.charCount; ++i) {
    const SnfCharInfo& ci = font.inkInfos[i];
    text += std::to_string(i) + ": " + std::to_string(ci.leftSideBearing) + " " +
            std::to_string(ci.rightSideBearing) + " " + std::to_string(ci.characterWidth) + " " +
            std::to_string(ci.ascent) + " " + std::to_string(ci.descent) + " " +
            std::to_string(ci.attributes) + " " + std::to_string(ci.offsetAndExists) + "\n";
  }
  return text;
}

TEST(SnfInkTable, FromTheReadInkMetricsEqualsTheMeasuredOne) {
  // Cell fonts (the ones with ink tables): inked glyphs, a glyph without ink, missing codes in the
  // range, ink at the cell's edges; the second font is padded to its cells.
  std::string cell = "SWIDTH 600 0\nDWIDTH 6 0\nBBX 6 12 0 -3\n";
  std::string inner = "SWIDTH 600 0\nDWIDTH 6 0\nBBX 3 4 2 1\n";
  std::vector<std::string> full(12, "FC");
  // One pixel in the first column of the top row and one in the last (04 is column 5) of the
  // bottom row: the ink bounds fill the cell with hardly any ink.
  std::vector<std::string> edges = {"80", "00", "00", "00", "00", "00",
                                    "00", "00", "00", "00", "00", "04"};
  // The first font leaves out code 67 and its D has no ink. In the second, code 300 lies beyond
  // 255, far from 65 and 66, and the 3 x 4 boxes are smaller than the cell.
  std::vector<std::string> texts = {
      header(4) + glyph("A", "65", cell, full) + glyph("B", "66", cell, edges) +
          glyph("D", "68", cell, std::vector<std::string>(12, "00")) +
          glyph("E", "69", cell,
                {"80", "40", "20", "10", "08", "04", "00", "00", "00", "00", "00", "00"}) +
          "ENDFONT\n",
      header(3) + glyph("A", "65", inner, {"E0", "A0", "A0", "E0"}) +
          glyph("B", "66", inner, {"00", "00", "00", "00"}) +
          glyph("Z", "300", inner, {"40", "40", "40", "40"}) + "ENDFONT\n",
  };
  for (const std::string& text : texts) {
    BdfRead read(text);
    ASSERT_EQ(read.result, resultSuccess);
    // Without ink records in the read, both builds would measure and the comparison would prove
    // nothing.
    ASSERT_TRUE(read.record->font->inkMetrics);
    SnfFont taken;
    // This build must come before the reset below, while the record still holds the ink metrics
    // found by the read.
    ASSERT_EQ(snfFontBuild(read.run, *read.record, taken), resultSuccess);
    read.record->font->inkMetrics.reset();  // now measured over the records' bitmaps
    SnfFont measured;
    ASSERT_EQ(snfFontBuild(read.run, *read.record, measured), resultSuccess);
    // Makes sure that there is at least one ink record, since two fonts without an ink table would
    // also compare equal.
    EXPECT_NE(inkTable(taken).find("\n0: "), std::string::npos);
    EXPECT_EQ(inkTable(taken), inkTable(measured));
    snfFontRelease(taken);
    snfFontRelease(measured);
  }
}

}  // namespace

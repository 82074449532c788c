// The SNF font record: glyph records, measures, BDF recomputation, cell padding, ink, weights.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "support/fault_plan.h"
#include "support/font_builder.h"

namespace {

// The record is kept beside the font because the font's glyph pointers can lead into the record's
// bitmaps. Tests that build in a loop release the font themselves and TearDown releases it once
// more, so a release must be repeatable.
class SnfFontTest : public ::testing::Test {
 protected:
  void TearDown() override { snfFontRelease(font); }
  ResultCode build(const TestFont& test) {
    record = buildFontRecord(run, test);
    return snfFontBuild(run, *record, font);
  }
  // Compares the text of the atoms and returns the first match, or null if there is none. The
  // pointer leads into the font's own array and the names need the atoms of the run, so use it
  // before either is freed.
  const SnfProperty* property(const char* name) const {
    for (size_t i = 0; i < font.propertyCount; ++i) {
      if (std::strcmp(atomName(run, font.properties[i].name), name) == 0) {
        return &font.properties[i];
      }
    }
    return nullptr;
  }
  RunContext run;
  FontRecordPtr record;
  SnfFont font;
};

// Ten codes from 33 to 123 end in 3 and get no glyph, which leaves 85 glyphs in a span of 95
// codes. Codes divisible by 3 start one pixel left of the origin, so the ink is 6 pixels wide
// there and 5 elsewhere.
TestFont asciiRow(FontOrigin origin) {
  TestFont t;
  t.origin = origin;
  t.fontAscent = 8;
  t.fontDescent = 2;
  for (int code = 32; code <= 126; ++code) {
    if (code % 10 == 3) continue;  // codes without glyphs
    t.glyphs.push_back(patternGlyph(code, code % 3 == 0 ? -1 : 0, 5, 6, 7, 2));
  }
  return t;
}

TEST_F(SnfFontTest, OneRowBdfIsLinearWithZeroRecordsForMissingCodes) {
  ASSERT_EQ(build(asciiRow(FontOrigin::bdf)), resultSuccess);
  // Counts the whole span 32 to 126, including the codes without glyphs.
  EXPECT_EQ(font.charCount, 95u);
  EXPECT_NE(font.header.flags.get() & snfFlagLinear, 0u);
  EXPECT_EQ(font.header.allExist, 0);
  // Records are indexed by code minus the first column. Code 33 ends in 3, so its record must be
  // zero, while its neighbour 34 has a glyph.
  const SnfCharInfo& missing = font.charInfos[33 - 32];
  EXPECT_FALSE(snfExists(missing));
  EXPECT_EQ(missing.characterWidth, 0);
  EXPECT_EQ(snfByteOffset(missing), 0u);
  const SnfCharInfo& present = font.charInfos[34 - 32];
  EXPECT_TRUE(snfExists(present));
  EXPECT_EQ(present.rightSideBearing, 5);
  EXPECT_EQ(font.header.minbounds.leftSideBearing, -1);
  EXPECT_EQ(font.header.maxbounds.ascent, 7);
  EXPECT_EQ(font.header.firstCol, 32);
  EXPECT_EQ(font.header.lastCol, 126);
  EXPECT_EQ(font.maxInkWidth, 6);
  EXPECT_EQ(font.avgInkWidth, 5);  // (5 + 6) / 2
}

TEST_F(SnfFontTest, PcfKeepsItsFileFlagsAndIsNeverLinear) {
  TestFont t = asciiRow(FontOrigin::pcf);
  record = buildFontRecord(run, t);
  record->info.flags.noOverlap = 1;  // as the file says, whatever the glyphs say
  // The tallest glyph has an ascent of 7, so a 9 in the header can only have come from the record.
  record->info.maxbounds.ascent = 9;
  ASSERT_EQ(snfFontBuild(run, *record, font), resultSuccess);
  EXPECT_EQ(font.header.flags.get() & snfFlagLinear, 0u);
  EXPECT_EQ(font.header.noOverlap, 1);
  EXPECT_EQ(font.header.maxbounds.ascent, 9);
}

TEST_F(SnfFontTest, WideFntAboveTwentyThousandEstimatedBytes) {
  // The glyphs are 8 pixels wide, one byte per row. Ninety-nine of 200 rows plus one of 200 make
  // exactly 20000 bytes, which is still not wide; one more row makes 20001 and is.
  struct Case {
    int tallHeight;
    bool wide;
  } cases[] = {{200, false}, {201, true}};
  for (const Case& c : cases) {
    TestFont t;
    t.fontAscent = 210;
    for (int code = 0; code < 100; ++code) {
      t.glyphs.push_back(patternGlyph(code, 0, 8, 8, code == 0 ? c.tallHeight : 200, 0));
    }
    ASSERT_EQ(build(t), resultSuccess);
    EXPECT_EQ(font.useWideFnt, c.wide) << c.tallHeight;
    EXPECT_EQ(font.totalBitmapBytes, 99u * 200 + static_cast<unsigned>(c.tallHeight));
    // The offset field of the maximum bounds carries the size of all bitmaps together.
    EXPECT_EQ(snfByteOffset(font.header.maxbounds), font.totalBitmapBytes);
    snfFontRelease(font);
  }
}

TEST_F(SnfFontTest, PlaceholderWeightTakesTheWeightName) {
  // Only the value 445 is replaced, whether it comes as a number or as text, and the result is a
  // number, so indirect is 0. The name is matched by case: "Bold" gives 700, but "bold" falls to
  // 400. A weight of 500 stays although the name says Bold.
  struct Case {
    TestProperty weight;
    const char* name;
    int value;
    int indirect;
  } cases[] = {
      {numberProperty("WEIGHT", 445), "Bold", 700, 0},
      {numberProperty("WEIGHT", 445), "bold", 400, 0},
      {numberProperty("WEIGHT", 445), "UltraLight", 100, 0},
      {stringProperty("WEIGHT", "445"), "SemiBold", 600, 0},
      {numberProperty("WEIGHT", 500), "Bold", 500, 0},
  };
  for (const Case& c : cases) {
    TestFont t = asciiRow(FontOrigin::bdf);
    t.properties = {c.weight, stringProperty("WEIGHT_NAME", c.name)};
    ASSERT_EQ(build(t), resultSuccess);
    const SnfProperty* weight = property("WEIGHT");
    ASSERT_NE(weight, nullptr);
    EXPECT_EQ(weight->value, c.value) << c.name;
    EXPECT_EQ(weight->indirect, c.indirect) << c.name;
    snfFontRelease(font);
    // Comes after the last use of the property, whose name is an atom, and lets the next case
    // start without the atoms of this one.
    atomsFree(run);
  }
}

TEST_F(SnfFontTest, MonospacedOverhangIsMeasured) {
  // Overhang means ink beyond the advance width of 6: a right bearing of 7 counts, 6 does not. It
  // is reported for spacings M and C but not for P. Only 'a' varies; 'b' stays within its width.
  struct Case {
    const char* spacing;
    int rsb;
    bool overhang;
  } cases[] = {{"M", 7, true}, {"C", 7, true}, {"M", 6, false}, {"P", 7, false}};
  for (const Case& c : cases) {
    TestFont t;
    t.fontAscent = 8;
    t.glyphs = {patternGlyph('a', 0, c.rsb, 6, 8, 0), patternGlyph('b', 0, 4, 6, 8, 0)};
    t.properties = {stringProperty("SPACING", c.spacing)};
    ASSERT_EQ(build(t), resultSuccess);
    EXPECT_EQ(font.monoOverhang, c.overhang) << c.spacing << " " << c.rsb;
    snfFontRelease(font);
  }
}

TEST_F(SnfFontTest, MonospacedBdfBecomesACellFontWithInkMetrics) {
  TestFont t;
  t.fontAscent = 6;
  t.fontDescent = 2;
  // All three have an advance width of 6, and 'C' is left out to give the cell font a gap.
  t.glyphs = {solidGlyph('A', 1, 4, 6, 5, 0), patternGlyph('B', 0, 6, 6, 6, 2),
              solidGlyph('D', 2, 3, 6, 1, 1)};
  ASSERT_EQ(build(t), resultSuccess);
  for (size_t i : {0u, 1u, 3u}) {
    const SnfCharInfo& ci = font.charInfos[i];
    EXPECT_EQ(ci.leftSideBearing, 0) << i;
    EXPECT_EQ(ci.rightSideBearing, 6) << i;
    EXPECT_EQ(ci.ascent, 6) << i;
    EXPECT_EQ(ci.descent, 2) << i;
    // 'D' is at 24, not 16, so the missing 'C' still takes up a cell of eight bytes.
    EXPECT_EQ(snfByteOffset(ci), i * 8) << i;  // one byte wide, eight rows
  }
  EXPECT_FALSE(snfExists(font.charInfos[2]));
  EXPECT_EQ(font.header.terminalFont, 1);
  EXPECT_EQ(font.header.constantMetrics, 1);
  // The missing code does not count here, or the minimum would be 0.
  EXPECT_EQ(font.header.minbounds.rightSideBearing, 6);
  // 'A' (columns 1..3, rows 1..5 of the cell) and its tight ink box.
  int rowBytes = 0, height = 0;
  const uint8_t* cell = snfGlyphBits(font, 0, rowBytes, height);
  ASSERT_NE(cell, nullptr);
  // The cell starts 6 rows above the baseline and 'A' only 5, so row 0 is blank. Columns 1 to 3,
  // counted from the high bit, are 0x40 + 0x20 + 0x10 = 0x70. Row 6 lies below the baseline, where
  // 'A' has no ink.
  EXPECT_EQ(cell[0], 0x00);
  EXPECT_EQ(cell[1], 0x70);
  EXPECT_EQ(cell[5], 0x70);
  EXPECT_EQ(cell[6], 0x00);
  ASSERT_NE(font.header.flags.get() & snfFlagInkMetrics, 0u);
  const SnfCharInfo& ink = font.inkInfos[0];
  EXPECT_EQ(ink.leftSideBearing, 1);
  EXPECT_EQ(ink.rightSideBearing, 4);
  EXPECT_EQ(ink.ascent, 5);
  EXPECT_EQ(ink.descent, 0);
  EXPECT_EQ(ink.characterWidth, 6);
  EXPECT_EQ(font.inkInfos[3].ascent, 1);  // 'D': one row above and one below the baseline
  EXPECT_EQ(font.inkInfos[3].descent, 1);
  // The smallest ascent is that of 'D' and the smallest descent that of 'A'. A zero record for 'C'
  // would have pulled the ascent down to 0.
  EXPECT_EQ(font.inkMin.ascent, 1);
  EXPECT_EQ(font.inkMin.descent, 0);
  EXPECT_EQ(font.inkMax.descent, 2);
}

TEST_F(SnfFontTest, PcfInkRecordsFollowTheGlyphOfEachCode) {
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.pcfInkMetrics = true;
  t.fontAscent = 8;
  // Glyphs stored in reverse code order: each code must still get its own glyph's ink.
  t.glyphs = {solidGlyph('c', 0, 2, 4, 2, 0), solidGlyph('b', 0, 3, 4, 5, 0),
              solidGlyph('a', 0, 4, 4, 8, 0)};
  ASSERT_EQ(build(t), resultSuccess);
  ASSERT_NE(font.header.flags.get() & snfFlagInkMetrics, 0u);
  EXPECT_EQ(font.inkInfos[0].ascent, 8);
  EXPECT_EQ(font.inkInfos[1].ascent, 5);
  EXPECT_EQ(font.inkInfos[2].ascent, 2);
  EXPECT_EQ(font.inkInfos[2].rightSideBearing, 2);
  // An ink record carries neither an offset nor the exists bit; those are found in the glyph
  // record of the same index.
  EXPECT_EQ(font.inkInfos[0].offsetAndExists, 0u);
  EXPECT_EQ(font.inkMax.ascent, 8);
}

TEST_F(SnfFontTest, MetricsBeyondSixteenBitsAreRejected) {
  TestFont t;
  t.fontAscent = 1;
  // Each metric fits in 16 signed bits by itself, but the width between the bearings is 32767 + 2
  // = 32769, which does not.
  t.glyphs = {TestGlyph{'a', -2, 32767, 4, 0, 0, {}, 0}};
  EXPECT_EQ(build(t), resultFailed);
  EXPECT_EQ(font.charInfos, nullptr);
}

// Each of the five metrics alone makes a record exist; the attributes alone do not. The bytes
// that follow a glyph's metrics where it was read never reach its record.
TEST_F(SnfFontTest, ARecordExistsUnlessItsFiveMetricsAreZero) {
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 2;
  t.fontDescent = 2;
  // 'a' to 'e' each set a single metric, 'f' only the attributes, and 'g' is an ordinary glyph
  // with a bitmap. 'd' and 'e' have one row of no pixels to match their height of 1.
  t.glyphs = {TestGlyph{'a', -1, 0, 0, 0, 0, {}, 0},  TestGlyph{'b', 0, 1, 0, 0, 0, {}, 0},
              TestGlyph{'c', 0, 0, 3, 0, 0, {}, 0},   TestGlyph{'d', 0, 0, 0, 1, 0, {""}, 0},
              TestGlyph{'e', 0, 0, 0, 0, 1, {""}, 0}, TestGlyph{'f', 0, 0, 0, 0, 0, {}, 7},
              solidGlyph('g', 1, 5, 6, 2, 1)};
  record = buildFontRecord(run, t);
  for (int32_t i = 0; i < record->font->numChars; ++i) {
    auto* glyph = reinterpret_cast<uint8_t*>(&record->font->metrics[i]);
    // Fills the space between the metrics and the bitmap pointer with ones, leaving both intact. A
    // builder that took those bytes for metrics or attributes would fail the comparisons below.
    std::memset(glyph + sizeof(GlyphMetrics), 0xFF,
                offsetof(CharInfo, bits) - sizeof(GlyphMetrics));
  }
  ASSERT_EQ(snfFontBuild(run, *record, font), resultSuccess);
  for (const TestGlyph& g : t.glyphs) {
    const SnfCharInfo& ci = font.charInfos[static_cast<size_t>(g.code - 'a')];
    SCOPED_TRACE(static_cast<char>(g.code));
    EXPECT_EQ(snfExists(ci), g.code != 'f');
    EXPECT_EQ(ci.leftSideBearing, g.lsb);
    EXPECT_EQ(ci.rightSideBearing, g.rsb);
    EXPECT_EQ(ci.characterWidth, g.width);
    EXPECT_EQ(ci.ascent, g.ascent);
    EXPECT_EQ(ci.descent, g.descent);
    EXPECT_EQ(ci.attributes, g.attributes);
  }
  const SnfCharInfo& inked = font.charInfos[static_cast<size_t>('g' - 'a')];
  // 'g' was added last, so its glyph is the last of the record.
  const uint8_t* bits = record->font->metrics[record->font->numChars - 1].bits;
  ASSERT_NE(bits, nullptr);
  EXPECT_EQ(snfByteOffset(inked), static_cast<uint32_t>(bits - font.bitmaps));
  int rowBytes = 0, height = 0;
  // The lookup returns the record's own pointer, not a copy, so the record must outlive the font's
  // use.
  EXPECT_EQ(snfGlyphBits(font, static_cast<size_t>('g' - 'a'), rowBytes, height), bits);
}

TEST_F(SnfFontTest, GlyphWithoutBitmapIsBlank) {
  TestFont t;
  t.fontAscent = 4;
  t.glyphs = {solidGlyph('a', 0, 4, 4, 4, 0), solidGlyph('b', 0, 4, 5, 4, 0)};
  record = buildFontRecord(run, t);
  record->font->metrics[1].bits = nullptr;  // a glyph the reader left without bitmap
  ASSERT_EQ(snfFontBuild(run, *record, font), resultSuccess);
  int rowBytes = 0, height = 0;
  EXPECT_NE(snfGlyphBits(font, 0, rowBytes, height), nullptr);
  EXPECT_EQ(snfGlyphBits(font, 1, rowBytes, height), nullptr);
}

TEST_F(SnfFontTest, BitmapLookupTakesOnlyBitmapsWhollyInsideTheBlock) {
  TestFont t;
  t.fontAscent = 4;
  t.glyphs = {solidGlyph('a', 0, 4, 4, 4, 0), solidGlyph('b', 0, 12, 13, 4, 0)};
  record = buildFontRecord(run, t);
  ASSERT_EQ(snfFontBuild(run, *record, font), resultSuccess);
  int rowBytes = 0, height = 0;
  ASSERT_NE(snfGlyphBits(font, 1, rowBytes, height), nullptr);
  EXPECT_EQ(rowBytes, 2);
  EXPECT_EQ(height, 4);
  // 'b' is 12 pixels wide, so its 4 rows of 2 bytes end 8 bytes after its start.
  auto end = static_cast<size_t>(font.glyphBits[1] - font.bitmaps) + 2 * 4;
  font.bitmapsSize = end;  // the last glyph ends where the block does
  EXPECT_NE(snfGlyphBits(font, 1, rowBytes, height), nullptr);
  font.bitmapsSize = end - 1;  // its last byte is outside
  EXPECT_EQ(snfGlyphBits(font, 1, rowBytes, height), nullptr);
  // A failed lookup also clears the row size left by the earlier successful one.
  EXPECT_EQ(rowBytes, 0);
  EXPECT_NE(snfGlyphBits(font, 0, rowBytes, height), nullptr);
  // The address is unrelated to the block, so the lookup has to test both ends of the range rather
  // than trust an offset from its start.
  const uint8_t elsewhere[8] = {};
  font.glyphBits[0] = elsewhere;  // another block, below or above this one
  EXPECT_EQ(snfGlyphBits(font, 0, rowBytes, height), nullptr);
  EXPECT_EQ(snfGlyphBits(font, 2, rowBytes, height), nullptr);  // past the range
  font.glyphBits.reset();
  EXPECT_EQ(snfGlyphBits(font, 1, rowBytes, height), nullptr);
}

TEST_F(SnfFontTest, EveryAllocationFailureAnswers80AndLeavesNothing) {
  TestFont t = asciiRow(FontOrigin::pcf);
  t.pcfInkMetrics = true;
  record = buildFontRecord(run, t);
  ResultCode result = resultFailed;
  // Fails the first allocation, then the second, and so on until a build meets no failure. The
  // limit keeps the loop finite, and the last check fails if the build needs more than 18
  // allocations. The same record serves each attempt, so a failed build must leave it usable.
  for (long long nth = 1; nth < 20 && result != resultSuccess; ++nth) {
    FailNth faults;
    faults.failAt(FaultPoint::allocate, nth);
    run.faults = &faults;
    result = snfFontBuild(run, *record, font);
    // The plan lives only for this pass of the loop, so the run must drop its pointer before the
    // plan goes out of scope.
    run.faults = nullptr;
    if (result != resultSuccess) {
      EXPECT_EQ(result, resultFailed) << nth;
      EXPECT_EQ(font.charInfos, nullptr) << nth;
    }
  }
  EXPECT_EQ(result, resultSuccess);
}

}  // namespace

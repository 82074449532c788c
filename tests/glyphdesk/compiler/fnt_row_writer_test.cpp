// The FNT row writer: header fields, width rule, strips, drawing and its limits.
#include "compiler/fon/fnt_row_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "support/fon_dump.h"
#include "support/font_builder.h"

namespace {

unsigned u8(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at);
}
unsigned u16(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  return u16(b, at) | u16(b, at + 2) << 16;
}

class FntRowTest : public ::testing::Test {
 protected:
  void TearDown() override { snfFontRelease(font); }
  // Converts `test` and writes row `row`; the row's bytes, empty on failure (result in `result`).
  std::vector<uint8_t> write(const TestFont& test, int row = 0, bool wide = false) {
    snfFontRelease(font);
    record = buildFontRecord(run, test);
    EXPECT_EQ(snfFontBuild(run, *record, font), resultSuccess);
    ByteWriter out(run);
    result = fntRowWrite(run, row, "base", font, wide, out);
    if (result != resultSuccess) return {};
    return std::vector<uint8_t>(out.data(), out.data() + out.position());
  }
  // Width and offset of table entry `i`.
  static unsigned width(const std::vector<uint8_t>& b, size_t i, bool wide = false) {
    return u16(b, (wide ? 148 : 118) + i * (wide ? 6 : 4));
  }
  static uint32_t offset(const std::vector<uint8_t>& b, size_t i, bool wide = false) {
    size_t at = (wide ? 148 : 118) + i * (wide ? 6 : 4) + 2;
    return wide ? u32(b, at) : u16(b, at);
  }
  RunContext run;
  FontRecordPtr record;
  SnfFont font;
  ResultCode result = resultFailed;
};

TestFont proportional() {
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 12;
  t.fontDescent = 4;
  return t;
}

TEST_F(FntRowTest, StripCountsFollowTheCharacterWidths) {
  TestFont t = proportional();
  t.glyphs = {solidGlyph('a', 0, 9, 9, 10, 2), solidGlyph('b', 0, 17, 17, 10, 2),
              solidGlyph('c', 0, 8, 8, 10, 2)};
  std::vector<uint8_t> b = write(t);
  ASSERT_EQ(result, resultSuccess);
  const unsigned h = 12;  // dfPixHeight: maxbounds ascent 10 + descent 2
  EXPECT_EQ(u16(b, 88), h);
  EXPECT_EQ(offset(b, 1) - offset(b, 0), 2 * h);  // 9 pixels: 2 strips
  EXPECT_EQ(offset(b, 2) - offset(b, 1), 4 * h);  // 17 pixels: 4 strips
  EXPECT_EQ(offset(b, 3) - offset(b, 2), 2 * h);
  EXPECT_EQ(width(b, 3), 32u);            // the extra entry: dfMaxWidth 17 has 4 strips
  EXPECT_EQ(u16(b, 99), 2u + 4 + 2 + 4);  // dfWidthBytes
  EXPECT_EQ(u32(b, 2), b.size());         // dfSize
  EXPECT_EQ(u32(b, 113), offset(b, 0));   // dfBitsOffset
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[u32(b, 105)])), "base_0");
}

TEST_F(FntRowTest, WidthBytesOfTwentyCharactersOfTwoStrips) {
  TestFont t = proportional();
  for (int c = 0; c < 20; ++c) t.glyphs.push_back(patternGlyph('A' + c, 0, 9, 9 + c % 2, 12, 4));
  std::vector<uint8_t> b = write(t);
  ASSERT_EQ(result, resultSuccess);
  EXPECT_EQ(u16(b, 88), 16u);
  EXPECT_EQ(u16(b, 99), 40u + 2);  // 20 × 2 strips, plus 2 for the extra entry (width 10)
}

TEST_F(FntRowTest, PitchFlagsAndWidthsOfFixedAndProportionalFonts) {
  struct Case {
    int secondWidth;
    unsigned pitch, pixWidth, flags3;
  } cases[] = {{8, 0x52, 8, 1}, {6, 0x51, 0, 2}};
  for (const Case& c : cases) {
    TestFont t = proportional();
    t.glyphs = {patternGlyph('a', 0, 6, 8, 10, 2), patternGlyph('b', 0, 5, c.secondWidth, 10, 2)};
    std::vector<uint8_t> b = write(t, 0, true);
    ASSERT_EQ(result, resultSuccess);
    EXPECT_EQ(u16(b, 0), 0x0300u);
    EXPECT_EQ(u8(b, 90), c.pitch);
    EXPECT_EQ(u16(b, 86), c.pixWidth);
    EXPECT_EQ(u32(b, 118), c.flags3);
  }
}

TEST_F(FntRowTest, HeaderPropertiesTable) {
  struct Case {
    std::vector<TestProperty> props;
    size_t at;
    unsigned expected;
  } cases[] = {
      {{numberProperty("POINT_SIZE", 120)}, 68, 120},
      {{stringProperty("POINT_SIZE", "95")}, 68, 95},
      {{}, 68, 0},
      {{numberProperty("WEIGHT", 700)}, 83, 630},
      {{stringProperty("WEIGHT", "500.5")}, 83, 450},
      {{}, 83, 400},
      {{numberProperty("RESOLUTION_Y", 100)}, 70, 100},
      {{numberProperty("RESOLUTION_X", 100), numberProperty("RESOLUTION_X", 120)}, 72, 120},
      {{}, 72, 75},
  };
  for (const Case& c : cases) {
    TestFont t = proportional();
    t.glyphs = {patternGlyph('a', 0, 6, 8, 10, 2)};
    t.properties = c.props;
    std::vector<uint8_t> b = write(t);
    ASSERT_EQ(result, resultSuccess);
    EXPECT_EQ(u16(b, c.at), c.expected) << "offset " << c.at;
    atomsFree(run);
  }
}

TEST_F(FntRowTest, CopyrightIsCutAtFiftyEightWhenLongerThanFiftyNine) {
  for (size_t length : {59u, 60u}) {
    TestFont t = proportional();
    t.glyphs = {patternGlyph('a', 0, 6, 8, 10, 2)};
    t.properties = {stringProperty("COPYRIGHT", std::string(length, 'c'))};
    std::vector<uint8_t> b = write(t);
    ASSERT_EQ(result, resultSuccess);
    std::string field(reinterpret_cast<const char*>(&b[6]), 60);
    EXPECT_EQ(field.find('\0'), length == 59 ? 59u : 58u);
  }
}

TEST_F(FntRowTest, PositiveBearingShiftsAndNegativeBearingAlignsLeft) {
  struct Case {
    bool negativeElsewhere;
    int advance;
    unsigned width;
    unsigned firstByte;
  } cases[] = {{false, 8, 8, 0x3C},
               {true, 8, 4, 0xF0},
               {false, 5, 6, 0x3C}};  // ink past the advance widens the character
  for (const Case& c : cases) {
    TestFont t = proportional();
    t.glyphs = {solidGlyph('a', 2, 6, c.advance, 1, 0)};
    if (c.negativeElsewhere) t.glyphs.push_back(solidGlyph('b', -1, 3, 4, 1, 0));
    std::vector<uint8_t> b = write(t);
    ASSERT_EQ(result, resultSuccess);
    EXPECT_EQ(width(b, 0), c.width);
    EXPECT_EQ(u8(b, offset(b, 0)), c.firstByte);
  }
}

TEST_F(FntRowTest, VeryWideGlyphIsDrawnWithoutLimit) {
  TestFont t = proportional();
  t.glyphs = {solidGlyph('a', 3, 2003, 2010, 2, 0)};  // 2000 pixels, shifted right by 3
  std::vector<uint8_t> b = write(t);
  ASSERT_EQ(result, resultSuccess);
  ASSERT_EQ(width(b, 0), 2010u);  // the advance: 252 strips
  size_t at = offset(b, 0);
  const unsigned h = 2;
  EXPECT_EQ(u8(b, at), 0x1Fu);            // strip 0: columns 3..7
  EXPECT_EQ(u8(b, at + 249 * h), 0xFFu);  // strip 249: columns 1992..1999
  EXPECT_EQ(u8(b, at + 250 * h), 0xE0u);  // strip 250: columns 2000..2002
  EXPECT_EQ(u8(b, at + 251 * h), 0x00u);  // the even padding strip stays blank
}

TEST_F(FntRowTest, BitmapsOverSixtyFiveThousandBytesFailTheRow) {
  struct Case {
    int height;
    ResultCode expected;
  } cases[] = {{128, resultSuccess}, {129, resultFailed}};
  for (const Case& c : cases) {
    TestFont t = proportional();
    t.fontAscent = c.height;
    for (int code = 0; code < 254; ++code) t.glyphs.push_back(patternGlyph(code, 0, 1, 8, 1, 0));
    t.glyphs.push_back(patternGlyph(254, 0, 1, 8, c.height, 0));
    // 256 entries (with the extra one) of 2 strips × height bytes: 65536 bytes at height 128.
    std::vector<uint8_t> b = write(t, 0, true);
    EXPECT_EQ(result, c.expected) << c.height;
    EXPECT_EQ(fntRowSize(0, "base", font, false), 0u);  // never as version 2.0
    EXPECT_TRUE(c.expected != resultSuccess || fntFontNeedsWide("base", font));
  }
}

TEST_F(FntRowTest, RowOfATwoByteFont) {
  TestFont t = proportional();
  t.glyphs = {patternGlyph(0x2121, 0, 6, 8, 10, 2), patternGlyph(0x2221, 0, 7, 8, 10, 2),
              patternGlyph(0x2222, 0, 5, 8, 10, 2)};
  std::vector<uint8_t> b = write(t, 0x22);
  ASSERT_EQ(result, resultSuccess);
  EXPECT_EQ(u8(b, 95), 0x21u);
  EXPECT_EQ(u8(b, 96), 0x22u);
  EXPECT_EQ(width(b, 0), 8u);  // the advance
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[u32(b, 105)])), "base_34");
  write(t, 0x23);
  EXPECT_EQ(result, resultFailed);  // outside the range
}

}  // namespace

// Every pixel of every glyph lands in its strip (byte column k of a row in strip k, shifted by
// the left bearing unless the font aligns left) and every other byte of the bitmaps is blank:
// glyphs one to three bytes wide, of heights that take each copy's short and long forms; glyphs
// of the same metrics in a row, and glyphs that differ from the one before in one metric only.
TEST_F(FntRowTest, EveryPixelLandsInItsStripAndTheRestIsBlank) {
  struct Case {
    const char* shown;
    int lsb;                  // of every glyph but the first
    bool negativeElsewhere;   // a glyph left of the origin: the font aligns left
    bool paddingSet = false;  // the bits past each glyph's width set: none may show
    bool repeated = false;    // glyphs of even heights followed by kin (see below)
  } cases[] = {{"unshifted", 0, false},
               {"shifted by bits", 3, false},
               {"shifted by a byte", 8, false},
               {"shifted by more than a byte", 9, false},
               {"aligned left", 5, true},
               {"padding set", 0, false, true},
               {"padding set, shifted by bits", 3, false, true},
               {"repeated", 0, false, false, true},
               {"repeated, shifted by bits", 3, false, false, true},
               {"repeated, aligned left", 5, true, false, true}};
  const int widths[] = {1, 5, 8, 9, 13, 16, 17, 24};
  const int heights[] = {1, 3, 4, 7, 8, 12, 16, 17, 24, 33, 40};
  for (const Case& c : cases) {
    TestFont t = proportional();
    t.paddingSet = c.paddingSet;
    t.fontAscent = 30;
    t.fontDescent = 12;
    int code = 0;
    if (c.negativeElsewhere) t.glyphs.push_back(patternGlyph(code++, -1, 2, 3, 2, 0));
    for (int w : widths) {
      for (int h : heights) {
        int ascent = std::min(h, 30 - code % 3), descent = h - ascent;
        t.glyphs.push_back(patternGlyph(code++, c.lsb, c.lsb + w, c.lsb + w + 2, ascent, descent));
        if (!c.repeated || h % 2 != 0) continue;
        // The same metrics, then one more row below the baseline, then a wider advance.
        t.glyphs.push_back(patternGlyph(code++, c.lsb, c.lsb + w, c.lsb + w + 2, ascent, descent));
        t.glyphs.push_back(
            patternGlyph(code++, c.lsb, c.lsb + w, c.lsb + w + 2, ascent, descent + 1));
        t.glyphs.push_back(patternGlyph(code++, c.lsb, c.lsb + w, c.lsb + w + 3, ascent, descent));
      }
    }
    ASSERT_LE(code, 256) << c.shown;  // one row
    std::vector<uint8_t> b = write(t);
    ASSERT_EQ(result, resultSuccess) << c.shown;
    const unsigned pixHeight = u16(b, 88), maxAscent = u16(b, 74);
    for (size_t i = 0; i < t.glyphs.size(); ++i) {
      const TestGlyph& g = t.glyphs[i];
      int shift = c.negativeElsewhere ? 0 : g.lsb;
      size_t strips = (width(b, i) + 15) / 16 * 2, area = offset(b, i);
      ASSERT_LE(area + strips * pixHeight, b.size()) << c.shown << i;
      for (size_t strip = 0; strip < strips; ++strip) {
        for (unsigned y = 0; y < pixHeight; ++y) {
          unsigned expected = 0;
          for (int bit = 0; bit < 8; ++bit) {
            int x = static_cast<int>(strip) * 8 + bit - shift;
            int row = static_cast<int>(y) - static_cast<int>(maxAscent) + g.ascent;
            bool inside = x >= 0 && x < g.rsb - g.lsb && row >= 0 && row < g.ascent + g.descent;
            if (inside && g.inked(x, row)) expected |= 0x80u >> bit;
          }
          ASSERT_EQ(u8(b, area + strip * pixHeight + y), expected)
              << c.shown << ": glyph " << i << " strip " << strip << " row " << y;
        }
      }
    }
    size_t extra = offset(b, t.glyphs.size()),
           end = extra + (width(b, t.glyphs.size()) / 8) * pixHeight;
    for (size_t at = extra; at < end; ++at) ASSERT_EQ(u8(b, at), 0u) << c.shown << " extra " << at;
  }
}

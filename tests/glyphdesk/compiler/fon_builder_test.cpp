// The FON builder: golden files derived from the format tables, read back by FreeType; limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "support/fon_dump.h"
#include "support/font_builder.h"
#include "support/temp_dir.h"

namespace {

unsigned u16(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}

bool fiveZero(const TestGlyph& g) {
  return g.lsb == 0 && g.rsb == 0 && g.width == 0 && g.ascent == 0 && g.descent == 0;
}

int strips(int width) {
  return ((width + 7) / 8 + 1) / 2 * 2;
}

// The expected file of a test font, derived from the format tables by the test alone.
struct Model {
  const TestFont& font;
  const FontInfo& info;  // bounds and flags as the test builder computed them
  std::string base;
  std::map<int, const TestGlyph*> byCode;
  std::map<int, unsigned> offsetOf;  // byte offset of each glyph's bitmap in reading order
  int firstCol = 0, lastCol = 0, firstRow = 0, lastRow = 0;

  Model(const TestFont& f, const FontInfo& i, std::string b)
      : font(f), info(i), base(std::move(b)) {
    unsigned offset = 0;
    for (const TestGlyph& g : font.glyphs) {
      byCode[g.code] = &g;
      offsetOf[g.code] = offset;
      offset += static_cast<unsigned>(bytesPerRow(g.rsb - g.lsb, 1) * (g.ascent + g.descent));
    }
    firstCol = info.firstCol, lastCol = info.lastCol, firstRow = info.firstRow,
    lastRow = info.lastRow;
  }
  const TestGlyph* at(int row, int col) const {
    auto it = byCode.find(row * 256 + col);
    return it == byCode.end() ? nullptr : it->second;
  }
  const TestProperty* prop(const std::string& name) const {
    const TestProperty* found = nullptr;
    for (const TestProperty& p : font.properties)
      if (p.name == name) found = &p;
    return found;
  }
  bool bdf() const { return font.origin == FontOrigin::bdf; }
  bool leftAligned() const {
    bool overhang = false;
    if (const TestProperty* s = prop("SPACING"); s && (s->text == "M" || s->text == "C")) {
      overhang = info.maxbounds.characterWidth < info.maxbounds.rightSideBearing;
    }
    return info.minbounds.leftSideBearing < 0 || overhang;
  }
  std::pair<int, int> inkWidths() const {
    int smallest = 32767, largest = 0;
    for (const auto& [code, g] : byCode) {
      smallest = std::min(smallest, g->rsb - g->lsb);
      largest = std::max(largest, g->rsb - g->lsb);
    }
    return {smallest, largest};
  }
  bool wideByEstimate() const {
    for (int r = firstRow; r <= lastRow; ++r) {
      int bytes = 0;
      for (int c = firstCol; c <= lastCol; ++c) {
        const TestGlyph* g = at(r, c);
        if (g != nullptr && !fiveZero(*g))
          bytes += ((g->rsb - g->lsb + 7) >> 3) * (g->ascent + g->descent);
      }
      if (bytes > 20000) return true;
    }
    return false;
  }

  ExpectedRow row(int r, bool wide) const {
    ExpectedRow e;
    e.wide = wide;
    bool constant = info.flags.constantWidth;
    if (const TestProperty* p = prop("COPYRIGHT"); p && p->isString) e.copyright = p->text;
    if (const TestProperty* p = prop("POINT_SIZE")) e.points = static_cast<unsigned>(p->value);
    if (const TestProperty* p = prop("RESOLUTION_Y")) e.vertRes = static_cast<unsigned>(p->value);
    if (const TestProperty* p = prop("RESOLUTION_X")) e.horizRes = static_cast<unsigned>(p->value);
    if (const TestProperty* p = prop("WEIGHT"))
      e.weight = static_cast<unsigned>(p->value * 0.001 * 900);
    e.ascent = static_cast<unsigned>(info.maxbounds.ascent);
    e.pixHeight = static_cast<unsigned>(info.maxbounds.ascent + info.maxbounds.descent);
    e.pixWidth = constant ? static_cast<unsigned>(info.maxbounds.characterWidth) : 0;
    e.pitchAndFamily = constant ? 0x52 : 0x51;
    auto [smallest, largest] = inkWidths();
    e.avgWidth = constant ? e.pixWidth : static_cast<unsigned>((smallest + largest) / 2);
    int maxWidth = constant ? info.maxbounds.characterWidth
                            : std::max<int>(info.maxbounds.characterWidth, largest);
    e.firstChar = static_cast<unsigned>(firstCol);
    e.lastChar = static_cast<unsigned>(lastCol);
    e.defaultChar = static_cast<unsigned>(font.defaultChar - firstCol) & 0xFF;
    e.breakChar = static_cast<unsigned>(32 - firstCol) & 0xFF;
    e.flags3 = constant ? 1 : 2;
    e.face = base + "_" + std::to_string(r);
    bool left = leftAligned();
    for (int c = firstCol; c <= lastCol; ++c) {
      const TestGlyph* g = at(r, c);
      int width = 0, shift = 0;
      if (g != nullptr && !fiveZero(*g)) {
        int l = g->lsb, rr = g->rsb, a = g->width, d = rr - l;
        if (left)
          width = d != 0 ? d : a;
        else if (a < d) {
          width = l <= 0 ? d : rr;
          maxWidth = std::max(maxWidth, width);
        } else if (a <= l || d == a)
          width = rr;
        else if (rr > a) {
          width = rr;
          maxWidth = std::max(maxWidth, width);
        } else
          width = a;
        shift = left ? 0 : std::max(l, 0);
      }
      std::vector<std::string> pixels(e.pixHeight,
                                      std::string(static_cast<size_t>(strips(width)) * 8, '.'));
      for (int y = 0; g != nullptr && y < g->ascent + g->descent; ++y) {
        for (int x = 0; x < g->rsb - g->lsb; ++x) {
          int row = info.maxbounds.ascent - g->ascent + y;
          if (g->inked(x, y))
            pixels.at(static_cast<size_t>(row)).at(static_cast<size_t>(x + shift)) = '#';
        }
      }
      e.widths.push_back(width);
      e.pixels.push_back(pixels);
    }
    e.maxWidth = static_cast<unsigned>(maxWidth);
    e.widths.push_back(strips(maxWidth) * 8);  // the extra entry, blank
    e.pixels.push_back({});
    return e;
  }

  ExpectedCharInfo charInfo(const TestGlyph* g) const {
    ExpectedCharInfo ci;
    if (g == nullptr) return ci;
    ci = {g->lsb, g->rsb, g->width, g->ascent, g->descent, g->attributes, 0, !fiveZero(*g)};
    if (ci.exists && bytesPerRow(g->rsb - g->lsb, 1) * (g->ascent + g->descent) > 0)
      ci.byteOffset = offsetOf.at(g->code);
    return ci;
  }
  static ExpectedCharInfo six(const GlyphMetrics& m) {
    return {m.leftSideBearing,
            m.rightSideBearing,
            m.characterWidth,
            m.ascent,
            m.descent,
            m.attributes,
            0,
            false};
  }

  ExpectedSnf snf() const {
    ExpectedSnf s;
    s.firstCol = static_cast<unsigned>(firstCol), s.lastCol = static_cast<unsigned>(lastCol);
    s.firstRow = static_cast<unsigned>(firstRow), s.lastRow = static_cast<unsigned>(lastRow);
    s.chDefault = static_cast<unsigned>(font.defaultChar);
    s.fontAscent = font.fontAscent, s.fontDescent = font.fontDescent;
    s.minbounds = six(info.minbounds);
    s.maxbounds = six(info.maxbounds);
    unsigned total = 0;
    bool missing = false;
    int overlap = -32768;
    for (int r = firstRow; r <= lastRow; ++r) {
      for (int c = firstCol; c <= lastCol; ++c) {
        const TestGlyph* g = at(r, c);
        s.records.push_back(charInfo(g));
        missing = missing || g == nullptr || fiveZero(*g);
        if (g != nullptr) overlap = std::max(overlap, g->rsb - g->width);
        if (g != nullptr && !fiveZero(*g))
          total += static_cast<unsigned>(((g->rsb - g->lsb + 7) >> 3) * (g->ascent + g->descent));
      }
    }
    s.maxbounds.byteOffset = total;
    s.properties = font.properties;
    s.constantWidth = info.flags.constantWidth;
    s.drawDirection = info.flags.drawDirection;
    if (!bdf()) {  // a PCF font keeps its file's flags
      s.allExist = info.flags.allExist, s.noOverlap = info.flags.noOverlap;
      s.constantMetrics = info.flags.constantMetrics, s.terminalFont = info.flags.terminalFont;
      s.inkInside = info.flags.inkInside;
      return s;
    }
    // A BDF cell font: the flags recomputed over the records, and ink metrics.
    const GlyphMetrics& mn = info.minbounds;
    const GlyphMetrics& mx = info.maxbounds;
    s.allExist = missing ? 0 : 1;
    s.noOverlap = mn.leftSideBearing >= overlap;
    s.constantMetrics = 1;
    s.terminalFont = 1;
    s.linear = firstRow == lastRow;
    s.inkInside = mn.leftSideBearing >= 0 && overlap <= 0 && mn.ascent >= -font.fontDescent &&
                  mx.ascent <= font.fontAscent && -mn.descent <= font.fontAscent &&
                  mx.descent <= font.fontDescent;
    s.inkMetrics = true;
    s.minbounds.attributes = 0xFFFF, s.maxbounds.attributes = 0;
    std::vector<ExpectedCharInfo> inks;
    for (int r = firstRow; r <= lastRow; ++r) {
      for (int c = firstCol; c <= lastCol; ++c) {
        const TestGlyph* g = at(r, c);
        ExpectedCharInfo ink;
        if (g != nullptr && !fiveZero(*g)) {
          s.minbounds.attributes &= g->attributes;
          s.maxbounds.attributes |= g->attributes;
          int top = -1, bottom = -1, leftmost = 1 << 20, rightmost = -1;
          for (int y = 0; y < g->ascent + g->descent; ++y) {
            for (int x = 0; x < g->rsb - g->lsb; ++x) {
              if (!g->inked(x, y)) continue;
              if (top < 0) top = y;
              bottom = y, leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
            }
          }
          ink = {g->lsb + leftmost,
                 g->lsb + rightmost + 1,
                 g->width,
                 g->ascent - top,
                 bottom + 1 - g->ascent,
                 g->attributes,
                 charInfo(g).byteOffset,
                 true};
        }
        inks.push_back(ink);
      }
    }
    s.inkMin = {32767, 32767, 32767, 32767, 32767, 0xFFFF, 0, false};
    s.inkMax = {-32768, -32768, 0, -32768, -32768, 0, 0, false};
    for (const ExpectedCharInfo& i : inks) {
      if (!i.exists) continue;
      s.inkMin = {std::min(s.inkMin.lsb, i.lsb),
                  std::min(s.inkMin.rsb, i.rsb),
                  std::min(s.inkMin.width, i.width),
                  std::min(s.inkMin.ascent, i.ascent),
                  std::min(s.inkMin.descent, i.descent),
                  s.inkMin.attributes & i.attributes,
                  0,
                  false};
      s.inkMax = {std::max(s.inkMax.lsb, i.lsb),
                  std::max(s.inkMax.rsb, i.rsb),
                  std::max(s.inkMax.width, i.width),
                  std::max(s.inkMax.ascent, i.ascent),
                  std::max(s.inkMax.descent, i.descent),
                  s.inkMax.attributes | i.attributes,
                  0,
                  false};
    }
    s.inkRecords = inks;
    return s;
  }

  std::vector<uint8_t> fon() const {
    bool wide = wideByEstimate();
    for (int r = firstRow; r <= lastRow && !wide; ++r)
      wide = expectedFnt(row(r, false)).size() > 0xFFFF;
    std::vector<std::vector<uint8_t>> rows;
    for (int r = firstRow; r <= lastRow; ++r) rows.push_back(expectedFnt(row(r, wide)));
    return expectedFon(base, firstRow, rows, expectedSnf(snf()));
  }
};

class FonBuilderTest : public ::testing::Test {
 protected:
  void TearDown() override { snfFontRelease(snf); }
  // Converts and builds; the image, empty on failure (the code in `result`).
  std::vector<uint8_t> build(const TestFont& test, const char* path = "dir/Golden1.bdf") {
    snfFontRelease(snf);
    record = buildFontRecord(run, test);
    EXPECT_EQ(snfFontBuild(run, *record, snf), resultSuccess);
    ByteWriter image(run);
    result = fonBuildImage(run, path, snf, image, &info);
    if (result != resultSuccess) return {};
    return std::vector<uint8_t>(image.data(), image.data() + image.position());
  }
  RunContext run;
  FontRecordPtr record;
  SnfFont snf;
  FonWriteInfo info;
  ResultCode result = resultFailed;
};

TestFont asciiFont() {
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 9;
  t.fontDescent = 3;
  t.defaultChar = 0x20;
  for (int code = 0x20; code <= 0x7E; ++code) {
    int ink = 1 + code % 7;
    t.glyphs.push_back(
        patternGlyph(code, code % 3, code % 3 + ink, ink + 1 + code % 2, 7 + code % 3, code % 4));
  }
  t.properties = {
      stringProperty("FONT", "-test-golden-medium-r-normal--12-120-75-75-p-60-iso8859-1"),
      numberProperty("POINT_SIZE", 120),
      numberProperty("WEIGHT", 700),
      stringProperty("COPYRIGHT", "Public domain test font"),
      numberProperty("RESOLUTION_X", 100),
      numberProperty("RESOLUTION_Y", 100),
      TestProperty{"EMPTY", true, 0, "", true}};
  return t;
}

TestFont fixedFont() {  // a cell font from BDF: recomputed flags and ink metrics
  TestFont t;
  t.fontAscent = 8;
  t.fontDescent = 2;
  for (int code = '0'; code <= '9'; ++code) t.glyphs.push_back(patternGlyph(code, 0, 6, 6, 8, 2));
  t.properties = {stringProperty("SPACING", "C"), numberProperty("POINT_SIZE", 100)};
  return t;
}

TestFont negativeBearingFont() {
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 10;
  t.fontDescent = 3;
  t.glyphs = {patternGlyph('f', -2, 4, 4, 10, 3), patternGlyph('g', 0, 6, 7, 6, 3),
              patternGlyph('j', -3, 2, 3, 9, 3), patternGlyph('W', -1, 10, 9, 9, 0),
              TestGlyph{'m', 0, 0, 5, 0, 0, {}, 0}};  // a glyph without ink, only an advance
  return t;
}

TestFont twoByteFont() {
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 14;
  t.fontDescent = 2;
  t.defaultChar = 0x2121;
  for (int code : {0x2121, 0x2122, 0x2125, 0x2221, 0x2224, 0x2423}) {
    t.glyphs.push_back(patternGlyph(code, 1, 15, 16, 14, 2));
  }
  return t;
}

TestFont wideByEstimateFont() {  // one row of 10 × 8 bytes × 251 rows: 20080 estimated bytes
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 251;
  for (int code = 'A'; code < 'A' + 10; ++code)
    t.glyphs.push_back(patternGlyph(code, 0, 64, 64, 251, 0));
  return t;
}

TestFont beyond16BitOffsetsFont() {  // 256 entries × 2 strips × 128 rows: 65536 bitmap bytes
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 128;
  for (int code = 0; code < 254; ++code) t.glyphs.push_back(patternGlyph(code, 0, 1, 8, 1, 0));
  t.glyphs.push_back(patternGlyph(254, 0, 1, 8, 128, 0));
  return t;
}

struct Golden {
  const char* name;
  TestFont (*font)();
  int rows;
  bool wide;
};

void PrintTo(const Golden& golden, std::ostream* out) {
  *out << golden.name;
}

class FonGoldenTest : public FonBuilderTest, public ::testing::WithParamInterface<Golden> {};

TEST_P(FonGoldenTest, BytesFollowTheFormatTablesAndFreeTypeReadsEveryFace) {
  const Golden& golden = GetParam();
  TestFont test = golden.font();
  std::vector<uint8_t> bytes = build(test);
  ASSERT_EQ(result, resultSuccess);
  EXPECT_EQ(info.rows, golden.rows);
  EXPECT_EQ(info.wide, golden.wide);
  EXPECT_TRUE(sameFonBytes(Model(test, record->info, "golden1").fon(), bytes));

  TempDir dir;
  std::string path = dir.file("golden1.fon");
  writeFileBytes(path, bytes);
  FreeTypeFile fon(path);
  ASSERT_TRUE(fon.ok()) << fon.error();
  ASSERT_EQ(fon.faceCount(), golden.rows);
  std::vector<size_t> rows = fonFontResources(bytes);
  for (int k = 0; k < golden.rows; ++k) {
    EXPECT_EQ(fon.family(k), "golden1_" + std::to_string(record->info.firstRow + k));
    EXPECT_EQ(fon.pixelHeight(k), static_cast<int>(u16(bytes, rows[k] + 88)));
  }
  for (const TestGlyph& g : test.glyphs) {
    std::set<std::pair<int, int>> expected;
    int left = 1 << 20;
    for (int y = 0; y < g.ascent + g.descent; ++y) {
      for (int x = 0; x < g.rsb - g.lsb; ++x)
        if (g.inked(x, y)) left = std::min(left, x);
    }
    for (int y = 0; y < g.ascent + g.descent; ++y) {
      for (int x = 0; x < g.rsb - g.lsb; ++x)
        if (g.inked(x, y)) expected.emplace(x - left, g.ascent - y);
    }
    EXPECT_EQ(fon.ink((g.code >> 8) - record->info.firstRow, static_cast<unsigned>(g.code & 0xFF)),
              expected)
        << golden.name << " code " << g.code;
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, FonGoldenTest,
                         ::testing::Values(Golden{"ascii", asciiFont, 1, false},
                                           Golden{"fixed", fixedFont, 1, false},
                                           Golden{"negative", negativeBearingFont, 1, false},
                                           Golden{"twobyte", twoByteFont, 4, false},
                                           Golden{"wide", wideByEstimateFont, 1, true},
                                           Golden{"offsets", beyond16BitOffsetsFont, 1, true}),
                         [](const ::testing::TestParamInfo<Golden>& p) {
                           return std::string(p.param.name);
                         });

TEST_F(FonBuilderTest, OneRowLayout) {
  std::vector<uint8_t> b = build(asciiFont());
  ASSERT_EQ(result, resultSuccess);
  const size_t table = 0x80;
  EXPECT_EQ(u16(b, 0x40 + 38), 0x40u + 83);  // resident names right after 83 table bytes
  EXPECT_EQ(b.at(0xD3), 7u);                 // "golden1"
  EXPECT_EQ(b.at(table + 70), 7u);           // "FONTDIR"
  EXPECT_EQ(b.at(table + 78), 3u);           // "SNF"
  EXPECT_EQ(u16(b, table + 10 + 6), 70u);    // FONTDIR entry id
  EXPECT_EQ(u16(b, table + 42), 78u);        // the "SNF" type
  for (size_t entry : {table + 10, table + 30, table + 50}) {
    EXPECT_EQ((u16(b, entry) << 4) % 16, 0u);
    EXPECT_LE(static_cast<size_t>(u16(b, entry) + u16(b, entry + 2)) << 4, b.size());
  }
}

TEST_F(FonBuilderTest, NinetyFourRowsOfATwoByteFont) {
  TestFont t;
  t.origin = FontOrigin::pcf;
  t.fontAscent = 4;
  for (int row = 0x21; row <= 0x7E; ++row)
    t.glyphs.push_back(solidGlyph(row * 256 + 0x21, 0, 4, 4, 4, 0));
  std::vector<uint8_t> b = build(t);
  ASSERT_EQ(result, resultSuccess);
  EXPECT_EQ(info.rows, 94);
  EXPECT_EQ(u16(b, 0x80 + 24), 94u);  // FONT count
  EXPECT_EQ(u16(b, 0x80 + 30 + 6), 0x8001u);
  EXPECT_EQ(u16(b, 0x80 + 30 + 93 * 12 + 6), 0x805Eu);
  EXPECT_EQ(u16(b, static_cast<size_t>(u16(b, 0x80 + 10)) << 4), 94u);  // FONTDIR count
}

TEST_F(FonBuilderTest, StringPoolKeepsPropertyOrder) {
  TestFont t = fixedFont();
  t.properties = {stringProperty("FONT", "x-y"), numberProperty("POINT_SIZE", 90)};
  std::vector<uint8_t> b = build(t);
  ASSERT_EQ(result, resultSuccess);
  size_t snfAt = static_cast<size_t>(u16(b, 0x80 + 38 + 12)) << 4;
  size_t pool = snfAt + 72 + 10 * 16 + 2 * 10;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[pool]), 20),
            std::string("FONT\0x-y\0POINT_SIZE\0", 20));
  EXPECT_EQ(u16(b, snfAt + 26), 20u);  // lenStrings
}

TEST_F(FonBuilderTest, FieldsBeyondSixteenBitsAnswer90) {
  struct Case {
    const char* field;
    TestFont font;
  };
  std::vector<Case> cases;
  TestFont rows = beyond16BitOffsetsFont();  // 17 rows of 65 KB each run past 1 MB
  for (int row = 1; row < 17; ++row) {
    for (int col = 0; col < 255; ++col)
      rows.glyphs.push_back(patternGlyph(row * 256 + col, 0, 1, 8, 1, 0));
  }
  cases.push_back({"FONT resource end", rows});
  TestFont props = fixedFont();
  props.properties.assign(65536, numberProperty("P", 1));
  cases.push_back({"nProps", props});
  TestFont pool = fixedFont();
  pool.properties = {stringProperty("A", std::string(40000, 'a')),
                     stringProperty("B", std::string(30000, 'b'))};
  cases.push_back({"lenStrings", pool});
  TestFont records = fixedFont();  // 65536 glyph records: the "SNF" resource exceeds 65535 units
  records.glyphs = {solidGlyph(0, 0, 1, 1, 1, 0), solidGlyph(0xFFFF, 0, 1, 1, 1, 0)};
  records.origin = FontOrigin::pcf;
  cases.push_back({"SNF resource length", records});
  for (const Case& c : cases) {
    build(c.font);
    EXPECT_EQ(result, resultTooLarge) << c.field;
    ASSERT_NE(info.failedField, nullptr) << c.field;
    EXPECT_STREQ(info.failedField, c.field);
    atomsFree(run);
  }
}

TEST(FontBaseName, Table) {
  struct Case {
    const char* path;
    const char* base;
  } cases[] = {
      {"/fonts/Courier10.bdf", "courier1"},
      {"abcd.pcf", "abcd"},
      {"dir\\helvR12.bdf", "helvr12"},
      {"helvR12.bdf.Z", "helvr12"},
      {"helvR12.pcf.gz", "helvr12"},
      {"/A.BDF/x.gz.bdf", "x.gz"},
      {"ab", "ab"},
      {"abcd", "abcd"},
      {"6x13-ISO8859-1.pcf.gz", "6x13-iso"},
  };
  for (const Case& c : cases) EXPECT_EQ(fontBaseName(c.path), c.base) << c.path;
}

}  // namespace

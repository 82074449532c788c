// BDF reader: numbers beyond every range and glyphs beyond what a FON file holds, from fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bdf_test_read.h"
#include "support/temp_dir.h"

namespace {

// The text of a fixture of tests/data/bdf, gunzipped when its name ends in ".gz".
std::string fixture(const std::string& name) {
  std::string path = std::string(GD_TEST_DATA) + "/bdf/" + name;
  std::vector<unsigned char> bytes = name.ends_with(".gz") ? gunzipFile(path) : readFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// Each fixture holds one number 2^64 above the value of a good font: a scanner that wraps reads
// the good value, one that saturates gives the field's range error.
TEST(BdfLimits, NumbersBeyondSixtyFourBitsAnswerTheirRangeError) {
  struct Case {
    const char* file;
    int detail;
    int line;
  } cases[] = {
      {"overflow-chars.bdf", detailBdfChars, 9},    {"overflow-size.bdf", detailBdfSizeRange, 3},
      {"overflow-dwidth.bdf", detailBdfDwidth, 13}, {"overflow-bbx.bdf", detailBdfBbx, 14},
      {"overflow-font-ascent.bdf", detailNone, 5},
  };
  for (const Case& c : cases) {
    BdfRead read(fixture(c.file));
    EXPECT_EQ(read.result, resultFailed) << c.file;
    EXPECT_EQ(read.detail, c.detail) << c.file;
    EXPECT_EQ(read.line, c.line) << c.file;
  }
  // A code beyond 65535 keeps its glyph without a code.
  BdfRead read(fixture("overflow-encoding.bdf"));
  ASSERT_EQ(read.result, resultSuccess);
  EXPECT_EQ(read.detail, detailBdfEncodingTooLarge);
  EXPECT_EQ(read.glyph(65), nullptr);
  EXPECT_EQ(read.info().firstCol, 66);
  EXPECT_EQ(read.font().numChars, 2);
}

// A glyph of 4000 x 30000 pixels (15 MB) can never fit an FNT row: it is refused at its BBX line,
// before anything is allocated for its bitmap.
TEST(BdfLimits, CompiledGlyphBeyondAnyRowIsRefusedAtItsBox) {
  BdfRead read(fixture("huge-glyph.bdf"));
  EXPECT_EQ(read.result, resultFailed);
  EXPECT_EQ(read.reason, reasonBdfGlyphTooLarge);
  EXPECT_EQ(read.line, 29);
  ASSERT_TRUE(read.record->font);
  EXPECT_LE(read.font().bitmapsSize, size_t{1} << 20);
}

// The same glyphs unencoded or beyond 65535 never reach the FON file: not refused, not stored.
TEST(BdfLimits, GlyphsThatAreNotCompiledAreNeitherRefusedNorStored) {
  BdfRead read(fixture("huge-glyphs-not-compiled.bdf.gz"));
  ASSERT_EQ(read.result, resultSuccess);
  EXPECT_EQ(read.font().numChars, 2);
  EXPECT_EQ(read.font().metrics[0].bits, nullptr);  // the glyph beyond 65535, kept without pixels
  ASSERT_NE(read.glyph(65), nullptr);
  EXPECT_EQ(read.glyph(65)->bits[0], 0xFF);
  EXPECT_LE(read.font().bitmapsSize, size_t{1} << 20);
}

// Glyphs that each fit a row but together hold more than a read keeps (eight times the FON
// file's FONT resources) make the font too large as soon as they pass that.
TEST(BdfLimits, BitmapsBeyondWhatAReadKeepsAreTooLarge) {
  BdfRead read(fixture("many-large-glyphs.bdf.gz"));
  EXPECT_EQ(read.result, resultTooLarge);
  EXPECT_EQ(read.reason, reasonTooLarge);
  size_t glyphBytes = 256 / 8 * 2040;
  EXPECT_EQ(read.font().numChars, static_cast<int32_t>(readerMaxBitmapBytes / glyphBytes));
  EXPECT_LE(read.font().bitmapsSize, readerMaxBitmapBytes);
}

}  // namespace

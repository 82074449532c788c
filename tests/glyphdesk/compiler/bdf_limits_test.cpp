// BDF reader: numbers beyond every range and glyphs beyond what a FON file holds, from fixtures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bdf_test_read.h"
#include "support/temp_dir.h"

namespace {

std::string fixture(const std::string& name) {
  std::vector<unsigned char> bytes = readFileBytes(std::string(GD_TEST_DATA) + "/bdf/" + name);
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

}  // namespace

// What the fuzz targets found, each input kept as a named file "finding-*" of its target's
// corpus (so the sanitizer run replays it too), with the sound result here.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "glyphdesk/compiler/atom_table.h"
#include "glyphdesk/compiler/bdf_reader.h"

namespace {

std::string corpusFile(const std::string& name) {
  std::ifstream in(std::string(GD_FUZZ_CORPUS) + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

ResultCode readBdf(const std::string& bytes) {
  FontSourcePtr source = fontSourceOpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              bytes.size(), FontSourceCodec::plain);
  FontRecordPtr record = fontRecordAlloc();
  ResultCode result =
      source && record ? bdfReadFont(*record, *source, compilerGlyphFormat) : resultFailed;
  bdfFontRelease(std::move(record));
  fontSourceClose(std::move(source));
  atomsFree();
  return result;
}

// The BDF number scanner multiplied before it checked: ENCODING 2^64 + 65 wrapped to code 65.
TEST(FuzzFindings, BdfNumberBeyondItsRangeIsRefused) {
  std::string font = corpusFile("bdf_reader_fuzz/finding-number-wraps.bdf");
  ASSERT_NE(font.find("ENCODING 18446744073709551681"), std::string::npos);
  EXPECT_NE(readBdf(font), resultSuccess);
}

}  // namespace

// Every font of Debian's X font packages compiles, and FreeType reads each FON back glyph for
// glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compile_driver.h"
#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "support/fon_dump.h"
#include "support/font_builder.h"
#include "support/temp_dir.h"

namespace {

unsigned u16(const std::vector<uint8_t>& b, size_t at) {
  return b.at(at) | b.at(at + 1) << 8;
}

// Checks one compiled font against its source, both as FreeType reads them.
void checkAgainstSource(const std::string& source, const std::string& fon) {
  FreeTypeFile original(source);
  FreeTypeFile compiled(fon);
  ASSERT_TRUE(original.ok()) << original.error();
  ASSERT_TRUE(compiled.ok()) << compiled.error();
  std::vector<unsigned> codes = original.codes(0);
  ASSERT_FALSE(codes.empty()) << source;
  unsigned firstRow = 255, lastRow = 0;
  for (unsigned code : codes) {
    firstRow = std::min(firstRow, code >> 8);
    lastRow = std::max(lastRow, code >> 8);
  }
  ASSERT_EQ(compiled.faceCount(), static_cast<int>(lastRow - firstRow + 1)) << source;
  std::vector<uint8_t> bytes = readFileBytes(fon);
  std::vector<size_t> rows = fonFontResources(bytes);
  ASSERT_EQ(rows.size(), lastRow - firstRow + 1);
  std::string base = fontBaseName(source);
  for (int k = 0; k < compiled.faceCount(); ++k) {
    EXPECT_EQ(compiled.family(k), base + "_" + std::to_string(firstRow + k)) << source;
    EXPECT_EQ(compiled.pixelHeight(k), static_cast<int>(u16(bytes, rows[k] + 88))) << source;
  }
  int mismatches = 0;
  for (unsigned code : codes) {
    auto expected = original.ink(0, code);
    auto actual = compiled.ink(static_cast<int>((code >> 8) - firstRow), code & 0xFF);
    if (expected != actual && ++mismatches <= 3) {
      ADD_FAILURE() << source << ": code " << code << " has " << actual.size()
                    << " inked pixels in the FON, " << expected.size() << " in the source";
    }
  }
}

class XFontCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(XFontCorpus, EveryFontCompilesAndReadsBackThroughFreeType) {
  std::string directory = std::string("/usr/share/fonts/X11/") + GetParam();
  std::vector<std::string> fonts;
  for (const std::string& font : installedXFonts()) {
    if (font.starts_with(directory + "/")) fonts.push_back(font);
  }
  if (fonts.empty())
    GTEST_SKIP() << "no fonts in " << directory
                 << " (install xfonts-base, xfonts-75dpi, xfonts-100dpi)";
  TempDir out;
  int compiled = 0, tooLarge = 0;
  for (const std::string& font : fonts) {
    RecordingReporter reporter;
    RunContext run;
    const char* names[] = {"", font.c_str()};
    int result = fontCompile(run, 2, names, out.path().c_str(), reporter);
    std::string fon = out.file(fontBaseName(font) + ".fon");
    if (result == resultTooLarge) {
      ++tooLarge;
      EXPECT_FALSE(std::filesystem::exists(fon)) << font;
      continue;
    }
    ASSERT_EQ(result, resultSuccess) << font;
    EXPECT_TRUE(reporter.shown.empty()) << font;
    checkAgainstSource(font, fon);
    std::filesystem::remove(fon);
    ++compiled;
  }
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));  // no temporary left behind
  std::printf("%s: %d compiled, %d too large for a FON file\n", GetParam(), compiled, tooLarge);
}

INSTANTIATE_TEST_SUITE_P(Debian, XFontCorpus, ::testing::Values("misc", "75dpi", "100dpi"));

}  // namespace

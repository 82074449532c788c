// Fonts compiled with only some of their codes: Unicode fonts too large for a FON file are told
// the codes that fit, compile with them, and FreeType reads them back glyph for glyph.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "compiler/compile_driver.h"
#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "support/fault_plan.h"
#include "support/fon_dump.h"
#include "support/font_builder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string fixtures = std::string(GD_TEST_DATA) + "/fon/";

// Prepares and writes one file with `options`; the step's result and what it found.
FontCompileStep compileWith(RunContext& run, const std::string& path, const TempDir& out,
                            const FontCompileOptions& options, RecordingReporter& reporter) {
  FontCompileStep step =
      fontCompilePrepare(run, path.c_str(), out.path().string().c_str(), reporter, options);
  fontCompileCommit(run, step, reporter);
  atomsFree(run);
  return step;
}

// Every code FreeType finds in `source` within `ranges` has the same ink in `fon` (at its row's
// face), and the FON file has no other code.
void expectSameGlyphsWithin(const std::string& source, const std::string& fon,
                            const CodeRanges& ranges) {
  FreeTypeFile original(source), compiled(fon);
  ASSERT_TRUE(original.ok() && compiled.ok()) << original.error() << compiled.error();
  std::vector<unsigned> codes;
  for (unsigned code : original.codes(0)) {
    if (codeRangesContain(ranges, code)) codes.push_back(code);
  }
  ASSERT_FALSE(codes.empty()) << source;
  unsigned firstRow = codes.front() >> 8, lastRow = codes.back() >> 8;
  ASSERT_EQ(compiled.faceCount(), static_cast<int>(lastRow - firstRow + 1)) << source;
  int mismatches = 0;
  for (unsigned code : codes) {
    auto face = static_cast<int>((code >> 8) - firstRow);
    if (original.ink(0, code) != compiled.ink(face, code & 0xFF) && ++mismatches <= 3) {
      ADD_FAILURE() << source << ": code " << std::hex << code << " differs";
    }
  }
  size_t inFon = 0;
  for (int face = 0; face < compiled.faceCount(); ++face) {
    for (unsigned column : compiled.codes(face)) {
      unsigned code = (firstRow + static_cast<unsigned>(face)) * 256 + column;
      if (!compiled.ink(face, column).empty() && !original.ink(0, code).empty()) {
        EXPECT_TRUE(codeRangesContain(ranges, code)) << std::hex << code << " in " << fon;
      }
      ++inFon;
    }
  }
  EXPECT_GE(inFon, codes.size());
}

std::vector<std::string> unicodeFonts() {
  std::vector<std::string> fonts;
  for (const char* name : {"10x20", "6x13", "9x15", "cu12", "18x18ja", "6x12"}) {
    std::string path = "/usr/share/fonts/X11/misc/" + std::string(name) + ".pcf.gz";
    if (fs::exists(path)) fonts.push_back(path);
  }
  return fonts;
}

// Without codes the answer stays "too large"; told the codes that fit from the font's first
// code, the font compiles with them (a FON file within the format's limits) and reads back.
TEST(CodeSubset, UnicodeFontsTooLargeCompileWithTheCodesThatFit) {
  std::vector<std::string> fonts = unicodeFonts();
  if (fonts.size() < 3) GTEST_SKIP() << "the Unicode fonts of xfonts-base are not installed";
  for (const std::string& font : fonts) {
    SCOPED_TRACE(font);
    TempDir out;
    RunContext run;
    RecordingReporter reporter;
    const char* names[] = {"", font.c_str()};
    ASSERT_EQ(fontCompile(run, 2, names, out.path().c_str(), reporter), resultTooLarge);
    atomsFree(run);
    FontCompileStep told = compileWith(run, font, out, {nullptr, true}, reporter);
    ASSERT_EQ(told.result, resultTooLarge);
    ASSERT_FALSE(told.fittingCodes.empty());
    EXPECT_TRUE(reporter.shown.empty());
    FreeTypeFile original(font);
    ASSERT_TRUE(original.ok());
    EXPECT_EQ(told.fittingCodes.front().first, original.codes(0).front()) << "its first code";
    FontCompileStep subset = compileWith(run, font, out, {&told.fittingCodes, true}, reporter);
    ASSERT_EQ(subset.result, resultSuccess);
    EXPECT_TRUE(reporter.shown.empty());
    std::string fon = out.file(fontBaseName(font) + ".fon");
    expectSameGlyphsWithin(font, fon, told.fittingCodes);
    // One code more than what fits is too large again: the ranges end at the most that fits.
    CodeRanges more = told.fittingCodes;
    ASSERT_LT(more.back().last, 0xFFFFu);
    ++more.back().last;
    EXPECT_EQ(compileWith(run, font, out, {&more, false}, reporter).result, resultTooLarge);
  }
}

// Ranges pick the glyphs of their codes: several ranges, a font's properties kept, the range and
// the bounds those of what remains.
TEST(CodeSubset, RangesKeepThePropertiesAndRecomputeTheRangeAndBounds) {
  TempDir out;
  RunContext run;
  RecordingReporter reporter;
  std::string source = fixtures + "proportional.bdf";
  CodeRanges ranges{{0x57, 0x57}, {0x66, 0x69}};  // W and f, not j
  FontCompileStep step = compileWith(run, source, out, {&ranges, true}, reporter);
  ASSERT_EQ(step.result, resultSuccess) << (reporter.shown.empty() ? "" : reporter.shown[0]);
  std::string fon = out.file("proporti.fon");
  expectSameGlyphsWithin(source, fon, ranges);
  std::vector<uint8_t> bytes = readFileBytes(fon);
  std::vector<uint8_t> whole;
  {
    TempDir all;
    const char* names[] = {"", source.c_str()};
    ASSERT_EQ(fontCompile(run, 2, names, all.path().c_str(), reporter), resultSuccess);
    atomsFree(run);
    whole = readFileBytes(all.file("proporti.fon"));
  }
  std::string subsetDump = fonDump(bytes), wholeDump = fonDump(whole);
  EXPECT_NE(subsetDump.find("SNF+16 firstCol = 87\n"), std::string::npos) << subsetDump;
  EXPECT_NE(subsetDump.find("SNF+18 lastCol = 102\n"), std::string::npos) << subsetDump;
  // The bounds are those of W and f (f reaches 1 left of its origin, j, left out, 2).
  EXPECT_NE(wholeDump.find("SNF+34 minbounds l -2 "), std::string::npos) << wholeDump;
  EXPECT_NE(subsetDump.find("SNF+34 minbounds l -1 "), std::string::npos) << subsetDump;
  // The X font name and the other properties are those of the whole font.
  for (const char* property : {"FONT", "COPYRIGHT", "POINT_SIZE"}) {
    size_t at = wholeDump.find(std::string("property ") + property);
    if (at == std::string::npos) continue;
    std::string line = wholeDump.substr(at, wholeDump.find('\n', at) - at);
    EXPECT_NE(subsetDump.find(line), std::string::npos) << line;
  }
}

// An allocation that fails while the codes that fit are searched never tells other codes: the
// answer is the codes of the run without failures or none, and the font stays too large.
TEST(CodeSubset, AFailedAllocationInTheSearchTellsNoOtherCodes) {
  std::string font = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
  if (!fs::exists(font)) GTEST_SKIP() << font << " missing (install xfonts-base)";
  TempDir out;
  RecordingReporter reporter;
  FailNth counting;
  RunContext whole(&counting);
  FontCompileStep told = compileWith(whole, font, out, {nullptr, true}, reporter);
  ASSERT_EQ(told.result, resultTooLarge);
  ASSERT_FALSE(told.fittingCodes.empty());
  long long allocations = counting.count(FaultPoint::allocate);
  int toldNone = 0;
  for (long long nth = allocations / 2; nth <= allocations; nth += allocations / 40) {
    SCOPED_TRACE(nth);
    FailNth faults;
    faults.failAt(FaultPoint::allocate, nth);
    RunContext run(&faults);
    FontCompileStep step = compileWith(run, font, out, {nullptr, true}, reporter);
    EXPECT_EQ(step.result, resultTooLarge);
    if (step.fittingCodes.empty()) {
      ++toldNone;
    } else {
      EXPECT_EQ(step.fittingCodes.size(), told.fittingCodes.size());
      EXPECT_EQ(step.fittingCodes.back().last, told.fittingCodes.back().last);
    }
  }
  EXPECT_GT(toldNone, 0);
  EXPECT_TRUE(fs::is_empty(out.path()));
}

TEST(CodeSubset, RangesWithoutAGlyphWithPixelsRejectTheFont) {
  TempDir out;
  RunContext run;
  RecordingReporter reporter;
  CodeRanges ranges{{0x3000, 0x30FF}};
  FontCompileStep step = compileWith(run, fixtures + "fixed.bdf", out, {&ranges, true}, reporter);
  EXPECT_EQ(step.result, resultFailed);
  ASSERT_EQ(reporter.shown.size(), 1u);
  EXPECT_EQ(reporter.shown[0], "[1350] cannot compile fixed.bdf.[1568]");
  EXPECT_TRUE(fs::is_empty(out.path()));
}

}  // namespace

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

// Takes the installed X fonts of one directory per parameter, compiles each into a shared
// temporary directory and compares the resulting FON with its source font. A font too large for
// the format counts as an accepted outcome, provided no output appears. Any other failure stops
// that directory's run, and a directory without fonts is skipped.
class XFontCorpus : public ::testing::TestWithParam<const char*> {};

TEST_P(XFontCorpus, EveryFontCompilesAndReadsBackThroughFreeType) {
  std::string directory = std::string("/usr/share/fonts/X11/") + GetParam();
  std::vector<std::string> fonts;
  for (const std::string& font : installedXFonts()) {
    // The added slash makes the directory a whole path component, so "misc" would not also match a
    // sibling such as "misc2".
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
    checkFonAgainstSource(font, fon);
    // Removing each checked FON keeps the directory empty between fonts, which the final emptiness
    // check depends on.
    std::filesystem::remove(fon);
    ++compiled;
  }
  EXPECT_TRUE(std::filesystem::is_empty(out.path()));  // no temporary left behind
  std::printf("%s: %d compiled, %d too large for a FON file\n", GetParam(), compiled, tooLarge);
}

INSTANTIATE_TEST_SUITE_P(Debian, XFontCorpus, ::testing::Values("misc", "75dpi", "100dpi"));

}  // namespace

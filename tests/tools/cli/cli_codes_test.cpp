// glyphdesk-cli compile --codes: the ranges it takes, and a font too large for a FON file told a
// --codes value that, pasted into the next command, compiles it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli_run.h"
#include "support/temp_dir.h"

namespace {

// Runs the command line tool with different --codes values and judges it by exit status and
// printed text. The first test feeds a one-glyph font a table of values, where 2 means a malformed
// value and 1 a valid one that leaves nothing to compile. The second takes the value suggested by
// a failed compile, compiles with it, and inspects the resulting file.
TEST(CliCodes, RangesAreCheckedAsTheyAreWritten) {
  TempDir dir;
  writeText(dir.file("box.bdf"), bdfFont);  // one glyph, code 65
  struct Case {
    const char* codes;
    int status;
  } cases[] = {
      {"65", 0},        {"0x41", 0}, {"0X20-0x7e", 0}, {"0-0xFFFF", 0}, {"0x30-0x39,65", 0},
      {"0x30-0x39", 1}, {"", 2},     {"0x", 2},        {"65-", 2},      {"66-65", 2},
      {"0x10000", 2},   {"65,", 2},  {",65", 2},       {"0x4G", 2},     {"-5", 2},
  };
  for (const Case& c : cases) {
    // The single quotes let the empty value reach the tool as an argument of its own.
    CliRun run = cli("compile -q -o " + dir.path().string() + " --codes '" + c.codes + "' " +
                     dir.file("box.bdf"));
    EXPECT_EQ(run.status, c.status) << c.codes << ": " << run.out;
    if (c.status == 2) {
      EXPECT_NE(run.out.find("option --codes needs ranges of codes"), std::string::npos)
          << c.codes << ": " << run.out;
    }
  }
  // 0x30-0x39 is 48 to 57, well formed but without the font's only code, 65.
  CliRun run =
      cli("compile -o " + dir.path().string() + " --codes=0x30-0x39 " + dir.file("box.bdf"));
  EXPECT_NE(run.out.find("None of its characters with pixels has a code in the ranges"),
            std::string::npos)
      << run.out;
}

TEST(CliCodes, TheCodesATooLargeFontIsToldCompileIt) {
  std::string font = "/usr/share/fonts/X11/misc/10x20.pcf.gz";
  if (!std::filesystem::exists(font)) GTEST_SKIP() << font << " missing (install xfonts-base)";
  TempDir dir;
  CliRun run = cli("compile -o " + dir.path().string() + " " + font);
  EXPECT_EQ(run.status, 1) << run.out;
  const std::string told = "the font is too large for a FON file; --codes ";
  size_t at = run.out.find(told);
  // Must stop the test here, since the position is used to cut the text below.
  ASSERT_NE(at, std::string::npos) << run.out;
  std::string codes = run.out.substr(at + told.size());
  // The suggested value ends at the first space; without one, the rest of the output is kept.
  codes = codes.substr(0, codes.find(' '));
  // rfind from position 0 matches only at the start, so this tests the prefix.
  EXPECT_EQ(codes.rfind("0x", 0), 0u) << codes;
  run = cli("compile -o " + dir.path().string() + " --codes " + codes + " " + font);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "10x20.fon"));
  run = cli("info " + dir.file("10x20.fon"));
  EXPECT_EQ(run.status, 0) << run.out;
  // Restricting the codes must leave the font's name property as it was in the source.
  EXPECT_NE(run.out.find("font: -Misc-Fixed-Medium-R-Normal--20-200-75-75-C-100-ISO10646-1"),
            std::string::npos)
      << "the properties are the font's: " << run.out;
}

}  // namespace

// BDF reader over Debian's X fonts, converted from their PCF files by pcf2bdf at test time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bdf_test_read.h"

namespace {

namespace fs = std::filesystem;

const char* const fontDirectories[] = {"/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi",
                                       "/usr/share/fonts/X11/100dpi"};

bool havePcf2bdf() {
  return std::system("pcf2bdf -h >/dev/null 2>&1") != 127;
}

// The BDF text pcf2bdf makes of a (gzipped) PCF file; empty when it fails.
std::string convert(const fs::path& pcf) {
  std::string command = "pcf2bdf '" + pcf.string() + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string text;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
  return pclose(pipe) == 0 ? text : "";
}

std::vector<fs::path> pcfFonts() {
  std::vector<fs::path> fonts;
  for (const char* directory : fontDirectories) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
      std::string name = entry.path().filename().string();
      if (name.size() > 7 && name.substr(name.size() - 7) == ".pcf.gz")
        fonts.push_back(entry.path());
    }
  }
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

// Every glyph's bits lie inside the bitmap block.
bool bitsInsideBlock(const BitmapFont& font, int pad) {
  for (int32_t i = 0; i < font.numChars; ++i) {
    const CharInfo& glyph = font.metrics[static_cast<size_t>(i)];
    if (glyph.bits == nullptr) continue;
    size_t offset = static_cast<size_t>(glyph.bits - font.bitmaps.get());
    int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
    size_t size = static_cast<size_t>(bytesPerRow(width, pad)) *
                  static_cast<size_t>(glyph.metrics.ascent + glyph.metrics.descent);
    if (glyph.bits < font.bitmaps.get() || offset + size > font.bitmapsSize) return false;
  }
  return true;
}

TEST(BdfRealFonts, EveryDebianXFontReads) {
  if (!havePcf2bdf()) GTEST_SKIP() << "pcf2bdf is not installed";
  std::vector<fs::path> fonts = pcfFonts();
  if (fonts.size() < 100) {
    GTEST_SKIP() << "xfonts-base, xfonts-75dpi and xfonts-100dpi are not installed";
  }
  int read = 0;
  for (const fs::path& pcf : fonts) {
    std::string text = convert(pcf);
    ASSERT_FALSE(text.empty()) << "pcf2bdf failed on " << pcf;
    BdfRead font(text);
    EXPECT_EQ(font.result, resultSuccess)
        << pcf << ": detail " << font.detail << " line " << font.line;
    if (font.result != resultSuccess) continue;
    EXPECT_GT(font.font().numChars, 0) << pcf;
    EXPECT_TRUE(bitsInsideBlock(font.font(), 1)) << pcf;
    EXPECT_NE(font.stringProperty("FONT"), "<no string property>") << pcf;
    ++read;
  }
  EXPECT_EQ(read, static_cast<int>(fonts.size()));
}

// Every prefix of a real font that ends at a line end (and the one just before the final line
// feed) is rejected; only the whole file is read.
TEST(BdfRealFonts, TruncatedAtEveryLineIsRejected) {
  if (!havePcf2bdf()) GTEST_SKIP() << "pcf2bdf is not installed";
  fs::path pcf = "/usr/share/fonts/X11/75dpi/helvR08-ISO8859-1.pcf.gz";
  if (!fs::exists(pcf)) GTEST_SKIP() << "xfonts-75dpi is not installed";
  std::string text = convert(pcf);
  ASSERT_FALSE(text.empty());
  {
    BdfRead whole(text);
    ASSERT_EQ(whole.result, resultSuccess);
  }
  int prefixes = 0;
  for (size_t end = 0; end < text.size(); ++end) {
    if (text[end] != '\n') continue;
    BdfRead prefix(text.substr(0, end));  // without this line feed
    EXPECT_EQ(prefix.result, resultFailed) << "cut at byte " << end;
    if (end + 1 == text.size()) break;
    BdfRead withLineEnd(text.substr(0, end + 1));
    EXPECT_EQ(withLineEnd.result, resultFailed) << "cut after byte " << end;
    prefixes += 2;
  }
  EXPECT_GT(prefixes, 2000);
}

}  // namespace

// PCF reader on real fonts: Debian's X font packages, bdftopcf's layouts, FreeType as a second
// reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "compiler/pcf/pcf.h"
#include "support/freetype_oracle.h"

namespace fs = std::filesystem;

namespace {

// Reads the X fonts installed on the machine through pcfReadFont and checks the glyphs against
// FreeType, against other layouts of the same font, and against cut copies. readFile fills a
// record, glyphsByCode turns it into a map from character code to metrics and bits, and
// expectSameAsFreetype compares that map with FreeType's. The reads of one test share the
// fixture's context, whose atoms are freed after a font is done. A test skips itself when its
// fonts or tools are not installed.
const char* const fontDirs[] = {"/usr/share/fonts/X11/misc", "/usr/share/fonts/X11/75dpi",
                                "/usr/share/fonts/X11/100dpi"};

std::vector<fs::path> debianPcfFonts() {
  std::vector<fs::path> fonts;
  for (const char* dir : fontDirs) {
    std::error_code error;
    // With an error_code, a missing directory gives an empty range instead of an exception, so a
    // machine with only some of the font packages still tests those.
    for (const auto& entry : fs::directory_iterator(dir, error)) {
      std::string name = entry.path().filename().string();
      // ".pcf.gz" is 7 characters long, so the size test asks for at least one character before
      // it.
      if (name.size() > 7 && name.ends_with(".pcf.gz")) fonts.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes the first failing font the same from run to run.
  std::sort(fonts.begin(), fonts.end());
  return fonts;
}

bool haveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns the raw status of std::system, which is only good for comparing with 0.
int run(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str());
}

struct TempDir {
  TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable string, which then holds the
    // real name. On failure the path stays empty, which the test asserts against.
    std::string pattern = (fs::temp_directory_path() / "gd_pcf_XXXXXX").string();
    path = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code error;
    if (!path.empty()) fs::remove_all(path, error);
  }
  fs::path path;
};

// A glyph as the record holds it for the compiler's format: metrics and rows of whole bytes.
struct ReadGlyph {
  GlyphMetrics metrics;
  std::vector<uint8_t> bits;
};

ResultCode readFile(RunContext& run, const fs::path& path, FontRecordPtr& record) {
  // The caller's record is replaced before the source is opened, so it is a fresh one even when
  // the file cannot be opened.
  record = fontRecordAlloc(run);
  FontSourcePtr source = fontSourceOpen(run, path.c_str());
  if (!source) return resultCannotOpen;
  return pcfReadFont(run, *record, *source, compilerGlyphFormat);
}

std::vector<uint8_t> glyphBits(const CharInfo& glyph) {
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  // Rows are padded to whole bytes: 13 pixels take 2 bytes, so 10 rows take 20. Without the clamp
  // a negative height would turn into a huge size_t.
  size_t size = size_t(bytesPerRow(width, 1)) *
                size_t(std::max(glyph.metrics.ascent + glyph.metrics.descent, 0));
  // A glyph without a bitmap counts as blank rows of its full size, so it still compares by size.
  if (glyph.bits == nullptr) return std::vector<uint8_t>(size, 0);
  return {glyph.bits, glyph.bits + size};
}

// Every code's glyph of a record; checks that each lies inside the glyph array and the block.
std::map<uint32_t, ReadGlyph> glyphsByCode(const FontRecord& record) {
  std::map<uint32_t, ReadGlyph> glyphs;
  const FontInfo& info = record.info;
  const BitmapFont& font = *record.font;
  size_t columns = encodingColumns(info);
  for (size_t i = 0; i < columns * encodingRows(info); ++i) {
    const CharInfo* glyph = font.encoding[i];
    if (glyph == nullptr) continue;
    EXPECT_TRUE(glyph >= font.metrics.get() && glyph < font.metrics.get() + font.numChars);
    std::vector<uint8_t> bits = glyphBits(*glyph);
    if (glyph->bits != nullptr) {
      EXPECT_GE(glyph->bits, font.bitmaps.get());
      EXPECT_LE(glyph->bits + bits.size(), font.bitmaps.get() + font.bitmapsSize);
    }
    // The table is stored row by row, and the row is the code's high byte. With firstRow 1,
    // firstCol 0x30 and 2 columns, index 3 is row 2, column 0x31: code 0x231.
    uint32_t code = uint32_t((info.firstRow + i / columns) * 256 + info.firstCol + i % columns);
    glyphs[code] = {glyph->metrics, std::move(bits)};
  }
  return glyphs;
}

// Compares a record's glyphs with FreeType's reading of the same file. FreeType may leave the
// default character out of its character map.
void expectSameAsFreetype(const fs::path& path, const std::map<uint32_t, ReadGlyph>& ours) {
  std::map<uint32_t, OracleGlyph> theirs;
  std::string error;
  // A failed ASSERT here leaves only this helper; the calling test goes on unless it asks
  // HasFailure.
  ASSERT_TRUE(freetypeGlyphsByCode(path.string(), theirs, error)) << error;
  // The sizes are unsigned, so a FreeType map larger than ours wraps to a huge number and fails
  // too. Only 0 or 1 extra glyph on our side passes.
  EXPECT_LE(ours.size() - theirs.size(), 1u);
  for (const auto& [code, oracle] : theirs) {
    auto found = ours.find(code);
    ASSERT_NE(found, ours.end()) << "code " << code;
    const GlyphMetrics& m = found->second.metrics;
    EXPECT_EQ(oracle.left, m.leftSideBearing) << "code " << code;
    EXPECT_EQ(oracle.top, m.ascent) << "code " << code;
    EXPECT_EQ(oracle.width, m.rightSideBearing - m.leftSideBearing) << "code " << code;
    EXPECT_EQ(oracle.rows, m.ascent + m.descent) << "code " << code;
    EXPECT_EQ(oracle.advance, m.characterWidth) << "code " << code;
    EXPECT_EQ(oracle.bits, found->second.bits) << "code " << code;
  }
}

class PcfFontsTest : public ::testing::Test {
 protected:
  RunContext context;
};

}  // namespace

TEST_F(PcfFontsTest, EveryDebianFontReads) {
  std::vector<fs::path> fonts = debianPcfFonts();
  if (fonts.empty()) GTEST_SKIP() << "xfonts-base, xfonts-75dpi, xfonts-100dpi not installed";
  bool compare = freetypeAvailable();
  for (const fs::path& path : fonts) {
    SCOPED_TRACE(path.string());
    FontRecordPtr record;
    ASSERT_EQ(readFile(context, path, record), resultSuccess);
    EXPECT_GT(record->info.nProps, 0);
    // One direction only: a set flag requires the ink table, a clear flag requires nothing.
    EXPECT_TRUE(!record->info.flags.inkMetrics || record->font->inkMetrics != nullptr);
    std::map<uint32_t, ReadGlyph> glyphs = glyphsByCode(*record);
    if (compare) expectSameAsFreetype(path, glyphs);
    pcfFontRelease(std::move(record));
    atomsFree(context);
    // Stops at the first bad font, also when the failure came from a helper.
    if (HasFailure()) break;
  }
}

// The same font written by bdftopcf in every layout it can write reads into the same glyphs, and as
// FreeType reads each file.
TEST_F(PcfFontsTest, EveryBdftopcfLayoutReadsAlike) {
  if (!haveTool("bdftopcf")) GTEST_SKIP() << "bdftopcf (xfonts-utils) not installed";
  TempDir temp;
  ASSERT_FALSE(temp.path.empty());
  std::vector<fs::path> sources{fs::path(GD_TEST_DATA) / "pcf/matrix.bdf"};
  const char* realFonts[] = {"/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz",
                             "/usr/share/fonts/X11/75dpi/helvBO12-ISO8859-1.pcf.gz"};
  for (const char* real : realFonts) {
    // Two stem() calls strip two extensions: 6x13-ISO8859-1.pcf.gz becomes 6x13-ISO8859-1.
    fs::path bdf = temp.path / (fs::path(real).stem().stem().string() + ".bdf");
    if (fs::exists(real) && haveTool("pcf2bdf") &&
        run("pcf2bdf -o '" + bdf.string() + "' '" + real + "'") == 0)
      sources.push_back(bdf);
  }
  if (sources.size() == 1) std::printf("real fonts skipped: pcf2bdf or the X fonts missing\n");
  for (const fs::path& bdf : sources) {
    std::map<uint32_t, ReadGlyph> reference;
    for (int pad : {1, 2, 4}) {  // bdftopcf's -p8 writes a pad-1 format word over garbled rows
      for (const char* bit : {"-m", "-l"}) {
        for (const char* byte : {"-M", "-L"}) {
          for (int unit : {1, 2, 4}) {
            std::string options =
                "-p" + std::to_string(pad) + " " + bit + " " + byte + " -u" + std::to_string(unit);
            SCOPED_TRACE(bdf.filename().string() + " " + options);
            // Each variant overwrites the same file, so it has to be read before the next one is
            // written.
            fs::path pcf = temp.path / "variant.pcf";
            ASSERT_EQ(
                run("bdftopcf " + options + " -o '" + pcf.string() + "' '" + bdf.string() + "'"),
                0);
            FontRecordPtr record;
            ASSERT_EQ(readFile(context, pcf, record), resultSuccess);
            std::map<uint32_t, ReadGlyph> glyphs = glyphsByCode(*record);
            // Lossy variants are compared here too, since both readers see the same bytes.
            if (freetypeAvailable()) expectSameAsFreetype(pcf, glyphs);
            // bdftopcf swaps units larger than the padding glyph by glyph and drops the bytes
            // of a partial last unit: only those files may differ from the others.
            bool lossy = unit > pad && (bit[1] == 'm') != (byte[1] == 'M');
            // The first variant, -p1 -m -M -u1, becomes the reference; it is not lossy, as unit 1
            // does not exceed pad 1. With -p1 -m -L -u2 the unit is larger and the orders differ,
            // so that file is left out.
            if (reference.empty()) {
              reference = glyphs;
            } else if (!lossy) {
              ASSERT_EQ(glyphs.size(), reference.size());
              for (const auto& [code, glyph] : reference) {
                const ReadGlyph& other = glyphs.at(code);
                EXPECT_EQ(std::memcmp(&other.metrics, &glyph.metrics, sizeof glyph.metrics), 0)
                    << code;
                EXPECT_EQ(other.bits, glyph.bits) << code;
              }
            }
            pcfFontRelease(std::move(record));
            atomsFree(context);
          }
        }
      }
    }
  }
}

// A real font cut at every 64-byte boundary never reads.
TEST_F(PcfFontsTest, TruncatedRealFontFails) {
  const char* path = "/usr/share/fonts/X11/misc/6x13-ISO8859-1.pcf.gz";
  FontSourcePtr source = fontSourceOpen(context, path);
  if (!source) GTEST_SKIP() << "xfonts-base not installed";
  std::vector<uint8_t> bytes;
  uint8_t chunk[4096];
  // The source delivers unpacked bytes, which is why they are reopened below with the plain codec.
  for (size_t got; (got = fontSourceRead(*source, chunk, sizeof chunk)) > 0;)
    bytes.insert(bytes.end(), chunk, chunk + got);
  ASSERT_GT(bytes.size(), 1000u);
  // The full size is never among the cuts: 1100 bytes would be cut at 0, 64 and so on up to 1088.
  for (size_t size = 0; size < bytes.size(); size += 64) {
    FontRecordPtr record = fontRecordAlloc(context);
    FontSourcePtr cut = fontSourceOpenMemory(context, bytes.data(), size, FontSourceCodec::plain);
    ASSERT_EQ(pcfReadFont(context, *record, *cut, compilerGlyphFormat), resultFailed) << size;
    EXPECT_EQ(record->font, nullptr);
    atomsFree(context);
  }
  // The uncut bytes must read, which shows that the failures above come from the cutting.
  FontRecordPtr whole = fontRecordAlloc(context);
  FontSourcePtr all =
      fontSourceOpenMemory(context, bytes.data(), bytes.size(), FontSourceCodec::plain);
  EXPECT_EQ(pcfReadFont(context, *whole, *all, compilerGlyphFormat), resultSuccess);
}

// PCF reader on small built fonts: layouts, tables, properties and malformed input.
#include "glyphdesk/compiler/pcf_reader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "glyphdesk/compiler/atom_table.h"
#include "pcf_test_builder.h"

using namespace pcftest;

namespace {

// Builds small PCF fonts in memory, damages some of them, reads them with pcfReadFont and checks
// the record that comes out. A FontSpec becomes tables and then bytes, readBytes turns these into
// a result code, a detail and a record, and encodeGlyph gives the bits to expect from the spec's
// own pixels. Malformed fonts come from a table of defects, each applied at one or more stages of
// the building. The reader diagnostics, the atoms and the injected allocation failure are global
// state, so they are reset between reads or tests.
struct ReadResult {
  ResultCode code;
  int detail;
  FontRecordPtr record;
};

ReadResult readBytes(const std::vector<uint8_t>& bytes, GlyphFormat format = compilerGlyphFormat,
                     FontSourceCodec codec = FontSourceCodec::plain) {
  // The diagnostics outlive a read; clearing them ties the detail returned below to this read
  // alone.
  readerDiagnostics() = {};
  // Starting from resultFailed and a fresh record lets a source that does not open look like a
  // failed read, and callers can look into the record in both cases.
  ReadResult result{resultFailed, 0, fontRecordAlloc()};
  FontSourcePtr source = fontSourceOpenMemory(bytes.data(), bytes.size(), codec);
  if (!source) return result;
  result.code = pcfReadFont(*result.record, *source, format);
  result.detail = readerDiagnostics().detail;
  return result;
}

std::string atomText(Atom atom) {
  const char* name = atomName(atom);
  // A missing atom becomes readable text, so a comparison fails with a message instead of building
  // a string from null.
  return name == nullptr ? "<none>" : name;
}

// The glyph's bitmap as the record holds it.
std::vector<uint8_t> heldBits(const CharInfo& glyph, const GlyphFormat& format) {
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  // The row size follows the requested padding: 5 pixels at pad 4 take 4 bytes, so 3 rows take 12.
  // A negative height is clamped to 0 before it becomes unsigned.
  size_t size = size_t(bytesPerRow(width, format.glyphPad)) *
                size_t(std::max(glyph.metrics.ascent + glyph.metrics.descent, 0));
  if (glyph.bits == nullptr) return std::vector<uint8_t>(size, 0);
  return std::vector<uint8_t>(glyph.bits, glyph.bits + size);
}

class PcfReaderTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The failure counter is global, so it is disarmed before anything else runs, and the next
    // test starts without it.
    memFailAt(0);
    atomsFree();
  }
};

std::vector<Layout> allLayouts() {
  std::vector<Layout> layouts;
  // Gives 4 x 2 x 2 x 3 = 48 layouts, among them ones whose unit is larger than the padding, such
  // as pad 1 with unit 4.
  for (int pad : {1, 2, 4, 8})
    for (bool msbByte : {false, true})
      for (bool msbBit : {false, true})
        for (int unit : {1, 2, 4}) layouts.push_back({pad, msbByte, msbBit, unit});
  return layouts;
}

std::string describe(const Layout& l) {
  // Capital M or L is the byte order, small m or l the bit order: {4, true, true, 1} gives "pad 4
  // Mm unit 1".
  return "pad " + std::to_string(l.pad) + (l.msbByte ? " M" : " L") + (l.msbBit ? "m" : "l") +
         " unit " + std::to_string(l.unit);
}

}  // namespace

// Every file layout reads into every requested layout with the same pixels and metrics.
TEST_F(PcfReaderTest, EveryLayoutReadsIntoEveryFormat) {
  std::vector<GlyphFormat> requests{compilerGlyphFormat, {0, 0, 4, 1}, {1, 1, 2, 2},
                                    {0, 1, 4, 4},        {1, 0, 8, 4}, {1, 0, 1, 4}};
  for (const Layout& file : allLayouts()) {
    FontSpec spec;
    spec.layout = file;
    std::vector<uint8_t> bytes = buildPcf(spec);
    // Six requests for each of the 48 file layouts make 288 reads.
    for (const GlyphFormat& request : requests) {
      SCOPED_TRACE(describe(file) + " -> " + describe(layoutOf(request)));
      ReadResult r = readBytes(bytes, request);
      ASSERT_EQ(r.code, resultSuccess);
      const BitmapFont& font = *r.record->font;
      ASSERT_EQ(font.numChars, 4);
      size_t total = 0;
      for (int i = 0; i < 4; ++i) {
        const CharInfo& glyph = font.metrics[i];
        EXPECT_EQ(std::memcmp(&glyph.metrics, &spec.glyphs[i].metrics, sizeof glyph.metrics), 0);
        // The expected bits are drawn from the spec's pixels in the requested layout, so nothing
        // of the file's layout may be left in the result.
        std::vector<uint8_t> expected = encodeGlyph(spec.glyphs[i], layoutOf(request));
        EXPECT_EQ(heldBits(glyph, request), expected) << "glyph " << i;
        if (glyph.bits != nullptr) {
          EXPECT_GE(glyph.bits, font.bitmaps.get());
          EXPECT_LE(glyph.bits + expected.size(), font.bitmaps.get() + font.bitmapsSize);
        }
        total += expected.size();
      }
      // The block is exactly the sum of the glyphs' sizes, with no room left over between them or
      // at the end.
      EXPECT_EQ(font.bitmapsSize, total);
      EXPECT_EQ(r.record->format.glyphPad, request.glyphPad);
      EXPECT_EQ(r.record->origin, FontOrigin::pcf);
    }
  }
}

TEST_F(PcfReaderTest, FontInformationAndProperties) {
  FontSpec spec;
  spec.layout = {4, true, true, 1};
  ReadResult r = readBytes(buildPcf(spec));
  ASSERT_EQ(r.code, resultSuccess);
  const FontInfo& info = r.record->info;
  EXPECT_EQ(info.firstCol, 0x41);
  EXPECT_EQ(info.lastCol, 0x44);
  EXPECT_EQ(info.fontAscent, 3);
  EXPECT_EQ(info.fontDescent, 1);
  EXPECT_EQ(info.flags.noOverlap, 1u);
  EXPECT_EQ(info.flags.constantWidth, 1u);
  EXPECT_EQ(info.flags.inkInside, 1u);
  EXPECT_EQ(info.flags.allExist, 1u);
  EXPECT_EQ(info.maxbounds.rightSideBearing, 20);
  EXPECT_EQ(info.inkMaxbounds.rightSideBearing, 20);  // copies of the bounds
  ASSERT_EQ(info.nProps, 2);
  EXPECT_EQ(atomText(info.props[0].name), "FONT");
  EXPECT_EQ(info.isStringProp[0], 1);
  // A string property's value is itself an atom, hence the cast; a numeric one, such as PIXEL_SIZE
  // below, holds the number directly.
  EXPECT_EQ(atomText(Atom(info.props[0].value)), "-test-a");
  EXPECT_EQ(atomText(info.props[1].name), "PIXEL_SIZE");
  EXPECT_EQ(info.isStringProp[1], 0);
  EXPECT_EQ(info.props[1].value, 10);
  const BitmapFont& font = *r.record->font;
  EXPECT_EQ(font.encoding[1], &font.metrics[1]);
  EXPECT_EQ(font.defaultGlyph, &font.metrics[0]);
  EXPECT_EQ(font.inkMetrics, nullptr);
  EXPECT_EQ(info.flags.inkMetrics, 0u);  // the accelerators' flag without an ink table
}

// Bits a file leaves set beyond a glyph's width (in the last byte and the padding) read as 0.
TEST_F(PcfReaderTest, StrayBitsBeyondWidthAreCleared) {
  FontSpec spec;
  spec.layout = {4, true, true, 1};
  std::vector<Table> tables = buildTables(spec);
  // Comes to 36, so the second row of glyph 0 starts at byte 40 of the table's body.
  constexpr size_t blockAt = 4 + 4 * 4 + 16;  // count, offsets, block sizes
  for (size_t row = 0; row < 3; ++row) {      // glyph 0: 5 pixels wide, rows of 4 bytes
    // With the leftmost pixel in the high bit, 5 pixels fill the mask 0xF8, and 0x07 sets the
    // three bits left over.
    tables[3].body[blockAt + row * 4] |= 0x07;
    for (size_t k = 1; k < 4; ++k) tables[3].body[blockAt + row * 4 + k] = 0xFF;
  }
  std::vector<uint8_t> bytes = assemble(tables);
  // The second request keeps rows of 4 bytes like the file's, so the padding bytes themselves must
  // come out cleared and are not merely dropped.
  for (GlyphFormat request : {compilerGlyphFormat, GlyphFormat{0, 0, 4, 1}}) {
    ReadResult r = readBytes(bytes, request);
    ASSERT_EQ(r.code, resultSuccess);
    EXPECT_EQ(heldBits(r.record->font->metrics[0], request),
              encodeGlyph(spec.glyphs[0], layoutOf(request)));
  }
}

TEST_F(PcfReaderTest, CompressedMetricsMatchUncompressed) {
  FontSpec spec;
  spec.layout = {1, false, true, 1};
  // Compressed metrics have no room for attributes; a value other than 0 shows that the plain form
  // keeps it and the compressed form reads it as 0.
  spec.glyphs[0].metrics.attributes = 7;
  spec.withInk = true;
  ReadResult plain = readBytes(buildPcf(spec));
  spec.compressedMetrics = true;
  ReadResult compressed = readBytes(buildPcf(spec));
  ASSERT_EQ(plain.code, resultSuccess);
  ASSERT_EQ(compressed.code, resultSuccess);
  for (int i = 0; i < 4; ++i) {
    GlyphMetrics a = plain.record->font->metrics[i].metrics;
    GlyphMetrics b = compressed.record->font->metrics[i].metrics;
    a.attributes = 0;
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
    EXPECT_EQ(b.attributes, 0);
    // The ink table's widths are one larger than the ordinary ones, so a reader that copied the
    // ordinary metrics into the ink array would be noticed.
    EXPECT_EQ(compressed.record->font->inkMetrics[i].characterWidth, b.characterWidth + 1);
  }
  EXPECT_EQ(plain.record->font->metrics[0].metrics.attributes, 7);
  EXPECT_EQ(compressed.record->info.flags.inkMetrics, 1u);
}

TEST_F(PcfReaderTest, AcceleratorChoice) {
  struct Case {
    const char* name;
    bool plain, bdf;
    ResultCode code;
    int ascent;
  };
  // The two accelerator tables differ in ascent, 3 against 9, and in the right ink bound, 20
  // against 17, so the values read tell which table was used.
  for (Case c : {Case{"plain only", true, false, resultSuccess, 3},
                 {"bdf only", false, true, resultSuccess, 9},
                 {"both: bdf wins", true, true, resultSuccess, 9},
                 {"neither", false, false, resultFailed, 0}}) {
    SCOPED_TRACE(c.name);
    FontSpec spec;
    spec.withAccelerators = c.plain;
    spec.withBdfAccelerators = c.bdf;
    spec.bdfAccel.ascent = 9;
    spec.bdfAccel.inkMax.rightSideBearing = 17;
    spec.withInk = true;
    ReadResult r = readBytes(buildPcf(spec));
    ASSERT_EQ(r.code, c.code);
    // A failed read has no values to compare, so the row without accelerators ends at its code.
    if (c.code != resultSuccess) continue;
    EXPECT_EQ(r.record->info.fontAscent, c.ascent);
    EXPECT_EQ(r.record->info.inkMaxbounds.rightSideBearing, c.bdf ? 17 : 20);
    EXPECT_EQ(r.record->info.maxbounds.rightSideBearing, 20);
  }
}

TEST_F(PcfReaderTest, EncodingRangesAndDefaultGlyph) {
  struct Case {
    const char* name;
    uint16_t firstCol, lastCol, firstRow, lastRow, defaultCh;
    std::vector<uint16_t> encoding;
    bool allExist;
    int defaultIndex;  // -1: none
  };
  // In "two rows" the default 0x0231 is row 2, column 0x31: index (2 - 1) * 2 + 1 = 3, which holds
  // glyph 3. Row 3 of 0x0331 lies past lastRow, so there is no default glyph. In the first case
  // the default's own entry is 0xFFFF, which means no glyph and gives null too.
  std::vector<Case> cases{
      {"missing code clears allExist", 0x20, 0x22, 0, 0, 0x21, {3, 0xFFFF, 0}, false, -1},
      {"two rows", 0x30, 0x31, 1, 2, 0x0231, {0, 1, 2, 3}, true, 3},
      {"default outside range", 0x30, 0x31, 1, 2, 0x0331, {0, 1, 2, 3}, true, -1},
      {"no default", 0x30, 0x30, 0, 0, 0xFFFF, {2}, true, -1},
      {"full 256 columns", 0, 255, 0, 0, 255, std::vector<uint16_t>(256, 1), true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FontSpec spec;
    spec.firstCol = c.firstCol, spec.lastCol = c.lastCol, spec.firstRow = c.firstRow;
    spec.lastRow = c.lastRow, spec.defaultCh = c.defaultCh, spec.encoding = c.encoding;
    ReadResult r = readBytes(buildPcf(spec));
    ASSERT_EQ(r.code, resultSuccess);
    const BitmapFont& font = *r.record->font;
    // One code without a glyph is enough to clear the flag.
    EXPECT_EQ(r.record->info.flags.allExist, c.allExist ? 1u : 0u);
    for (size_t i = 0; i < c.encoding.size(); ++i) {
      const CharInfo* expected = c.encoding[i] == 0xFFFF ? nullptr : &font.metrics[c.encoding[i]];
      EXPECT_EQ(font.encoding[i], expected) << i;
    }
    EXPECT_EQ(font.defaultGlyph, c.defaultIndex < 0 ? nullptr : &font.metrics[c.defaultIndex]);
  }
}

// The fonts.dir builder reads only the table of contents and the properties, on fresh sources.
TEST_F(PcfReaderTest, TableOfContentsAndPropertiesStandalone) {
  FontSpec spec;
  spec.props.push_back({"SPACING", true, "C", 0});
  std::vector<uint8_t> bytes = buildPcf(spec);
  // The second round meets names whose atoms already exist from the first and must give the same
  // answers.
  for (int round = 0; round < 2; ++round) {
    FontSourcePtr source = fontSourceOpenMemory(bytes.data(), bytes.size(), FontSourceCodec::plain);
    PcfReader reader(*source);
    uint32_t count = 0;
    MemArray<PcfTableEntry> tables = pcfReadTableOfContents(reader, count);
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(count, 5u);
    EXPECT_EQ(tables[0].type, uint32_t{pcfProperties});
    // The first table follows the 8-byte header and five entries of 16 bytes: 8 + 80 = 88.
    EXPECT_EQ(tables[0].offset, 8u + 16u * 5u);
    FontInfo info{};
    ASSERT_TRUE(pcfReadProperties(info, reader, tables.get(), count));
    ASSERT_EQ(info.nProps, 3);
    EXPECT_EQ(atomText(info.props[2].name), "SPACING");
    EXPECT_EQ(atomText(Atom(info.props[2].value)), "C");
  }
}

// A string that runs to the end of the pool is cut there; an empty pool holds no names.
TEST_F(PcfReaderTest, UnterminatedStringEndsAtPool) {
  FontSpec spec;
  std::vector<Table> tables = buildTables(spec);
  std::vector<uint8_t>& body = tables[0].body;
  constexpr size_t poolSizeField = 4 + 2 * 9 + 2;  // count, two records, padding
  // These two checks pin the builder's layout; if it changes, the byte edits below would hit
  // something else.
  ASSERT_EQ(body.size(), poolSizeField + 4 + 24);
  ASSERT_EQ(body.back(), 0);
  body.pop_back();  // "PIXEL_SIZE" now runs to the end of the pool
  // The size is stored low byte first and is below 256, so changing one byte turns 24 into 23.
  body[poolSizeField] = 23;
  ReadResult r = readBytes(assemble(tables));
  ASSERT_EQ(r.code, resultSuccess);
  EXPECT_EQ(atomText(r.record->info.props[1].name), "PIXEL_SIZE");
  EXPECT_EQ(atomText(Atom(r.record->info.props[0].value)), "-test-a");
}

TEST_F(PcfReaderTest, EveryAllocationFailureAnswersFailed) {
  FontSpec spec;
  spec.withInk = true;
  spec.layout = {4, false, false, 1};
  std::vector<uint8_t> bytes = buildPcf(spec);
  long long nth = 1;
  // Fails the first allocation, then the second and so on, until a read finishes without reaching
  // the failing one. At that point nth is one more than the allocations a good read makes.
  for (; nth < 100; ++nth) {
    readerDiagnostics() = {};
    FontRecordPtr record = fontRecordAlloc();
    FontSourcePtr source = fontSourceOpenMemory(bytes.data(), bytes.size(), FontSourceCodec::plain);
    // Armed only after the record and the source exist, so only the reader's own allocations are
    // counted, and disarmed straight after the read so the checks below can allocate.
    memFailAt(nth);
    ResultCode code = pcfReadFont(*record, *source, compilerGlyphFormat);
    memFailAt(0);
    if (code == resultSuccess) break;
    EXPECT_EQ(code, resultFailed) << nth;
    // A read that stops midway must leave neither a half-built font nor properties in the record.
    EXPECT_EQ(record->font, nullptr);
    EXPECT_EQ(record->info.props, nullptr);
    EXPECT_EQ(record->info.nProps, 0);
    // Atoms left from this round could spare the next one some allocations, and the rounds would
    // then no longer count the same steps.
    atomsFree();
  }
  // Table of contents, raw properties, pool, names, flags, font, metrics, offsets, block, repad,
  // ink, encoding (atoms allocate too).
  EXPECT_GE(nth, 12);
  // If no round had succeeded, the loop would end with nth at 100.
  EXPECT_LT(nth, 100);
}

TEST_F(PcfReaderTest, GzipInputReadsLikePlain) {
  FontSpec spec;
  spec.glyphs.resize(3000, spec.glyphs[3]);  // grows past the first chunk of every array
  // The last code points at the last glyph, so the check on encoding[3] reaches the far end of the
  // grown metrics array.
  spec.encoding = {0, 1, 2, 2999};
  spec.withInk = true;
  std::vector<uint8_t> bytes = buildPcf(spec);
  ReadResult plain = readBytes(bytes);
  ReadResult gz = readBytes(gzipBytes(bytes), compilerGlyphFormat, FontSourceCodec::gzip);
  ASSERT_EQ(plain.code, resultSuccess);
  ASSERT_EQ(gz.code, resultSuccess);
  ASSERT_EQ(gz.record->font->bitmapsSize, plain.record->font->bitmapsSize);
  EXPECT_EQ(std::memcmp(gz.record->font->bitmaps.get(), plain.record->font->bitmaps.get(),
                        plain.record->font->bitmapsSize),
            0);
  EXPECT_EQ(gz.record->font->encoding[3], &gz.record->font->metrics[2999]);
}

namespace {

// A glyph `width` x `height` with both edge columns and a diagonal starting at `shift` inked.
TestGlyph patternGlyph(int width, int height, int shift = 0) {
  TestGlyph glyph{{0, int16_t(width), int16_t(width), int16_t(height), 0, 0}, {}};
  for (int y = 0; y < height; ++y) {
    std::string row(size_t(width), '.');
    // The inked edges expose a wrong row length, and the shifted diagonal makes neighbouring
    // glyphs differ: at width 40 and shift 35, row 5 has its diagonal pixel back in column 0.
    row[0] = row[size_t(width) - 1] = row[size_t((y + shift) % width)] = '#';
    glyph.rows.push_back(row);
  }
  return glyph;
}

// A bitmaps table with the glyphs stored in `order`, `gap` bytes of set bits before each.
Table arrangedBitmaps(const FontSpec& spec, const std::vector<size_t>& order, size_t gap) {
  std::vector<uint32_t> offsets(spec.glyphs.size());
  std::vector<uint8_t> block;
  for (size_t i : order) {
    block.insert(block.end(), gap, 0xFF);
    // Offsets are filed by glyph number although the block follows the storing order, and they
    // point past the gap. A glyph of 40 x 30 at pad 4 takes 8 x 30 = 240 bytes, so with a gap of
    // 37 glyph 0 lies at 37 and glyph 1 at 37 + 240 + 37 = 314.
    offsets[i] = uint32_t(block.size());
    std::vector<uint8_t> bits = encodeGlyph(spec.glyphs[i], spec.layout);
    block.insert(block.end(), bits.begin(), bits.end());
  }
  // The count, offsets and sizes use the same byte order that the table's format word declares.
  Writer w(spec.layout.msbByte);
  w.u32(uint32_t(spec.glyphs.size()));
  for (uint32_t offset : offsets) w.u32(offset);
  for (int i = 0; i < 4; ++i) w.u32(uint32_t(block.size()));  // only the file's own is read
  w.bytes.insert(w.bytes.end(), block.begin(), block.end());
  return {8, formatWord(spec.layout), w.bytes};
}

struct Arrangement {
  const char* name;
  std::vector<TestGlyph> glyphs;
  bool reversed;  // stored last glyph first
  size_t gap;
};

// The sets differ in how far the reader must jump: forward over set bits, backward through the
// whole block, or across one very large glyph. That one is 2100 pixels wide, 264 bytes a row at
// pad 4, so its 260 rows take 68640 bytes.
std::vector<Arrangement> arrangements() {
  std::vector<TestGlyph> many;  // 120 bytes each at pad 4, each different
  for (int i = 0; i < 600; ++i) many.push_back(patternGlyph(40, 30, i));
  return {
      {"in order with gaps, across many windows", many, false, 37},
      {"in reverse order", many, true, 0},
      {"a glyph larger than a window", {patternGlyph(17, 3), patternGlyph(2100, 260)}, false, 5},
  };
}

}  // namespace

// However the glyphs lie in the file's block, repadding gives each its own pixels, with plain
// input and with input of unknown size.
TEST_F(PcfReaderTest, RepaddingFollowsTheGlyphsWhereverTheyLie) {
  for (const Arrangement& arrangement : arrangements()) {
    FontSpec spec;
    spec.layout = {4, true, true, 1};
    spec.glyphs = arrangement.glyphs;
    // One arrangement has just two glyphs, so the codes may only name 0 and 1; a higher index
    // makes the read fail.
    spec.encoding = {0, 1, 0, 1};
    std::vector<size_t> order(spec.glyphs.size());
    for (size_t i = 0; i < order.size(); ++i)
      order[i] = arrangement.reversed ? order.size() - 1 - i : i;
    std::vector<Table> tables = buildTables(spec);
    for (Table& table : tables) {
      // Only the bitmaps table is replaced; the metrics and encoding still come from the spec, so
      // glyph numbers keep their meaning.
      if (table.type == 8) table = arrangedBitmaps(spec, order, arrangement.gap);
    }
    std::vector<uint8_t> bytes = assemble(tables);
    // Neither request uses the file's padding of 4, so both have to repad: a 40-pixel row of 8
    // bytes shrinks to 5 in the compiler's format.
    for (const GlyphFormat& request : {compilerGlyphFormat, GlyphFormat{0, 0, 8, 1}}) {
      for (FontSourceCodec codec : {FontSourceCodec::plain, FontSourceCodec::gzip}) {
        SCOPED_TRACE(std::string(arrangement.name) + " -> " + describe(layoutOf(request)) +
                     (codec == FontSourceCodec::gzip ? " gzip" : ""));
        ReadResult r =
            readBytes(codec == FontSourceCodec::gzip ? gzipBytes(bytes) : bytes, request, codec);
        ASSERT_EQ(r.code, resultSuccess);
        const BitmapFont& font = *r.record->font;
        ASSERT_EQ(size_t(font.numChars), spec.glyphs.size());
        for (size_t i = 0; i < spec.glyphs.size(); ++i) {
          // ASSERT ends the test at the first wrong glyph, where EXPECT could report up to 600 of
          // them.
          ASSERT_EQ(heldBits(font.metrics[i], request),
                    encodeGlyph(spec.glyphs[i], layoutOf(request)))
              << "glyph " << i;
        }
      }
    }
  }
}

namespace {

void put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  // Writes low byte first, as the default font stores its numbers: 65537 becomes 01 00 01 00. The
  // four bytes must already exist, since nothing here grows the vector.
  for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
}

// Offsets in the default font's tables: properties (2 records, pool of 24 bytes), bitmaps.
constexpr size_t poolSizeAt = 4 + 2 * 9 + 2;
// Holds "FONT", "-test-a" and "PIXEL_SIZE", each with its closing zero: 5 + 8 + 11. Offset 24 is
// thus the first one outside.
constexpr size_t poolSize = 24;
// Past the count, a record is a 4-byte name offset, a 1-byte string flag and the value, so the
// first value sits at 9.
constexpr size_t firstValueAt = 4 + 5;
constexpr size_t offsetsAt = 4;
// The four glyph offsets come first, then one block size for each padding. The default font uses
// the third size, which the defects reach with + 8.
constexpr size_t blockSizesAt = 4 + 4 * 4;

// Up to three hooks change the font at successive stages: the spec before tables exist, the tables
// before they are joined, or the finished bytes. A null hook is skipped. A detail of 0 means the
// read fails without recording one.
struct Defect {
  const char* name;
  void (*spec)(FontSpec&);
  void (*tables)(std::vector<Table>&);
  void (*bytes)(std::vector<uint8_t>&);
  int detail;
};

using T = std::vector<Table>;
using B = std::vector<uint8_t>;

// Tables are picked by position: 0 properties, 1 accelerators, 2 metrics, 3 bitmaps, 4 encoding.
// With ink metrics on, position 4 is the ink table; BDF accelerators come at 5, after the
// encoding. Setting a type to 64 hides a table from the reader while its bytes stay in place.
const Defect defects[] = {
    {"bad magic", nullptr, nullptr, [](B& b) { b[0] = 0; }, detailPcfMagic},
    {"empty file", nullptr, nullptr, [](B& b) { b.clear(); }, 0},
    {"toc count beyond the file", nullptr, nullptr, [](B& b) { put32(b, 4, 0xFFFFFFFF); }, 0},
    {"toc cut short", nullptr, nullptr, [](B& b) { b.resize(8 + 16 * 2); }, 0},
    {"no properties", nullptr, [](T& t) { t[0].type = 64; }, nullptr, 0},
    {"properties variant", nullptr, [](T& t) { t[0].format |= 0x100; }, nullptr,
     detailPcfPropertiesFormat},
    {"property count beyond its table", nullptr, [](T& t) { put32(t[0].body, 0, 0x10000000); },
     nullptr, 0},
    {"string pool above 65536", nullptr, [](T& t) { put32(t[0].body, poolSizeAt, 65537); }, nullptr,
     detailPcfStringPool},
    {"name offset outside the pool", nullptr, [](T& t) { put32(t[0].body, 4, 0xFFFF); }, nullptr,
     detailPcfStringPool},
    {"name offset at the end of the pool", nullptr,
     [](T& t) { put32(t[0].body, 4, uint32_t(poolSize)); }, nullptr, detailPcfStringPool},
    {"string value outside the pool", nullptr, [](T& t) { put32(t[0].body, firstValueAt, 0x1000); },
     nullptr, 0},
    {"properties cut short", nullptr, [](T& t) { t[0].body.resize(poolSizeAt + 10); }, nullptr, 0},
    {"no accelerators", [](FontSpec& s) { s.withAccelerators = false; }, nullptr, nullptr, 0},
    {"accelerators variant", nullptr, [](T& t) { t[1].format |= 0x200; }, nullptr, 0},
    {"accelerators cut short", nullptr, [](T& t) { t[1].body.resize(10); }, nullptr, 0},
    {"bdf accelerators variant", [](FontSpec& s) { s.withBdfAccelerators = true; },
     [](T& t) { t[5].format |= 0x200; }, nullptr, 0},
    {"bdf accelerators before the encoding", [](FontSpec& s) { s.withBdfAccelerators = true; },
     [](T& t) { std::swap(t[4], t[5]); }, nullptr, 0},
    {"no metrics", nullptr, [](T& t) { t[2].type = 64; }, nullptr, 0},
    {"metrics variant", nullptr, [](T& t) { t[2].format |= 0x200; }, nullptr, 0},
    {"metric count beyond its table", nullptr, [](T& t) { put32(t[2].body, 0, 1000); }, nullptr, 0},
    {"metrics table shorter than its content", nullptr, [](T& t) { t[2].sizeOverride = 8; },
     nullptr, 0},
    {"negative width", [](FontSpec& s) { s.glyphs[2].metrics = {6, 5, 6, 0, 0, 0}; }, nullptr,
     nullptr, 0},
    {"negative height", [](FontSpec& s) { s.glyphs[2].metrics = {0, 5, 6, -3, 1, 0}; }, nullptr,
     nullptr, 0},
    {"no bitmaps", nullptr, [](T& t) { t[3].type = 64; }, nullptr, 0},
    {"bitmaps variant", nullptr, [](T& t) { t[3].format |= 0x100; }, nullptr, 0},
    {"bitmap count differs", nullptr, [](T& t) { put32(t[3].body, 0, 3); }, nullptr, 0},
    {"bitmap offset beyond the block", nullptr,
     [](T& t) { put32(t[3].body, offsetsAt + 4, 0x7FFFFFFF); }, nullptr, 0},
    {"bitmap running past the block", nullptr, [](T& t) { put32(t[3].body, offsetsAt + 12, 30); },
     nullptr, 0},
    {"block size beyond its table", nullptr,
     [](T& t) { put32(t[3].body, blockSizesAt + 8, 0x10000); }, nullptr, 0},
    {"glyphs sharing bytes multiply a repadded block", nullptr,
     [](T& t) {
       // Entries + 4 and + 12 are the offsets of glyphs 1 and 3; both now start at byte 0 of the
       // block.
       put32(t[3].body, offsetsAt + 4, 0);
       put32(t[3].body, offsetsAt + 12, 0);
       // 12 bytes is the size of glyph 0 alone, 3 rows of 4, so the glyphs have to overlap to fit.
       put32(t[3].body, blockSizesAt + 8, 12);
     },
     nullptr, 0},
    {"scan unit of 8 bytes", nullptr, [](T& t) { t[3].format |= 0x30; }, nullptr, 0},
    {"ink count differs", [](FontSpec& s) { s.withInk = true; },
     [](T& t) { put32(t[4].body, 0, 3); }, nullptr, 0},
    {"ink variant", [](FontSpec& s) { s.withInk = true; }, [](T& t) { t[4].format |= 0x200; },
     nullptr, 0},
    {"no encoding", nullptr, [](T& t) { t[4].type = 64; }, nullptr, 0},
    {"encoding variant", nullptr, [](T& t) { t[4].format |= 0x100; }, nullptr, 0},
    {"lastCol above 255", [](FontSpec& s) { s.lastCol = 256; }, nullptr, nullptr, 0},
    {"lastRow above 255", [](FontSpec& s) { s.lastRow = 256; }, nullptr, nullptr, 0},
    {"firstCol above lastCol", [](FontSpec& s) { s.firstCol = 0x45; }, nullptr, nullptr, 0},
    {"firstRow above lastRow", [](FontSpec& s) { s.firstRow = 1; }, nullptr, nullptr, 0},
    {"glyph index beyond the glyphs", [](FontSpec& s) { s.encoding[3] = 4; }, nullptr, nullptr, 0},
    {"encoding cut short", [](FontSpec& s) { s.encoding.pop_back(); }, nullptr, nullptr, 0},
    {"table before the position", nullptr, [](T& t) { std::swap(t[2], t[3]); }, nullptr, 0},
    {"table beyond the end", nullptr, [](T& t) { t[4].offsetOverride = 0x7FFFFFF0; }, nullptr, 0},
    {"table offset at 4 GB", nullptr, [](T& t) { t[4].offsetOverride = 0xFFFFFFFF; }, nullptr, 0},
    {"file cut in the bitmaps", nullptr, nullptr, [](B& b) { b.erase(b.end() - 40, b.end()); }, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Defect's namespace;
// failures then show the name instead of raw bytes.
void PrintTo(const Defect& defect, std::ostream* os) {
  *os << defect.name;
}

class PcfMalformedTest : public ::testing::TestWithParam<Defect> {
 protected:
  void TearDown() override { atomsFree(); }
};

std::vector<uint8_t> buildDefect(const Defect& d) {
  FontSpec spec;
  if (d.spec) d.spec(spec);
  std::vector<Table> tables = buildTables(spec);
  if (d.tables) d.tables(tables);
  // Joining comes after the table edits, so a shortened or swapped table changes the file's
  // layout, while the byte hook sees the final file.
  std::vector<uint8_t> bytes = assemble(tables);
  if (d.bytes) d.bytes(bytes);
  return bytes;
}

}  // namespace

// Each defect fails alone: the untouched font reads, plainly and through gzip.
TEST(PcfMalformed, BaseFontReads) {
  // A defect with no hooks sends the default font through the same path as the broken ones.
  ReadResult plain = readBytes(buildDefect({"none", nullptr, nullptr, nullptr, 0}));
  EXPECT_EQ(plain.code, resultSuccess);
  FontSpec spec;
  // Some defects switch these tables on first, so a font that has both must read as well;
  // otherwise those defects could fail for the wrong reason.
  spec.withInk = true;
  spec.withBdfAccelerators = true;
  EXPECT_EQ(readBytes(buildPcf(spec)).code, resultSuccess);
  // Plain TEST has no fixture to free the atoms, so it is done by hand.
  atomsFree();
}

TEST_P(PcfMalformedTest, AnswersFailedWithDetail) {
  const Defect& d = GetParam();
  std::vector<uint8_t> bytes = buildDefect(d);
  // The codec must not change the answer: both inputs have to give the same code and the same
  // detail.
  for (FontSourceCodec codec : {FontSourceCodec::plain, FontSourceCodec::gzip}) {
    SCOPED_TRACE(codec == FontSourceCodec::plain ? "plain" : "gzip");
    ReadResult r = readBytes(codec == FontSourceCodec::plain ? bytes : gzipBytes(bytes),
                             compilerGlyphFormat, codec);
    EXPECT_EQ(r.code, resultFailed);
    EXPECT_EQ(r.detail, d.detail);
    // Even when the fault lies in a late table, the properties read before it must be gone from
    // the record.
    EXPECT_EQ(r.record->font, nullptr);
    EXPECT_EQ(r.record->info.props, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Defects, PcfMalformedTest, ::testing::ValuesIn(defects),
                         [](const ::testing::TestParamInfo<Defect>& param) {
                           // Test names may hold only letters, digits and underscores, so "toc cut
                           // short" becomes toc_cut_short. Names must still differ after this, so
                           // two defects may not differ in punctuation alone.
                           std::string name;
                           for (const char* c = param.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// Counts and sizes beyond what a read keeps make the font too large before anything is read for
// them, also where the input's size is unknown (gzip) and the tables could hold them.
TEST(PcfLimits, DeclaredCountsBeyondWhatAReadKeepsAreTooLarge) {
  // Both numbers also exceed what the small tables hold, yet the answer must be resultTooLarge, so
  // the limit is checked first. The defects above with 1000 metrics or a block of 0x10000 bytes
  // stay under the limits and give resultFailed instead. The block size here is 9 x 1048576 =
  // 9437184 bytes.
  std::pair<const char*, void (*)(T&)> cases[] = {
      {"metrics", [](T& t) { put32(t[2].body, 0, 300000); }},
      {"bitmaps", [](T& t) { put32(t[3].body, blockSizesAt + 8, 9u << 20); }},
  };
  for (const auto& [name, change] : cases) {
    std::vector<Table> tables = buildTables(FontSpec{});
    change(tables);
    std::vector<uint8_t> bytes = assemble(tables);
    for (FontSourceCodec codec : {FontSourceCodec::plain, FontSourceCodec::gzip}) {
      ReadResult r = readBytes(codec == FontSourceCodec::plain ? bytes : gzipBytes(bytes),
                               compilerGlyphFormat, codec);
      EXPECT_EQ(r.code, resultTooLarge) << name;
      // Read directly after readBytes, which clears the diagnostics only at its start, so the
      // reason belongs to this read.
      EXPECT_EQ(readerDiagnostics().reason, reasonTooLarge) << name;
      EXPECT_EQ(r.record->font, nullptr) << name;
    }
    atomsFree();
  }
}

TEST_F(PcfReaderTest, UnsupportedRequestedFormatFails) {
  std::vector<uint8_t> bytes = buildPcf(FontSpec{});
  // The font itself is good; the first request asks for a padding of 3 and the second for a scan
  // unit of 8, and either is enough to make the read fail.
  for (GlyphFormat format : {GlyphFormat{1, 0, 3, 1}, GlyphFormat{1, 0, 1, 8}}) {
    EXPECT_EQ(readBytes(bytes, format).code, resultFailed);
  }
}

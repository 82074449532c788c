// Test fonts as FontRecords, and expected FNT, "SNF" and FON bytes laid out from the format tables.
#include "support/font_builder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "compiler/core/core.h"

namespace {

// Builds ascent + descent rows of rsb - lsb characters, the shape TestGlyph::inked expects. The
// conditional applies to the whole chain of ||, so solid inks each pixel. For code 65, row 0 with
// six columns comes out as "#..#.#". The x == y diagonal guarantees that a glyph with an area has
// ink at (0, 0), whatever its code.
TestGlyph shapedGlyph(int code, int lsb, int rsb, int width, int ascent, int descent, bool solid) {
  TestGlyph g{code, lsb, rsb, width, ascent, descent, {}, 0};
  for (int y = 0; y < ascent + descent; ++y) {
    std::string row;
    for (int x = 0; x < rsb - lsb; ++x) {
      row += solid || (x * 7 + y * 3 + code) % 5 < 2 || x == y ? '#' : '.';
    }
    g.rows.push_back(row);
  }
  return g;
}

// Blank means no height, equal bearings and no advance, all three together. A space 6 pixels wide
// is not blank and still takes part in the bounds.
bool isBlank(const GlyphMetrics& m) {
  return m.ascent + m.descent == 0 && m.leftSideBearing == m.rightSideBearing &&
         m.characterWidth == 0;
}

// The casts keep 16 bits, so test metrics have to stay within the int16_t range.
GlyphMetrics metricsOf(const TestGlyph& g) {
  return GlyphMetrics{static_cast<int16_t>(g.lsb),     static_cast<int16_t>(g.rsb),
                      static_cast<int16_t>(g.width),   static_cast<int16_t>(g.ascent),
                      static_cast<int16_t>(g.descent), g.attributes};
}

// Shrinks the glyph's box to its inked pixels and keeps the advance width and attributes. With lsb
// 1, ascent 7 and ink in columns 2 to 4 and rows 1 to 6, the result is lsb 3, rsb 6, ascent 6,
// descent 0.
GlyphMetrics tightInk(const TestGlyph& g) {
  GlyphMetrics ink = metricsOf(g);
  // top stays -1 until ink is found, which later tells an empty glyph apart. left starts far above
  // the column numbers used, so the first inked column replaces it.
  int top = -1, bottom = -1, left = 1 << 20, right = -1;
  for (int y = 0; y < g.ascent + g.descent; ++y) {
    for (int x = 0; x < g.rsb - g.lsb; ++x) {
      if (!g.inked(x, y)) continue;
      if (top < 0) top = y;
      bottom = y;
      left = std::min(left, x);
      right = std::max(right, x);
    }
  }
  // Without ink the box collapses to zero size at the left bearing. The width is untouched, so an
  // inkless glyph with an advance still counts in bounds().
  if (top < 0) {
    ink.rightSideBearing = ink.leftSideBearing;
    ink.ascent = ink.descent = 0;
    return ink;
  }
  ink.leftSideBearing = static_cast<int16_t>(g.lsb + left);
  // Bearings are edges between pixels, not pixel indexes, hence the + 1 after the last inked
  // column. The descent below needs it for the same reason.
  ink.rightSideBearing = static_cast<int16_t>(g.lsb + right + 1);
  ink.ascent = static_cast<int16_t>(g.ascent - top);
  ink.descent = static_cast<int16_t>(bottom + 1 - g.ascent);
  return ink;
}

// Each field is reduced on its own, so a bound may combine values of several glyphs. If no glyph
// is non-blank, the starting extremes stay in the metrics, except that the largest width starts at
// 0.
void bounds(const std::vector<GlyphMetrics>& all, GlyphMetrics& mn, GlyphMetrics& mx) {
  mn = {INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, INT16_MAX, 0xFFFF};
  mx = {INT16_MIN, INT16_MIN, 0, INT16_MIN, INT16_MIN, 0};
  for (const GlyphMetrics& m : all) {
    // Attributes are gathered before the blank test, so blank glyphs do affect them: mn keeps the
    // bits common to all glyphs, mx the bits set in at least one. 0xFFFF and 0 are the neutral
    // starting values for this.
    mn.attributes &= m.attributes;
    mx.attributes |= m.attributes;
    if (isBlank(m)) continue;
    mn.leftSideBearing = std::min(mn.leftSideBearing, m.leftSideBearing);
    mn.rightSideBearing = std::min(mn.rightSideBearing, m.rightSideBearing);
    mn.characterWidth = std::min(mn.characterWidth, m.characterWidth);
    mn.ascent = std::min(mn.ascent, m.ascent);
    mn.descent = std::min(mn.descent, m.descent);
    mx.leftSideBearing = std::max(mx.leftSideBearing, m.leftSideBearing);
    mx.rightSideBearing = std::max(mx.rightSideBearing, m.rightSideBearing);
    mx.characterWidth = std::max(mx.characterWidth, m.characterWidth);
    mx.ascent = std::max(mx.ascent, m.ascent);
    mx.descent = std::max(mx.descent, m.descent);
  }
}

// Compares raw bytes, so a difference in attributes alone makes two metrics unequal.
bool sameSix(const GlyphMetrics& a, const GlyphMetrics& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reads the bounds, fontAscent and fontDescent from info, so these must be filled in first.
void fillFlags(FontInfo& info, const std::vector<GlyphMetrics>& all) {
  const GlyphMetrics& mn = info.minbounds;
  const GlyphMetrics& mx = info.maxbounds;
  int overlap = INT16_MIN;
  // The overlap is the furthest that a glyph's ink reaches past its own advance: rsb 5 with width
  // 6 gives -1. Blank glyphs count here, unlike in bounds().
  for (const GlyphMetrics& m : all)
    overlap = std::max(overlap, m.rightSideBearing - m.characterWidth);
  info.maxOverlap = static_cast<int16_t>(overlap);
  // The deepest reach into the next cell is compared with the smallest left bearing. An overlap of
  // -1 with a smallest bearing of 0 sets the flag; an overlap of 1 with that bearing clears it.
  info.flags.noOverlap = overlap <= mn.leftSideBearing;
  info.flags.constantMetrics = sameSix(mn, mx);
  // With constant metrics, mx describes each non-blank glyph, so testing mx alone shows whether
  // the ink box fills the whole character cell.
  info.flags.terminalFont = info.flags.constantMetrics && mx.leftSideBearing == 0 &&
                            mx.rightSideBearing == mx.characterWidth &&
                            mx.ascent == info.fontAscent && mx.descent == info.fontDescent;
  info.flags.constantWidth = mn.characterWidth == mx.characterWidth;
  // Both ends of the ascent and descent ranges are checked, because a glyph may lie wholly above
  // or below the baseline, with a negative descent or ascent.
  info.flags.inkInside = mn.leftSideBearing >= 0 && overlap <= 0 &&
                         mn.ascent >= -info.fontDescent && mx.ascent <= info.fontAscent &&
                         -mn.descent <= info.fontAscent && mx.descent <= info.fontDescent;
}

// props and isStringProp are parallel arrays. A string property stores the atom of its text in the
// same value field where a number property stores its number, so isStringProp is needed to tell
// them apart.
void fillProperties(RunContext& run, FontInfo& info, const std::vector<TestProperty>& props) {
  info.nProps = static_cast<int32_t>(props.size());
  info.props = memAllocArray<FontProp>(run, props.size());
  info.isStringProp = memAllocArray<uint8_t>(run, props.size());
  for (size_t i = 0; i < props.size(); ++i) {
    const TestProperty& p = props[i];
    info.props[i].name = atomMake(run, p.name.c_str(), static_cast<int>(p.name.size()), 1);
    info.isStringProp[i] = p.isString ? 1 : 0;
    if (!p.isString) {
      info.props[i].value = p.value;
    } else if (!p.noText) {
      info.props[i].value =
          static_cast<int32_t>(atomMake(run, p.text.c_str(), static_cast<int>(p.text.size()), 1));
    }
  }
}

// Packs all glyph images into one buffer and points each glyph's bits into it. bf.metrics must
// already hold one entry per glyph, in the same order.
void fillBitmaps(RunContext& run, BitmapFont& bf, const std::vector<TestGlyph>& glyphs,
                 bool paddingSet) {
  // The total is computed first because the buffer cannot grow later without breaking the bits
  // pointers into it.
  size_t total = 0;
  for (const TestGlyph& g : glyphs) {
    total += static_cast<size_t>(bytesPerRow(g.rsb - g.lsb, 1)) * (g.ascent + g.descent);
  }
  bf.bitmaps = memAllocArray<uint8_t>(run, total);
  bf.bitmapsSize = total;
  size_t at = 0;
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const TestGlyph& g = glyphs[i];
    int rowBytes = bytesPerRow(g.rsb - g.lsb, 1);
    int height = g.ascent + g.descent;
    // A glyph without area takes no space in the buffer, and its bits pointer is left alone.
    if (rowBytes == 0 || height <= 0) continue;
    bf.metrics[i].bits = bf.bitmaps.get() + at;
    for (int y = 0; y < height; ++y) {
      // Runs over whole bytes, not just the glyph's width, to reach the padding bits: a 6-pixel
      // glyph has two, at x 6 and 7, and they are set only with paddingSet.
      for (int x = 0; x < rowBytes * 8; ++x) {
        // The leftmost pixel goes in the highest bit: x 9 sets 0x40 in the row's second byte. Bits
        // are only ever ORed in, so the buffer has to start zeroed.
        if (x < g.rsb - g.lsb ? g.inked(x, y) : paddingSet)
          bf.bitmaps[at + y * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    at += static_cast<size_t>(rowBytes) * height;
  }
}

}  // namespace

TestGlyph patternGlyph(int code, int lsb, int rsb, int width, int ascent, int descent) {
  return shapedGlyph(code, lsb, rsb, width, ascent, descent, false);
}

TestGlyph solidGlyph(int code, int lsb, int rsb, int width, int ascent, int descent) {
  return shapedGlyph(code, lsb, rsb, width, ascent, descent, true);
}

TestProperty numberProperty(const std::string& name, int32_t value) {
  return TestProperty{name, false, value, {}, false};
}

TestProperty stringProperty(const std::string& name, const std::string& text) {
  return TestProperty{name, true, 0, text, false};
}

// The steps build on each other: code ranges and font heights come first, then bounds, then flags,
// and the encoding needs both the ranges and the finished metrics array.
FontRecordPtr buildFontRecord(RunContext& run, const TestFont& font) {
  FontRecordPtr record = fontRecordAlloc(run);
  record->origin = font.origin;
  record->format = compilerGlyphFormat;
  FontInfo& info = record->info;
  // Starts at the highest byte value so that std::min can lower it; lastCol and lastRow are raised
  // from the values in the new record.
  info.firstCol = info.firstRow = 255;
  std::vector<GlyphMetrics> all;
  for (const TestGlyph& g : font.glyphs) {
    // The low byte of a code is its column and the high byte its row: 0x2341 is column 0x41 of row
    // 0x23.
    info.firstCol = std::min<uint16_t>(info.firstCol, static_cast<uint16_t>(g.code & 255));
    info.lastCol = std::max<uint16_t>(info.lastCol, static_cast<uint16_t>(g.code & 255));
    info.firstRow = std::min<uint16_t>(info.firstRow, static_cast<uint16_t>(g.code >> 8));
    info.lastRow = std::max<uint16_t>(info.lastRow, static_cast<uint16_t>(g.code >> 8));
    all.push_back(metricsOf(g));
  }
  info.fontAscent = static_cast<int16_t>(font.fontAscent);
  info.fontDescent = static_cast<int16_t>(font.fontDescent);
  info.defaultCh = static_cast<uint16_t>(font.defaultChar);
  bounds(all, info.minbounds, info.maxbounds);
  fillFlags(info, all);
  fillProperties(run, info, font.properties);
  record->font = memNew<BitmapFont>(run);
  BitmapFont& bf = *record->font;
  bf.numChars = static_cast<int32_t>(font.glyphs.size());
  bf.metrics = memAllocArray<CharInfo>(run, font.glyphs.size());
  for (size_t i = 0; i < font.glyphs.size(); ++i) bf.metrics[i].metrics = all[i];
  fillBitmaps(run, bf, font.glyphs, font.paddingSet);
  size_t columns = encodingColumns(info);
  // A grid over the whole range of codes, row by row. Cells whose code has no glyph are not
  // written below.
  bf.encoding = memAllocArray<CharInfo*>(run, columns * encodingRows(info));
  for (size_t i = 0; i < font.glyphs.size(); ++i) {
    int code = font.glyphs[i].code;
    // With firstRow 0x21, firstCol 0x20 and 96 columns, code 0x2241 lands at 1 * 96 + 33 = 129. If
    // a code occurs twice, the later glyph takes the cell.
    bf.encoding[((code >> 8) - info.firstRow) * columns + ((code & 255) - info.firstCol)] =
        &bf.metrics[i];
  }
  // Compares counts only, so it means a full grid as long as the codes in font.glyphs are
  // distinct.
  info.flags.allExist = font.glyphs.size() == columns * encodingRows(info);
  // Without separate ink metrics the ink bounds equal the ordinary ones; the block below replaces
  // them for a font with pcfInkMetrics.
  info.inkMinbounds = info.minbounds;
  info.inkMaxbounds = info.maxbounds;
  if (font.pcfInkMetrics) {
    std::vector<GlyphMetrics> inks;
    bf.inkMetrics = memAllocArray<GlyphMetrics>(run, font.glyphs.size());
    for (size_t i = 0; i < font.glyphs.size(); ++i)
      inks.push_back(bf.inkMetrics[i] = tightInk(font.glyphs[i]));
    bounds(inks, info.inkMinbounds, info.inkMaxbounds);
    info.flags.inkMetrics = 1;
  }
  return record;
}

// Keeps the low 8 bits only. The wider writers are built on this one, and returning *this allows
// the calls to be chained.
ExpectedBytes& ExpectedBytes::u8(unsigned value) {
  bytes.push_back(static_cast<uint8_t>(value));
  return *this;
}

// Low byte first: 0x5A4D is written as 4D 5A, the characters "MZ". Bits above 16 are dropped, so
// negative values can be passed as unsigned.
ExpectedBytes& ExpectedBytes::u16(unsigned value) {
  return u8(value & 0xFF).u8((value >> 8) & 0xFF);
}

ExpectedBytes& ExpectedBytes::u32(uint32_t value) {
  return u16(value & 0xFFFF).u16(value >> 16);
}

ExpectedBytes& ExpectedBytes::text(const std::string& value) {
  bytes.insert(bytes.end(), value.begin(), value.end());
  return *this;
}

ExpectedBytes& ExpectedBytes::zeros(size_t count) {
  bytes.insert(bytes.end(), count, 0);
  return *this;
}

ExpectedBytes& ExpectedBytes::append(const std::vector<uint8_t>& more) {
  bytes.insert(bytes.end(), more.begin(), more.end());
  return *this;
}

// Adds nothing when the size is already a multiple: 17 bytes padded to 16 become 32, and 32 stay
// 32. The alignment must not be 0.
ExpectedBytes& ExpectedBytes::padTo(size_t alignment) {
  while (bytes.size() % alignment != 0) bytes.push_back(0);
  return *this;
}

namespace {

// Strips of a character of `width` pixels: its byte count rounded up to even.
int strips(int width) {
  // Width 5 needs 1 byte and gets 2, width 17 needs 3 and gets 4, and width 0 stays 0.
  return ((width + 7) / 8 + 1) / 2 * 2;
}

}  // namespace

// Works out all offsets and the total size first, because the header stores them ahead of the data
// they describe. row.pixels needs an entry for each entry of row.widths.
std::vector<uint8_t> expectedFnt(const ExpectedRow& row) {
  const size_t entries = row.widths.size();
  const size_t headerSize = row.wide ? 148 : 118;
  // The bitmaps follow the header, the character table and the zero-terminated face name. A narrow
  // row with 3 entries and a 4-letter face gives 118 + 12 + 5 = 135.
  const size_t bitsOffset = headerSize + entries * (row.wide ? 6 : 4) + row.face.size() + 1;
  size_t stripTotal = 0;
  for (int w : row.widths) stripTotal += static_cast<size_t>(strips(w));
  const size_t size = bitsOffset + stripTotal * row.pixHeight;
  ExpectedBytes b;
  b.u16(row.wide ? 0x0300 : 0x0200);   // 0 dfVersion
  b.u32(static_cast<uint32_t>(size));  // 2 dfSize
  // The field has 60 bytes. A text of 59 characters fits with one zero after it; a longer one is
  // cut to 58 and gets two.
  std::string copyright = row.copyright.size() > 59 ? row.copyright.substr(0, 58) : row.copyright;
  b.text(copyright).zeros(60 - copyright.size());  // 6 dfCopyright
  b.u16(0);                                        // 66 dfType
  b.u16(row.points);                               // 68 dfPoints
  b.u16(row.vertRes);                              // 70 dfVertRes
  b.u16(row.horizRes);                             // 72 dfHorizRes
  b.u16(row.ascent);                               // 74 dfAscent
  b.u16(0).u16(0);                                 // 76 dfInternalLeading, 78 dfExternalLeading
  b.u8(0).u8(0).u8(0);                             // 80 dfItalic, 81 dfUnderline, 82 dfStrikeOut
  b.u16(row.weight);                               // 83 dfWeight
  b.u8(0x2C);                                      // 85 dfCharSet
  b.u16(row.pixWidth);                             // 86 dfPixWidth
  b.u16(row.pixHeight);                            // 88 dfPixHeight
  b.u8(row.pitchAndFamily);                        // 90 dfPitchAndFamily
  b.u16(row.avgWidth);                             // 91 dfAvgWidth
  b.u16(row.maxWidth);                             // 93 dfMaxWidth
  b.u8(row.firstChar);                             // 95 dfFirstChar
  b.u8(row.lastChar);                              // 96 dfLastChar
  b.u8(row.defaultChar);                           // 97 dfDefaultChar
  b.u8(row.breakChar);                             // 98 dfBreakChar
  b.u16(static_cast<unsigned>((stripTotal + 1) / 2 * 2));          // 99 dfWidthBytes
  b.u32(0);                                                        // 101 dfDevice
  // Stepping back over the name and its terminator gives the end of the character table.
  // expectedFon copies this field into FONTDIR from bytes 105 to 108.
  b.u32(static_cast<uint32_t>(bitsOffset - row.face.size() - 1));  // 105 dfFace
  b.u32(0);                                                        // 109 dfBitsPointer
  b.u32(static_cast<uint32_t>(bitsOffset));                        // 113 dfBitsOffset
  b.u8(0);                                                         // 117 dfReserved
  // These fields take 4 + 6 + 4 + 16 = 30 bytes, the difference between the two header sizes, 118
  // and 148.
  if (row.wide) {
    b.u32(row.flags3);       // 118 dfFlags
    b.u16(0).u16(0).u16(0);  // 122 dfAspace, 124 dfBspace, 126 dfCspace
    b.u32(0);                // 128 dfColorPointer
    b.zeros(16);             // 132 dfReserved1
  }
  size_t offset = bitsOffset;  // character table: width, then a 16- or 32-bit offset
  for (int w : row.widths) {
    b.u16(static_cast<unsigned>(w));
    if (row.wide)
      b.u32(static_cast<uint32_t>(offset));
    else
      b.u16(static_cast<unsigned>(offset));
    // Offsets count from the start of the row. With bitsOffset 135, height 10 and widths 8, 9 and
    // 8, they are 135, 155 and 175.
    offset += static_cast<size_t>(strips(w)) * row.pixHeight;
  }
  b.text(row.face).u8(0);                 // face name
  for (size_t i = 0; i < entries; ++i) {  // strips, column-major, top row first
    for (int s = 0; s < strips(row.widths[i]); ++s) {
      // One strip is 8 pixels wide and is written over its full height before the next begins, so
      // a character's bytes run down, then across.
      for (unsigned y = 0; y < row.pixHeight; ++y) {
        unsigned byte = 0;
        for (int x = 0; x < 8; ++x) {
          const auto& pixels = row.pixels[i];
          size_t column = static_cast<size_t>(s * 8 + x);
          // Missing rows and short rows read as blank, so tests need to give only the part with
          // ink. In strip 1, x 3 is column 11 and sets bit 0x10.
          bool inked = y < pixels.size() && column < pixels[y].size() && pixels[y][column] == '#';
          if (inked) byte |= 0x80u >> x;
        }
        b.u8(byte);
      }
    }
  }
  return b.bytes;
}

// Writes a fixed 16 bytes. Negative metrics become two's complement, so -1 is written as FF FF.
void appendCharInfo(ExpectedBytes& out, const ExpectedCharInfo& ci) {
  out.u16(static_cast<unsigned>(ci.lsb) & 0xFFFF);                   // 0 leftSideBearing
  out.u16(static_cast<unsigned>(ci.rsb) & 0xFFFF);                   // 2 rightSideBearing
  out.u16(static_cast<unsigned>(ci.width) & 0xFFFF);                 // 4 characterWidth
  out.u16(static_cast<unsigned>(ci.ascent) & 0xFFFF);                // 6 ascent
  out.u16(static_cast<unsigned>(ci.descent) & 0xFFFF);               // 8 descent
  out.u16(ci.attributes);                                            // 10 attributes
  // The offset has the low 24 bits and the exists flag sits just above: offset 0x12 of an existing
  // character is written as 12 00 00 01.
  out.u32((ci.byteOffset & 0xFFFFFF) | (ci.exists ? 1u << 24 : 0));  // 12 byteOffset, exists
}

// The string pool is built first, because the header holds its length and the property entries
// hold offsets into it, yet both are written before it.
std::vector<uint8_t> expectedSnf(const ExpectedSnf& snf) {
  ExpectedBytes pool;
  std::vector<std::pair<uint32_t, int32_t>> offsets;  // name offset, value (or value offset)
  for (const TestProperty& p : snf.properties) {
    // Offsets count from the start of the pool. A first property "A" with text "xy" has its name
    // at 0 and its text at 2, and the next name starts at 5.
    uint32_t name = static_cast<uint32_t>(pool.size());
    pool.text(p.name).u8(0);
    int32_t value = p.value;
    if (p.isString) {
      value = static_cast<int32_t>(pool.size());
      // A property without text still gets a terminator, so its value is the offset of an empty
      // string.
      pool.text(p.noText ? "" : p.text).u8(0);
    }
    offsets.emplace_back(name, value);
  }
  // Padding comes before the header is written, so lenStrings includes it: 5 bytes of strings
  // count as 8.
  pool.padTo(4);
  ExpectedBytes b;
  b.u16(4);                    // 0 version1
  b.u16(snf.allExist);         // 2 allExist
  b.u16(snf.drawDirection);    // 4 drawDirection
  b.u16(snf.noOverlap);        // 6 noOverlap
  b.u16(snf.constantMetrics);  // 8 constantMetrics
  b.u16(snf.terminalFont);     // 10 terminalFont
  // One bit per property of the font: linear and constantWidth alone give 3.
  b.u32((snf.linear ? 1u : 0) | (snf.constantWidth ? 2u : 0) | (snf.inkInside ? 4u : 0) |
        (snf.inkMetrics ? 8u : 0));                                         // 12 flags
  b.u16(snf.firstCol).u16(snf.lastCol).u16(snf.firstRow).u16(snf.lastRow);  // 16..22
  b.u16(static_cast<unsigned>(snf.properties.size()));                      // 24 nProps
  b.u16(static_cast<unsigned>(pool.size()));                                // 26 lenStrings
  b.u16(snf.chDefault);                                                     // 28 chDefault
  b.u16(static_cast<unsigned>(snf.fontDescent) & 0xFFFF);                   // 30 fontDescent
  b.u16(static_cast<unsigned>(snf.fontAscent) & 0xFFFF);                    // 32 fontAscent
  appendCharInfo(b, snf.minbounds);                                         // 34 minbounds
  appendCharInfo(b, snf.maxbounds);                                         // 50 maxbounds
  b.u16(1).u16(1).u16(4);  // 66 pixDepth, 68 glyphSets, 70 version2
  for (const ExpectedCharInfo& ci : snf.records) appendCharInfo(b, ci);
  for (size_t i = 0; i < snf.properties.size(); ++i) {  // name, value, indirect
    b.u32(offsets[i].first).u32(static_cast<uint32_t>(offsets[i].second));
    b.u16(snf.properties[i].isString ? 1 : 0);
  }
  b.append(pool.bytes);
  // The ink part is present only together with its header flag: two bounds, then the records in
  // their given order.
  if (snf.inkMetrics) {
    appendCharInfo(b, snf.inkMin);
    appendCharInfo(b, snf.inkMax);
    for (const ExpectedCharInfo& ci : snf.inkRecords) appendCharInfo(b, ci);
  }
  return b.bytes;
}

// Computes the position of each part, then writes the parts in that order. Both halves must agree,
// since the headers and the resource table hold the computed positions. Each row needs at least
// 109 bytes, because FONTDIR copies from its header.
std::vector<uint8_t> expectedFon(const std::string& baseName, int firstRow,
                                 const std::vector<std::vector<uint8_t>>& rows,
                                 const std::vector<uint8_t>& snf) {
  const unsigned r = static_cast<unsigned>(rows.size());
  const std::string description = "FONTRES : " + baseName;
  // The resource table takes 71 bytes plus 12 for each row. With one row and the name "vga", names
  // is 211, entryTable 216, nonresident 218 and position 235, so FONTDIR starts at 240.
  const size_t table = 0x80, names = table + 12 * r + 71;
  const size_t entryTable = names + 1 + baseName.size() + 1;
  const size_t nonresident = entryTable + 2;
  size_t position = nonresident + 1 + description.size() + 3;
  auto padded = [](size_t n) { return (n + 15) / 16 * 16; };
  // FONTDIR: count, then per row: ordinal, header bytes 0..100, 4 zeros, dfFace, 4 zeros,
  // an empty device name and the face name.
  ExpectedBytes dir;
  dir.u16(r);
  for (unsigned k = 0; k < r; ++k) {
    const std::vector<uint8_t>& fnt = rows[k];
    // The face name is made from the base name and row number, not read from the FNT bytes:
    // firstRow 33 and k 1 give "vga_34" for "vga".
    std::string face = baseName + "_" + std::to_string(firstRow + static_cast<int>(k));
    dir.u16(k + 1);
    // Bytes 0 to 100 end just before dfDevice. Device and bits pointer are written as zeros, with
    // only the face offset between them taken from the row.
    dir.append(std::vector<uint8_t>(fnt.begin(), fnt.begin() + 101));
    dir.zeros(4).append(std::vector<uint8_t>(fnt.begin() + 105, fnt.begin() + 109)).zeros(4);
    dir.u8(0).text(face).u8(0);
  }
  const size_t dirStart = padded(position);
  std::vector<size_t> rowStart;
  size_t at = dirStart + padded(dir.size());
  for (const auto& fnt : rows) {
    // Starts are kept at multiples of 16 because the resource table can store them only in units
    // of 16 bytes.
    rowStart.push_back(at);
    at += padded(fnt.size());
  }
  // The DOS header's size fields count up to here, ahead of the "SNF" resource: 1040 is stored as
  // 16 bytes over 2 full 512-byte blocks.
  const size_t end = at;  // E
  const size_t snfStart = end;
  ExpectedBytes b;
  // DOS header
  b.u16(0x5A4D).u16(end % 512).u16(static_cast<unsigned>(end / 512)).u16(0);  // 0 MZ, 2, 4, 6
  b.u16(0x20).u16(0).u16(0xFFFF).u16(4).u16(0x100).u16(0xEB10);               // 8 .. 18
  b.u16(0).u16(0).u16(0x40).zeros(34).u32(0x40);                              // 20 .. 60
  // NE header at 0x40
  b.text("NE").u8(5).u8(1);                                // 0 signature, 2, 3 linker
  b.u16(static_cast<unsigned>(entryTable - 0x40)).u16(2);  // 4 entry table offset, 6 length
  b.u32(0).u16(0x8000).u16(0).u16(0).u16(0);               // 8 checksum, 12 flags, 14, 16, 18
  b.u32(0).u32(0).u16(0).u16(0);                           // 20 CS:IP, 24 SS:SP, 28, 30
  // The 4 extra bytes are the length byte before the description and the three zeros after it.
  b.u16(static_cast<unsigned>(description.size() + 4));    // 32 nonresident names length
  // These offsets count from the NE header at 0x40, so 0x40 means file position 0x80. The
  // nonresident names position below counts from the start of the file.
  b.u16(0x40).u16(0x40).u16(static_cast<unsigned>(names - 0x40));  // 34, 36, 38
  b.u16(static_cast<unsigned>(entryTable - 0x40))
      .u16(static_cast<unsigned>(entryTable - 0x40));  // 40, 42
  b.u32(static_cast<uint32_t>(nonresident));           // 44 nonresident names position
  b.u16(0).u16(4).u16(3).u8(2).zeros(7).u8(3).u8(0);   // 48, 50 shift, 52, 54 .. 63
  // Resource table at 0x80
  auto entry = [&b](size_t start, size_t length, unsigned flags, unsigned id) {
    // Both numbers are in units of 16 bytes, matching the shift of 4. A resource at 240 with 195
    // bytes is stored as 15 and 13.
    b.u16(static_cast<unsigned>(start / 16)).u16(static_cast<unsigned>((length + 15) / 16));
    b.u16(flags).u16(id).u16(0).u16(0);
  };
  b.u16(4);                                          // 0 alignment shift
  b.u16(0x8007).u16(1).u32(0);                       // 2 FONTDIR type
  // The id is the offset of the "FONTDIR" string within the resource table, where the type of the
  // "SNF" resource likewise points at 12 * r + 66.
  entry(dirStart, dir.size(), 0x0C50, 12 * r + 58);  // 10
  b.u16(0x8008).u16(r).u32(0);                       // 22 FONT type
  // The top bit marks a numeric id; the rest is k + 1, the ordinal that FONTDIR gives the same
  // row.
  for (unsigned k = 0; k < r; ++k) entry(rowStart[k], rows[k].size(), 0x1C30, 0x8001 + k);  // 30
  b.u16(12 * r + 66).u16(1).u32(0);                 // 30 + 12R "SNF" type
  entry(snfStart, snf.size(), 0x0C20, 0x8001);      // 38 + 12R
  b.zeros(8);                                       // 50 + 12R
  b.u8(7).text("FONTDIR").u8(3).text("SNF").u8(0);  // 58 + 12R, 66 + 12R, 70 + 12R
  // Resident names, entry table, nonresident names
  b.u8(static_cast<unsigned>(baseName.size())).text(baseName).u8(0);
  b.zeros(2);
  b.u8(static_cast<unsigned>(description.size())).text(description).zeros(3);
  // This padding must round just as padded() does, or the positions already written would miss
  // their data.
  b.padTo(16).append(dir.bytes).padTo(16);
  for (const auto& fnt : rows) b.append(fnt).padTo(16);
  b.append(snf).padTo(16);
  return b.bytes;
}

// Each format reads its arguments from args by its own conversions, so they must match what the
// compiler passes for that id: one string for 1350, one int for 1351, three strings for 1352, two
// for 1353.
std::string RecordingReporter::vformat(unsigned id, size_t limit, va_list args) {
  const char* format = "[%u]";
  switch (id) {
    case 1350:
      format = "[1350] cannot compile %s.";
      break;
    case 1351:
      format = "[1351] line %d.";
      break;
    case 1352:
      format = "[1352] %s and %s compile to the same file name %s";
      break;
    case 1353:
      format = "[1353] %s is its own output %s";
      break;
    default:
      break;
  }
  char text[2048];
  // Other ids have unknown arguments, so args is left unread and only the id is shown, as "[7]". A
  // new format needs both a case above and a place in this range.
  if (id >= 1350 && id <= 1353) {
    std::vsnprintf(text, sizeof text, format, args);
  } else {
    std::snprintf(text, sizeof text, format, id);
  }
  std::string result(text);
  // The limit counts a terminator, like a buffer size: 10 keeps at most 9 characters, and 0 gives
  // an empty text.
  return result.substr(0, limit > 0 ? limit - 1 : 0);
}

// Builds small PCF files in memory for the reader's tests.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "compiler/core/core.h"

namespace pcftest {

// One layout drives a whole font: msbByte sets the byte order of the table bodies as well as the
// swapping of bitmap units. With the defaults, integers and bits are least significant first, rows
// are padded to 4 bytes and units of one byte need no swapping.
struct Layout {
  int pad = 4;
  bool msbByte = false;
  bool msbBit = false;
  int unit = 1;
};

// Exact for 1, 2, 4 and 8. Other values round down and stop at 3, so 6 gives 2, while 0 gives 0.
inline int log2Of(int value) {
  return value >= 8 ? 3 : value >= 4 ? 2 : value >= 2 ? 1 : 0;
}

// Packs the pad exponent into bits 0 and 1, the byte order into bit 2, the bit order into bit 3
// and the unit exponent into bits 4 and 5. A variant must use higher bits, since it is simply ORed
// in. Pad 4, both orders most significant first and unit 4 give 2 + 4 + 8 + 0x20 = 0x2E.
inline uint32_t formatWord(const Layout& layout, uint32_t variant = 0) {
  return uint32_t(log2Of(layout.pad)) | (layout.msbByte ? 4u : 0u) | (layout.msbBit ? 8u : 0u) |
         uint32_t(log2Of(layout.unit)) << 4 | variant;
}

class Writer {
 public:
  explicit Writer(bool bigEndian) : big_(bigEndian) {}
  void u8(uint32_t v) { bytes.push_back(uint8_t(v)); }
  // The comma operator fixes the order of the two pushes, and u8 cuts its argument to one byte, so
  // no masking is needed.
  void u16(uint32_t v) { big_ ? (u8(v >> 8), u8(v)) : (u8(v), u8(v >> 8)); }
  void u32(uint32_t v) { big_ ? (u16(v >> 16), u16(v)) : (u16(v), u16(v >> 16)); }
  // The compressed form stores each value plus 0x80 in one byte, so it holds -128 to 127 (-1
  // becomes 0x7F) and drops the attributes. The full form is six 16-bit words, 12 bytes, with
  // negatives in two's complement.
  void metric(const GlyphMetrics& m, bool compressed) {
    if (compressed) {
      for (int v : {m.leftSideBearing, m.rightSideBearing, m.characterWidth, m.ascent, m.descent})
        u8(uint32_t(v + 0x80));
      return;
    }
    for (int v : {m.leftSideBearing, m.rightSideBearing, m.characterWidth, m.ascent, m.descent})
      u16(uint32_t(v));
    u16(m.attributes);
  }
  std::vector<uint8_t> bytes;

 private:
  bool big_;
};

// The metrics and the rows are given separately and must agree: as many rows as ascent plus
// descent, each as long as the right bearing minus the left.
struct TestGlyph {
  GlyphMetrics metrics;
  std::vector<std::string> rows;  // '#' inked
};

// One glyph's bitmap in a layout: pixel-ordered rows, bit order, then units swapped glyph-wise.
inline std::vector<uint8_t> encodeGlyph(const TestGlyph& glyph, const Layout& layout) {
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  int rowBytes = bytesPerRow(width, layout.pad);
  std::vector<uint8_t> out(size_t(rowBytes) * glyph.rows.size());
  for (size_t y = 0; y < glyph.rows.size(); ++y) {
    for (size_t x = 0; x < glyph.rows[y].size(); ++x) {
      if (glyph.rows[y][x] != '#') continue;
      // For x = 2 this is bit 2 (0x04) with the least significant bit first, or bit 5 (0x20) with
      // the most significant first. The row "#...#" thus becomes 0x11 or 0x88.
      int bit = layout.msbBit ? 7 - int(x % 8) : int(x % 8);
      out[y * size_t(rowBytes) + x / 8] |= uint8_t(1 << bit);
    }
  }
  // Equal byte and bit orders leave the bytes in pixel order. Otherwise each unit is reversed:
  // with unit 2, bytes 0 1 2 3 become 1 0 3 2. A tail shorter than a unit stays as it is.
  if (layout.msbByte != layout.msbBit && layout.unit > 1) {
    for (size_t at = 0; at + size_t(layout.unit) <= out.size(); at += size_t(layout.unit))
      std::reverse(out.begin() + long(at), out.begin() + long(at) + layout.unit);
  }
  return out;
}

inline Layout layoutOf(const GlyphFormat& f) {
  return Layout{f.glyphPad, f.byteOrder != 0, f.bitOrder != 0, f.scanUnit};
}

struct Property {
  std::string name;
  bool isString;
  std::string text;  // for strings
  int32_t value;     // for numbers
};

// The overrides change only what the table of contents claims, not the bytes written. Zero is a
// valid override, so a negative value stands for the real size or offset.
struct Table {
  uint32_t type;
  uint32_t format;
  std::vector<uint8_t> body;  // after the format word
  int64_t sizeOverride = -1;
  int64_t offsetOverride = -1;
};

// The bounds are constants that match the default glyphs of FontSpec. Nothing recomputes them, so
// a test that changes the glyphs and needs true bounds must set them too.
struct Accelerator {
  uint8_t flags[8] = {1, 0, 0, 1, 1, 1, 0, 0};
  int32_t ascent = 3, descent = 1, maxOverlap = 0;
  GlyphMetrics minbounds{-1, 0, 4, 0, 0, 0}, maxbounds{0, 20, 21, 3, 1, 0};
  GlyphMetrics inkMin{-1, 0, 4, 0, 0, 0}, inkMax{0, 20, 21, 3, 1, 0};
};

struct FontSpec {
  Layout layout;  // of every table (integers and bitmaps)
  bool compressedMetrics = false;
  bool withInk = false;
  bool withAccelerators = true;
  bool withBdfAccelerators = false;
  Accelerator accel;
  Accelerator bdfAccel;
  std::vector<Property> props{{"FONT", true, "-test-a", 0}, {"PIXEL_SIZE", false, "", 10}};
  std::vector<TestGlyph> glyphs{
      {{0, 5, 6, 3, 0, 0}, {"#...#", ".#.#.", "..#.."}},
      {{-1, 9, 10, 2, 1, 0}, {"##########", "#........#", ".########."}},
      {{0, 0, 4, 0, 0, 0}, {}},
      {{0, 20, 21, 1, 1, 0}, {"####################", "#.#.#.#.#.#.#.#.#..#"}},
  };
  uint16_t firstCol = 0x41, lastCol = 0x44, firstRow = 0, lastRow = 0, defaultCh = 0x41;
  // Glyph indices for the codes from firstCol to lastCol in each row, here 0x41 to 0x44. The count
  // must fit the ranges above, as encodingTable writes both unchecked.
  std::vector<uint16_t> encoding{0, 1, 2, 3};
};

inline Table propertiesTable(const FontSpec& spec) {
  Writer w(spec.layout.msbByte);
  std::string pool;
  w.u32(uint32_t(spec.props.size()));
  for (const Property& p : spec.props) {
    // Offsets count from the start of the string pool, so each is taken before its string is
    // appended. In the default properties "FONT" is at 0, "-test-a" at 5 and "PIXEL_SIZE" at 13.
    w.u32(uint32_t(pool.size()));
    pool += p.name + '\0';
    w.u8(p.isString ? 1 : 0);
    if (p.isString) {
      w.u32(uint32_t(pool.size()));
      pool += p.text + '\0';
    } else {
      w.u32(uint32_t(p.value));
    }
  }
  while (w.bytes.size() % 4 != 0) w.u8(0);
  // Each property record takes 9 bytes, so two of them after the count end at 22 and are padded to
  // 24 before the pool size.
  w.u32(uint32_t(pool.size()));
  w.bytes.insert(w.bytes.end(), pool.begin(), pool.end());
  return {1, formatWord(spec.layout), w.bytes};
}

inline Table acceleratorTable(const FontSpec& spec, const Accelerator& a, uint32_t type,
                              bool inkBounds) {
  Writer w(spec.layout.msbByte);
  for (uint8_t f : a.flags) w.u8(f);
  w.u32(uint32_t(a.ascent));
  w.u32(uint32_t(a.descent));
  w.u32(uint32_t(a.maxOverlap));
  w.metric(a.minbounds, false);
  w.metric(a.maxbounds, false);
  if (inkBounds) {
    w.metric(a.inkMin, false);
    w.metric(a.inkMax, false);
  }
  // The 0x100 variant announces the extra ink bounds, so it must be set exactly when they are
  // written. The body is 44 bytes without them and 68 with them.
  return {type, formatWord(spec.layout, inkBounds ? 0x100 : 0), w.bytes};
}

inline Table metricsTable(const FontSpec& spec, uint32_t type, bool ink) {
  Writer w(spec.layout.msbByte);
  bool compressed = spec.compressedMetrics;
  // Compression also narrows the glyph count from 32 to 16 bits.
  compressed ? w.u16(uint32_t(spec.glyphs.size())) : w.u32(uint32_t(spec.glyphs.size()));
  for (const TestGlyph& g : spec.glyphs) {
    GlyphMetrics m = g.metrics;
    if (ink) m.characterWidth = int16_t(m.characterWidth + 1);  // tells ink from glyph metrics
    w.metric(m, compressed);
  }
  return {type, formatWord(spec.layout, compressed ? 0x100 : 0), w.bytes};
}

inline Table bitmapsTable(const FontSpec& spec) {
  Writer w(spec.layout.msbByte);
  w.u32(uint32_t(spec.glyphs.size()));
  std::vector<uint8_t> block;
  for (const TestGlyph& g : spec.glyphs) {
    w.u32(uint32_t(block.size()));
    std::vector<uint8_t> bits = encodeGlyph(g, spec.layout);
    block.insert(block.end(), bits.begin(), bits.end());
  }
  // One total for each possible row padding, in the order of the pad exponent in the format word.
  // The total for the layout's own padding equals the size of the block that follows.
  for (int pad : {1, 2, 4, 8}) {
    size_t total = 0;
    for (const TestGlyph& g : spec.glyphs) {
      int width = g.metrics.rightSideBearing - g.metrics.leftSideBearing;
      total += size_t(bytesPerRow(width, pad)) * g.rows.size();
    }
    w.u32(uint32_t(total));
  }
  w.bytes.insert(w.bytes.end(), block.begin(), block.end());
  return {8, formatWord(spec.layout), w.bytes};
}

inline Table encodingTable(const FontSpec& spec) {
  Writer w(spec.layout.msbByte);
  for (uint16_t v : {spec.firstCol, spec.lastCol, spec.firstRow, spec.lastRow, spec.defaultCh})
    w.u16(v);
  for (uint16_t v : spec.encoding) w.u16(v);
  return {32, formatWord(spec.layout), w.bytes};
}

inline std::vector<Table> buildTables(const FontSpec& spec) {
  std::vector<Table> tables{propertiesTable(spec)};
  if (spec.withAccelerators) tables.push_back(acceleratorTable(spec, spec.accel, 2, false));
  tables.push_back(metricsTable(spec, 4, false));
  tables.push_back(bitmapsTable(spec));
  if (spec.withInk) tables.push_back(metricsTable(spec, 16, true));
  tables.push_back(encodingTable(spec));
  if (spec.withBdfAccelerators)
    tables.push_back(acceleratorTable(spec, spec.bdfAccel, 0x100, true));
  return tables;
}

// Lays the tables out in order after the table of contents, each on a 4-byte boundary.
inline std::vector<uint8_t> assemble(const std::vector<Table>& tables) {
  // The header, the contents and each table's leading format word are little-endian whatever the
  // layout; only the bodies follow msbByte.
  Writer head(false);
  head.u32(0x70636601);
  head.u32(uint32_t(tables.size()));
  std::vector<uint8_t> data;
  // Offsets count from the start of the file: two header words, then four words per table. Five
  // tables put the first one at 88.
  size_t at = 8 + 16 * tables.size();
  for (const Table& t : tables) {
    // Counts the format word but not the padding added after the body.
    size_t size = 4 + t.body.size();
    head.u32(t.type);
    head.u32(t.format);
    head.u32(uint32_t(t.sizeOverride >= 0 ? uint64_t(t.sizeOverride) : size));
    head.u32(uint32_t(t.offsetOverride >= 0 ? uint64_t(t.offsetOverride) : at));
    Writer body(false);
    body.u32(t.format);
    data.insert(data.end(), body.bytes.begin(), body.bytes.end());
    data.insert(data.end(), t.body.begin(), t.body.end());
    while (data.size() % 4 != 0) data.push_back(0);
    at = 8 + 16 * tables.size() + data.size();
  }
  head.bytes.insert(head.bytes.end(), data.begin(), data.end());
  return head.bytes;
}

inline std::vector<uint8_t> buildPcf(const FontSpec& spec) {
  return assemble(buildTables(spec));
}

// Gzip-compresses bytes (so the reader sees input of unknown size).
inline std::vector<uint8_t> gzipBytes(const std::vector<uint8_t>& in) {
  z_stream z{};
  // Window bits of 31 are the largest window, 15, plus 16 to ask for a gzip wrapper.
  deflateInit2(&z, 6, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())) + 32);
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  // One call finishes the stream because the output buffer is at least as large as deflateBound
  // requires.
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace pcftest

// PCF metrics, ink metrics and encoding tables.
#include "glyphdesk/compiler/pcf_tables.h"

namespace {

// The two overloads let one readMetricTable body decode into either element type: a whole CharInfo
// for glyphs, or a bare GlyphMetrics for ink.
GlyphMetrics& metricsOf(CharInfo& glyph) {
  return glyph.metrics;
}
GlyphMetrics& metricsOf(GlyphMetrics& metrics) {
  return metrics;
}

// A bitmap of negative width or height cannot be sized.
bool drawable(const GlyphMetrics& metrics) {
  return metrics.rightSideBearing >= metrics.leftSideBearing &&
         metrics.ascent + metrics.descent >= 0;
}

// The count is itself narrower in the compressed variant, 16 bits instead of 32, so the variant
// must be known before this read.
bool readMetricCount(PcfReader& reader, const PcfFormat& format, bool compressed, uint32_t& n) {
  if (!compressed) return pcfRead32(reader, format.bigEndian, n);
  uint16_t shortCount = 0;
  if (!pcfRead16(reader, format.bigEndian, shortCount)) return false;
  n = shortCount;
  return true;
}

// Reads a metrics table (glyph or ink metrics) of either variant.
template <class T>
bool readMetricTable(PcfReader& reader, const PcfTableEntry* tables, uint32_t count, uint32_t type,
                     PcfArray<T>& metrics, bool checkBox) {
  PcfFormat format{};
  if (!pcfOpenTable(reader, tables, count, type, format)) return false;
  bool compressed = format.variant == pcfVariantCompressed;
  if (!compressed && format.variant != pcfVariantDefault) return false;
  uint32_t n = 0;
  // The count later becomes the signed font.numChars, so a value beyond INT32_MAX is treated as
  // malformed. A smaller count that still exceeds readerMaxGlyphs is reported as too large
  // instead.
  if (!readMetricCount(reader, format, compressed, n) || n > INT32_MAX) return false;
  if (n > readerMaxGlyphs) return pcfTooLarge();
  size_t recordSize = compressed ? pcfCompressedMetricBytes : pcfMetricBytes;
  if (!pcfCountFits(reader, n, recordSize) || !pcfArrayStart(metrics, reader, n)) return false;
  return pcfForEachRecord(reader, n, recordSize, [&](const uint8_t* bytes) {
    // The array's storage starts uninitialized and the metric decoder sees only the metrics part,
    // so the whole element is reset first. Otherwise the other members of a CharInfo, such as
    // `bits`, would hold garbage.
    T* slot = pcfArrayNext(metrics);
    if (slot == nullptr) return false;
    *slot = T{};
    pcfDecodeMetric(bytes, format.bigEndian, compressed, metricsOf(*slot));
    return !checkBox || drawable(metricsOf(*slot));
  });
}

constexpr uint16_t noGlyph = 0xFFFF;

bool readEncodingRange(PcfReader& reader, const PcfFormat& format, FontInfo& info) {
  uint16_t* fields[] = {&info.firstCol, &info.lastCol, &info.firstRow, &info.lastRow,
                        &info.defaultCh};
  for (uint16_t* field : fields) {
    if (!pcfRead16(reader, format.bigEndian, *field)) return false;
  }
  // Limiting both ends to one byte and requiring first <= last keeps the table between 1 and 256 *
  // 256 = 65536 codes, so the index arithmetic below cannot go negative.
  return info.lastCol <= 255 && info.lastRow <= 255 && info.firstCol <= info.lastCol &&
         info.firstRow <= info.lastRow;
}

CharInfo* defaultGlyphOf(const FontInfo& info, CharInfo* const* encoding) {
  if (info.defaultCh == noGlyph) return nullptr;
  // A code holds its row in the high byte and its column in the low byte: 0x3121 is row 0x31,
  // column 0x21.
  int row = info.defaultCh >> 8;
  int col = info.defaultCh & 0xFF;
  if (row < info.firstRow || row > info.lastRow || col < info.firstCol || col > info.lastCol)
    return nullptr;
  // Codes are stored row by row. With firstRow 0x30, firstCol 0x20 and 96 columns, code 0x3121
  // lands at 1 * 96 + 1 = 97. The entry found may be null.
  size_t index = size_t(row - info.firstRow) * encodingColumns(info) + size_t(col - info.firstCol);
  return encoding[index];
}

}  // namespace

bool pcfReadMetrics(BitmapFont& font, PcfReader& reader, const PcfTableEntry* tables,
                    uint32_t count) {
  PcfArray<CharInfo> glyphs;
  if (!readMetricTable(reader, tables, count, pcfMetrics, glyphs, true)) return false;
  font.numChars = static_cast<int32_t>(glyphs.filled);
  font.metrics = std::move(glyphs.items);
  return true;
}

bool pcfReadInkMetrics(BitmapFont& font, PcfReader& reader, const PcfTableEntry* tables,
                       uint32_t count) {
  // Ink metrics are optional: without the table the read succeeds and font.inkMetrics is left as
  // it was.
  if (pcfFindTable(tables, count, pcfInkMetrics) == nullptr) return true;
  PcfArray<GlyphMetrics> ink;
  if (!readMetricTable(reader, tables, count, pcfInkMetrics, ink, false)) return false;
  // Ink metrics are matched to glyphs by index, so the counts must agree.
  if (ink.filled != static_cast<size_t>(font.numChars)) return false;
  font.inkMetrics = std::move(ink.items);
  return true;
}

bool pcfReadEncoding(FontInfo& info, BitmapFont& font, PcfReader& reader,
                     const PcfTableEntry* tables, uint32_t count) {
  PcfFormat format{};
  if (!pcfOpenTable(reader, tables, count, pcfEncodings, format) ||
      format.variant != pcfVariantDefault || !readEncodingRange(reader, format, info))
    return false;
  size_t codes = encodingColumns(info) * encodingRows(info);
  PcfArray<CharInfo*> encoding;
  if (!pcfCountFits(reader, codes, 2) || !pcfArrayStart(encoding, reader, codes)) return false;
  // Assumed until the loop meets a code without a glyph.
  info.flags.allExist = 1;
  bool read = pcfForEachRecord(reader, codes, 2, [&](const uint8_t* bytes) {
    uint16_t index = pcfLoad16(bytes, format.bigEndian);
    CharInfo** slot = pcfArrayNext(encoding);
    // The bound relies on pcfReadMetrics having run, since the entries become pointers into
    // font.metrics. That array must therefore not be reallocated afterwards.
    if (slot == nullptr || (index != noGlyph && index >= font.numChars)) return false;
    if (index == noGlyph) info.flags.allExist = 0;
    *slot = index == noGlyph ? nullptr : &font.metrics[index];
    return true;
  });
  if (!read) return false;
  font.encoding = std::move(encoding.items);
  font.defaultGlyph = defaultGlyphOf(info, font.encoding.get());
  return true;
}

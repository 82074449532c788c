// Conversion of a FontRecord into the SNF font record, with the measures of the FNT writer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "snf_recompute.h"

namespace {

void copySix(SnfCharInfo& to, const GlyphMetrics& m) {
  to.leftSideBearing = m.leftSideBearing;
  to.rightSideBearing = m.rightSideBearing;
  to.characterWidth = m.characterWidth;
  to.ascent = m.ascent;
  to.descent = m.descent;
  to.attributes = m.attributes;
}

void headerFromInfo(const FontInfo& info, SnfHeader& h) {
  h.firstCol = info.firstCol;
  h.lastCol = info.lastCol;
  h.firstRow = info.firstRow;
  h.lastRow = info.lastRow;
  h.chDefault = info.defaultCh;
  h.noOverlap = info.flags.noOverlap;
  h.terminalFont = info.flags.terminalFont;
  h.constantMetrics = info.flags.constantMetrics;
  h.allExist = info.flags.allExist;
  h.drawDirection = info.flags.drawDirection;
  uint32_t flags = 0;
  if (info.flags.constantWidth) flags |= snfFlagConstantWidth;
  if (info.flags.inkInside) flags |= snfFlagInkInside;
  if (info.flags.inkMetrics) flags |= snfFlagInkMetrics;
  h.flags = flags;
  copySix(h.minbounds, info.minbounds);
  copySix(h.maxbounds, info.maxbounds);
  h.fontAscent = info.fontAscent;
  h.fontDescent = info.fontDescent;
  h.nProps = static_cast<uint16_t>(info.nProps);
  h.pixDepth = 1;
  h.glyphSets = 1;
}

bool fiveZero(const GlyphMetrics& m) {
  return m.ascent == 0 && m.descent == 0 && m.leftSideBearing == 0 && m.rightSideBearing == 0 &&
         m.characterWidth == 0;
}

// The six fields of a glyph record; the rest zero. On a little-endian host the metrics are the
// record's first twelve bytes as they stand.
SnfCharInfo recordOf(const GlyphMetrics& m) {
  SnfCharInfo ci{};
  if constexpr (std::endian::native == std::endian::little) {
    static_assert(sizeof(GlyphMetrics) == offsetof(SnfCharInfo, offsetAndExists));
    std::memcpy(&ci, &m, sizeof m);
  } else {
    copySix(ci, m);
  }
  return ci;
}

// One glyph record (and its bitmap in `bits`, set when it has one); adds its estimated bitmap
// bytes to `rowBytes` and the record to `bounds`.
ResultCode glyphRecord(const BitmapFont& bf, const CharInfo& glyph, SnfCharInfo& out,
                       const uint8_t*& bits, uint64_t& rowBytes, SnfBounds& bounds) {
  const GlyphMetrics& m = glyph.metrics;
  int width = m.rightSideBearing - m.leftSideBearing;
  int height = m.ascent + m.descent;
  if (width < 0 || width > INT16_MAX || height < 0 || height > INT16_MAX) return resultFailed;
  SnfCharInfo ci = recordOf(m);
  if (!fiveZero(m)) {
    uint32_t word = snfExistsBit;
    const uint8_t* block = bf.bitmaps.get();
    if (glyph.bits != nullptr && block != nullptr && glyph.bits >= block &&
        glyph.bits <= block + bf.bitmapsSize) {
      size_t offset = static_cast<size_t>(glyph.bits - block);
      if (offset > snfByteOffsetMask) return resultTooLarge;
      word |= static_cast<uint32_t>(offset);
      bits = glyph.bits;
    }
    ci.offsetAndExists = word;
    rowBytes += static_cast<uint64_t>((width + 7) >> 3) * static_cast<uint64_t>(height);
    bounds.add(ci);
  } else {
    bounds.missing = true;
  }
  out = ci;
  return resultSuccess;
}

// The glyph records with their bounds (the records that exist; a missing one noted).
ResultCode buildGlyphRecords(RunContext& run, const FontRecord& record, SnfFont& font,
                             SnfBounds& bounds) {
  const BitmapFont& bf = *record.font;
  size_t columns = encodingColumns(record.info), rows = encodingRows(record.info);
  if (columns == 0 || rows == 0 || bf.encoding == nullptr) return resultFailed;
  font.charCount = columns * rows;
  // Every record and bitmap pointer is written below.
  font.charInfos = memAllocArrayUninit<SnfCharInfo>(run, font.charCount);
  font.glyphBits = memAllocArrayUninit<const uint8_t*>(run, font.charCount);
  if (font.charInfos == nullptr || font.glyphBits == nullptr) return resultFailed;
  font.bitmaps = bf.bitmaps.get();
  font.bitmapsSize = bf.bitmapsSize;
  // In locals: the records' byte-wise stores could otherwise change anything behind a reference.
  SnfCharInfo* records = font.charInfos.get();
  const uint8_t** bits = font.glyphBits.get();
  SnfBounds sum;
  int smallest = INT16_MAX, largest = 0;
  for (size_t r = 0; r < rows; ++r) {
    uint64_t rowBytes = 0;
    for (size_t i = r * columns; i < (r + 1) * columns; ++i) {
      const CharInfo* glyph = bf.encoding[i];
      bits[i] = nullptr;
      if (glyph == nullptr) {
        records[i] = SnfCharInfo{};
        sum.missing = true;
        continue;
      }
      ResultCode result = glyphRecord(bf, *glyph, records[i], bits[i], rowBytes, sum);
      if (result != resultSuccess) return result;
      int ink = glyph->metrics.rightSideBearing - glyph->metrics.leftSideBearing;
      smallest = std::min(smallest, ink);
      largest = std::max(largest, ink);
    }
    font.totalBitmapBytes += rowBytes;
    if (rowBytes > 20000) font.useWideFnt = true;
  }
  bounds = sum;
  font.maxInkWidth = static_cast<int16_t>(largest);
  font.avgInkWidth = static_cast<int16_t>((smallest + largest) / 2);
  return resultSuccess;
}

// The ink metrics of a PCF font, one record per code: that code's glyph's entry.
void takePcfInkMetrics(RunContext& run, const FontRecord& record, SnfFont& font) {
  SnfHeader& h = font.header;
  const BitmapFont& bf = *record.font;
  if ((h.flags.get() & snfFlagInkMetrics) == 0) return;
  h.flags = h.flags.get() & ~snfFlagInkMetrics;
  if (bf.inkMetrics == nullptr || bf.metrics == nullptr) return;
  MemArray<SnfCharInfo> table = memAllocArray<SnfCharInfo>(run, font.charCount);
  if (table == nullptr) return;
  for (size_t i = 0; i < font.charCount; ++i) {
    const CharInfo* glyph = bf.encoding[i];
    if (glyph == nullptr || !snfExists(font.charInfos[i])) continue;
    ptrdiff_t index = glyph - bf.metrics.get();
    if (index < 0 || index >= bf.numChars) continue;
    copySix(table[i], bf.inkMetrics[index]);
  }
  copySix(font.inkMin, record.info.inkMinbounds);
  copySix(font.inkMax, record.info.inkMaxbounds);
  font.inkInfos = std::move(table);
  h.flags = h.flags.get() | snfFlagInkMetrics;
}

// The font read when it has ink metrics measured over bitmaps in the records' layout (leftmost
// pixel in the high bit, rows of whole bytes); else null.
const BitmapFont* measuredInk(const FontRecord& record) {
  const BitmapFont& read = *record.font;
  bool layout = record.format.bitOrder == 1 && record.format.glyphPad == 1;
  return layout && read.inkMetrics && read.metrics && read.encoding ? &read : nullptr;
}

Atom makeAtom(RunContext& run, const char* text) {
  return atomMake(run, text, static_cast<int>(std::strlen(text)), 1);
}

bool isText(const RunContext& run, Atom atom, const char* text) {
  const char* name = atomName(run, atom);
  return name != nullptr && std::strcmp(name, text) == 0;
}

int weightOfName(const char* name) {
  static const struct {
    const char* name;
    int weight;
  } weights[] = {{"UltraLight", 100}, {"ExtraLight", 200}, {"Light", 300},
                 {"SemiLight", 300},  {"Medium", 400},     {"SemiBold", 600},
                 {"Bold", 700},       {"ExtraBold", 800},  {"UltraBold", 900}};
  for (const auto& entry : weights) {
    if (name != nullptr && std::strcmp(name, entry.name) == 0) return entry.weight;
  }
  return 400;
}

ResultCode buildProperties(RunContext& run, const FontInfo& info, SnfFont& font) {
  Atom weight = makeAtom(run, "WEIGHT"), weightName = makeAtom(run, "WEIGHT_NAME");
  Atom spacing = makeAtom(run, "SPACING"), mono = makeAtom(run, "M"), cell = makeAtom(run, "C");
  size_t count = info.nProps > 0 && info.props != nullptr ? static_cast<size_t>(info.nProps) : 0;
  font.properties = memAllocArrayUninit<SnfProperty>(run, count);  // every one set below
  if (font.properties == nullptr) return resultFailed;
  font.propertyCount = count;
  const SnfCharInfo& mx = font.header.maxbounds;
  SnfProperty* placeholder = nullptr;
  const char* weightText = nullptr;
  bool haveWeightName = false;
  for (size_t i = 0; i < count; ++i) {
    const FontProp& prop = info.props[i];
    bool indirect = info.isStringProp != nullptr && info.isStringProp[i] != 0;
    SnfProperty& out = font.properties[i];
    out.name = prop.name;
    out.value = prop.value;
    out.indirect = indirect ? 1 : 0;
    Atom value = static_cast<Atom>(prop.value);
    if (prop.name == spacing && indirect && (value == mono || value == cell) &&
        mx.characterWidth < mx.rightSideBearing) {
      font.monoOverhang = true;
    }
    if (prop.name == weight && (indirect ? isText(run, value, "445") : prop.value == 445)) {
      placeholder = &out;
    }
    if (prop.name == weightName && indirect) {
      haveWeightName = true;
      weightText = atomName(run, value);
    }
  }
  if (placeholder != nullptr && haveWeightName) {
    placeholder->value = weightOfName(weightText);
    placeholder->indirect = 0;
  }
  return resultSuccess;
}

}  // namespace

ResultCode snfFontBuild(RunContext& run, FontRecord& record, SnfFont& font) {
  snfFontRelease(font);
  if (record.font == nullptr) return resultFailed;
  font.origin = record.origin;
  headerFromInfo(record.info, font.header);
  SnfBounds bounds;
  ResultCode result = buildGlyphRecords(run, record, font, bounds);
  if (result == resultSuccess) {
    if (record.origin == FontOrigin::bdf) {
      snfRecomputeBdf(run, font, bounds, measuredInk(record));
    } else {
      takePcfInkMetrics(run, record, font);
    }
    snfSetByteOffset(font.header.maxbounds, static_cast<uint32_t>(font.totalBitmapBytes));
    result = buildProperties(run, record.info, font);
  }
  if (result != resultSuccess) snfFontRelease(font);
  return result;
}

void snfFontRelease(SnfFont& font) {
  font = SnfFont{};
}

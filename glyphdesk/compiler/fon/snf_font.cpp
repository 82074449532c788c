// Conversion of a FontRecord into the SNF font record, with the measures of the FNT writer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "snf_recompute.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// What the records made so far add up to. In locals of the loop: the records' byte-wise stores
// could otherwise change anything behind a reference.
struct RecordSums {
  uint64_t rowBytes = 0;     // the estimated bitmap bytes of the row
  int smallest = INT16_MAX;  // ink widths
  int largest = 0;
  SnfBounds bounds;  // of the records that exist; a missing one noted
};

// The exists bit and byte offset of a record that exists, whose bitmap `bits` is set when it
// lies in `block`: resultTooLarge when it lies past the 24-bit offsets.
ResultCode existingWord(const uint8_t* block, size_t blockSize, const CharInfo& glyph,
                        uint32_t& word, const uint8_t*& bits) {
  word = snfExistsBit;
  // Below the block the difference wraps past its size.
  size_t offset = reinterpret_cast<uintptr_t>(glyph.bits) - reinterpret_cast<uintptr_t>(block);
  if (glyph.bits != nullptr && block != nullptr && offset <= blockSize) {
    if (offset > snfByteOffsetMask) return resultTooLarge;
    word |= static_cast<uint32_t>(offset);
    bits = glyph.bits;
  }
  return resultSuccess;
}

#if defined(__SSE2__)
// glyphRecord with the record held as a vector from load to store (the host is little-endian:
// the six metrics are the record's first twelve bytes as they stand).
ResultCode sseGlyphRecord(const uint8_t* block, size_t blockSize, const CharInfo& glyph, int width,
                          int height, SnfCharInfo& out, const uint8_t*& bits, RecordSums& sums) {
  static_assert(offsetof(CharInfo, metrics) == 0 && sizeof(CharInfo) >= 16);
  static_assert(sizeof(GlyphMetrics) == offsetof(SnfCharInfo, offsetAndExists));
  __m128i record = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&glyph));
  record = _mm_and_si128(record, _mm_set_epi32(0, -1, -1, -1));  // the metrics alone
  // The five metrics are 0: their ten bytes all compare equal to zero.
  int zeroLanes = _mm_movemask_epi8(_mm_cmpeq_epi16(record, _mm_setzero_si128()));
  if ((zeroLanes & 0x3FF) == 0x3FF) {
    sums.bounds.missing = true;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&out), record);
    return resultSuccess;
  }
  uint32_t word = 0;
  if (existingWord(block, blockSize, glyph, word, bits) != resultSuccess) return resultTooLarge;
  record = _mm_or_si128(record, _mm_slli_si128(_mm_cvtsi32_si128(static_cast<int>(word)), 12));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(&out), record);
  sums.rowBytes += static_cast<uint64_t>((width + 7) >> 3) * static_cast<uint64_t>(height);
  sums.bounds.add(record, glyph.metrics.rightSideBearing - glyph.metrics.characterWidth);
  return resultSuccess;
}
#endif

// One glyph record (and its bitmap in `bits`, set when it lies in `block`), added to `sums`.
ResultCode glyphRecord(const uint8_t* block, size_t blockSize, const CharInfo& glyph,
                       SnfCharInfo& out, const uint8_t*& bits, RecordSums& sums) {
  const GlyphMetrics& m = glyph.metrics;
  int width = m.rightSideBearing - m.leftSideBearing;
  int height = m.ascent + m.descent;
  if (width < 0 || width > INT16_MAX || height < 0 || height > INT16_MAX) return resultFailed;
  sums.smallest = std::min(sums.smallest, width);
  sums.largest = std::max(sums.largest, width);
#if defined(__SSE2__)
  if constexpr (std::endian::native == std::endian::little) {
    return sseGlyphRecord(block, blockSize, glyph, width, height, out, bits, sums);
  }
#endif
  SnfCharInfo ci = recordOf(m);
  if (!snfFiveZero(ci)) {
    uint32_t word = 0;
    if (existingWord(block, blockSize, glyph, word, bits) != resultSuccess) return resultTooLarge;
    ci.offsetAndExists = word;
    sums.rowBytes += static_cast<uint64_t>((width + 7) >> 3) * static_cast<uint64_t>(height);
    sums.bounds.add(ci);
  } else {
    sums.bounds.missing = true;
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
  const uint8_t* block = font.bitmaps = bf.bitmaps.get();
  const size_t blockSize = font.bitmapsSize = bf.bitmapsSize;
  const CharInfo* const* encoding = bf.encoding.get();
  SnfCharInfo* records = font.charInfos.get();
  const uint8_t** bits = font.glyphBits.get();
  RecordSums sums;
  for (size_t r = 0; r < rows; ++r) {
    sums.rowBytes = 0;
    for (size_t i = r * columns; i < (r + 1) * columns; ++i) {
      const CharInfo* glyph = encoding[i];
      bits[i] = nullptr;
      if (glyph == nullptr) {
        records[i] = SnfCharInfo{};
        sums.bounds.missing = true;
        continue;
      }
      ResultCode result = glyphRecord(block, blockSize, *glyph, records[i], bits[i], sums);
      if (result != resultSuccess) return result;
    }
    font.totalBitmapBytes += sums.rowBytes;
    if (sums.rowBytes > 20000) font.useWideFnt = true;
  }
  bounds = sums.bounds;
  font.maxInkWidth = static_cast<int16_t>(sums.largest);
  font.avgInkWidth = static_cast<int16_t>((sums.smallest + sums.largest) / 2);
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

// A font with only some of its codes: the glyphs of those codes, their bitmaps copied into a
// block of their own, the range and the bounds recomputed.
#include <algorithm>
#include <cstring>
#include <vector>

#include "compiler/core/core.h"

namespace {

// Builds a subset font in passes over a source record. select marks the glyphs that wanted codes
// reach, numbers the survivors and finds the smallest rectangle of rows and columns around their
// codes. copyInfo and copyGlyphs then fill the new record, and buildEncoding translates old glyph
// pointers to new ones through newIndex, so it needs the copied metrics array and the new range in
// place. recomputeBounds comes last, as it reads the copied glyphs and overwrites flags taken from
// the source.
struct Selection {
  std::vector<int32_t> newIndex;  // per glyph of the record: its index in the subset, or -1
  std::vector<size_t> kept;       // the glyphs kept, in reading order
  uint16_t firstCol = 255, lastCol = 0, firstRow = 255, lastRow = 0;
  bool any = false;    // a code of the ranges has a glyph
  bool inked = false;  // one that is not blank
};

// Size of a glyph's bitmap: the padded row length of its ink width (not its advance) times its
// height. A box without area returns 0 early, which also keeps a negative height from turning into
// a huge size_t.
size_t glyphBytes(const GlyphMetrics& m, int pad) {
  int width = m.rightSideBearing - m.leftSideBearing;
  int height = m.ascent + m.descent;
  if (width <= 0 || height <= 0) return 0;
  return static_cast<size_t>(bytesPerRow(width, pad)) * static_cast<size_t>(height);
}

// The codes of the record's range that have a glyph and lie in the ranges.
Selection select(const FontRecord& record, const CodeRanges& ranges) {
  const FontInfo& info = record.info;
  const BitmapFont& font = *record.font;
  Selection selection;
  // Sized by glyph, not by code; a negative numChars counts as no glyphs.
  selection.newIndex.assign(static_cast<size_t>(std::max(font.numChars, 0)), -1);
  size_t columns = encodingColumns(info);
  for (size_t row = 0; row < encodingRows(info); ++row) {
    for (size_t column = 0; column < columns; ++column) {
      const CharInfo* glyph = font.encoding[row * columns + column];
      // The row is the high byte and the column the low one: row 2, column 5 is code 517.
      auto code = static_cast<uint32_t>((info.firstRow + row) * 256 + info.firstCol + column);
      if (glyph == nullptr || !codeRangesContain(ranges, code)) continue;
      // The index is a pointer difference, so encoding entries must point into the font's own
      // metrics array.
      auto index = static_cast<size_t>(glyph - font.metrics.get());
      // Zero is only a mark here; the real number is given once all codes are seen. A glyph shared
      // by several codes is marked again without harm and ends up copied once.
      selection.newIndex[index] = 0;
      selection.inked = selection.inked || !glyphIsBlank(glyph->metrics);
      auto r = static_cast<uint16_t>(code >> 8), c = static_cast<uint16_t>(code & 0xFF);
      selection.firstRow = std::min(selection.firstRow, r);
      selection.lastRow = std::max(selection.lastRow, r);
      selection.firstCol = std::min(selection.firstCol, c);
      selection.lastCol = std::max(selection.lastCol, c);
      selection.any = true;
    }
  }
  // Numbers the marked glyphs without gaps, in their old order. With glyphs 1 and 3 of four
  // marked, newIndex becomes -1, 0, -1, 1 and kept becomes 1, 3.
  for (size_t i = 0; i < selection.newIndex.size(); ++i) {
    if (selection.newIndex[i] < 0) continue;
    selection.newIndex[i] = static_cast<int32_t>(selection.kept.size());
    selection.kept.push_back(i);
  }
  return selection;
}

// The font-wide fields, the properties and the range of the subset.
bool copyInfo(RunContext& run, const FontInfo& from, const Selection& selection, FontInfo& to) {
  // The default code is carried over even when it falls outside the new range; buildEncoding then
  // meets no code equal to it and assigns no default glyph.
  to.defaultCh = from.defaultCh;
  to.flags = from.flags;
  to.fontAscent = from.fontAscent;
  to.fontDescent = from.fontDescent;
  to.firstCol = selection.firstCol;
  to.lastCol = selection.lastCol;
  to.firstRow = selection.firstRow;
  to.lastRow = selection.lastRow;
  auto count = static_cast<size_t>(std::max(from.nProps, 0));
  // At least one element is requested, so a font without properties still gets arrays and a null
  // pointer below means a failed allocation.
  to.props = memAllocArray<FontProp>(run, std::max<size_t>(count, 1));
  to.isStringProp = memAllocArray<uint8_t>(run, std::max<size_t>(count, 1));
  if (!to.props || !to.isStringProp) return false;
  if (count > 0) {
    std::memcpy(to.props.get(), from.props.get(), count * sizeof(FontProp));
    std::memcpy(to.isStringProp.get(), from.isStringProp.get(), count);
  }
  to.nProps = from.nProps;
  return true;
}

// The kept glyphs, their bitmaps in one new block and their ink metrics.
bool copyGlyphs(RunContext& run, const FontRecord& record, const Selection& selection,
                BitmapFont& to) {
  const BitmapFont& from = *record.font;
  int pad = record.format.glyphPad;
  size_t count = selection.kept.size();
  size_t total = 0;
  for (size_t index : selection.kept) {
    const CharInfo& glyph = from.metrics[index];
    // This sum has to follow the same conditions as the copy loop below, because it alone sets the
    // size of the block.
    if (glyph.bits != nullptr) total += glyphBytes(glyph.metrics, pad);
  }
  to.metrics = memAllocArray<CharInfo>(run, std::max<size_t>(count, 1));
  // Every byte is copied below: the block needs no clearing first.
  to.bitmaps = memAllocArrayUninit<uint8_t>(run, std::max<size_t>(total, 1));
  if (!to.metrics || !to.bitmaps) return false;
  if (from.inkMetrics) {
    to.inkMetrics = memAllocArray<GlyphMetrics>(run, std::max<size_t>(count, 1));
    if (!to.inkMetrics) return false;
  }
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    const CharInfo& glyph = from.metrics[selection.kept[i]];
    to.metrics[i].metrics = glyph.metrics;
    size_t size = glyphBytes(glyph.metrics, pad);
    // Skips what the sizing loop counted as nothing, so `at` ends exactly at `total` and no copy
    // runs past the block.
    if (glyph.bits != nullptr && size > 0) {
      std::memcpy(to.bitmaps.get() + at, glyph.bits, size);
      to.metrics[i].bits = to.bitmaps.get() + at;
      at += size;
    }
    if (from.inkMetrics) to.inkMetrics[i] = from.inkMetrics[selection.kept[i]];
  }
  to.bitmapsSize = total;
  to.numChars = static_cast<int32_t>(count);
  return true;
}

// The encoding over the subset's range, the default glyph and allExist.
bool buildEncoding(RunContext& run, const FontRecord& record, const Selection& selection,
                   const CodeRanges& ranges, FontRecord& subset) {
  FontInfo& info = subset.info;
  BitmapFont& font = *subset.font;
  const FontInfo& old = record.info;
  const BitmapFont& from = *record.font;
  size_t columns = encodingColumns(info), rows = encodingRows(info);
  font.encoding = memAllocArray<CharInfo*>(run, std::max<size_t>(columns * rows, 1));
  if (!font.encoding) return false;
  info.flags.allExist = 1;
  for (size_t row = 0; row < rows; ++row) {
    for (size_t column = 0; column < columns; ++column) {
      uint32_t r = info.firstRow + static_cast<uint32_t>(row);
      uint32_t c = info.firstCol + static_cast<uint32_t>(column);
      const CharInfo* glyph = nullptr;
      // The range is a rectangle and can hold codes nobody asked for. Wanting 0x0141 and 0x0245
      // yields rows 1 to 2 and columns 0x41 to 0x45; 0x0145 lies inside but stays unmapped even if
      // the source has it. The old-range tests keep the index below within the source table.
      if (r >= old.firstRow && r <= old.lastRow && c >= old.firstCol && c <= old.lastCol &&
          codeRangesContain(ranges, r * 256 + c)) {
        glyph = from.encoding[(r - old.firstRow) * encodingColumns(old) + (c - old.firstCol)];
      }
      CharInfo* mapped = nullptr;
      if (glyph != nullptr) {
        auto index = static_cast<size_t>(glyph - from.metrics.get());
        // newIndex cannot be -1 here: select marked every glyph whose code passes these same
        // tests.
        mapped = &font.metrics[static_cast<size_t>(selection.newIndex[index])];
      }
      font.encoding[row * columns + column] = mapped;
      // One code of the rectangle without a glyph is enough to clear the flag, including a code
      // left out by the ranges.
      if (mapped == nullptr) info.flags.allExist = 0;
      if (r * 256 + c == info.defaultCh) font.defaultGlyph = mapped;
    }
  }
  return true;
}

void recomputeBounds(FontRecord& subset) {
  FontInfo& info = subset.info;
  BitmapFont& font = *subset.font;
  auto count = static_cast<size_t>(font.numChars);
  GlyphBounds bounds = glyphBoundsOver(
      count, [&](size_t i) -> const GlyphMetrics& { return font.metrics[i].metrics; });
  fontStoreBounds(info, bounds);
  fontSetAcceleratorFlags(info);
  // The ink bounds start as the ordinary bounds and are replaced only when the font carries
  // separate ink metrics.
  info.inkMinbounds = info.minbounds;
  info.inkMaxbounds = info.maxbounds;
  info.flags.inkMetrics = font.inkMetrics ? 1 : 0;
  if (!font.inkMetrics) return;
  GlyphBounds ink =
      glyphBoundsOver(count, [&](size_t i) -> const GlyphMetrics& { return font.inkMetrics[i]; });
  info.inkMinbounds = ink.min;
  info.inkMaxbounds = ink.max;
}

}  // namespace

bool codeRangesContain(const CodeRanges& ranges, uint32_t code) {
  // Both ends of a range are included, and an empty list of ranges contains no code.
  return std::any_of(ranges.begin(), ranges.end(), [code](const CodeRange& range) {
    return code >= range.first && code <= range.last;
  });
}

MemOwned<FontRecord> fontRecordSelect(RunContext& run, const FontRecord& record,
                                      const CodeRanges& ranges) {
  FontRecordPtr subset = fontRecordAlloc(run);
  if (!subset || !record.font) return nullptr;
  subset->format = record.format;
  subset->origin = record.origin;
  Selection selection = select(record, ranges);
  if (!copyInfo(run, record.info, selection, subset->info)) return nullptr;
  subset->font = memNew<BitmapFont>(run);
  if (!subset->font || !copyGlyphs(run, record, selection, *subset->font)) return nullptr;
  // Also covers a selection without any code, whose range still holds the starting values 255 and
  // 0. First above last marks the range as empty; kept blank glyphs stay copied, but no encoding
  // is built.
  if (!selection.inked) {  // nothing to show is left: an empty range
    subset->info.firstCol = subset->info.firstRow = 1;
    subset->info.lastCol = subset->info.lastRow = 0;
    return subset;
  }
  if (!buildEncoding(run, record, selection, ranges, *subset)) return nullptr;
  recomputeBounds(*subset);
  return subset;
}

// The FNT row writer: header, character table, face name and strip bitmaps of one 256-code row.
#include "fnt_row_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "compiler/core/core.h"
#include "fnt_strips.h"

namespace {

// The atom of `name` when the run has one, else 0 (which no property name is).
Atom existingAtom(RunContext& run, const char* name) {
  return atomMake(run, name, static_cast<int>(std::strlen(name)), 0);
}

// A direct value is returned as it is. An indirect one is an atom whose text is parsed as a
// decimal number; an atom without a name, or text that does not start with a number, gives 0.
long integerOf(const RunContext& run, const SnfProperty& prop) {
  if (prop.indirect == 0) return prop.value;
  const char* text = atomName(run, static_cast<Atom>(prop.value.get()));
  return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

double realOf(const RunContext& run, const SnfProperty& prop) {
  if (prop.indirect == 0) return prop.value;
  const char* text = atomName(run, static_cast<Atom>(prop.value.get()));
  return text != nullptr ? std::strtod(text, nullptr) : 0.0;
}

}  // namespace

// Looks each wanted name up once and then compares atoms instead of strings. If a property occurs
// twice, the later one wins.
FntRowProperties fntRowProperties(RunContext& run, const SnfFont& font) {
  Atom points = existingAtom(run, "POINT_SIZE"), resolutionX = existingAtom(run, "RESOLUTION_X");
  Atom resolutionY = existingAtom(run, "RESOLUTION_Y"), copyright = existingAtom(run, "COPYRIGHT");
  Atom weight = existingAtom(run, "WEIGHT");
  FntRowProperties props;
  for (size_t i = 0; i < font.propertyCount; ++i) {
    const SnfProperty& prop = font.properties[i];
    Atom name = prop.name;
    // A wanted name the run does not know has atom 0 as well; without this skip, a property named
    // 0 would match it.
    if (name == 0) continue;
    if (name == points) {
      props.points = static_cast<int>(integerOf(run, prop));
    } else if (name == resolutionX) {
      props.resolutionX = static_cast<int>(integerOf(run, prop));
    } else if (name == resolutionY) {
      props.resolutionY = static_cast<int>(integerOf(run, prop));
    } else if (name == copyright && prop.indirect != 0) {
      // Keeps only a pointer to the atom's text, so the atom must stay alive until baseHeader has
      // copied it.
      props.copyright = atomName(run, static_cast<Atom>(prop.value.get()));
    } else if (name == weight) {
      // Scales thousandths to a range of 900 and drops the fraction: 500 gives 450.
      props.weight = static_cast<int>(realOf(run, prop) * 0.001 * 900);
    }
  }
  return props;
}

namespace {

// The table width of one glyph record (at least 0); raises `maxWidth` where the rule says so.
// The rule is per font: `leftAligned` is a template argument, so that the row's loop has none
// of its branches.
template <bool leftAligned>
int glyphWidth(const SnfCharInfo& ci, int& maxWidth) {
  if (snfFiveZero(ci)) return 0;
  int l = ci.leftSideBearing, r = ci.rightSideBearing, a = ci.characterWidth;
  int d = r - l;
  int width;
  // The cell is exactly as wide as the ink, or as the advance when there is no ink width: bearings
  // -1 and 6 give 7. maxWidth is left alone on this path.
  if constexpr (leftAligned) {
    width = d != 0 ? d : a;
  } else if (a < d) {
    width = l <= 0 ? d : r;
    // The cell runs from the origin to the right ink edge, but maxWidth is not raised: bearings 1
    // and 7 with advance 6 give width 7.
    maxWidth = std::max(maxWidth, width);
  } else if (a <= l || d == a) {
    width = r;
  } else if (r > a) {
    width = r;  // the ink reaches past the advance: widen so no column is lost
    maxWidth = std::max(maxWidth, width);
  } else {
    width = a;
  }
  // A right bearing or advance can be negative, and the character table stores widths in 16 bits.
  return std::clamp(width, 0, 0xFFFF);
}

// The widths and strips of the row's characters; their strips in all.
template <bool leftAligned>
uint32_t layOutGlyphs(const SnfCharInfo* records, size_t columns, FntRowLayout& layout,
                      int& maxWidth) {
  uint32_t strips = 0;
  int widest = maxWidth;
  for (size_t c = 0; c < columns; ++c) {
    int width = glyphWidth<leftAligned>(records[c], widest);
    // Bytes per bitmap row, rounded up to an even number: width 0 gives 0, widths 1 to 16 give 2,
    // width 17 gives 4.
    int count = ((width + 7) / 8 + 1) & ~1;  // fntStrips of a width of at least 0
    layout.widths[c] = width;
    layout.strips[c] = count;
    strips += static_cast<uint32_t>(count);
  }
  maxWidth = widest;
  return strips;
}

}  // namespace

ResultCode fntRowLayout(int row, const SnfFont& font, FntRowLayout& layout) {
  const SnfHeader& h = font.header;
  // The column limit protects the fixed arrays of the layout, which also need one slot beyond the
  // last column for the extra entry.
  if (h.lastCol < h.firstCol || h.lastCol >= FntRowLayout::maxColumns || row < h.firstRow ||
      row > h.lastRow) {
    return resultFailed;
  }
  layout.columns = size_t{h.lastCol} - h.firstCol + 1;
  // Records are stored row after row. With 224 columns, the second row starts at record 224 and
  // needs 448 records in all, which the next check enforces.
  layout.firstIndex = static_cast<size_t>(row - h.firstRow) * layout.columns;
  if (layout.firstIndex + layout.columns > font.charCount) return resultFailed;
  layout.pixHeight = h.maxbounds.ascent + h.maxbounds.descent;
  if (layout.pixHeight < 0) return resultFailed;
  layout.leftAligned = h.minbounds.leftSideBearing < 0 || font.monoOverhang;
  bool constantWidth = (h.flags.get() & snfFlagConstantWidth) != 0;
  int maxWidth = constantWidth ? h.maxbounds.characterWidth
                               : std::max<int>(h.maxbounds.characterWidth, font.maxInkWidth);
  maxWidth = std::max(maxWidth, 0);
  const SnfCharInfo* records = font.charInfos.get() + layout.firstIndex;
  uint32_t strips = layout.leftAligned
                        ? layOutGlyphs<true>(records, layout.columns, layout, maxWidth)
                        : layOutGlyphs<false>(records, layout.columns, layout, maxWidth);
  // The extra entry is as wide as the widest cell, rounded up to whole strips, so it must wait
  // until layOutGlyphs has raised maxWidth. A maxWidth of 9 gives 2 strips and a width of 16.
  int extraStrips = fntStrips(maxWidth);
  layout.widths[layout.columns] = extraStrips * 8;
  layout.strips[layout.columns] = extraStrips;
  layout.maxWidth = maxWidth;
  layout.stripTotal = strips + static_cast<uint32_t>(extraStrips);
  // Multiplied in 64 bits so that the limit is tested on the true product, not on a wrapped one.
  uint64_t bitmapBytes = uint64_t{layout.stripTotal} * static_cast<uint64_t>(layout.pixHeight);
  if (bitmapBytes > fntMaxBitmapBytes) return resultFailed;
  layout.bitmapBytes = static_cast<size_t>(bitmapBytes);
  return resultSuccess;
}

ResultCode fntRowPlace(size_t faceLength, bool wide, FntRowLayout& layout) {
  // Needs the columns and bitmapBytes that fntRowLayout fills in. The bitmaps start after the
  // header, one table entry per column plus the extra one, and the face name with its terminating
  // zero.
  layout.headerSize = wide ? sizeof(FntHeader30) : sizeof(FntHeader);
  size_t entrySize = wide ? sizeof(FntCharEntry30) : sizeof(FntCharEntry20);
  layout.bitsOffset = layout.headerSize + (layout.columns + 1) * entrySize + faceLength + 1;
  // A narrow row has to fit in 65535 bytes altogether. fntFontNeedsWide relies on this failure to
  // tell when the wide form is required.
  if (!wide && layout.bitsOffset + layout.bitmapBytes > 0xFFFF) return resultFailed;
  return resultSuccess;
}

namespace {

ResultCode layoutRow(int row, size_t faceLength, const SnfFont& font, bool wide,
                     FntRowLayout& layout) {
  ResultCode result = fntRowLayout(row, font, layout);
  return result == resultSuccess ? fntRowPlace(faceLength, wide, layout) : result;
}

std::string faceName(const char* baseName, int row) {
  return std::string(baseName) + "_" + std::to_string(row);
}

FntHeader baseHeader(const FntRowProperties& props, const SnfFont& font, const FntRowLayout& layout,
                     size_t faceLength, bool wide) {
  const SnfHeader& h = font.header;
  bool constantWidth = (h.flags.get() & snfFlagConstantWidth) != 0;
  int pixWidth = constantWidth ? std::max<int>(h.maxbounds.characterWidth, 0) : 0;
  FntHeader fnt{};
  fnt.dfVersion = static_cast<uint16_t>(wide ? 0x0300 : 0x0200);
  fnt.dfSize = static_cast<uint32_t>(layout.bitsOffset + layout.bitmapBytes);
  if (props.copyright != nullptr) {
    size_t length = std::strlen(props.copyright);
    // Up to 59 bytes are copied whole and longer text is cut to 58. The header was zeroed, so the
    // bytes after the text stay zero.
    std::memcpy(fnt.dfCopyright, props.copyright, length > 59 ? 58 : length);
  }
  fnt.dfPoints = static_cast<uint16_t>(props.points);
  fnt.dfVertRes = static_cast<uint16_t>(props.resolutionY);
  fnt.dfHorizRes = static_cast<uint16_t>(props.resolutionX);
  fnt.dfAscent = static_cast<uint16_t>(h.maxbounds.ascent.get());
  fnt.dfWeight = static_cast<uint16_t>(props.weight);
  fnt.dfCharSet = 0x2C;
  fnt.dfPixWidth = static_cast<uint16_t>(pixWidth);
  fnt.dfPixHeight = static_cast<uint16_t>(layout.pixHeight);
  fnt.dfPitchAndFamily = constantWidth ? 0x52 : 0x51;
  fnt.dfAvgWidth = static_cast<uint16_t>(constantWidth ? pixWidth : font.avgInkWidth);
  fnt.dfMaxWidth = static_cast<uint16_t>(layout.maxWidth);
  fnt.dfFirstChar = static_cast<uint8_t>(h.firstCol.get());
  fnt.dfLastChar = static_cast<uint8_t>(h.lastCol.get());
  // Default and break characters are stored relative to the first column: with firstCol 32, a
  // default of 63 becomes 31 and the space becomes 0.
  fnt.dfDefaultChar = static_cast<uint8_t>(h.chDefault - h.firstCol);
  fnt.dfBreakChar = static_cast<uint8_t>(32 - h.firstCol);
  fnt.dfWidthBytes = static_cast<uint16_t>((layout.stripTotal + 1) & ~1u);
  // Steps back from the bitmaps over the name and its zero, which lands right behind the character
  // table.
  fnt.dfFace = static_cast<uint32_t>(layout.bitsOffset - faceLength - 1);
  fnt.dfBitsOffset = static_cast<uint32_t>(layout.bitsOffset);
  return fnt;
}

// The character table, filled in place: one entry per character and the extra one.
template <class Entry>
void writeTableOf(const FntRowLayout& layout, ByteWriter& out) {
  auto* entries = reinterpret_cast<Entry*>(out.extend((layout.columns + 1) * sizeof(Entry)));
  if (entries == nullptr) return;
  // Offsets count from the start of the row's header, not of the output. Each entry advances by
  // its strips times the height, so 2 strips at height 16 move the next glyph 32 bytes on; the
  // bitmaps must be drawn in this same order.
  size_t offset = layout.bitsOffset;
  for (size_t c = 0; c <= layout.columns; ++c) {
    Entry entry{};
    entry.width = static_cast<uint16_t>(layout.widths[c]);
    entry.offset = static_cast<decltype(entry.offset.get())>(offset);
    std::memcpy(entries + c, &entry, sizeof entry);
    offset += static_cast<size_t>(layout.strips[c]) * layout.pixHeight;
  }
}

void writeTable(const FntRowLayout& layout, bool wide, ByteWriter& out) {
  if (wide) {
    writeTableOf<FntCharEntry30>(layout, out);
  } else {
    writeTableOf<FntCharEntry20>(layout, out);
  }
}

}  // namespace

// A size of 0 means the row cannot be written in the requested form.
size_t fntRowSize(int row, const char* baseName, const SnfFont& font, bool wide) {
  FntRowLayout layout;
  if (layoutRow(row, faceName(baseName, row).size(), font, wide, layout) != resultSuccess) return 0;
  return layout.bitsOffset + layout.bitmapBytes;
}

// One row that fits only the wide form makes the whole font wide. A row that fails in both forms
// does not count, as widening would not help it.
bool fntFontNeedsWide(const char* baseName, const SnfFont& font) {
  if (font.useWideFnt) return true;
  for (int row = font.header.firstRow; row <= font.header.lastRow; ++row) {
    if (fntRowSize(row, baseName, font, false) == 0 && fntRowSize(row, baseName, font, true) != 0) {
      return true;
    }
  }
  return false;
}

ResultCode fntRowWrite(RunContext& run, int row, const char* baseName, const SnfFont& font,
                       bool wide, ByteWriter& out) {
  return fntRowWrite(row, baseName, font, fntRowProperties(run, font), wide, out);
}

ResultCode fntRowWrite(int row, const char* baseName, const SnfFont& font,
                       const FntRowProperties& props, bool wide, ByteWriter& out) {
  std::string face = faceName(baseName, row);
  FntRowLayout layout;
  ResultCode result = layoutRow(row, face.size(), font, wide, layout);
  if (result != resultSuccess) return result;
  return fntRowWrite(layout, face, font, props, wide, out);
}

// The layout must already be placed by fntRowPlace with this face length and the same `wide`; the
// offsets written to the header and table come straight from it.
ResultCode fntRowWrite(const FntRowLayout& layout, std::string_view face, const SnfFont& font,
                       const FntRowProperties& props, bool wide, ByteWriter& out) {
  // Room for the complete row is secured before the first byte is written.
  if (!out.reserve(out.position() + layout.bitsOffset + layout.bitmapBytes)) return resultFailed;
  FntHeader header = baseHeader(props, font, layout, face.size(), wide);
  if (wide) {
    FntHeader30 header30{};
    header30.base = header;
    header30.dfFlags = (font.header.flags.get() & snfFlagConstantWidth) != 0 ? 1u : 2u;
    out.record(header30);
  } else {
    out.record(header);
  }
  writeTable(layout, wide, out);
  // The face name and its end, then the bitmaps.
  uint8_t* name = out.extend(face.size() + 1 + layout.bitmapBytes);
  if (name == nullptr) return resultFailed;
  std::memcpy(name, face.data(), face.size());
  name[face.size()] = 0;
  uint8_t* bitmap = name + face.size() + 1;
  fntDrawRow(font, layout, bitmap);
  return out.ok() ? resultSuccess : resultFailed;
}

// Readable text dumps of a FontRecord for tests.
#include "support/font_dump.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace {

// Renders a font record as plain text that tests can compare or print. fontDump writes the header
// lines, then the properties, then one block per glyph, and stops after the properties when the
// record holds no font. Glyph codes come from a map built once from the encoding table and looked
// up by glyph address, so the font must stay in place during the dump. Bitmaps are read pixel by
// pixel, with the byte and bit order of the record's format applied to each read.
bool pixelSet(const CharInfo& glyph, const GlyphFormat& format, size_t rowBytes, int x, int y) {
  size_t at = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) / 8;
  if (format.byteOrder != format.bitOrder && format.scanUnit > 1) {
    // When byte and bit order differ, the bytes of each scan unit are stored mirrored. With a unit
    // of 4, byte 5 is the second of its unit and is read from 4 + (3 - 1) = 6.
    auto unit = static_cast<size_t>(format.scanUnit);
    at = at - at % unit + (unit - 1 - at % unit);
  }
  // Bit order 1 has the leftmost pixel in the high bit: x = 3 gives 0x10 there and 0x08 otherwise.
  int mask = format.bitOrder == 1 ? 0x80 >> (x & 7) : 1 << (x & 7);
  return (glyph.bits[at] & mask) != 0;
}

std::string flagsText(const FontFlags& f) {
  std::ostringstream out;
  out << "noOverlap=" << f.noOverlap << " terminalFont=" << f.terminalFont
      << " constantMetrics=" << f.constantMetrics << " constantWidth=" << f.constantWidth
      << " inkInside=" << f.inkInside << " inkMetrics=" << f.inkMetrics
      << " allExist=" << f.allExist << " drawDirection=" << f.drawDirection;
  return out.str();
}

void dumpProperties(std::ostream& out, const RunContext& run, const FontInfo& info) {
  for (int32_t i = 0; i < info.nProps; ++i) {
    const FontProp& prop = info.props[static_cast<size_t>(i)];
    const char* name = atomName(run, prop.name);
    out << "prop " << (name ? name : "?") << " = ";
    if (info.isStringProp[static_cast<size_t>(i)] != 0) {
      // The value of a string property is itself an atom, so it needs a second lookup; other
      // values are printed as numbers.
      const char* value = atomName(run, static_cast<Atom>(prop.value));
      out << '"' << (value ? value : "(none)") << "\"\n";
    } else {
      out << prop.value << "\n";
    }
  }
}

// Codes of the glyphs reachable through the encoding table.
std::map<const CharInfo*, int> glyphCodes(const FontInfo& info, const BitmapFont& font) {
  std::map<const CharInfo*, int> codes;
  size_t columns = encodingColumns(info);
  size_t count = encodingRows(info) * columns;
  // Without an encoding table the map stays empty and every glyph is dumped with code -1.
  for (size_t i = 0; font.encoding && i < count; ++i) {
    if (font.encoding[i] == nullptr) continue;
    int row = info.firstRow + static_cast<int>(i / columns);
    int column = info.firstCol + static_cast<int>(i % columns);
    // With firstRow 0, firstCol 32 and 96 columns, entry 33 is row 0, column 65, so code 65. A
    // glyph shared by several codes keeps the last one visited.
    codes[font.encoding[i]] = row * 256 + column;
  }
  return codes;
}

}  // namespace

std::string metricsText(const GlyphMetrics& m) {
  char text[80];
  std::snprintf(text, sizeof text, "%d %d %d %d %d 0x%04X", m.leftSideBearing, m.rightSideBearing,
                m.characterWidth, m.ascent, m.descent, m.attributes);
  return text;
}

std::string glyphRowsText(const CharInfo& glyph, const GlyphFormat& format) {
  int width = glyph.metrics.rightSideBearing - glyph.metrics.leftSideBearing;
  int height = glyph.metrics.ascent + glyph.metrics.descent;
  // Tested before the row size is computed, because blank glyphs may have zero or negative
  // extents.
  if (glyph.bits == nullptr || width <= 0 || height <= 0) return "";
  auto rowBytes = static_cast<size_t>(bytesPerRow(width, format.glyphPad));
  std::string rows;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) rows += pixelSet(glyph, format, rowBytes, x, y) ? '#' : '.';
    rows += '\n';
  }
  return rows;
}

std::string fontDump(const RunContext& run, const FontRecord& record) {
  const FontInfo& info = record.info;
  std::ostringstream out;
  out << "range cols " << info.firstCol << ".." << info.lastCol << " rows " << info.firstRow << ".."
      << info.lastRow << " default " << info.defaultCh << "\n";
  out << flagsText(info.flags) << "\n";
  out << "ascent " << info.fontAscent << " descent " << info.fontDescent << " maxOverlap "
      << info.maxOverlap << "\n";
  out << "min " << metricsText(info.minbounds) << "\nmax " << metricsText(info.maxbounds)
      << "\ninkMin " << metricsText(info.inkMinbounds) << "\ninkMax "
      << metricsText(info.inkMaxbounds) << "\n";
  dumpProperties(out, run, info);
  if (!record.font) return out.str();
  const BitmapFont& font = *record.font;
  auto codes = glyphCodes(info, font);
  for (int32_t i = 0; i < font.numChars; ++i) {
    const CharInfo& glyph = font.metrics[static_cast<size_t>(i)];
    // The reference points into font.metrics itself; a copy of the glyph would have another
    // address and never be found.
    auto code = codes.find(&glyph);
    out << "glyph " << i << " code " << (code == codes.end() ? -1 : code->second) << ": "
        << metricsText(glyph.metrics);
    if (font.inkMetrics) out << " ink " << metricsText(font.inkMetrics[static_cast<size_t>(i)]);
    out << "\n" << glyphRowsText(glyph, record.format);
  }
  return out.str();
}

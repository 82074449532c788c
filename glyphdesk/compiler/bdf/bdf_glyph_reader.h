// BDF reader internals: the state of one glyph loop, shared by the glyph lines and the bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bdf_scan.h"
#include "compiler/bdf/bdf.h"
#include "compiler/core/core.h"

// Glyphs the glyph array holds before it grows towards the announced count.
inline constexpr int64_t initialGlyphRoom = 1024;
// Bytes the bitmap block may run ahead of what the glyphs read so far need: the block starts
// and grows as the announced count asks, but never by more than twice what is in use plus this.
inline constexpr uint64_t blockSlack = uint64_t{1} << 20;
inline constexpr int codeSpace = 65536;

// The ink record a glyph is read with when the read does not find its ink (lefter than right: no
// tight box is); the completion measures those glyphs' bitmaps.
inline constexpr GlyphMetrics bdfInkUnknown{1, 0, 0, 0, 0, 0};
inline bool bdfInkKnown(const GlyphMetrics& ink) {
  return ink.leftSideBearing <= ink.rightSideBearing;
}

// What the lines of one glyph before its bitmap say; of the name only what the digit widths and
// the x height ask for: its length and its first character.
struct GlyphLines {
  char initial = '\0';
  size_t nameLength = 0;
  int64_t code = 0;
  int32_t advance = 0;
  int32_t width = 0, height = 0, xOffset = 0, yOffset = 0;
  uint16_t attributes = 0;
};

// The fast path's copy of the last SWIDTH, DWIDTH and BBX lines it read and their values: in
// most fonts these lines repeat from glyph to glyph.
struct RepeatedLines {
  static constexpr size_t capacity = 48;
  uint8_t text[capacity];
  size_t length = 0;        // 0: none kept
  size_t widthsLength = 0;  // of the SWIDTH and DWIDTH lines
  int32_t swidth[2], dwidth[2], bbx[4];
  bool plain = false;  // whether the values need no rule's detail
};

struct GlyphReader {
  GlyphReader(RunContext& run_, FontSource& source_, BdfState& state_, FontRecord& record,
              GlyphFormat format_, int64_t chars_)
      : run(run_),
        source(source_),
        state(state_),
        info(record.info),
        font(*record.font),
        format(format_),
        chars(chars_) {}

  RunContext& run;
  FontSource& source;
  BdfState& state;
  FontInfo& info;
  BitmapFont& font;
  GlyphFormat format;
  int64_t chars = 0;
  int32_t kept = 0;
  int64_t skipped = 0;           // unbounded: only kept glyphs are limited by CHARS
  size_t capacity = 0;           // glyphs allocated in font.metrics
  size_t used = 0;               // bytes of font.bitmaps taken
  MemArray<uint32_t> rows[256];  // per row of codes: glyph index + 1 per column, 0 for none
  RepeatedLines repeated;
  // The advance of the first glyph that is not blank: a font whose glyphs differ from it never has
  // constant metrics, and keeps no ink records.
  int32_t firstAdvance = INT32_MIN;
  const char* line = nullptr;
  size_t lineLength = 0;
  size_t takenName = 0;  // the name's length when the line is a STARTCHAR line the fast path took

  // Whether the current line is a STARTCHAR line (known without a look when the fast path took it).
  bool atStartChar() const {
    return takenName > 0 || (line != nullptr && bdfIsPrefix(line, "STARTCHAR"));
  }
  const char* next() {
    line = bdfReadLine(run, source, state.line, bdfLineSize, lineLength);
    if (line == nullptr) lineLength = 0;
    takenName = 0;
    return line;
  }
  // Fast path for the lines every glyph has in the layout the tools write: consumes the next
  // line when it lies in the source's window as exactly `text` (a keyword and its line feed),
  // as next() would read it; false (nothing consumed) otherwise.
  bool takeExact(const char* text, size_t length) {
    if (source.left < static_cast<int32_t>(length) ||
        std::memcmp(source.cursor, text, length) != 0) {
      return false;
    }
    line = reinterpret_cast<const char*>(source.cursor);
    lineLength = length - 1;
    takenName = 0;
    source.cursor += length;
    source.left -= static_cast<int32_t>(length);
    ++run.diagnostics.line;
    return true;
  }
};

// Whether the glyph's bitmap alone fits an FNT row: its strips times its height, at the least.
inline bool bdfFitsFntRow(const GlyphLines& glyph) {
  auto strips = static_cast<uint64_t>(fntStrips(glyph.width));
  return strips * static_cast<uint64_t>(glyph.height) <= fntMaxBitmapBytes;
}

// Counts a glyph named by one digit or "x" into the digit widths or the x height.
inline void bdfCountNamedGlyph(BdfState& state, const GlyphLines& glyph) {
  if (glyph.nameLength != 1) return;
  if (glyph.initial >= '0' && glyph.initial <= '9') {
    if (state.digitCount == INT32_MAX) return;
    state.digitWidths += glyph.advance;
    ++state.digitCount;
  } else if (glyph.initial == 'x') {
    int32_t top = glyph.height + glyph.yOffset;
    state.exHeight = top > 0 ? top : glyph.height;
  }
}

// Sets the metrics of the glyph at index `kept` from its lines; a font whose glyphs do not all
// advance alike can never have constant metrics, and drops its ink records.
inline CharInfo& bdfSetGlyphMetrics(GlyphReader& reader, const GlyphLines& lines) {
  CharInfo& glyph = reader.font.metrics[static_cast<size_t>(reader.kept)];
  glyph.metrics.leftSideBearing = static_cast<int16_t>(lines.xOffset);
  glyph.metrics.rightSideBearing = static_cast<int16_t>(lines.xOffset + lines.width);
  glyph.metrics.characterWidth = static_cast<int16_t>(lines.advance);
  glyph.metrics.ascent = static_cast<int16_t>(lines.height + lines.yOffset);
  glyph.metrics.descent = static_cast<int16_t>(-lines.yOffset);
  glyph.metrics.attributes = lines.attributes;
  if (reader.font.inkMetrics && !glyphIsBlank(glyph.metrics)) {
    if (reader.firstAdvance == INT32_MIN) reader.firstAdvance = lines.advance;
    if (lines.advance != reader.firstAdvance) reader.font.inkMetrics.reset();
  }
  return glyph;
}

// Makes room in the full glyph array for the glyph at index `kept`.
bool bdfGrowGlyphs(GlyphReader& reader);

// Gives the glyph at index `kept` its slot in the encoding rows (codes above 65535 keep it
// unencoded), making room in the glyph array; false when memory or the limits refuse it. Giving
// the same glyph its slot again changes nothing.
inline bool bdfPlaceGlyph(GlyphReader& reader, int64_t code) {
  if (static_cast<size_t>(reader.kept) >= reader.capacity && !bdfGrowGlyphs(reader)) return false;
  if (code >= codeSpace) {
    reader.run.diagnostics.detail = detailBdfEncodingTooLarge;
    return true;
  }
  auto row = static_cast<uint16_t>(code >> 8);
  auto column = static_cast<uint16_t>(code & 0xFF);
  FontInfo& info = reader.info;
  // Stored only when they change, as they seldom do from glyph to glyph.
  if (row < info.firstRow) info.firstRow = row;
  if (row > info.lastRow) info.lastRow = row;
  if (column < info.firstCol) info.firstCol = column;
  if (column > info.lastCol) info.lastCol = column;
  MemArray<uint32_t>& slots = reader.rows[row];
  if (!slots) slots = memAllocArray<uint32_t>(reader.run, 256);
  if (!slots) return false;
  slots[column] = static_cast<uint32_t>(reader.kept) + 1;
  return true;
}

// Fast path: STARTCHAR (current) to BBX for a glyph whose lines lie in the source's window as
// the tools write them and whose values need no rule's detail, as the rules read them; false
// (nothing consumed) for any other.
bool bdfScanGlyphLines(GlyphReader& reader, GlyphLines& glyph);
// What the fast path for whole glyphs did last: left a glyph to the rules (nothing of it
// consumed), took one whole with the line after it, or failed the read as the rules would.
enum class BdfFastGlyph { left, taken, failed };
// Fast path: whole glyphs, from STARTCHAR (current) to ENDCHAR, stored, and the next line, for
// as long as the announced count allows, the next line is a STARTCHAR line, and each glyph's
// lines lie in the window as the tools write them, with rows of one to three bytes and a code the
// FON file gets. Anything else is left to the rules.
BdfFastGlyph bdfReadWholeGlyph(GlyphReader& reader);
// Fast path: takes the next line as next() does when it lies in the window as "STARTCHAR", one
// blank and a name of visible ASCII characters; false otherwise, with nothing consumed but the
// empty lines before it.
bool bdfTakeStartChar(GlyphReader& reader);

// One byte from two characters: both digits when both are hexadecimal, else the one that is
// (other characters add nothing).
uint8_t bdfHexPair(char high, char low);

// Makes room for `size` bytes after those taken in the bitmap block, growing it; false when
// memory refuses or bitmaps beyond what a read keeps would make the font too large.
bool bdfMakeBlockRoom(GlyphReader& reader, size_t size);

// Reads the rows of a kept glyph and its ENDCHAR, storing them when `store` is set; false when
// its bytes cannot be had. A glyph without ENDCHAR keeps zeroed bytes (detail 2850 is left).
// Sets the glyph's ink record when the font keeps them (bdfInkUnknown where the rows' decoding
// did not find the ink).
bool bdfReadGlyphBitmap(GlyphReader& reader, CharInfo& glyph, bool store);
// Consumes the bitmap lines of an unencoded glyph (detail 2851 when ENDCHAR is missing).
void bdfSkipGlyphBitmap(GlyphReader& reader, int height);

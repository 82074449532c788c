// The strip bitmaps of an FNT row: the row zeroed in one go, then each glyph's pixel runs in turn.
#include "fnt_strips.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A word of the bytes at `at`, in the machine's order, wherever they lie.
template <class Word>
Word load(const uint8_t* at) {
  Word value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <class Word>
void store(uint8_t* at, Word value) {
  std::memcpy(at, &value, sizeof value);
}

// Zeros `count` bytes at `to` in 16-byte stores, inline: a row is a few kilobytes, which the C
// library's memset would take with a call and a string instruction.
void zeroBytes(uint8_t* to, size_t count) {
#if defined(__SSE2__)
  if (count >= 16) {
    const __m128i zero = _mm_setzero_si128();
    auto* at = reinterpret_cast<__m128i*>(to);
    size_t i = 0;
    for (; i + 64 <= count; i += 64, at += 4) {
      _mm_storeu_si128(at, zero);
      _mm_storeu_si128(at + 1, zero);
      _mm_storeu_si128(at + 2, zero);
      _mm_storeu_si128(at + 3, zero);
    }
    for (; i + 16 <= count; i += 16) _mm_storeu_si128(at++, zero);
    if (i < count) _mm_storeu_si128(reinterpret_cast<__m128i*>(to + count - 16), zero);
    return;
  }
#endif
  std::memset(to, 0, count);
}

// `count` bytes of `from`, masked, into `to`: the column of a glyph one byte wide is its rows.
// Whole words, the last one overlapping the one before.
void copyMasked(uint8_t* to, const uint8_t* from, size_t count, uint8_t mask) {
  if (count >= 8) {
    const uint64_t masks = 0x0101010101010101u * mask;
    for (size_t i = 0; i + 8 < count; i += 8) store(to + i, load<uint64_t>(from + i) & masks);
    store(to + count - 8, load<uint64_t>(from + count - 8) & masks);
  } else if (count >= 4) {
    const uint32_t masks = 0x01010101u * mask;
    store(to, load<uint32_t>(from) & masks);
    store(to + count - 4, load<uint32_t>(from + count - 4) & masks);
  } else {
    for (size_t i = 0; i < count; ++i) to[i] = from[i] & mask;
  }
}

// Every `stride`-th byte of `from` (`count` of them), masked, into `to`: one byte column.
void gatherMasked(uint8_t* to, const uint8_t* from, size_t stride, size_t count, uint8_t mask) {
  for (size_t i = 0; i < count; ++i) to[i] = from[i * stride] & mask;
}

#if defined(__SSE2__)
// Rows `at` to `at` + 8 of a glyph two bytes wide: their first bytes into `left`, their second
// bytes (masked by the high half of `masks`) into `right`.
void splitEight(uint8_t* left, uint8_t* right, const uint8_t* from, size_t at, __m128i masks) {
  __m128i pairs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * at));
  __m128i firsts = _mm_and_si128(pairs, _mm_set1_epi16(0x00FF));
  __m128i split = _mm_and_si128(_mm_packus_epi16(firsts, _mm_srli_epi16(pairs, 8)), masks);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(left + at), split);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(right + at), _mm_srli_si128(split, 8));
}

// The same for rows `at` to `at` + 16.
void splitSixteen(uint8_t* left, uint8_t* right, const uint8_t* from, size_t at, __m128i mask) {
  const __m128i low = _mm_set1_epi16(0x00FF);
  __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * at));
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * at + 16));
  __m128i firsts = _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
  __m128i seconds = _mm_packus_epi16(_mm_srli_epi16(a, 8), _mm_srli_epi16(b, 8));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(left + at), firsts);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(right + at), _mm_and_si128(seconds, mask));
}
#endif

// The two byte columns of `count` rows of a glyph two bytes wide into strips `left` and
// `right`, the second masked.
void splitPairs(uint8_t* left, uint8_t* right, const uint8_t* from, size_t count, uint8_t mask) {
#if defined(__SSE2__)
  if (count >= 8) {
    const __m128i masks = _mm_set_epi64x(static_cast<long long>(0x0101010101010101u * mask), -1);
    const __m128i mask16 = _mm_set1_epi8(static_cast<char>(mask));
    size_t i = 0;
    for (; i + 16 <= count; i += 16) splitSixteen(left, right, from, i, mask16);
    if (i + 8 < count) splitEight(left, right, from, i, masks);
    if (i < count) splitEight(left, right, from, count - 8, masks);  // overlapping the one before
    return;
  }
#endif
  for (size_t i = 0; i < count; ++i) {
    left[i] = from[2 * i];
    right[i] = from[2 * i + 1] & mask;
  }
}

// The three byte columns of `count` rows of a glyph three bytes wide into strips `into`,
// `pixHeight` apart, the last masked.
void splitTriples(uint8_t* into, size_t pixHeight, const uint8_t* from, size_t count,
                  uint8_t mask) {
  uint8_t* middle = into + pixHeight;
  uint8_t* last = middle + pixHeight;
  for (size_t i = 0; i < count; ++i, from += 3) {
    into[i] = from[0];
    middle[i] = from[1];
    last[i] = from[2] & mask;
  }
}

// What every glyph of the row shares, in locals: the writing of bytes would otherwise have them
// read again from the layout and the font after every store.
struct RowFacts {
  int pixHeight;
  int maxAscent;
  bool leftAligned;
};

// The five metrics of a record, its first ten bytes, as one value.
struct MetricsKey {
  uint64_t first = 0;
  uint16_t last = 0;
  bool operator==(const MetricsKey&) const = default;
};

MetricsKey metricsKey(const SnfCharInfo& ci) {
  MetricsKey key;
  std::memcpy(&key.first, &ci, sizeof key.first);
  std::memcpy(&key.last, reinterpret_cast<const uint8_t*>(&ci) + sizeof key.first, sizeof key.last);
  return key;
}

// Where a glyph of given metrics goes in its character area: all but its bitmap's address, so
// that the glyphs of the same metrics (every glyph of a fixed-width font) share one.
struct GlyphPlace {
  MetricsKey key;      // the metrics it is for
  int strips = -1;     // and the strips of the area (none has -1)
  bool drawn = false;  // there are pixels to draw
  size_t bytes = 0;    // of the bitmap: it must lie inside the font's block
  int rowBytes = 0;
  int shift = 0;  // pixels right of the area's left edge
  int top = 0;    // the row of the area that the glyph's first row falls on
  int first = 0;  // the glyph's rows drawn: first to last
  int last = 0;
  uint8_t lastMask = 0xFF;  // the pixels inside the width in a row's last byte
  // Of a glyph shifted by whole bytes: the byte columns drawn, each a run of `rows` bytes from
  // `from` bytes into the bitmap to `run` bytes into the area.
  bool aligned = false;
  int columns = 0;
  size_t rows = 0;
  size_t from = 0;
  size_t run = 0;
};

// Whether `g` is the place of a record `ci` in an area of `strips`.
bool placedFor(const GlyphPlace& g, const SnfCharInfo& ci, int strips) {
  return strips == g.strips && metricsKey(ci) == g.key;
}

void placeGlyph(const SnfCharInfo& ci, int strips, RowFacts facts, GlyphPlace& g) {
  g = GlyphPlace{};
  g.key = metricsKey(ci);
  g.strips = strips;
  int height = 0;
  if (strips <= 0 || !snfGlyphShape(ci, g.rowBytes, height)) return;
  g.drawn = true;
  g.bytes = static_cast<size_t>(g.rowBytes) * static_cast<size_t>(height);
  int width = ci.rightSideBearing - ci.leftSideBearing;
  g.shift = facts.leftAligned ? 0 : std::max<int>(ci.leftSideBearing, 0);
  g.top = facts.maxAscent - ci.ascent;
  g.first = std::max(0, -g.top);
  g.last = std::min(height, facts.pixHeight - g.top);
  g.lastMask = static_cast<uint8_t>(0xFF << (-width & 7));  // width > 0
  if (g.shift % 8 != 0) return;
  g.aligned = true;
  int skipped = g.shift / 8;  // strips left empty before the glyph's first column
  g.columns = std::min(g.rowBytes, strips - skipped);
  if (g.last <= g.first || g.columns <= 0) {
    g.drawn = false;
    return;
  }
  auto pixHeight = static_cast<size_t>(facts.pixHeight);
  g.rows = static_cast<size_t>(g.last - g.first);
  g.from = static_cast<size_t>(g.first) * static_cast<size_t>(g.rowBytes);
  g.run = static_cast<size_t>(skipped) * pixHeight + static_cast<size_t>(g.top + g.first);
}

// The general drawing, into the zeroed area: rows `first` to `last` of one byte column of a
// glyph (`stride` bytes apart, masked) shifted right by `offset` into a strip, the bits shifted
// out into the next strip when there is one.
void drawColumn(const uint8_t* from, size_t stride, uint8_t mask, int offset, uint8_t* into,
                uint8_t* spill, int first, int last) {
  for (int y = first; y < last; ++y) {
    unsigned value = from[static_cast<size_t>(y) * stride] & mask;
    into[y] = static_cast<uint8_t>(into[y] | value >> offset);
  }
  if (spill == nullptr) return;
  for (int y = first; y < last; ++y) {
    unsigned value = from[static_cast<size_t>(y) * stride] & mask;
    spill[y] = static_cast<uint8_t>(value << (8 - offset));  // the strip's first writer
  }
}

// A glyph shifted by a part of a byte: byte k of each of its rows goes across strips k and
// k + 1 of its area (zeroed first), clipped to the area.
void drawShifted(uint8_t* area, const uint8_t* bits, const GlyphPlace& g, RowFacts facts,
                 int strips) {
  auto pixHeight = static_cast<size_t>(facts.pixHeight);
  auto stride = static_cast<size_t>(g.rowBytes);
  for (int k = 0; k < g.rowBytes; ++k) {
    int bit = k * 8 + g.shift;
    int strip = bit >> 3, offset = bit & 7;
    if (strip >= strips) break;
    uint8_t mask = k == g.rowBytes - 1 ? g.lastMask : 0xFF;
    uint8_t* into = area + static_cast<size_t>(strip) * pixHeight + g.top;
    uint8_t* spill = strip + 1 < strips ? into + pixHeight : nullptr;
    drawColumn(bits + k, stride, mask, offset, into, spill, g.first, g.last);
  }
}

// The fast path of the common glyph, shifted by whole bytes (mostly none): each byte column is
// a run of its strip, written straight; one, two and three bytes wide have copies of their own.
void drawAligned(uint8_t* area, const uint8_t* bits, const GlyphPlace& g, size_t pixHeight) {
  uint8_t* run = area + g.run;
  const uint8_t* from = bits + g.from;
  if (g.rowBytes == 1) {
    copyMasked(run, from, g.rows, g.lastMask);
    return;
  }
  if (g.rowBytes == 2 && g.columns == 2) {
    splitPairs(run, run + pixHeight, from, g.rows, g.lastMask);
    return;
  }
  if (g.rowBytes == 3 && g.columns == 3) {
    splitTriples(run, pixHeight, from, g.rows, g.lastMask);
    return;
  }
  auto stride = static_cast<size_t>(g.rowBytes);
  for (int k = 0; k < g.columns; ++k, run += pixHeight) {
    uint8_t mask = k == g.rowBytes - 1 ? g.lastMask : 0xFF;
    gatherMasked(run, from + k, stride, g.rows, mask);
  }
}

}  // namespace

void fntDrawRow(const SnfFont& font, const FntRowLayout& layout, uint8_t* bitmap) {
  zeroBytes(bitmap, layout.bitmapBytes);
  const RowFacts facts{layout.pixHeight, font.header.maxbounds.ascent, layout.leftAligned};
  auto pixHeight = static_cast<size_t>(layout.pixHeight);
  // The row's codes that the font has; the characters after them stay empty.
  const SnfGlyphSource glyphs =
      snfGlyphRange(snfGlyphSource(font), layout.firstIndex, layout.columns);
  const int* strips = layout.strips;
  uint8_t* area = bitmap;
  GlyphPlace g;  // of the last metrics seen
  for (size_t c = 0; c < glyphs.count; ++c) {
    const SnfCharInfo& ci = glyphs.records[c];
    if (!placedFor(g, ci, strips[c])) placeGlyph(ci, strips[c], facts, g);
    const uint8_t* bits = glyphs.bits[c];
    if (g.drawn && snfExists(ci) && bits != nullptr && snfInBlock(glyphs, bits, g.bytes)) {
      if (g.aligned) {
        drawAligned(area, bits, g, pixHeight);
      } else {
        drawShifted(area, bits, g, facts, strips[c]);
      }
    }
    area += static_cast<size_t>(strips[c]) * pixHeight;
  }
}

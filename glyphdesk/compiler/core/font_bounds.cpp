// Bounds and accelerator flags of a font over its glyphs.
#include <algorithm>

#include "compiler/core/core.h"

namespace {

void widen(GlyphBounds& bounds, const GlyphMetrics& m) {
  GlyphMetrics& lo = bounds.min;
  GlyphMetrics& hi = bounds.max;
  lo.leftSideBearing = std::min(lo.leftSideBearing, m.leftSideBearing);
  lo.rightSideBearing = std::min(lo.rightSideBearing, m.rightSideBearing);
  lo.characterWidth = std::min(lo.characterWidth, m.characterWidth);
  lo.ascent = std::min(lo.ascent, m.ascent);
  lo.descent = std::min(lo.descent, m.descent);
  hi.leftSideBearing = std::max(hi.leftSideBearing, m.leftSideBearing);
  hi.rightSideBearing = std::max(hi.rightSideBearing, m.rightSideBearing);
  hi.characterWidth = std::max(hi.characterWidth, m.characterWidth);
  hi.ascent = std::max(hi.ascent, m.ascent);
  hi.descent = std::max(hi.descent, m.descent);
}

bool equalMetrics(const GlyphMetrics& a, const GlyphMetrics& b) {
  return a.leftSideBearing == b.leftSideBearing && a.rightSideBearing == b.rightSideBearing &&
         a.characterWidth == b.characterWidth && a.ascent == b.ascent && a.descent == b.descent &&
         a.attributes == b.attributes;
}

}  // namespace

bool glyphIsBlank(const GlyphMetrics& m) {
  return m.ascent + m.descent == 0 && m.leftSideBearing == m.rightSideBearing &&
         m.characterWidth == 0;
}

void glyphBoundsAdd(GlyphBounds& bounds, const GlyphMetrics& m) {
  bounds.min.attributes &= m.attributes;
  bounds.max.attributes |= m.attributes;
  bounds.maxOverlap = std::max(bounds.maxOverlap, m.rightSideBearing - m.characterWidth);
  if (glyphIsBlank(m)) {
    ++bounds.leftToRight;
    return;
  }
  ++(m.characterWidth < 0 ? bounds.rightToLeft : bounds.leftToRight);
  ++bounds.inked;
  widen(bounds, m);
}

void fontStoreBounds(FontInfo& info, const GlyphBounds& bounds) {
  info.minbounds = bounds.min;
  info.maxbounds = bounds.max;
  info.maxOverlap = static_cast<int16_t>(bounds.maxOverlap);
  info.flags.drawDirection = bounds.rightToLeft > bounds.leftToRight ? 1 : 0;
}

void fontSetAcceleratorFlags(FontInfo& info) {
  const GlyphMetrics& lo = info.minbounds;
  const GlyphMetrics& hi = info.maxbounds;
  info.flags.noOverlap = info.maxOverlap <= lo.leftSideBearing;
  info.flags.constantMetrics = equalMetrics(lo, hi);
  info.flags.terminalFont = info.flags.constantMetrics && hi.leftSideBearing == 0 &&
                            hi.rightSideBearing == hi.characterWidth &&
                            hi.ascent == info.fontAscent && hi.descent == info.fontDescent;
  info.flags.constantWidth = hi.characterWidth == lo.characterWidth;
  info.flags.inkInside = lo.leftSideBearing >= 0 && info.maxOverlap <= 0 &&
                         lo.ascent >= -info.fontDescent && hi.ascent <= info.fontAscent &&
                         -lo.descent <= info.fontAscent && hi.descent <= info.fontDescent;
}

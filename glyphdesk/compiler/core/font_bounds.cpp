// Bounds and accelerator flags of a font over its glyphs.
#include <algorithm>

#include "compiler/core/core.h"

namespace {

// Turns glyph bounds that were gathered beforehand into the summary fields of a FontInfo.
// fontStoreBounds has to run first: fontSetAcceleratorFlags derives its flags from the min, max
// and overlap stored there, and also reads fontAscent and fontDescent, which must already be set.
bool equalMetrics(const GlyphMetrics& a, const GlyphMetrics& b) {
  return a.leftSideBearing == b.leftSideBearing && a.rightSideBearing == b.rightSideBearing &&
         a.characterWidth == b.characterWidth && a.ascent == b.ascent && a.descent == b.descent &&
         a.attributes == b.attributes;
}

}  // namespace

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
  // The two negated tests catch glyphs lying wholly beyond the font box. With fontAscent 10, a
  // glyph floating above the baseline with descent -12 gives 12 <= 10, so the flag stays 0.
  info.flags.inkInside = lo.leftSideBearing >= 0 && info.maxOverlap <= 0 &&
                         lo.ascent >= -info.fontDescent && hi.ascent <= info.fontAscent &&
                         -lo.descent <= info.fontAscent && hi.descent <= info.fontDescent;
}

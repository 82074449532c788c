// Text output and measuring: TextOut, ExtTextOut, extents and metrics of the selected font.
#include <cstring>

#include "gdi_fonts.h"

namespace gdi {
namespace {

// Draws and measures single-line text with the font selected in a context. The public calls check
// their arguments, fill the background where asked, and pass the characters to textDraw, which
// stamps glyph pixels in the text colour. Positions come in as logical coordinates, while clip
// rectangles are in surface coordinates. Ink is tested against the clip pixel by pixel, so glyphs
// may hang over its edges.
void plotInk(const DcObject& dc, const RECT& clip, int sx, int sy, uint32_t pixel) {
  if (sx < clip.left || sx >= clip.right || sy < clip.top || sy >= clip.bottom) return;
  dc.surface->pixels[static_cast<ptrdiff_t>(sy) * dc.surface->stride + sx] = pixel;
}

void underlineRun(const DcObject& dc, const RECT& clip, int sx, int width, int sy, uint32_t pixel) {
  for (int i = 0; i < width; ++i) plotInk(dc, clip, sx + i, sy, pixel);
}

}  // namespace

// Draws a run whose cell top is at y. The limit narrows the context's clip and must be in surface
// coordinates; underline is the index of one character to underline, or -1 for none.
void textDraw(const DcObject& dc, int x, int y, const char* text, int length, const RECT* limit,
              int underline) {
  if (dc.surface == nullptr || length <= 0) return;
  RECT clip = dc.state.clip;
  if (limit != nullptr && !intersect(clip, *limit, clip)) return;
  FontObject& font = dcFont(dc);
  if (!font.face) return;
  const uint32_t pixel = surfaceColor(dc, dc.state.textColor);
  const int baseline = surfaceY(dc, y) + font.metrics.tmAscent;
  int pen = surfaceX(dc, x);
  const int start = pen;
  for (int i = 0; i < length; ++i) {
    // The cast keeps bytes above 127 from becoming negative character codes.
    const Glyph& g = fontGlyph(font, static_cast<unsigned char>(text[i]));
    // A glyph's top counts rows upwards from the baseline: with the cell top at 20 and an ascent
    // of 12 the baseline is 32, and a top of 9 starts the ink at row 23.
    const int left = pen + g.left, top = baseline - g.top;
    for (int gy = 0; gy < g.rows; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.ink[static_cast<size_t>(gy * g.width + gx)])
          plotInk(dc, clip, left + gx, top + gy, pixel);
    if (i == underline) underlineRun(dc, clip, pen, g.advance, baseline + 1, pixel);
    pen += g.advance;
  }
  if (font.logfont.lfUnderline) underlineRun(dc, clip, start, pen - start, baseline + 1, pixel);
}

}  // namespace gdi

using namespace gdi;

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || metrics == nullptr) return FALSE;
  *metrics = dcFont(*dc).metrics;
  return TRUE;
}

BOOL GetTextExtentPoint32A(HDC handle, const char* text, int length, SIZE* size) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || size == nullptr || length < 0 || (text == nullptr && length > 0))
    return FALSE;
  FontObject& font = dcFont(*dc);
  // Without a loaded face the width is 0, but the height still comes from the metrics.
  size->cx = font.face ? fontTextWidth(font, text, length) : 0;
  size->cy = font.metrics.tmHeight;
  return TRUE;
}

namespace {

void fillBackground(const DcObject& dc, int left, int top, int right, int bottom,
                    const RECT* limit) {
  RECT area;
  if (!clipRect(dc, left, top, right, bottom, area)) return;
  if (limit != nullptr && !intersect(area, *limit, area)) return;
  BrushSampler paper;
  // A sampler filled in by hand acts as a solid brush, with no brush object needed.
  paper.null = false;
  paper.solidPixel = surfaceColor(dc, dc.state.bkColor);
  patternFill(dc, paper, area, 0xF0);
}

}  // namespace

BOOL TextOutA(HDC handle, int x, int y, const char* text, int length) {
  return ExtTextOutA(handle, x, y, 0, nullptr, text, length < 0 ? 0 : static_cast<UINT>(length),
                     nullptr);
}

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, const char* text,
                 UINT length, const INT* dx) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || (text == nullptr && length > 0)) return FALSE;
  // The cap keeps the count within int and bounds the work of one call.
  const int count = static_cast<int>(length > 65535 ? 65535 : length);
  RECT limit{};
  const RECT* limitPtr = nullptr;
  // The opaque rectangle is filled whatever the background mode, and before the text so that it
  // does not cover it.
  if (rect != nullptr && (options & ETO_OPAQUE))
    fillBackground(*dc, rect->left, rect->top, rect->right, rect->bottom, nullptr);
  if (rect != nullptr && (options & ETO_CLIPPED)) {
    // With nothing of the clip rectangle visible, no text could show, so the call succeeds early.
    if (!clipRect(*dc, rect->left, rect->top, rect->right, rect->bottom, limit)) return TRUE;
    limitPtr = &limit;
  }
  FontObject& font = dcFont(*dc);
  if (dx == nullptr) {
    if (dc->state.bkMode == OPAQUE && count > 0 && font.face) {
      int width = fontTextWidth(font, text, count);
      fillBackground(*dc, x, y, x + width, y + font.metrics.tmHeight, limitPtr);
    }
    textDraw(*dc, x, y, text, count, limitPtr, -1);
    return TRUE;
  }
  // The caller's distances replace the font's advances, so dx needs an entry for each character
  // drawn. From x = 5, distances 10, 6 and 8 put the characters at 5, 15 and 21.
  int pen = x;
  for (int i = 0; i < count; ++i) {
    if (dc->state.bkMode == OPAQUE)
      fillBackground(*dc, pen, y, pen + dx[i], y + font.metrics.tmHeight, limitPtr);
    textDraw(*dc, pen, y, text + i, 1, limitPtr, -1);
    pen += dx[i];
  }
  return TRUE;
}

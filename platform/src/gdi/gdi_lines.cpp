// Lines, rectangles and single pixels, drawn with the pen and brush through the mix mode.
#include <cstdlib>

#include "gdi_internal.h"

namespace gdi {

// Draws lines and rectangles pixel by pixel through plotMixed, which maps logical coordinates to
// the surface, drops what falls outside the clip and applies the mix mode. LineTo starts at the
// position that MoveToEx or the previous LineTo stored in the context. SetPixel and GetPixel reach
// the surface directly, without the mix mode, and answer CLR_INVALID outside the clip.
void plotMixed(const DcObject& dc, int x, int y, uint32_t pixel) {
  int sx = surfaceX(dc, x), sy = surfaceY(dc, y);
  const RECT& c = dc.state.clip;
  if (dc.surface == nullptr || sx < c.left || sx >= c.right || sy < c.top || sy >= c.bottom) return;
  uint32_t& p = dc.surface->pixels[static_cast<ptrdiff_t>(sy) * dc.surface->stride + sx];
  p = rop2Apply(dc.state.rop2, pixel, p & white);
}

namespace {

void plotPen(const DcObject& dc, const PenObject& pen, int x, int y, uint32_t pixel) {
  if (pen.width <= 1) return plotMixed(dc, x, y, pixel);
  // The square brush is placed around the point: width 3 covers x - 1 to x + 1, width 2 covers x -
  // 1 and x.
  int half = pen.width / 2;
  for (int dy = 0; dy < pen.width; ++dy)
    for (int dx = 0; dx < pen.width; ++dx) plotMixed(dc, x - half + dx, y - half + dy, pixel);
}

// Bresenham from (x0, y0) up to, not including, (x1, y1).
void drawLine(const DcObject& dc, const PenObject& pen, int x0, int y0, int x1, int y1) {
  if (pen.style == PS_NULL) return;
  const uint32_t pixel = surfaceColor(dc, pen.color);
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int stepX = x0 < x1 ? 1 : -1, stepY = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  // `error` decides which axis moves, possibly both at once: (0, 0) to (4, 2) plots (0, 0), (1,
  // 1), (2, 1) and (3, 2). Styles other than solid plot every second step, so dashes and dots look
  // alike.
  for (int n = 0; x0 != x1 || y0 != y1; ++n) {
    if (pen.style == PS_SOLID || (n & 1) == 0) plotPen(dc, pen, x0, y0, pixel);
    int e2 = 2 * error;
    if (e2 >= dy) error += dy, x0 += stepX;
    if (e2 <= dx) error += dx, y0 += stepY;
  }
}

// A handle that no longer names a live pen falls back to the stock black one, so callers get a
// usable reference.
const PenObject& dcPen(const DcObject& dc) {
  if (const PenObject* pen = findPen(dc.state.pen)) return *pen;
  return *findPen(GetStockObject(BLACK_PEN));
}

}  // namespace
}  // namespace gdi

using namespace gdi;

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return FALSE;
  if (previous != nullptr) *previous = dc->state.position;
  dc->state.position = POINT{x, y};
  return TRUE;
}

// The end pixel is left to the next segment, so joined lines do not plot the joint twice, which
// would show in an XOR mode. The position advances even with a null pen.
BOOL LineTo(HDC handle, int x, int y) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return FALSE;
  drawLine(*dc, dcPen(*dc), dc->state.position.x, dc->state.position.y, x, y);
  dc->state.position = POINT{x, y};
  return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return FALSE;
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const PenObject& pen = dcPen(*dc);
  // A null pen leaves the outline out, and the inside shrinks by the right and bottom lines.
  const int inset = pen.style == PS_NULL ? 0 : 1;
  // Right and bottom are exclusive. For 0 to 10 the outline lies on 0 and 9 and the brush fills 1
  // to 8, or 0 to 8 with a null pen.
  const int insideRight = right - 1, insideBottom = bottom - 1;
  BrushSampler brush;
  if (brushSampler(*dc, dc->state.brush, brush))
    for (int y = top + inset; y < insideBottom; ++y)
      for (int x = left + inset; x < insideRight; ++x)
        plotMixed(*dc, x, y, brush.at(surfaceX(*dc, x), surfaceY(*dc, y)));
  if (pen.style == PS_NULL || right - left < 1 || bottom - top < 1) return TRUE;
  // The sides run round in one direction and each omits its end point, which the next side starts
  // with.
  drawLine(*dc, pen, left, top, insideRight, top);
  drawLine(*dc, pen, insideRight, top, insideRight, insideBottom);
  drawLine(*dc, pen, insideRight, insideBottom, left, insideBottom);
  drawLine(*dc, pen, left, insideBottom, left, top);
  // A 1 × 1 rectangle makes all four lines empty, so its single pixel is plotted here.
  if (right - left == 1 && bottom - top == 1)
    plotPen(*dc, pen, left, top, surfaceColor(*dc, pen.color));
  return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return CLR_INVALID;
  int sx = surfaceX(*dc, x), sy = surfaceY(*dc, y);
  const RECT& c = dc->state.clip;
  if (sx < c.left || sx >= c.right || sy < c.top || sy >= c.bottom) return CLR_INVALID;
  uint32_t pixel = surfaceColor(*dc, color);
  dc->surface->pixels[static_cast<ptrdiff_t>(sy) * dc->surface->stride + sx] = pixel;
  // Returns the colour as stored, which on a monochrome surface is black or white rather than the
  // one asked for.
  return toColor(pixel);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return CLR_INVALID;
  int sx = surfaceX(*dc, x), sy = surfaceY(*dc, y);
  const RECT& c = dc->state.clip;
  if (sx < c.left || sx >= c.right || sy < c.top || sy >= c.bottom) return CLR_INVALID;
  return toColor(dc->surface->pixels[static_cast<ptrdiff_t>(sy) * dc->surface->stride + sx] &
                 white);
}

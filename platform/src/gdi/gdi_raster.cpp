// Raster operations: brushes over areas, block transfers between contexts (monochrome and colour,
// scaled or not), rectangle fills, frames, inversion and the focus frame.
#include <algorithm>
#include <vector>

#include "gdi_internal.h"

namespace gdi {

// Combines pattern, source and destination pixels under raster operation codes, and builds the
// fills, block transfers, frames and inversions on that. Public calls look up their context, clip
// the logical rectangle to surface coordinates, and then run either patternFill or transfer over
// the clipped area. Brushes are first resolved into a sampler, which gives a pixel for a surface
// position. The code is a truth table of eight bits: bit i holds the result for pattern, source
// and destination bits equal to the binary digits of i. The common codes have direct answers, and
// the loop handles the rest.
uint32_t ropApply(uint32_t rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case 0x00:
      return 0;
    case 0xFF:
      return white;
    case 0xCC:
      return s;
    case 0xF0:
      return p;
    case 0xAA:
      return d;
    case 0x88:
      return s & d;
    case 0xEE:
      return s | d;
    case 0x66:
      return s ^ d;
    case 0x5A:
      return p ^ d;
    case 0x55:
      return ~d & white;
    default:
      break;
  }
  uint32_t result = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (((rop >> i) & 1) == 0) continue;
    // Each set table bit adds the positions where the three inputs match i. With 0xB8, bits 3, 4,
    // 5 and 7 are set, which gives the destination where the source is 1 and the pattern where it
    // is 0.
    result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  // The inverted operands also set bits outside the colour, so these are masked off.
  return result & white;
}

// The same truth table idea with two inputs: mode minus one holds four bits indexed by pen and
// destination. R2_XORPEN is 7, so the table is 6 (binary 0110), and the result is set where
// exactly one of the two is.
uint32_t rop2Apply(int mode, uint32_t p, uint32_t d) {
  if (mode == R2_COPYPEN) return p;
  const unsigned table = static_cast<unsigned>(mode - 1);
  uint32_t result = 0;
  for (unsigned i = 0; i < 4; ++i) {
    if (((table >> i) & 1) == 0) continue;
    result |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  }
  return result & white;
}

// Resolves a brush handle into colours for this context. Returns false when there is nothing to
// paint with, and null is cleared only after a usable brush was found.
bool brushSampler(const DcObject& dc, HBRUSH handle, BrushSampler& out) {
  out = BrushSampler{};
  const auto value = reinterpret_cast<std::uintptr_t>(handle);
  // Small handle values are system colour indexes plus one, so 6 means colour 5; the offset keeps
  // index 0 distinct from a null handle.
  const BrushObject* brush = value >= 1 && value <= static_cast<std::uintptr_t>(gdiSysColorCount)
                                 ? sysColorBrush(static_cast<int>(value - 1))
                                 : findBrush(handle);
  if (brush == nullptr || brush->style == BS_NULL) return false;
  out.null = false;
  out.originX = dc.origin.x;
  out.originY = dc.origin.y;
  if (brush->style != BS_PATTERN) {
    // System colours are looked up at each use, so such a brush follows later changes of the
    // colour.
    COLORREF color = brush->sysColor >= 0 ? GetSysColor(brush->sysColor) : brush->color;
    out.solidPixel = surfaceColor(dc, color);
    return true;
  }
  out.solid = false;
  const uint32_t ink = surfaceColor(dc, dc.state.textColor);
  const uint32_t paper = surfaceColor(dc, dc.state.bkColor);
  for (size_t i = 0; i < 64; ++i) {
    uint32_t p = brush->pattern[i];
    // In a monochrome pattern zero bits take the text colour and the others the background colour,
    // both read from the context now and not when the brush was made.
    out.pattern[i] = brush->monoPattern ? (p == 0 ? ink : paper) : (dc.mono ? toMono(p) : p);
  }
  return true;
}

// The area must already be clipped and in surface coordinates, because rows are addressed without
// a bounds check. The source operand is passed as 0, so the operation must not depend on it.
void patternFill(const DcObject& dc, const BrushSampler& brush, const RECT& area, uint32_t rop) {
  const PixelSurface& s = *dc.surface;
  for (int y = area.top; y < area.bottom; ++y) {
    uint32_t* row = s.pixels + static_cast<ptrdiff_t>(y) * s.stride;
    for (int x = area.left; x < area.right; ++x) {
      uint32_t p = brush.null ? 0 : brush.at(x, y);
      row[x] = ropApply(rop, p, 0, row[x] & white);
    }
  }
}

namespace {

uint32_t ropByte(DWORD rop) {
  return (rop >> 16) & 0xFF;
}
// Compares the table entries with source bit 1 against those with source bit 0; any difference
// means that the source matters. 0xCC gives 0x33 here, while 0xF0 gives 0.
bool usesSource(uint32_t rop) {
  return (((rop >> 2) ^ rop) & 0x33) != 0;
}
// The same test for the pattern, whose entries lie four bits apart: 0xF0 gives 0x0F, 0xCC gives 0.
bool usesPattern(uint32_t rop) {
  return (((rop >> 4) ^ rop) & 0x0F) != 0;
}

// A source pixel as the destination sees it (converted between monochrome and colour).
uint32_t convertSource(const DcObject& dest, const DcObject& src, uint32_t s) {
  s &= white;
  if (src.mono && !dest.mono)
    return s == 0 ? toPixel(dest.state.textColor) : toPixel(dest.state.bkColor);
  // Going to monochrome, pixels equal to the source's background colour become white and all
  // others black.
  if (!src.mono && dest.mono) return s == toPixel(src.state.bkColor) ? white : 0;
  return s;
}

struct Transfer {
  int x, y, width, height;      // destination, logical
  int sx, sy, swidth, sheight;  // source, logical
};

// Carries out all block transfers in two passes: sample and convert the source into a buffer, then
// combine it with brush and destination.
BOOL transfer(HDC destHandle, HDC srcHandle, const Transfer& t, DWORD rop) {
  DcObject* dest = findDc(destHandle);
  const uint32_t code = ropByte(rop);
  if (dest == nullptr || t.width < 0 || t.height < 0) return FALSE;
  // The source handle is looked up only when the operation reads it, so pure fills accept a null
  // one.
  DcObject* src = usesSource(code) ? findDc(srcHandle) : nullptr;
  if (usesSource(code) && (src == nullptr || src->surface == nullptr)) return FALSE;
  if (t.width == 0 || t.height == 0) return TRUE;
  RECT area;
  // A transfer that is clipped away entirely counts as done.
  if (!clipRect(*dest, t.x, t.y, t.x + t.width, t.y + t.height, area)) return TRUE;
  BrushSampler brush;
  if (usesPattern(code)) brushSampler(*dest, dest->state.brush, brush);
  // The unclipped corner is kept, because scaling is measured from it; clipping then cuts the
  // picture without shifting it.
  const int dx0 = surfaceX(*dest, t.x), dy0 = surfaceY(*dest, t.y);
  const int w = area.right - area.left, h = area.bottom - area.top;
  // Read the source first, so that a transfer within one surface sees the old pixels.
  std::vector<uint32_t> source;
  std::vector<uint8_t> present;
  if (src != nullptr) {
    source.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    present.assign(source.size(), 0);
    const PixelSurface& ss = *src->surface;
    const int sx0 = surfaceX(*src, t.sx), sy0 = surfaceY(*src, t.sy);
    for (int y = 0; y < h; ++y) {
      long i = area.top + y - dy0;
      // Samples at the middle of each destination pixel. Shrinking 4 rows to 2 reads rows 1 and 3,
      // stretching 2 to 4 reads 0, 0, 1, 1, and equal sizes give i itself.
      int sy = sy0 + static_cast<int>((2 * i + 1) * t.sheight / (2L * t.height));
      for (int x = 0; x < w; ++x) {
        long j = area.left + x - dx0;
        int sx = sx0 + static_cast<int>((2 * j + 1) * t.swidth / (2L * t.width));
        // Positions outside the source stay unmarked in present, and the second pass leaves the
        // destination unchanged there.
        if (sx < 0 || sy < 0 || sx >= ss.width || sy >= ss.height) continue;
        size_t k = static_cast<size_t>(y * w + x);
        source[k] =
            convertSource(*dest, *src, ss.pixels[static_cast<ptrdiff_t>(sy) * ss.stride + sx]);
        present[k] = 1;
      }
    }
  }
  const PixelSurface& ds = *dest->surface;
  for (int y = 0; y < h; ++y) {
    uint32_t* row = ds.pixels + static_cast<ptrdiff_t>(area.top + y) * ds.stride;
    for (int x = 0; x < w; ++x) {
      size_t k = static_cast<size_t>(y * w + x);
      if (src != nullptr && !present[k]) continue;
      int px = area.left + x;
      uint32_t p = brush.null ? 0 : brush.at(px, area.top + y);
      row[px] = ropApply(code, p, src ? source[k] : 0, row[px] & white);
    }
  }
  return TRUE;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Operations that read a source are refused, since there is none to give.
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (usesSource(ropByte(rop))) return FALSE;
  return transfer(dc, nullptr, Transfer{x, y, width, height, 0, 0, width, height}, rop);
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  return transfer(dest, source, Transfer{x, y, width, height, sx, sy, width, height}, rop);
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sw,
                int sh, DWORD rop) {
  // Mirroring through negative sizes is not supported: source sizes are checked here, negative
  // destination sizes in transfer.
  if (sw <= 0 || sh <= 0) return FALSE;
  return transfer(dest, source, Transfer{x, y, width, height, sx, sy, sw, sh}, rop);
}

namespace {

int fillWith(HDC handle, const RECT* rect, HBRUSH brush, uint32_t rop) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || rect == nullptr) return 0;
  BrushSampler sampler;
  // Inversion (0x55) needs only the destination, so it goes ahead without a brush.
  if (rop != 0x55 && !brushSampler(*dc, brush, sampler)) return 0;
  if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
  RECT area;
  if (clipRect(*dc, rect->left, rect->top, rect->right, rect->bottom, area))
    patternFill(*dc, sampler, area, rop);
  return 1;
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  return fillWith(dc, rect, brush, 0xF0);
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  if (rect == nullptr) return 0;
  const RECT& r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return findDc(dc) ? 1 : 0;
  // The vertical sides leave out the corner rows that the horizontal ones cover. For (0,0)-(4,3)
  // the left side is just the pixel (0,1); in a lower rectangle the vertical sides are empty,
  // which fillWith accepts.
  RECT sides[4] = {{r.left, r.top, r.right, r.top + 1},
                   {r.left, r.bottom - 1, r.right, r.bottom},
                   {r.left, r.top + 1, r.left + 1, r.bottom - 1},
                   {r.right - 1, r.top + 1, r.right, r.bottom - 1}};
  for (const RECT& side : sides)
    if (!fillWith(dc, &side, brush, 0xF0)) return 0;
  return 1;
}

// Inverting the same area twice restores it.
BOOL InvertRect(HDC dc, const RECT* rect) {
  return fillWith(dc, rect, nullptr, 0x55);
}

// Inverts every second pixel of the border, so a second call with the same rectangle and origin
// removes the frame.
BOOL DrawFocusRect(HDC handle, const RECT* rect) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || rect == nullptr) return FALSE;
  const RECT& r = *rect;
  if (r.right <= r.left || r.bottom <= r.top) return TRUE;
  auto flip = [&](int x, int y) {
    int sx = surfaceX(*dc, x), sy = surfaceY(*dc, y);
    const RECT& c = dc->state.clip;
    if (sx < c.left || sx >= c.right || sy < c.top || sy >= c.bottom) return;
    // The checkerboard is counted from the context's origin, so dots of neighbouring frames line
    // up.
    if (((sx - dc->origin.x + sy - dc->origin.y) & 1) != 0) return;
    uint32_t& p = dc->surface->pixels[static_cast<ptrdiff_t>(sy) * dc->surface->stride + sx];
    p = (p ^ white) & white;
  };
  for (int x = r.left; x < r.right; ++x) {
    flip(x, r.top);
    // In a rectangle one row high both edges are the same pixels, and a second flip would cancel
    // the first.
    if (r.bottom - 1 > r.top) flip(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    flip(r.left, y);
    if (r.right - 1 > r.left) flip(r.right - 1, y);
  }
  return TRUE;
}

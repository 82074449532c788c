// Internal records of the drawing family: objects, device contexts and the pixel helpers they
// share.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_surface.h"

namespace gdi {

enum class Kind { pen, brush, bitmap, font };

// 0x00BBGGRR to 0x00RRGGBB and back.
constexpr uint32_t toPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF toColor(uint32_t p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}
inline constexpr uint32_t white = 0xFFFFFF;
// The nearer of black and white, as colours land on a monochrome surface.
constexpr uint32_t toMono(uint32_t p) {
  return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) > 382 ? white : 0;
}

struct PenObject : HPEN__ {
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};

struct BrushObject : HBRUSH__ {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int sysColor = -1;         // >= 0: a system colour brush, its colour followed at each use
  bool monoPattern = false;  // pattern of 0 / white pixels: text and background colours
  std::array<uint32_t, 64> pattern{};
};

struct BitmapObject : HBITMAP__ {
  bool mono = false;
  std::vector<uint32_t> pixels;
  PixelSurface surface{};
};

struct FontObject;  // gdi_fonts.h

struct Entry {
  Kind kind;
  bool stock = false;
  int selections = 0;  // device contexts holding it
  std::unique_ptr<PenObject> pen;
  std::unique_ptr<BrushObject> brush;
  std::unique_ptr<BitmapObject> bitmap;
  std::shared_ptr<FontObject> font;
};

// The live objects; null for a handle that is not one (of that kind).
Entry* findEntry(HGDIOBJ object);
PenObject* findPen(HGDIOBJ object);
BrushObject* findBrush(HGDIOBJ object);
BitmapObject* findBitmap(HGDIOBJ object);
FontObject* findFont(HGDIOBJ object);
HPEN addPen(std::unique_ptr<PenObject> pen, bool stock = false);
HBRUSH addBrush(std::unique_ptr<BrushObject> brush, bool stock = false);
HBITMAP addBitmap(std::unique_ptr<BitmapObject> bitmap, bool stock = false);
// Deletes an object whatever its flags (the contexts' own bitmaps).
void destroyObject(HGDIOBJ object);
HFONT addFont(std::shared_ptr<FontObject> font, bool stock = false);
std::unique_ptr<BitmapObject> newBitmap(int width, int height, bool mono);

// The state SaveDC keeps.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;  // memory contexts
  COLORREF textColor = 0;
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  POINT viewportOrg{0, 0};
  POINT windowOrg{0, 0};
  POINT position{0, 0};
  RECT clip{0, 0, 0, 0};  // surface pixels: the base clip cut by IntersectClipRect
};

struct DcObject {
  bool memory = false;
  PixelSurface* surface = nullptr;  // the window's, or the selected bitmap's
  bool mono = false;
  POINT origin{0, 0};  // surface pixel of device (0, 0)
  RECT baseClip{0, 0, 0, 0};
  DcState state;
  std::vector<DcState> saved;
  HBITMAP defaultBitmap = nullptr;  // memory contexts: the 1 × 1 bitmap they start with
};

// Contexts are handed out as HDC by address; a handle is used only after it is found here.
DcObject* findDc(HDC dc);
HDC addDc(std::unique_ptr<DcObject> dc);
void removeDc(DcObject* dc);

// Logical to surface pixels.
inline int surfaceX(const DcObject& dc, int x) {
  return x - dc.state.windowOrg.x + dc.state.viewportOrg.x + dc.origin.x;
}
inline int surfaceY(const DcObject& dc, int y) {
  return y - dc.state.windowOrg.y + dc.state.viewportOrg.y + dc.origin.y;
}
// A logical rectangle in surface pixels, cut to the clip; false when nothing is left.
bool clipRect(const DcObject& dc, int left, int top, int right, int bottom, RECT& out);
bool intersect(const RECT& a, const RECT& b, RECT& out);

// A colour as it lands on the context's surface.
uint32_t surfaceColor(const DcObject& dc, COLORREF color);
// A brush read for one drawing: its pixel at surface (sx, sy), as it lands on the context.
struct BrushSampler {
  bool null = true;
  bool solid = true;
  uint32_t solidPixel = 0;
  std::array<uint32_t, 64> pattern{};
  int originX = 0;
  int originY = 0;
  uint32_t at(int sx, int sy) const {
    if (solid) return solidPixel;
    return pattern[static_cast<size_t>(((sy - originY) & 7) * 8 + ((sx - originX) & 7))];
  }
};
// False (and a null sampler) for a null brush or an unknown handle; a small number names a system
// colour (index + 1), as window classes give their backgrounds.
bool brushSampler(const DcObject& dc, HBRUSH brush, BrushSampler& out);
// The ternary operation `rop` (the code's third byte) on pattern, source and destination bits.
uint32_t ropApply(uint32_t rop, uint32_t p, uint32_t s, uint32_t d);
// The binary mix mode on pen and destination.
uint32_t rop2Apply(int mode, uint32_t p, uint32_t d);
// Fills a surface rectangle (already clipped) with the brush through the ternary operation.
void patternFill(const DcObject& dc, const BrushSampler& brush, const RECT& area, uint32_t rop);
// Sets one logical pixel through the mix mode when it lies inside the clip.
void plotMixed(const DcObject& dc, int x, int y, uint32_t pixel);
// The pixels (0x00RRGGBB) of a stored image; false when it is malformed.
bool decodeImage(const GdiPaletteImage& image, std::vector<uint32_t>& pixels);

// The system colour brush of index (a stock brush that follows the scheme).
BrushObject* sysColorBrush(int index);

// An icon's pixels: the picture (0x00RRGGBB) and the mask (1 where the screen shows through),
// width × height each, rows top first.
struct IconPixels {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> colour;
  std::vector<uint8_t> mask;
};
// A new icon of the pixels; a shared one outlives DestroyIcon (the system's, LR_SHARED loads).
HICON iconAdd(IconPixels pixels, bool shared);
// The pixels of a live icon; false for an unknown handle.
bool iconPixelsOf(HICON icon, IconPixels* out);
// The icon scaled to width × height, nearest pixel.
IconPixels iconScaled(const IconPixels& icon, int width, int height);

}  // namespace gdi

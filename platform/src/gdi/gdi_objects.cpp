// The table of live drawing objects: pens, brushes, bitmaps and fonts; stock objects; deletion
// and descriptions.
#include <cstring>
#include <unordered_map>

#include "gdi_fonts.h"
#include "gdi_internal.h"

namespace gdi {
namespace {

// Owns pens, brushes, bitmaps and fonts in a single table whose keys are the objects' own
// addresses, handed out as handles. The create functions fill a record and pass it to the matching
// add function; later calls go through the find functions, which check that the handle is live and
// of the expected kind. Stock objects are made on first request and flagged so that DeleteObject
// leaves them in place. An ordinary object can be deleted once its selection count is back at
// zero.
std::unordered_map<HGDIOBJ, Entry>& objects() {
  static std::unordered_map<HGDIOBJ, Entry> table;
  return table;
}

// An existing entry with the same key is kept as it is, so adding one font twice would not change
// its stock flag.
HGDIOBJ addEntry(HGDIOBJ handle, Entry entry) {
  objects().emplace(handle, std::move(entry));
  return handle;
}

}  // namespace

// The returned pointer survives later insertions, since the table does not move its entries, but
// it dies when this entry is erased.
Entry* findEntry(HGDIOBJ object) {
  if (object == nullptr) return nullptr;
  auto it = objects().find(object);
  return it == objects().end() ? nullptr : &it->second;
}

PenObject* findPen(HGDIOBJ object) {
  Entry* e = findEntry(object);
  return e && e->kind == Kind::pen ? e->pen.get() : nullptr;
}
BrushObject* findBrush(HGDIOBJ object) {
  Entry* e = findEntry(object);
  return e && e->kind == Kind::brush ? e->brush.get() : nullptr;
}
BitmapObject* findBitmap(HGDIOBJ object) {
  Entry* e = findEntry(object);
  return e && e->kind == Kind::bitmap ? e->bitmap.get() : nullptr;
}
FontObject* findFont(HGDIOBJ object) {
  Entry* e = findEntry(object);
  return e && e->kind == Kind::font ? e->font.get() : nullptr;
}

HPEN addPen(std::unique_ptr<PenObject> pen, bool stock) {
  // The handle must be taken before the move, which empties the pointer; the other add functions
  // follow the same order.
  HPEN handle = pen.get();
  Entry entry{Kind::pen, stock, 0, std::move(pen), nullptr, nullptr, nullptr};
  addEntry(handle, std::move(entry));
  return handle;
}
HBRUSH addBrush(std::unique_ptr<BrushObject> brush, bool stock) {
  HBRUSH handle = brush.get();
  Entry entry{Kind::brush, stock, 0, nullptr, std::move(brush), nullptr, nullptr};
  addEntry(handle, std::move(entry));
  return handle;
}
HBITMAP addBitmap(std::unique_ptr<BitmapObject> bitmap, bool stock) {
  HBITMAP handle = bitmap.get();
  Entry entry{Kind::bitmap, stock, 0, nullptr, nullptr, std::move(bitmap), nullptr};
  addEntry(handle, std::move(entry));
  return handle;
}
HFONT addFont(std::shared_ptr<FontObject> font, bool stock) {
  HFONT handle = font.get();
  // The entry shares ownership, so a font also held elsewhere outlives its removal from the table,
  // although its handle is then no longer found.
  Entry entry{Kind::font, stock, 0, nullptr, nullptr, nullptr, std::move(font)};
  addEntry(handle, std::move(entry));
  return handle;
}

// Skips the stock and selection checks of DeleteObject. A context whose surface points into a
// bitmap must let go of it before the bitmap is destroyed here.
void destroyObject(HGDIOBJ object) {
  objects().erase(object);
}

std::unique_ptr<BitmapObject> newBitmap(int width, int height, bool mono) {
  auto bitmap = std::make_unique<BitmapObject>();
  bitmap->mono = mono;
  // Monochrome bitmaps also use a full 32-bit element per pixel. The sizes are widened before
  // multiplying so the product does not overflow an int.
  bitmap->pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  // The surface points into the vector's buffer, so `pixels` must not be resized afterwards. Its
  // stride counts pixels, not bytes.
  bitmap->surface = PixelSurface{bitmap->pixels.data(), width, height, width};
  return bitmap;
}

namespace {

HPEN stockPen(int style, COLORREF color) {
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  pen->color = color;
  return addPen(std::move(pen), true);
}

HBRUSH stockBrush(UINT style, COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->style = style;
  brush->color = color;
  return addBrush(std::move(brush), true);
}

HGDIOBJ makeStock(int which) {
  switch (which) {
    case WHITE_BRUSH:
      return stockBrush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH:
      return stockBrush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH:
      return stockBrush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH:
      return stockBrush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH:
      return stockBrush(BS_SOLID, 0);
    case NULL_BRUSH:
      return stockBrush(BS_NULL, 0);
    case WHITE_PEN:
      return stockPen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN:
      return stockPen(PS_SOLID, 0);
    case NULL_PEN:
      return stockPen(PS_NULL, 0);
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      return stockFont(stockFontFixed);
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
      return stockFont(stockFontSystem);
    case ANSI_VAR_FONT:
    case DEFAULT_GUI_FONT:
      return stockFont(stockFontGui);
    default:
      return nullptr;
  }
}

// Follows the GetObject convention: a null buffer asks for the size needed, and a buffer that is
// too small gets nothing written and yields 0.
int describeFont(const FontObject& font, int size, void* buffer) {
  const int need = static_cast<int>(sizeof(LOGFONTA));
  if (buffer == nullptr) return need;
  if (size < need) return 0;
  std::memcpy(buffer, &font.logfont, sizeof(LOGFONTA));
  return need;
}

int describeBitmap(BitmapObject& bitmap, int size, void* buffer) {
  const int need = static_cast<int>(sizeof(BITMAP));
  if (buffer == nullptr) return need;
  if (size < need) return 0;
  BITMAP out{};
  out.bmWidth = bitmap.surface.width;
  out.bmHeight = bitmap.surface.height;
  out.bmPlanes = 1;
  out.bmBitsPixel = bitmap.mono ? 1 : 32;
  // Monochrome rows are reported as padded to 16-bit words: 16 pixels give 2 bytes, 17 give 4.
  out.bmWidthBytes = bitmap.mono ? (bitmap.surface.width + 15) / 16 * 2 : bitmap.surface.width * 4;
  // Points at the live pixels, not a copy, so it is good only while the bitmap exists.
  out.bmBits = bitmap.pixels.data();
  std::memcpy(buffer, &out, sizeof out);
  return need;
}

template <typename T>
int describe(const T& value, int size, void* buffer) {
  const int need = static_cast<int>(sizeof(T));
  if (buffer == nullptr) return need;
  if (size < need) return 0;
  std::memcpy(buffer, &value, sizeof(T));
  return need;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Repeated requests return the same handle, which can be cached because DeleteObject does not
// remove stock objects. An unknown number gives null and is not remembered.
HGDIOBJ GetStockObject(int which) {
  static std::unordered_map<int, HGDIOBJ> made;
  auto it = made.find(which);
  if (it != made.end()) return it->second;
  HGDIOBJ object = makeStock(which);
  if (object != nullptr) made.emplace(which, object);
  return object;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  // Other pen styles are refused, so drawLine has to deal with just these four.
  if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) return nullptr;
  auto pen = std::make_unique<PenObject>();
  pen->style = style;
  // Zero and negative widths become 1, the thinnest line.
  pen->width = width < 1 ? 1 : width;
  pen->color = color & 0xFFFFFF;
  return addPen(std::move(pen));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_unique<BrushObject>();
  brush->color = color & 0xFFFFFF;
  return addBrush(std::move(brush));
}

// Takes a copy of the top-left 8 × 8 pixels, so the bitmap may be deleted afterwards. A smaller
// bitmap repeats (at width 4, x = 5 reads column 1) and a larger one is cut.
HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  BitmapObject* source = findBitmap(bitmap);
  if (source == nullptr) return nullptr;
  auto brush = std::make_unique<BrushObject>();
  brush->style = BS_PATTERN;
  brush->monoPattern = source->mono;
  const PixelSurface& s = source->surface;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      brush->pattern[static_cast<size_t>(y * 8 + x)] =
          s.pixels[(y % s.height) * s.stride + x % s.width];
  return addBrush(std::move(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (brush == nullptr) return nullptr;
  if (brush->lbStyle == BS_SOLID) return CreateSolidBrush(brush->lbColor);
  // Hands out the shared stock brush; a caller that later deletes it gets TRUE and the brush
  // stays.
  if (brush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  // For this style lbHatch carries a bitmap handle, which CreatePatternBrush looks up before use.
  if (brush->lbStyle == BS_PATTERN)
    return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
  return nullptr;
}

BOOL DeleteObject(HGDIOBJ object) {
  Entry* entry = findEntry(object);
  if (entry == nullptr) return FALSE;
  // Tested before the selection count, so deleting a stock object reports success even while a
  // context holds it.
  if (entry->stock) return TRUE;
  if (entry->selections > 0) return FALSE;
  objects().erase(object);
  return TRUE;
}

int GetObjectA(HGDIOBJ object, int size, void* buffer) {
  Entry* entry = findEntry(object);
  if (entry == nullptr || size < 0) return 0;
  switch (entry->kind) {
    case Kind::pen: {
      const PenObject& p = *entry->pen;
      // LOGPEN stores the width in the x of a POINT; y is unused and set to 0.
      return describe(LOGPEN{static_cast<UINT>(p.style), POINT{p.width, 0}, p.color}, size, buffer);
    }
    case Kind::brush: {
      const BrushObject& b = *entry->brush;
      // A system colour brush is resolved at the time of the call, so the answer follows the
      // current scheme.
      COLORREF color = b.sysColor >= 0 ? GetSysColor(b.sysColor) : b.color;
      return describe(LOGBRUSH{b.style, color, 0}, size, buffer);
    }
    case Kind::bitmap:
      return describeBitmap(*entry->bitmap, size, buffer);
    case Kind::font:
      return describeFont(*entry->font, size, buffer);
  }
  return 0;
}

// The surface belongs to the bitmap, so the pointer must not be used after the bitmap is deleted.
// Handles of other kinds give null.
const PixelSurface* gdiBitmapSurface(HBITMAP bitmap) {
  BitmapObject* b = findBitmap(bitmap);
  return b ? &b->surface : nullptr;
}

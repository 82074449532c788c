// Device contexts: over window surfaces and memory bitmaps; selected objects, colours, modes,
// origins, clipping and saved states.
#include <algorithm>
#include <unordered_map>
#include <utility>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Turns device context handles into live objects and manages what is selected in them. A context
// draws on a pixel surface it does not own, either one passed in by the caller or that of its
// selected bitmap, and its state holds objects, colours, origins and a clip kept in surface
// coordinates. Selecting an object raises a use count in that object's table entry and leaving it
// lowers the count, so a change of selected handle has to keep both in step. Saved states are
// plain copies that take no part in the counting.
struct ScreenFacts {
  int width = 0, height = 0, widthMm = 0, heightMm = 0;
};

ScreenFacts& screenFacts() {
  static ScreenFacts facts;
  return facts;
}

// Owns the contexts. The key is the object's own address, which is also the handle value, so a
// stale or foreign handle is rejected by lookup without being dereferenced.
std::unordered_map<DcObject*, std::unique_ptr<DcObject>>& contexts() {
  static std::unordered_map<DcObject*, std::unique_ptr<DcObject>> table;
  return table;
}

void retain(HGDIOBJ object) {
  if (Entry* e = findEntry(object)) ++e->selections;
}
// The test for a positive count keeps a surplus release from taking it below zero; handles without
// an entry are ignored.
void release(HGDIOBJ object) {
  if (Entry* e = findEntry(object); e && e->selections > 0) --e->selections;
}

// Does not count the stock objects as selected: the caller retains them afterwards. The clip is
// copied from baseClip, so that must be set first, or attachBitmap must run later.
void initialState(DcObject& dc) {
  dc.state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  dc.state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  dc.state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  dc.state.clip = dc.baseClip;
}

// Both clips are reset to the whole bitmap, so a clip narrowed for the previous bitmap does not
// carry over.
void attachBitmap(DcObject& dc, BitmapObject& bitmap) {
  dc.surface = &bitmap.surface;
  dc.mono = bitmap.mono;
  dc.baseClip = RECT{0, 0, bitmap.surface.width, bitmap.surface.height};
  dc.state.clip = dc.baseClip;
}

HGDIOBJ selectBitmap(DcObject& dc, HBITMAP handle) {
  BitmapObject* bitmap = findBitmap(handle);
  Entry* entry = findEntry(handle);
  if (!dc.memory || bitmap == nullptr) return nullptr;
  HBITMAP previous = dc.state.bitmap;
  // Has to come before the count test: a bitmap already selected here has a count above zero and
  // would otherwise be refused.
  if (handle == previous) return previous;
  if (entry->selections > 0) return nullptr;  // held by another context
  release(previous);
  retain(handle);
  dc.state.bitmap = handle;
  attachBitmap(dc, *bitmap);
  return previous;
}

// Releasing before retaining leaves the count unchanged when the same handle is selected again.
template <typename H>
HGDIOBJ swapObject(H& slot, H now) {
  H previous = slot;
  release(previous);
  retain(now);
  slot = now;
  return previous;
}

}  // namespace

DcObject* findDc(HDC dc) {
  auto* key = reinterpret_cast<DcObject*>(dc);
  auto it = contexts().find(key);
  return it == contexts().end() ? nullptr : it->second.get();
}

HDC addDc(std::unique_ptr<DcObject> dc) {
  DcObject* key = dc.get();
  contexts().emplace(key, std::move(dc));
  return reinterpret_cast<HDC>(key);
}

void removeDc(DcObject* dc) {
  release(dc->state.pen);
  release(dc->state.brush);
  release(dc->state.font);
  release(dc->state.bitmap);
  // Read before the erase, which destroys the context. The default bitmap goes last, when no
  // context points at its surface any more.
  HBITMAP own = dc->defaultBitmap;
  contexts().erase(dc);
  if (own != nullptr) destroyObject(own);
}

// Edges on the right and bottom are exclusive, so 0..10 and 10..20 do not overlap and give an
// all-zero rectangle and false. The result is built before out is written, so out may be the same
// object as a or b.
bool intersect(const RECT& a, const RECT& b, RECT& out) {
  out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
             std::min(a.bottom, b.bottom)};
  if (out.left >= out.right || out.top >= out.bottom) {
    out = RECT{0, 0, 0, 0};
    return false;
  }
  return true;
}

// Takes logical corners in either order: left 30 and right 10 are sorted to 10 and 30 before the
// origins are applied. False means there is nothing to draw.
bool clipRect(const DcObject& dc, int left, int top, int right, int bottom, RECT& out) {
  if (dc.surface == nullptr) return false;
  RECT r{surfaceX(dc, std::min(left, right)), surfaceY(dc, std::min(top, bottom)),
         surfaceX(dc, std::max(left, right)), surfaceY(dc, std::max(top, bottom))};
  return intersect(r, dc.state.clip, out);
}

uint32_t surfaceColor(const DcObject& dc, COLORREF color) {
  uint32_t p = toPixel(color & 0xFFFFFF);
  return dc.mono ? toMono(p) : p;
}

}  // namespace gdi

using namespace gdi;

HDC gdiCreateSurfaceDC(PixelSurface* surface, POINT origin, RECT clip) {
  if (surface == nullptr) return nullptr;
  auto dc = std::make_unique<DcObject>();
  dc->surface = surface;
  dc->origin = origin;
  // The caller's clip is cut to the surface here, before initialState copies baseClip into the
  // state.
  intersect(clip, RECT{0, 0, surface->width, surface->height}, dc->baseClip);
  initialState(*dc);
  retain(dc->state.pen);
  retain(dc->state.brush);
  retain(dc->state.font);
  return addDc(std::move(dc));
}

void gdiReleaseSurfaceDC(HDC handle) {
  // Memory contexts are left alone here; DeleteDC removes either sort.
  if (DcObject* dc = findDc(handle); dc && !dc->memory) removeDc(dc);
}

HDC CreateCompatibleDC(HDC) {
  auto dc = std::make_unique<DcObject>();
  dc->memory = true;
  // A memory context starts with this 1 by 1 bitmap so that it has a surface before the caller
  // selects one. Its handle is kept in defaultBitmap because removeDc must destroy it even when
  // another bitmap is selected by then.
  HBITMAP first = addBitmap(newBitmap(1, 1, true), true);  // the context's own
  dc->defaultBitmap = first;
  initialState(*dc);
  retain(dc->state.pen);
  retain(dc->state.brush);
  retain(dc->state.font);
  retain(first);
  dc->state.bitmap = first;
  attachBitmap(*dc, *findBitmap(first));
  return addDc(std::move(dc));
}

BOOL DeleteDC(HDC handle) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return FALSE;
  removeDc(dc);
  return TRUE;
}

// The kind stored in the entry picks the slot, not the caller. Pens, brushes and fonts may be
// shared between contexts, while a bitmap can be selected into one at a time and only into a
// memory context.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  DcObject* dc = findDc(handle);
  Entry* entry = findEntry(object);
  if (dc == nullptr || entry == nullptr) return nullptr;
  switch (entry->kind) {
    case Kind::pen:
      return swapObject(dc->state.pen, static_cast<HPEN>(object));
    case Kind::brush:
      return swapObject(dc->state.brush, static_cast<HBRUSH>(object));
    case Kind::font:
      return swapObject(dc->state.font, static_cast<HFONT>(object));
    case Kind::bitmap:
      return selectBitmap(*dc, static_cast<HBITMAP>(object));
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT kind) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return nullptr;
  switch (kind) {
    case OBJ_PEN:
      return dc->state.pen;
    case OBJ_BRUSH:
      return dc->state.brush;
    case OBJ_FONT:
      return dc->state.font;
    case OBJ_BITMAP:
      return dc->state.bitmap;
    default:
      return nullptr;
  }
}

int SaveDC(HDC handle) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return 0;
  dc->saved.push_back(dc->state);
  // The level is the new depth of the stack, so the first save returns 1 and 0 is left to mean
  // failure.
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || dc->saved.empty()) return FALSE;
  int count = static_cast<int>(dc->saved.size());
  // Positive levels count from the bottom, negative ones back from the top. With three saves, -1
  // gives 3 - 1 = index 2, the latest, and 1 gives index 0; level 0 becomes -1 and is refused.
  int index = level < 0 ? count + level : level - 1;
  if (index < 0 || index >= count) return FALSE;
  // Copied out first, because the resize drops this state together with those saved after it.
  DcState state = dc->saved[static_cast<size_t>(index)];
  dc->saved.resize(static_cast<size_t>(index));
  // Objects deleted since the save fall back to the defaults.
  if (!findPen(state.pen)) state.pen = static_cast<HPEN>(GetStockObject(BLACK_PEN));
  if (!findBrush(state.brush)) state.brush = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  if (!findFont(state.font)) state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  // The swaps go through the counting helper so that the plain assignment of the whole state at
  // the end does not upset the use counts.
  swapObject(dc->state.pen, state.pen);
  swapObject(dc->state.brush, state.brush);
  swapObject(dc->state.font, state.font);
  // The saved bitmap may have been deleted or selected elsewhere since; the current one then
  // stays. A successful change also replaces surface and baseClip, so it must precede the clip
  // step.
  if (dc->memory && state.bitmap != dc->state.bitmap && selectBitmap(*dc, state.bitmap) == nullptr)
    state.bitmap = dc->state.bitmap;
  state.pen = dc->state.pen;
  state.brush = dc->state.brush;
  state.font = dc->state.font;
  RECT clip;
  // Cuts the saved clip to the present baseClip, since the bitmap now attached may be smaller than
  // the one it was saved with.
  intersect(state.clip, dc->baseClip, clip);
  state.clip = clip;
  dc->state = state;
  return TRUE;
}

int SetBkMode(HDC handle, int mode) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->state.bkMode, mode);
}
int GetBkMode(HDC handle) {
  DcObject* dc = findDc(handle);
  return dc ? dc->state.bkMode : 0;
}
COLORREF SetBkColor(HDC handle, COLORREF color) {
  DcObject* dc = findDc(handle);
  return dc ? std::exchange(dc->state.bkColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetBkColor(HDC handle) {
  DcObject* dc = findDc(handle);
  return dc ? dc->state.bkColor : CLR_INVALID;
}
COLORREF SetTextColor(HDC handle, COLORREF color) {
  DcObject* dc = findDc(handle);
  return dc ? std::exchange(dc->state.textColor, color & 0xFFFFFF) : CLR_INVALID;
}
COLORREF GetTextColor(HDC handle) {
  DcObject* dc = findDc(handle);
  return dc ? dc->state.textColor : CLR_INVALID;
}
int SetROP2(HDC handle, int mode) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || mode < R2_BLACK || mode > R2_WHITE) return 0;
  return std::exchange(dc->state.rop2, mode);
}
int GetROP2(HDC handle) {
  DcObject* dc = findDc(handle);
  return dc ? dc->state.rop2 : 0;
}

namespace {

// One body serves both origins through the member pointer. The old value is handed out before the
// new one is stored, and previous may be null.
BOOL setOrigin(HDC handle, POINT DcState::*member, int x, int y, POINT* previous) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return FALSE;
  if (previous != nullptr) *previous = dc->state.*member;
  dc->state.*member = POINT{x, y};
  return TRUE;
}

BOOL getOrigin(HDC handle, POINT DcState::*member, POINT* out) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || out == nullptr) return FALSE;
  *out = dc->state.*member;
  return TRUE;
}

}  // namespace

BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous) {
  return setOrigin(dc, &DcState::viewportOrg, x, y, previous);
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous) {
  return setOrigin(dc, &DcState::windowOrg, x, y, previous);
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin) {
  return getOrigin(dc, &DcState::viewportOrg, origin);
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin) {
  return getOrigin(dc, &DcState::windowOrg, origin);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr) return ERROR;
  RECT r{surfaceX(*dc, left), surfaceY(*dc, top), surfaceX(*dc, right), surfaceY(*dc, bottom)};
  RECT out;
  bool left_over = intersect(r, dc->state.clip, out);
  // The clip can only shrink here. Once empty it is stored as zeros and later intersections stay
  // empty; RestoreDC or selecting another bitmap brings a larger one back.
  dc->state.clip = out;
  return left_over ? SIMPLEREGION : NULLREGION;
}

int GetClipBox(HDC handle, RECT* rect) {
  DcObject* dc = findDc(handle);
  if (dc == nullptr || rect == nullptr) return ERROR;
  const RECT& c = dc->state.clip;
  if (c.left >= c.right || c.top >= c.bottom) {
    *rect = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // Logical zero's place on the surface is the whole offset, so subtracting it converts back: with
  // zero at 10, a clip of 10..50 is reported as 0..40.
  int dx = surfaceX(*dc, 0), dy = surfaceY(*dc, 0);
  *rect = RECT{c.left - dx, c.top - dy, c.right - dx, c.bottom - dy};
  return SIMPLEREGION;
}

void gdiSetScreenFacts(int width, int height, int widthMm, int heightMm) {
  screenFacts() = {width, height, widthMm, heightMm};
}

int GetDeviceCaps(HDC handle, int index) {
  if (findDc(handle) == nullptr) return 0;
  const ScreenFacts& f = screenFacts();
  switch (index) {
    case HORZSIZE:
      return f.widthMm;
    case VERTSIZE:
      return f.heightMm;
    case HORZRES:
      return f.width;
    case VERTRES:
      return f.height;
    default:
      return 0;
  }
}

// Painting: surfaces of top-level windows, update regions, WM_PAINT order, device contexts.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "window/gdi_seam.h"
#include "window/window_state.h"

namespace platform::win {

namespace {

constexpr std::uint32_t kFreshPixel = 0xFFFFFF;

// Shares ownership of the buffer, so the pixels a context draws into stay alive even if the window
// is resized or released before ReleaseDC.
struct DcRecord {
  HWND top;
  std::shared_ptr<SurfaceBuffer> buffer;
  RECT clip;
};

// Holds the contexts from makeDC until ReleaseDC; a handle not found here is one that ReleaseDC
// refuses.
std::unordered_map<HDC, DcRecord>& contexts() {
  static std::unordered_map<HDC, DcRecord> map;
  return map;
}

int rectWidth(const RECT& r) {
  return r.right - r.left;
}
int rectHeight(const RECT& r) {
  return r.bottom - r.top;
}

// Keeps the overlapping top left part of the old picture and leaves the rest white. Going from 100
// by 50 to 80 by 60 copies 80 by 50 and leaves ten white rows at the bottom.
std::shared_ptr<SurfaceBuffer> resized(const SurfaceBuffer* old, int width, int height) {
  auto b = std::make_shared<SurfaceBuffer>();
  b->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kFreshPixel);
  b->surface = {b->pixels.data(), width, height, width};
  if (old) {
    int w = std::min(width, old->surface.width);
    int h = std::min(height, old->surface.height);
    for (int y = 0; y < h; ++y) {
      std::memcpy(b->pixels.data() + y * width, old->pixels.data() + y * old->surface.stride,
                  static_cast<std::size_t>(w) * sizeof(std::uint32_t));
    }
  }
  return b;
}

// A dirty frame alone is enough for WM_PAINT, because BeginPaint is where WM_NCPAINT gets sent.
bool needsPaint(const Window* w) {
  return !rectEmpty(w->update) || w->internalPaint || w->frameDirty;
}

// A parent comes before its children, so its background does not wipe out what they drew. A hidden
// window ends the search of its whole subtree, while one that fails the filter still has its
// children searched.
Window* paintSearch(Window* w, HWND filter) {
  if (!(w->style & WS_VISIBLE)) return nullptr;
  if (needsPaint(w) && messageMatches(w->handle, WM_PAINT, filter, 0, 0)) return w;
  for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
    if (Window* found = paintSearch(find(*it), filter)) return found;
  }
  return nullptr;
}

// Draws into the top-level window's buffer, since a child has no pixels of its own. Returns null
// without a buffer, and a context must go back through ReleaseDC to be presented.
HDC makeDC(Window* w, bool whole, const RECT* clientClip) {
  Window* top = topLevelOf(w);
  SurfaceBuffer* buffer = surfaceBuffer(top);
  if (!buffer) return nullptr;
  POINT origin;
  RECT clip = surfaceClip(w, whole, &origin);
  if (clientClip) {
    POINT client = origin;
    if (whole) {
      // The clip is given in client coordinates but origin is the window corner here, so the
      // client's offset is added: window left 10 and client left 14 shift it by 4.
      client.x += w->client.left - w->rect.left;
      client.y += w->client.top - w->rect.top;
    }
    clip = rectIntersect(clip, rectOffset(*clientClip, client.x, client.y));
  }
  HDC dc = gdiCreateSurfaceDC(&buffer->surface, origin, clip);
  if (dc) contexts()[dc] = {top->handle, top->buffer, clip};
  return dc;
}

void eraseBackground(HWND window, HDC dc, PAINTSTRUCT* paint) {
  // A non-zero answer means the handler erased the background, so fErase tells the painter whether
  // that work is still to do.
  paint->fErase =
      sendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
}

void updateTree(HWND window) {
  Window* w = find(window);
  if (!w || !visibleDeep(w)) return;
  if (needsPaint(w)) sendMessage(window, WM_PAINT, 0, 0);
  // The WM_PAINT handler may have destroyed the window, so the old pointer must not be used.
  if (!(w = find(window))) return;
  // A copy, because handlers may create, destroy or reorder children during the walk. A handle
  // that is gone by its turn is dropped by the check at the start of the call.
  std::vector<HWND> children(w->children.rbegin(), w->children.rend());
  for (HWND c : children) updateTree(c);
}

}  // namespace

// Creates the buffer on demand and replaces it when the window size differs. Contexts already open
// keep drawing into the old buffer, and ReleaseDC then does not present them.
SurfaceBuffer* surfaceBuffer(Window* top) {
  if (!top) return nullptr;
  int width = rectWidth(top->rect);
  int height = rectHeight(top->rect);
  if (!top->buffer || top->buffer->surface.width != width || top->buffer->surface.height != height)
    top->buffer = resized(top->buffer.get(), std::max(width, 0), std::max(height, 0));
  return top->buffer.get();
}

void surfaceSync(Window* top) {
  surfaceBuffer(top);
  const display::Backend& b = display::backend();
  if (!top->surfaceId) {
    top->surfaceId = b.createSurface(rectWidth(top->rect), rectHeight(top->rect));
    // A new surface has no place in the display's stacking yet, so the order is sent again at
    // once.
    restackDisplay();
  }
  Window* owner = top->owner ? find(top->owner) : nullptr;
  b.describeSurface(top->surfaceId, top->text.c_str(), owner ? topLevelOf(owner)->surfaceId : 0);
  surfaceIcons(top);
  if (const display::WindowManager* m = display::windowManager()) {
    // Modal: shown over an owner that is disabled meanwhile. A minimised window keeps its
    // normal place on the display, iconified.
    bool modal = owner && (topLevelOf(owner)->style & WS_DISABLED) && !(top->style & WS_DISABLED);
    m->setRole(top->surfaceId, top->windowClass ? top->windowClass->name.c_str() : nullptr, modal,
               (top->exStyle & WS_EX_NOACTIVATE) != 0);
    bool minimized = (top->style & (WS_MINIMIZE | WS_VISIBLE)) == (WS_MINIMIZE | WS_VISIBLE);
    m->iconify(top->surfaceId, minimized);
    // Returns before placeSurface, so the parking place at 3000, 3000 from minimizedRect is not
    // sent to the display on this path.
    if (minimized) return;
  }
  b.placeSurface(top->surfaceId, top->rect, (top->style & WS_VISIBLE) != 0);
}

void surfaceRelease(Window* top) {
  if (top->surfaceId) display::backend().destroySurface(top->surfaceId);
  // The zero makes presentRect ignore the window, and surfaceSync would create a new surface for
  // it.
  top->surfaceId = 0;
  top->buffer.reset();
}

void restackDisplay() {
  std::vector<display::SurfaceId> order;
  for (HWND h : desktop()->children) {
    Window* w = find(h);
    // Windows that have not been synced yet have no surface and are left out; surfaceSync restacks
    // when they get one.
    if (w && w->surfaceId) order.push_back(w->surfaceId);
  }
  display::backend().restack(order.data(), order.size());
}

void presentRect(Window* top, const RECT& surfaceRect) {
  if (!top->surfaceId || !top->buffer) return;
  const PixelSurface& s = top->buffer->surface;
  RECT r = rectIntersect(surfaceRect, {0, 0, s.width, s.height});
  if (!rectEmpty(r)) display::backend().present(top->surfaceId, s, r);
}

// Gives the drawable area in surface coordinates. Only ancestors' client areas cut it; siblings
// and children that overlap the window are not taken out.
RECT surfaceClip(const Window* w, bool whole, POINT* origin) {
  const Window* top = topLevelOf(const_cast<Window*>(w));
  RECT topRect = windowScreenRect(top);
  RECT r = whole ? windowScreenRect(w) : clientScreenRect(w);
  *origin = {r.left - topRect.left, r.top - topRect.top};
  // The origin was fixed before this loop and stays the true corner. For a child starting 10
  // pixels left of the surface, origin.x is -10 while the clip starts at 0.
  for (const Window* a = find(w->parent); a && !isDesktop(a); a = find(a->parent)) {
    r = rectIntersect(r, clientScreenRect(a));
  }
  r = rectOffset(r, -topRect.left, -topRect.top);
  return rectIntersect(r, {0, 0, rectWidth(topRect), rectHeight(topRect)});
}

// Takes client coordinates and queues work without sending a message. An invisible window or an
// area outside the client leaves the state unchanged.
void invalidateClient(Window* w, const RECT* clientRect, bool erase, bool children) {
  if (!visibleDeep(w)) return;
  RECT full{0, 0, rectWidth(w->client), rectHeight(w->client)};
  RECT r = clientRect ? rectIntersect(*clientRect, full) : full;
  if (rectEmpty(r)) return;
  // One bounding rectangle stands for the whole region, so {0, 0, 10, 10} and {90, 90, 100, 100}
  // together mark {0, 0, 100, 100}.
  w->update = rectUnion(w->update, r);
  w->updateErase = w->updateErase || erase;
  if (!children) return;
  for (HWND h : w->children) {
    Window* c = find(h);
    if (!(c->style & WS_VISIBLE)) continue;
    RECT over = rectIntersect(r, c->rect);
    if (rectEmpty(over)) continue;
    // If part of the damage falls outside the child's client area it touches the child's frame,
    // which must then be redrawn too.
    RECT inner = rectIntersect(over, c->client);
    if (inner.left != over.left || inner.top != over.top || inner.right != over.right ||
        inner.bottom != over.bottom)
      c->frameDirty = true;
    RECT local = rectOffset(over, -c->client.left, -c->client.top);
    // Children are erased whatever the caller asked for, because the parent is about to paint over
    // their pixels.
    invalidateClient(c, &local, true, true);
  }
}

void invalidateWindow(Window* w) {
  if (!visibleDeep(w)) return;
  RECT c = w->client;
  // A window whose client area fills it completely has no frame to mark.
  if (c.left != w->rect.left || c.top != w->rect.top || c.right != w->rect.right ||
      c.bottom != w->rect.bottom)
    w->frameDirty = true;
  invalidateClient(w, nullptr, true, true);
}

// The first top-level window with work wins along with its descendants. It is found again on the
// next call until BeginPaint or ValidateRect clears its state.
Window* findPaintWindow(HWND filter) {
  for (HWND h : desktop()->children) {
    if (Window* w = paintSearch(find(h), filter)) return w;
  }
  return nullptr;
}

}  // namespace platform::win

using namespace platform::win;
namespace display = platform::display;

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Window* w = find(window ? window : state().desktop);
  if (!w) return FALSE;
  // Without a window, the desktop's children are repainted in full with their frames; rect and
  // erase play no part.
  if (!window) {
    for (HWND h : std::vector<HWND>(w->children)) invalidateWindow(find(h));
    return TRUE;
  }
  invalidateClient(w, rect, erase != FALSE, true);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Window* w = find(window);
  if (!w) return FALSE;
  RECT& u = w->update;
  if (!rect || (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right &&
                rect->bottom >= u.bottom)) {
    // The frame's dirty flag is left alone, so WM_PAINT may still come for the frame.
    u = {0, 0, 0, 0};
    w->updateErase = false;
    w->internalPaint = false;
    return TRUE;
  }
  // The bounds shrink where the rectangle covers a whole side of them.
  if (rect->left <= u.left && rect->right >= u.right) {
    // For bounds {0, 0, 100, 100}, validating {0, 0, 100, 40} leaves {0, 40, 100, 100}. A band
    // from 30 to 60 changes nothing, since the remainder would not be one rectangle.
    if (rect->top <= u.top && rect->bottom > u.top)
      u.top = rect->bottom;
    else if (rect->bottom >= u.bottom && rect->top < u.bottom)
      u.bottom = rect->top;
  } else if (rect->top <= u.top && rect->bottom >= u.bottom) {
    if (rect->left <= u.left && rect->right > u.left)
      u.left = rect->right;
    else if (rect->right >= u.right && rect->left < u.right)
      u.right = rect->left;
  }
  if (rectEmpty(u)) u = {0, 0, 0, 0};
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase) {
  Window* w = find(window);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  if (erase && w->updateErase && !rectEmpty(w->update)) {
    RECT area = w->update;
    if (HDC dc = makeDC(w, false, &area)) {
      // Cleared before the message, so a handler that asks for the update rectangle again does not
      // start a second erase.
      w->updateErase = false;
      sendMessage(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      ReleaseDC(window, dc);
    }
  }
  return rectEmpty(w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window) {
  if (!find(window)) return FALSE;
  updateTree(window);
  return TRUE;
}

BOOL RedrawWindow(HWND window, const RECT* rect, void*, UINT flags) {
  Window* w = find(window ? window : state().desktop);
  if (!w) return FALSE;
  bool children = !(flags & RDW_NOCHILDREN);
  if (flags & RDW_INVALIDATE) {
    invalidateClient(w, rect, (flags & RDW_ERASE) != 0, children);
    // The frame flag counts only together with RDW_INVALIDATE.
    if (flags & RDW_FRAME) w->frameDirty = true;
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_VALIDATE) ValidateRect(window, rect);
  // Comes last, so the repaint sees the result of the invalidating and validating above. Either
  // flag runs WM_PAINT through the whole subtree.
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) updateTree(w->handle);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  Window* w = find(window);
  if (!w || !paint) return nullptr;
  *paint = {};
  if (w->frameDirty) {
    // Cleared before sending, so frame damage that arises during WM_NCPAINT is kept for a later
    // paint.
    w->frameDirty = false;
    sendMessage(window, WM_NCPAINT, 1, 0);
    if (!(w = find(window))) return nullptr;
  }
  // The area is taken after WM_NCPAINT and cleared before the erase, so anything invalidated from
  // here on leads to another WM_PAINT instead of being lost.
  RECT area = w->update;
  bool erase = w->updateErase;
  w->update = {0, 0, 0, 0};
  w->updateErase = false;
  w->internalPaint = false;
  HDC dc = makeDC(w, false, &area);
  paint->hdc = dc;
  paint->rcPaint = area;
  // With only a dirty frame the area is empty and no erase is sent.
  if (dc && erase && !rectEmpty(area)) eraseBackground(window, dc, paint);
  return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint) {
  if (!paint || !paint->hdc) return FALSE;
  ReleaseDC(window, paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  Window* w = find(window ? window : state().desktop);
  return w ? makeDC(w, false, nullptr) : nullptr;
}

HDC GetWindowDC(HWND window) {
  Window* w = find(window ? window : state().desktop);
  return w ? makeDC(w, true, nullptr) : nullptr;
}

int ReleaseDC(HWND, HDC dc) {
  auto it = contexts().find(dc);
  if (it == contexts().end()) return 0;
  // Moved out first, because erasing the entry would destroy the record that is still needed
  // below.
  DcRecord record = std::move(it->second);
  contexts().erase(it);
  gdiReleaseSurfaceDC(dc);
  Window* top = find(record.top);
  // If the window got a new buffer meanwhile, the drawing went into the old one, and presenting
  // the new one would show nothing of it.
  if (top && top->buffer == record.buffer) presentRect(top, record.clip);
  return 1;
}

HMENU GetMenu(HWND window) {
  Window* w = find(window);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

namespace platform {

BOOL windowAttachMenu(HWND window, HMENU menu, int barHeight) {
  Window* w = find(window);
  if (!w || (w->style & WS_CHILD) || isDesktop(w)) return FALSE;
  w->menu = menu;
  // Without a menu the height is forced to 0, so the frame leaves no room for a bar.
  w->menuBarHeight = menu ? std::max(barHeight, 0) : 0;
  // Nothing moves, but SWP_FRAMECHANGED makes applyPosition recompute the client area for the new
  // bar height.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

// Gives the whole top-level surface even for a child. The window keeps ownership, and the pointer
// goes stale when the buffer is replaced or released.
const PixelSurface* windowSurface(HWND window) {
  Window* w = find(window);
  if (!w) return nullptr;
  SurfaceBuffer* b = surfaceBuffer(topLevelOf(w));
  return b ? &b->surface : nullptr;
}

bool displayWritePng(HWND window, const char* path) {
  if (!path) return false;
  if (!window) return display::backend().writePng(0, nullptr, path);
  Window* w = find(window);
  if (!w || isDesktop(w) || !visibleDeep(w)) return false;
  Window* top = topLevelOf(w);
  if (!top->surfaceId) return false;
  POINT origin;
  surfaceClip(w, true, &origin);
  // Uses the window's full size rather than the clip, so the crop can reach past the surface for a
  // child that hangs over its parent.
  RECT crop{origin.x, origin.y, origin.x + rectWidth(w->rect), origin.y + rectHeight(w->rect)};
  return display::backend().writePng(top->surfaceId, &crop, path);
}

}  // namespace platform

// The non-client area: frame, caption, menu bar and scroll-bar room by style; hit testing;
// drawing of the frame into the surface.
#include <algorithm>

#include "window/window_state.h"

namespace platform::win {

namespace {

// The classic colour scheme of window frames.
constexpr std::uint32_t kFace = 0xC0C0C0;
constexpr std::uint32_t kShadow = 0x808080;
constexpr std::uint32_t kHighlight = 0xFFFFFF;
constexpr std::uint32_t kDarkShadow = 0x000000;
constexpr std::uint32_t kFrameLine = 0x000000;
constexpr std::uint32_t kActiveCaption = 0x000080;
constexpr std::uint32_t kInactiveCaption = 0x808080;

struct Frame {
  int border;  // on every side
  int caption;
  int menu;
  int vscroll;
  int hscroll;
};

Frame frameOf(DWORD style, DWORD exStyle, int menuBarHeight) {
  Frame f{0, 0, menuBarHeight, 0, 0};
  if (style & WS_THICKFRAME)
    f.border = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    f.border = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER)
    f.border = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) f.border += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) f.border += GetSystemMetrics(SM_CXBORDER);
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  if (style & WS_VSCROLL) f.vscroll = GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) f.hscroll = GetSystemMetrics(SM_CYHSCROLL);
  return f;
}

Frame frameOf(const Window* w) {
  return frameOf(w->style, w->exStyle, (w->style & WS_CHILD) ? 0 : w->menuBarHeight);
}

void fill(PixelSurface& s, RECT r, std::uint32_t colour, const RECT& clip) {
  r = rectIntersect(r, clip);
  for (LONG y = r.top; y < r.bottom; ++y) {
    std::fill_n(s.pixels + y * s.stride + r.left, r.right - r.left, colour);
  }
}

// A raised or sunken edge one pixel wide around r: light on the top and left, dark elsewhere.
void edge(PixelSurface& s, const RECT& r, std::uint32_t light, std::uint32_t dark,
          const RECT& clip) {
  fill(s, {r.left, r.top, r.right, r.top + 1}, light, clip);
  fill(s, {r.left, r.top, r.left + 1, r.bottom}, light, clip);
  fill(s, {r.left, r.bottom - 1, r.right, r.bottom}, dark, clip);
  fill(s, {r.right - 1, r.top, r.right, r.bottom}, dark, clip);
}

RECT inset(const RECT& r, int n) {
  return {r.left + n, r.top + n, r.right - n, r.bottom - n};
}

void drawBorder(PixelSurface& s, const Window* w, RECT r, const RECT& clip) {
  bool thick = w->style & (WS_THICKFRAME | WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME);
  if (thick) {
    int n =
        (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
    edge(s, r, kFace, kDarkShadow, clip);
    edge(s, inset(r, 1), kHighlight, kShadow, clip);
    for (int i = 2; i < n; ++i) edge(s, inset(r, i), kFace, kFace, clip);
    r = inset(r, n);
  } else if (w->style & WS_BORDER) {
    edge(s, r, kFrameLine, kFrameLine, clip);
    r = inset(r, 1);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    edge(s, r, kShadow, kHighlight, clip);
    edge(s, inset(r, 1), kDarkShadow, kFace, clip);
    r = inset(r, 2);
  }
  if (w->exStyle & WS_EX_STATICEDGE) edge(s, r, kShadow, kHighlight, clip);
}

}  // namespace

RECT clientFromWindowRect(const Window* w, const RECT& r) {
  if (w->style & WS_MINIMIZE) return r;
  Frame f = frameOf(w);
  RECT c{r.left + f.border, r.top + f.border + f.caption + f.menu, r.right - f.border - f.vscroll,
         r.bottom - f.border - f.hscroll};
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

int hitTest(const Window* w, POINT p) {
  RECT wr = windowScreenRect(w);
  if (!rectContains(wr, p)) return HTNOWHERE;
  if (rectContains(clientScreenRect(w), p)) return HTCLIENT;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  Frame f = frameOf(w);
  RECT inner = inset(wr, f.border);
  if (!rectContains(inner, p)) {
    if (!(w->style & WS_THICKFRAME)) return HTBORDER;
    bool left = p.x < inner.left, right = p.x >= inner.right;
    if (p.y < inner.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= inner.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
  }
  if (p.y < inner.top + f.caption) return HTCAPTION;
  if (p.y < inner.top + f.caption + f.menu) return HTMENU;
  RECT client = clientScreenRect(w);
  if (p.x >= client.right && p.y < client.bottom) return HTVSCROLL;
  if (p.y >= client.bottom && p.x < client.right) return HTHSCROLL;
  return HTBORDER;
}

void paintFrame(Window* w) {
  Window* top = topLevelOf(w);
  SurfaceBuffer* buffer = surfaceBuffer(top);
  if (!buffer || !visibleDeep(w)) return;
  PixelSurface& s = buffer->surface;
  POINT origin;
  RECT clip = surfaceClip(w, true, &origin);
  if (rectEmpty(clip)) return;
  RECT r{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
         origin.y + (w->rect.bottom - w->rect.top)};
  drawBorder(s, w, r, clip);
  Frame f = frameOf(w);
  RECT inner = inset(r, f.border);
  if (f.caption > 0) {
    std::uint32_t colour = state().active == top->handle ? kActiveCaption : kInactiveCaption;
    fill(s, {inner.left, inner.top, inner.right, inner.top + f.caption}, colour, clip);
  }
  if (f.menu > 0) {
    fill(s, {inner.left, inner.top + f.caption, inner.right, inner.top + f.caption + f.menu}, kFace,
         clip);
  }
  if (f.vscroll > 0)
    fill(s, {inner.right - f.vscroll, inner.top + f.caption + f.menu, inner.right, inner.bottom},
         kFace, clip);
  if (f.hscroll > 0)
    fill(s, {inner.left, inner.bottom - f.hscroll, inner.right, inner.bottom}, kFace, clip);
  presentRect(top, clip);
}

}  // namespace platform::win

using namespace platform::win;

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  Frame f = frameOf(style, exStyle, menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->left -= f.border;
  rect->top -= f.border + f.caption + f.menu;
  rect->right += f.border + f.vscroll;
  rect->bottom += f.border + f.hscroll;
  return TRUE;
}

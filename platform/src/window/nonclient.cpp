// The non-client area: frame, caption, menu bar and scroll-bar room by style; hit testing;
// drawing of the frame into the surface, the caption's text and buttons.
#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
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

// Room in pixels that each non-client part takes; 0 means the part is absent. Layout, hit testing
// and painting all take their sizes from here, which keeps them in agreement.
struct Frame {
  int border;  // on every side
  int caption;
  int menu;
  int vscroll;
  int hscroll;
};

// The first matching border style sets the base width and the extended edges add to it:
// WS_THICKFRAME with WS_EX_CLIENTEDGE gives 4 + 2 = 6. The order of the tests matters, because a
// window may carry several of these bits at once.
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
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so a plain non-zero test would
  // give a caption to windows with just a border.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    f.caption = GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
  }
  if (style & WS_VSCROLL) f.vscroll = GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) f.hscroll = GetSystemMetrics(SM_CYHSCROLL);
  return f;
}

// A child window gets no menu room whatever its menuBarHeight says, in line with GetMenu, which
// answers null for children.
Frame frameOf(const Window* w) {
  return frameOf(w->style, w->exStyle, (w->style & WS_CHILD) ? 0 : w->menuBarHeight);
}

// Writes straight into the pixels with no bounds check of its own, so clip must lie inside the
// surface; surfaceClip returns such a rectangle. The stride counts pixels, not bytes.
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
  // Painted after the light sides, so the dark colour wins the shared pixels at the top right and
  // bottom left corners.
  fill(s, {r.left, r.bottom - 1, r.right, r.bottom}, dark, clip);
  fill(s, {r.right - 1, r.top, r.right, r.bottom}, dark, clip);
}

RECT inset(const RECT& r, int n) {
  return {r.left + n, r.top + n, r.right - n, r.bottom - n};
}

// Draws rings from the outside in and shrinks r past each one. The ring widths must add up to the
// border that frameOf computes, or the client area would overlap the frame or leave a gap.
void drawBorder(PixelSurface& s, const Window* w, RECT r, const RECT& clip) {
  bool thick = w->style & (WS_THICKFRAME | WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME);
  if (thick) {
    int n =
        (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
    edge(s, r, kFace, kDarkShadow, clip);
    edge(s, inset(r, 1), kHighlight, kShadow, clip);
    // The two edges above take two pixels and face colour fills the rest: two more rings for a
    // sizing frame of 4, one for a dialog frame of 3.
    for (int i = 2; i < n; ++i) edge(s, inset(r, i), kFace, kFace, clip);
    r = inset(r, n);
  } else if (w->style & WS_BORDER) {
    edge(s, r, kFrameLine, kFrameLine, clip);
    r = inset(r, 1);
  }
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    // Shadow on the top and left with light on the bottom and right makes the client look sunken,
    // the reverse of the raised outer frame.
    edge(s, r, kShadow, kHighlight, clip);
    edge(s, inset(r, 1), kDarkShadow, kFace, clip);
    r = inset(r, 2);
  }
  if (w->exStyle & WS_EX_STATICEDGE) edge(s, r, kShadow, kHighlight, clip);
}

// The caption bar in window coordinates; empty without one.
RECT captionRect(const Window* w) {
  // The origin is the window's own corner, as in a GetWindowDC context. A window 200 wide with a
  // sizing frame and a normal caption gives {4, 4, 196, 22}.
  Frame f = frameOf(w);
  if (f.caption == 0) return {};
  int width = w->rect.right - w->rect.left;
  return {f.border, f.border, width - f.border, f.border + f.caption};
}

// Caption buttons: the close box at the right end, the maximise and minimise boxes left of it
// when the style asks for either (the other one shown disabled), none without a system menu.
bool hasCaptionButton(const Window* w, int hit) {
  if ((w->style & WS_CAPTION) != WS_CAPTION || !(w->style & WS_SYSMENU)) return false;
  if (hit == HTCLOSE) return true;
  // A tool window keeps its close box but gets neither of the other two.
  bool boxes = (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) && !(w->exStyle & WS_EX_TOOLWINDOW);
  return boxes && (hit == HTMINBUTTON || hit == HTMAXBUTTON);
}

// For the caption {4, 4, 196, 22} the size is 14: close spans x 180 to 194, maximise 164 to 178
// and minimise 150 to 164. Close stands 2 pixels apart while the other two touch. Painting and hit
// testing both use this, so a click lands on the box that was drawn.
RECT captionButtonRect(const RECT& caption, int hit) {
  int size = caption.bottom - caption.top - 4;
  RECT box{caption.right - size - 2, caption.top + 2, caption.right - 2, caption.bottom - 2};
  int shift = hit == HTMAXBUTTON ? size + 2 : hit == HTMINBUTTON ? 2 * size + 2 : 0;
  return {box.left - shift, box.top, box.right - shift, box.bottom};
}

HFONT captionFont() {
  // Created on first use and then kept in the shared state, so users select it out of their
  // context again but must not delete it.
  HFONT& font = state().captionFont;
  if (!font) {
    LOGFONTA lf{};
    // A negative height asks for the height of the characters rather than of the whole line cell.
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    // The structure starts zeroed and the copy stops one short of the array, so the name stays
    // terminated even when cut.
    std::strncpy(lf.lfFaceName, gdiUiFaceName, LF_FACESIZE - 1);
    font = CreateFontIndirectA(&lf);
  }
  return font;
}

void fillRect(HDC dc, RECT r, int colour) {
  // FillRect leaves out the right and bottom edges, and system colour brushes must not be deleted
  // by the caller.
  FillRect(dc, &r, GetSysColorBrush(colour));
}

// A small window: its outline with a thick top edge over a face.
void drawWindowGlyph(HDC dc, const RECT& r, int colour) {
  fillRect(dc, r, COLOR_BTNFACE);
  fillRect(dc, {r.left, r.top, r.right, r.top + 2}, colour);
  fillRect(dc, {r.left, r.top, r.left + 1, r.bottom}, colour);
  fillRect(dc, {r.right - 1, r.top, r.right, r.bottom}, colour);
  fillRect(dc, {r.left, r.bottom - 1, r.right, r.bottom}, colour);
}

// The glyph of a caption button inside its face: a cross, a bar, one window or two (restore).
void drawGlyph(HDC dc, const RECT& box, int hit, bool zoomed, int colour) {
  int size = box.right - box.left;
  int x = box.left, y = box.top;
  if (hit == HTCLOSE) {
    // Each row adds two pixels to both diagonals; for a box of size 14, i runs from 3 to 9, which
    // makes seven rows.
    for (int i = 3; i < size - 4; ++i) {
      fillRect(dc, {x + i, y + i, x + i + 2, y + i + 1}, colour);
      fillRect(dc, {box.right - i - 3, y + i, box.right - i - 1, y + i + 1}, colour);
    }
  } else if (hit == HTMINBUTTON) {
    fillRect(dc, {x + 4, box.bottom - 5, x + size - 5, box.bottom - 3}, colour);
  } else if (!zoomed) {
    drawWindowGlyph(dc, {x + 3, y + 2, box.right - 4, box.bottom - 3}, colour);
  } else {
    // Must come first: the front window's face then covers the part of this outline that lies
    // beneath it.
    drawWindowGlyph(dc, {x + 6, y + 2, box.right - 4, box.bottom - 6}, colour);  // behind
    drawWindowGlyph(dc, {x + 3, y + 5, box.right - 7, box.bottom - 3}, colour);
  }
}

// A raised button face (sunken while pushed) with its glyph, grey when it does nothing.
void drawCaptionButton(HDC dc, const Window* w, const RECT& caption, int hit, bool pushed) {
  RECT box = captionButtonRect(caption, hit);
  fillRect(dc, box, COLOR_BTNFACE);
  int light = pushed ? COLOR_3DDKSHADOW : COLOR_BTNHIGHLIGHT;
  int dark = pushed ? COLOR_BTNHIGHLIGHT : COLOR_3DDKSHADOW;
  fillRect(dc, {box.left, box.top, box.right, box.top + 1}, light);
  fillRect(dc, {box.left, box.top, box.left + 1, box.bottom}, light);
  fillRect(dc, {box.left, box.bottom - 1, box.right, box.bottom}, dark);
  fillRect(dc, {box.right - 1, box.top, box.right, box.bottom}, dark);
  // Moved after the face and edges are drawn, so just the glyph shifts by a pixel when pushed.
  if (pushed) box = rectOffset(box, 1, 1);
  bool enabled = captionButtonEnabled(w, hit);
  drawGlyph(dc, box, hit, (w->style & WS_MAXIMIZE) != 0, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

// The caption's text (up to its buttons) and buttons over the caption bar.
void drawCaptionParts(Window* w, const RECT& caption) {
  HDC dc = GetWindowDC(w->handle);
  if (!dc) return;
  HGDIOBJ font = SelectObject(dc, captionFont());
  SetBkMode(dc, TRANSPARENT);
  // A child's caption follows the active state of its top-level window, since activation is
  // recorded for top-level windows.
  bool active = state().active == topLevelOf(w)->handle;
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  LONG end = caption.right;
  // Goes from right to left, so end finishes left of the last button present. With three buttons
  // in a 200 wide window, end is 150 - 2 = 148 and the text stops at 146.
  for (int hit : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON}) {
    if (!hasCaptionButton(w, hit)) continue;
    drawCaptionButton(dc, w, caption, hit, false);
    end = captionButtonRect(caption, hit).left - 2;
  }
  RECT text{caption.left + 4, caption.top, end - 2, caption.bottom};
  // DT_NOPREFIX shows an ampersand in the title as it is instead of underlining the next letter.
  DrawTextA(dc, w->text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  // The earlier font goes back before the release, so the shared caption font is not left selected
  // in a context that goes away.
  SelectObject(dc, font);
  ReleaseDC(w->handle, dc);
}

}  // namespace

// A button can be present but disabled: with just WS_MINIMIZEBOX the maximise box is drawn too, in
// grey, and answers false here.
bool captionButtonEnabled(const Window* w, int hit) {
  if (!hasCaptionButton(w, hit)) return false;
  if (hit == HTMINBUTTON) return (w->style & WS_MINIMIZEBOX) != 0;
  if (hit == HTMAXBUTTON) return (w->style & WS_MAXIMIZEBOX) != 0;
  return true;
}

void paintCaptionButton(Window* w, int hit, bool pushed) {
  if (!hasCaptionButton(w, hit) || !visibleDeep(w) || (w->style & WS_MINIMIZE)) return;
  HDC dc = GetWindowDC(w->handle);
  if (!dc) return;
  drawCaptionButton(dc, w, captionRect(w), hit, pushed);
  // The release also presents the context's area, which is what brings the new button state to the
  // display.
  ReleaseDC(w->handle, dc);
}

// Keeps the coordinate system of r, whatever it is. With a sizing frame, a caption and no menu,
// {0, 0, 100, 50} becomes {4, 22, 96, 46}.
RECT clientFromWindowRect(const Window* w, const RECT& r) {
  if (w->style & WS_MINIMIZE) return r;
  Frame f = frameOf(w);
  RECT c{r.left + f.border, r.top + f.border + f.caption + f.menu, r.right - f.border - f.vscroll,
         r.bottom - f.border - f.hscroll};
  // A window smaller than its frame gets an empty client area, not one with a negative size.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

// Takes a screen point and narrows it down from the outside in. Each later test relies on the
// earlier ones having returned, so their order must stay.
int hitTest(const Window* w, POINT p) {
  RECT wr = windowScreenRect(w);
  if (!rectContains(wr, p)) return HTNOWHERE;
  if (rectContains(clientScreenRect(w), p)) return HTCLIENT;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  Frame f = frameOf(w);
  RECT inner = inset(wr, f.border);
  if (!rectContains(inner, p)) {
    if (!(w->style & WS_THICKFRAME)) return HTBORDER;
    // A corner code needs the point outside on both axes, so each corner is a square as wide as
    // the border.
    bool left = p.x < inner.left, right = p.x >= inner.right;
    if (p.y < inner.top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= inner.bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
  }
  if (p.y < inner.top + f.caption) {
    // The button rectangles are in window coordinates, so the screen point is moved to the
    // window's corner first.
    POINT at{p.x - wr.left, p.y - wr.top};
    for (int button : {HTCLOSE, HTMAXBUTTON, HTMINBUTTON})
      if (hasCaptionButton(w, button) &&
          rectContains(captionButtonRect(captionRect(w), button), at))
        return button;
    return HTCAPTION;
  }
  if (p.y < inner.top + f.caption + f.menu) return HTMENU;
  RECT client = clientScreenRect(w);
  // Where both scroll strips meet, neither test holds and the corner falls through to HTBORDER.
  if (p.x >= client.right && p.y < client.bottom) return HTVSCROLL;
  if (p.y >= client.bottom && p.x < client.right) return HTHSCROLL;
  return HTBORDER;
}

void paintFrame(Window* w) {
  Window* top = topLevelOf(w);
  SurfaceBuffer* buffer = surfaceBuffer(top);
  if (!buffer || !visibleDeep(w)) return;
  // This reference lasts while the top-level window keeps its buffer; surfaceBuffer replaces the
  // buffer when the window size changes.
  PixelSurface& s = buffer->surface;
  POINT origin;
  RECT clip = surfaceClip(w, true, &origin);
  if (rectEmpty(clip)) return;
  // The full window rectangle, not the clipped one, so edges keep their true place and only the
  // visible part is painted.
  RECT r{origin.x, origin.y, origin.x + (w->rect.right - w->rect.left),
         origin.y + (w->rect.bottom - w->rect.top)};
  drawBorder(s, w, r, clip);
  Frame f = frameOf(w);
  RECT inner = inset(r, f.border);
  if (f.caption > 0) {
    std::uint32_t colour = state().active == top->handle ? kActiveCaption : kInactiveCaption;
    fill(s, {inner.left, inner.top, inner.right, inner.top + f.caption}, colour, clip);
    if (!(w->style & WS_MINIMIZE)) drawCaptionParts(w, captionRect(w));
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
  // Releasing the caption's context presented once already, but the menu and scroll-bar fills came
  // after it and still have to reach the display.
  presentRect(top, clip);
}

}  // namespace platform::win

using namespace platform::win;

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // The menu is counted as one row of SM_CYMENU. With a sizing frame, caption and menu, {0, 0,
  // 300, 200} grows to {-4, -40, 304, 204}.
  Frame f = frameOf(style, exStyle, menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->left -= f.border;
  rect->top -= f.border + f.caption + f.menu;
  rect->right += f.border + f.vscroll;
  rect->bottom += f.border + f.hscroll;
  return TRUE;
}

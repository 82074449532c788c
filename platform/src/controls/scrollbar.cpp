// The vertical scroll bar of a window: range, page and position, drawing into the non-client
// area, and tracking of arrow, page and thumb presses that turn into WM_VSCROLL requests.
#include <algorithm>

#include "controls/controls_internal.h"

namespace platform::controls {

namespace {

// Keeps a scroll state for each window and draws and tracks its vertical bar in window
// coordinates. layoutOf turns range, page and position into rectangles that painting and hit
// testing share, so what is drawn is what can be pressed. A press sets the active part, moves or
// timer ticks send WM_VSCROLL, and the release ends with SB_ENDSCROLL. The bar never moves its own
// position while tracking: the window answers the requests by calling SetScrollInfo. The public
// scroll functions at the end work on the same state and accept vertical bars.
enum class Part { none, lineUp, lineDown, pageUp, pageDown, thumb };

struct ScrollState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  // Where the dragged thumb stands; kept apart from pos, which changes when the window sets it.
  int trackPos = 0;
  Part part = Part::none;   // the part being pressed
  bool hot = false;         // the pointer is still over the pressed part
  int grab = 0;             // thumb tracking: pointer offset from the thumb's top
  bool ownCapture = false;  // the press took the capture (a drop-down list already has it)
};

ControlTable<ScrollState>& table() {
  static ControlTable<ScrollState> t;
  return t;
}

// Creates the state on first use, so a window that never set a range reads as all zeros. Callers
// that must not create one use table().find instead.
ScrollState& stateOf(HWND window) {
  ScrollState* s = table().find(window);
  return s ? *s : *table().create(window);
}

struct Layout {
  RECT bar;
  RECT up;
  RECT down;
  RECT track;
  RECT thumb;  // empty when the bar cannot scroll
};

int maxPos(const ScrollState& s) {
  // A page of 0 counts as 1, which lets the position reach max. Range 0 to 19 with page 6 ends at
  // 14, with page 0 at 19.
  int page = static_cast<int>(std::max(s.page, 1u));
  return std::max(s.min, s.max - page + 1);
}

Layout layoutOf(HWND window, const ScrollState& s, int pos) {
  Layout l{};
  l.bar = scrollBarRect(window);
  int height = l.bar.bottom - l.bar.top;
  // In a very short bar the arrows share the height equally and leave little or no track.
  int arrow = std::min(GetSystemMetrics(SM_CYVSCROLL), height / 2);
  l.up = {l.bar.left, l.bar.top, l.bar.right, l.bar.top + arrow};
  l.down = {l.bar.left, l.bar.bottom - arrow, l.bar.right, l.bar.bottom};
  l.track = {l.bar.left, l.up.bottom, l.bar.right, l.down.top};
  int trackLen = l.track.bottom - l.track.top;
  long range = static_cast<long>(s.max) - s.min + 1;
  // Everything fits, the range is a single value, or the track is too short. The thumb stays
  // empty, and the length check also keeps the bounds of the clamp below in order.
  if (range <= static_cast<long>(s.page) || s.max <= s.min || trackLen < 8) return l;
  // The thumb takes the page's share of the track: 100 pixels, page 6 and range 20 give 30.
  // Without a page it is as long as an arrow.
  int length = s.page ? static_cast<int>(trackLen * static_cast<long>(s.page) / range) : arrow;
  length = std::clamp(length, 8, trackLen);
  int span = maxPos(s) - s.min;
  // Spreads the positions over the track left free by the thumb: with 70 pixels free, position 7
  // of 14 lies at 35.
  int offset =
      span > 0 ? static_cast<int>(static_cast<long>(trackLen - length) * (pos - s.min) / span) : 0;
  l.thumb = {l.bar.left, l.track.top + offset, l.bar.right, l.track.top + offset + length};
  return l;
}

Part hitPart(const Layout& l, POINT p) {
  if (pointIn(l.up, p)) return Part::lineUp;
  if (pointIn(l.down, p)) return Part::lineDown;
  // A track without a thumb has no page parts to press, though the arrows above still answer.
  if (!pointIn(l.track, p) || l.thumb.bottom <= l.thumb.top) return Part::none;
  if (p.y < l.thumb.top) return Part::pageUp;
  if (p.y >= l.thumb.bottom) return Part::pageDown;
  return Part::thumb;
}

int requestOf(Part part) {
  switch (part) {
    case Part::lineUp:
      return SB_LINEUP;
    case Part::lineDown:
      return SB_LINEDOWN;
    case Part::pageUp:
      return SB_PAGEUP;
    case Part::pageDown:
      return SB_PAGEDOWN;
    // Thumb and none have no repeating request; scrollBarPress and scrollBarTimer handle those
    // parts before calling here.
    default:
      return SB_ENDSCROLL;
  }
}

void sendScroll(HWND window, int request, int pos) {
  // The position shares a 32-bit parameter with the request, so it keeps its low 16 bits: 70000
  // arrives as 4464. Receivers with long ranges read SIF_TRACKPOS instead.
  SendMessageA(window, WM_VSCROLL, MAKEWPARAM(request, static_cast<WORD>(pos)), 0);
}

// A checkered track in highlight and face, as the classic bars show it.
HBRUSH trackBrush() {
  struct Brush {
    HBRUSH brush = nullptr;
    Brush() {
      const WORD rows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
      HBITMAP bits = CreateBitmap(8, 8, 1, 1, rows);
      brush = CreatePatternBrush(bits);
      // A pattern brush keeps its own copy of the bitmap, so the bitmap can go right away. The
      // brush is built once and lives until the program ends.
      DeleteObject(bits);
    }
    ~Brush() { DeleteObject(brush); }
  };
  static Brush b;
  return b.brush;
}

void paintArrow(HDC dc, const RECT& r, bool down, bool pressed, bool enabled) {
  if (r.bottom <= r.top) return;
  RECT inner = r;
  if (pressed) {
    FrameRect(dc, &inner, GetSysColorBrush(COLOR_3DSHADOW));
    inner = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    fillSys(dc, inner, COLOR_3DFACE);
    // Shifts the glyph one pixel right and down, so the arrow looks pushed in.
    inner = {r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
  } else {
    drawRing(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    drawRing(dc, in, COLOR_3DHILIGHT, COLOR_3DSHADOW);
    fillSys(dc, {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1}, COLOR_3DFACE);
  }
  drawArrowGlyph(dc, inner, down, enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
}

void paintTrack(HDC dc, const Layout& l, const ScrollState& s) {
  // The pattern is monochrome and takes its two colours from the device context, so both must be
  // set before the fill.
  SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
  SetBkColor(dc, GetSysColor(COLOR_3DFACE));
  FillRect(dc, &l.track, trackBrush());
  if (l.thumb.bottom <= l.thumb.top) return;
  // Darkens the stretch between the arrow and the thumb on the pressed side, and just while the
  // pointer is over it.
  if (s.hot && (s.part == Part::pageUp || s.part == Part::pageDown)) {
    RECT pressed = s.part == Part::pageUp
                       ? RECT{l.track.left, l.track.top, l.track.right, l.thumb.top}
                       : RECT{l.track.left, l.thumb.bottom, l.track.right, l.track.bottom};
    fillSys(dc, pressed, COLOR_3DDKSHADOW);
  }
  RECT thumb = l.thumb;
  drawRing(dc, thumb, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
  RECT in{thumb.left + 1, thumb.top + 1, thumb.right - 1, thumb.bottom - 1};
  drawRing(dc, in, COLOR_3DHILIGHT, COLOR_3DSHADOW);
  fillSys(dc, {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1}, COLOR_3DFACE);
}

}  // namespace

RECT scrollBarRect(HWND window) {
  if (!(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL)) return {0, 0, 0, 0};
  RECT client = clientRect(window);
  // The bar lies directly right of the client area, and its corner is given in window coordinates
  // to match GetWindowDC.
  POINT corner = windowPointFromClient(window, {client.right, client.top});
  return {corner.x, corner.y, corner.x + GetSystemMetrics(SM_CXVSCROLL),
          corner.y + (client.bottom - client.top)};
}

void scrollBarPaint(HWND window) {
  if (!IsWindowVisible(window) || !(GetWindowLongA(window, GWL_STYLE) & WS_VSCROLL)) return;
  ScrollState& s = stateOf(window);
  bool tracking = s.part == Part::thumb;
  // During a drag the thumb is drawn where the pointer holds it, even if the window has not taken
  // over that position.
  Layout l = layoutOf(window, s, tracking ? s.trackPos : s.pos);
  HDC dc = GetWindowDC(window);
  if (!dc) return;
  // Without a thumb there is nothing to scroll, so the arrows turn grey as on a disabled window.
  bool enabled = l.thumb.bottom > l.thumb.top && IsWindowEnabled(window);
  paintArrow(dc, l.up, false, s.hot && s.part == Part::lineUp, enabled);
  paintArrow(dc, l.down, true, s.hot && s.part == Part::lineDown, enabled);
  paintTrack(dc, l, s);
  ReleaseDC(window, dc);
}

bool scrollBarPress(HWND window, POINT p) {
  ScrollState& s = stateOf(window);
  Layout l = layoutOf(window, s, s.pos);
  if (!pointIn(l.bar, p)) return false;
  Part part = hitPart(l, p);
  // Returns true because the point is on the bar, even though the press has no effect.
  if (part == Part::none || !IsWindowEnabled(window)) return true;
  s.part = part;
  s.hot = true;
  s.trackPos = s.pos;
  // Remembers where the thumb was gripped, so that it does not jump to the pointer on the first
  // move.
  s.grab = p.y - l.thumb.top;
  // Must be read before SetCapture; the release gives up the capture only if this press took it.
  s.ownCapture = GetCapture() != window;
  if (s.ownCapture) SetCapture(window);
  if (part != Part::thumb) {
    sendScroll(window, requestOf(part), 0);
    // The first repeat waits 400 ms, so a short click scrolls once. If the request above already
    // ended the press, the first tick finds no part and stops the timer.
    SetTimer(window, kScrollTimer, 400, nullptr);
  }
  scrollBarPaint(window);
  return true;
}

bool scrollBarTracking(HWND window) {
  ScrollState* s = table().find(window);
  return s && s->part != Part::none;
}

void scrollBarMove(HWND window, POINT p) {
  ScrollState& s = stateOf(window);
  if (s.part == Part::none) return;
  Layout l = layoutOf(window, s, s.trackPos);
  if (s.part != Part::thumb) {
    // Sliding off the pressed part pauses the repeat and lifts the pressed look; sliding back
    // resumes both.
    bool hot = hitPart(layoutOf(window, s, s.pos), p) == s.part;
    if (hot != s.hot) {
      s.hot = hot;
      scrollBarPaint(window);
    }
    return;
  }
  int length = l.thumb.bottom - l.thumb.top;
  int room = (l.track.bottom - l.track.top) - length;
  // Limited to the free track, so the pointer may run past either end while the thumb stops there.
  int top = std::clamp(p.y - s.grab - l.track.top, 0, std::max(room, 0));
  int span = maxPos(s) - s.min;
  // Adding room / 2 rounds to the nearest position. With 70 free pixels and a span of 14, 38
  // pixels give (532 + 35) / 70 = 8, where plain division gives 7.
  int pos = room > 0 ? s.min + (top * span + room / 2) / room : s.min;
  if (pos == s.trackPos) return;
  // Stored before sending, because the receiver may ask for it through GetScrollInfo.
  s.trackPos = pos;
  sendScroll(window, SB_THUMBTRACK, pos);
  scrollBarPaint(window);
}

void scrollBarRelease(HWND window) {
  ScrollState& s = stateOf(window);
  if (s.part == Part::none) return;
  KillTimer(window, kScrollTimer);
  // Sent while the part is still the thumb, so that SIF_TRACKPOS gives the dragged position and
  // not the old one.
  if (s.part == Part::thumb) sendScroll(window, SB_THUMBPOSITION, s.trackPos);
  // The handler may have destroyed the window and its state, so s is not used from here on.
  ScrollState* still = table().find(window);
  if (!still) return;
  // Cleared before the capture is released, so a scrollBarCancel call arriving from the capture
  // change returns at once.
  still->part = Part::none;
  still->hot = false;
  if (still->ownCapture && GetCapture() == window) ReleaseCapture();
  sendScroll(window, SB_ENDSCROLL, 0);
  scrollBarPaint(window);
}

void scrollBarCancel(HWND window) {
  ScrollState* s = table().find(window);
  if (!s || s->part == Part::none) return;
  // A cancelled press ends like a released one: a dragged thumb keeps its last position and the
  // window still gets SB_ENDSCROLL.
  scrollBarRelease(window);
}

void scrollBarTimer(HWND window) {
  ScrollState& s = stateOf(window);
  if (s.part == Part::none || s.part == Part::thumb) {
    KillTimer(window, kScrollTimer);
    return;
  }
  // Setting the same timer again replaces the 400 ms delay with a 50 ms repeat. It comes before
  // the hot check, so the timer keeps running while the pointer is off the part.
  SetTimer(window, kScrollTimer, 50, nullptr);
  if (!s.hot) return;
  sendScroll(window, requestOf(s.part), 0);
  // A page press stops once the thumb reaches the pointer.
  POINT cursor;
  GetCursorPos(&cursor);
  RECT wr;
  GetWindowRect(window, &wr);
  // The cursor comes in screen coordinates, while the layout is in window coordinates.
  POINT p{cursor.x - wr.left, cursor.y - wr.top};
  if (hitPart(layoutOf(window, s, s.pos), p) != s.part) s.hot = false;
  scrollBarPaint(window);
}

void scrollBarForget(HWND window) {
  table().erase(window);
}

}  // namespace platform::controls

using namespace platform::controls;

int SetScrollInfo(HWND window, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (bar != SB_VERT || !info || !IsWindow(window)) return 0;
  ScrollState& s = stateOf(window);
  if (info->fMask & SIF_RANGE) {
    s.min = info->nMin;
    // A maximum below the minimum is raised to it, which leaves a range of one value.
    s.max = std::max(info->nMax, info->nMin);
  }
  if (info->fMask & SIF_PAGE) s.page = info->nPage;
  long range = static_cast<long>(s.max) - s.min + 1;
  // A page larger than the range is cut to it: 3 rows in a window for 6 give a page of 3, and the
  // bar then has no thumb.
  if (static_cast<long>(s.page) > range) s.page = static_cast<UINT>(range);
  if (info->fMask & SIF_POS) s.pos = info->nPos;
  // Runs even without SIF_POS, because a smaller range or larger page can leave the old position
  // out of bounds. Range and page must therefore be stored first.
  s.pos = std::clamp(s.pos, s.min, maxPos(s));
  if (redraw) scrollBarPaint(window);
  return s.pos;
}

BOOL GetScrollInfo(HWND window, int bar, SCROLLINFO* info) {
  if (bar != SB_VERT || !info || !IsWindow(window)) return FALSE;
  const ScrollState& s = stateOf(window);
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  // Outside a thumb drag the tracking position is simply the current one, so callers need not
  // check which case they are in.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.part == Part::thumb ? s.trackPos : s.pos;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int pos, BOOL redraw) {
  if (bar != SB_VERT || !IsWindow(window)) return 0;
  int old = stateOf(window).pos;
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  // Goes through SetScrollInfo so that the position gets the same limits; the return value is the
  // position before the call.
  SetScrollInfo(window, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
  // Failure also gives 0, which callers cannot tell from a real position 0.
  return GetScrollInfo(window, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  // The comma expression drops the position SetScrollInfo returns, which may be 0, and reports
  // success. The page is kept and the position is clamped to the new range.
  return bar == SB_VERT && IsWindow(window) ? (SetScrollInfo(window, bar, &si, redraw), TRUE)
                                            : FALSE;
}

BOOL GetScrollRange(HWND window, int bar, int* minPos, int* maxPos) {
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
  // Both pointers are required, and neither is written on failure.
  if (!minPos || !maxPos || !GetScrollInfo(window, bar, &si)) return FALSE;
  *minPos = si.nMin;
  *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  if ((bar != SB_VERT && bar != SB_BOTH) || !IsWindow(window)) return FALSE;
  auto style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
  bool shown = style & WS_VSCROLL;
  // Nothing changes, so the frame is not recalculated; updateScroll relies on this, as it calls
  // here on each refresh.
  if (shown == (show != FALSE)) return TRUE;
  style = show ? (style | WS_VSCROLL) : (style & ~static_cast<DWORD>(WS_VSCROLL));
  SetWindowLongA(window, GWL_STYLE, static_cast<LONG>(style));
  // The style bit alone does not alter the layout. SWP_FRAMECHANGED makes the window recompute its
  // frame, which gives the bar its strip or returns it to the client area.
  SetWindowPos(window, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

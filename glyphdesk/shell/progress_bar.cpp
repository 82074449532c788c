// The progress window's bar: a child window drawing a raised frame with a scale and, inside a
// sunken well, the done part in blue and the rest in white.
#include <algorithm>
#include <cmath>

#include "glyphdesk/shell/progress_internal.h"
#include "platform/cursor.h"
#include "platform/gdi_resources.h"

namespace progress {

namespace {

// The wider bottom margin holds the scale: a tick starts kTickTop below the well and its light
// line ends 9 pixels down, inside the 12.
constexpr int kMarginTop = 4, kMarginBottom = 12, kMarginSide = 3;
constexpr int kTicks = 10, kTickTop = 2, kTickHeight = 7;

// A one-pixel line from (x0, y0) to (x1, y1) inclusive, horizontal or vertical.
void line(HDC dc, HBRUSH brush, int x0, int y0, int x1, int y1) {
  // FillRect leaves out the right and bottom edges, so one is added to include the end point: (5,
  // 2) to (5, 8) becomes a rectangle 1 wide and 7 high.
  RECT r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
  FillRect(dc, &r, brush);
}

// A one-pixel ring along the inside of r: `topLeft` on the top and left lines, `bottomRight` on
// the others.
void ring(HDC dc, const RECT& r, HBRUSH topLeft, HBRUSH bottomRight) {
  // The order decides the two shared corners: the bottom and right lines come last, so the
  // bottom-left and top-right pixels take the `bottomRight` brush.
  line(dc, topLeft, r.left, r.top, r.right - 1, r.top);
  line(dc, topLeft, r.left, r.top, r.left, r.bottom - 1);
  line(dc, bottomRight, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
  line(dc, bottomRight, r.right - 1, r.top, r.right - 1, r.bottom - 1);
}

RECT inset(RECT r, int left, int top, int right, int bottom) {
  return RECT{r.left + left, r.top + top, r.right - right, r.bottom - bottom};
}

// Owns three brushes for one drawing of the frame and deletes them at its end, so a changed system
// colour shows at the next drawing. Black is a stock object and is not deleted. Copying is ruled
// out because two copies would delete the same handles.
struct FrameBrushes {
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  HBRUSH light = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
  HBRUSH face = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
  HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
  FrameBrushes() = default;
  FrameBrushes(const FrameBrushes&) = delete;
  FrameBrushes& operator=(const FrameBrushes&) = delete;
  ~FrameBrushes() {
    DeleteObject(light);
    DeleteObject(face);
    DeleteObject(shadow);
  }
};

// The scale in the bottom margin below the well whose black frame is `well`.
void scale(HDC dc, const FrameBrushes& b, const RECT& well, int marginTop) {
  int width = well.right - well.left;
  for (int i = 0; i <= kTicks; ++i) {
    // The left half counts from the left edge and the right half from the right, which keeps the
    // scale symmetrical under integer division. With a width of 101, ticks 0, 1 and 5 fall at 0,
    // 10 and 50, and ticks 6 and 10 at 60 and 100.
    int x = i <= kTicks / 2 ? well.left + i * width / kTicks
                            : well.right - 1 - (kTicks - i) * width / kTicks;
    int y = marginTop + kTickTop;
    line(dc, b.shadow, x, y, x, y + kTickHeight - 1);
    // The light line sits one pixel right of and below the shadow line, which makes the tick look
    // engraved.
    line(dc, b.light, x + 1, y + 1, x + 1, y + kTickHeight);
  }
}

// Where the bar ends for a position: its share of the range across the rectangle, clamped.
int barEdge(const ProgressWindow& r, uint32_t position) {
  const RECT& b = r.barRect;
  if (r.maximum <= r.minimum) return b.right;  // an empty range shows the bar full
  // Both sides are converted before subtracting, since an unsigned difference would wrap for a
  // position below the minimum. For a range of 0 to 200, position 50 and a rectangle from 3 to
  // 103, the share is 0.25 and the edge 28.
  double share = (static_cast<double>(position) - static_cast<double>(r.minimum)) /
                 (static_cast<double>(r.maximum) - static_cast<double>(r.minimum));
  double x = b.left + std::trunc(share * (b.right - b.left));
  return static_cast<int>(std::clamp(x, static_cast<double>(b.left), static_cast<double>(b.right)));
}

// Cuts the rectangle to the clip by hand; a null clip leaves it whole, and an empty result draws
// nothing.
void fillClipped(HDC dc, RECT r, HBRUSH brush, const RECT* clip) {
  if (clip != nullptr) {
    r.left = std::max(r.left, clip->left);
    r.top = std::max(r.top, clip->top);
    r.right = std::min(r.right, clip->right);
    r.bottom = std::min(r.bottom, clip->bottom);
  }
  if (r.left < r.right && r.top < r.bottom) FillRect(dc, &r, brush);
}

// The pointer kept in the window is looked up among the live records before use, so one that has
// been destroyed yields null instead of being read.
ProgressWindow* recordOf(HWND bar) {
  auto* record = reinterpret_cast<ProgressWindow*>(GetWindowLongPtrA(bar, 0));
  return progressValid(record) ? record : nullptr;
}

void paint(HWND bar) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even without a record, because they validate the window; otherwise
  // WM_PAINT would keep coming.
  HDC dc = BeginPaint(bar, &ps);
  ProgressWindow* record = recordOf(bar);
  if (record != nullptr && ps.rcPaint.left < ps.rcPaint.right &&
      ps.rcPaint.top < ps.rcPaint.bottom) {
    // The frame goes first: it sets the barRect that barDraw reads, and its face colour covers the
    // area where the bar belongs.
    barDrawFrame(record, dc, &ps.rcPaint);
    barDraw(record, dc, &ps.rcPaint);
  }
  EndPaint(bar, &ps);
}

// Every message is answered with 1, without default processing.
LRESULT barProc(HWND bar, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      // The record arrives as the creation parameter from createBar. Storing it here sets
      // record->bar before CreateWindowExA returns, so createBar needs no result.
      auto* record =
          static_cast<ProgressWindow*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(bar, 0, reinterpret_cast<LONG_PTR>(record));
      if (progressValid(record)) record->bar = bar;
      break;
    }
    case WM_CREATE:
      ShowWindow(bar, SW_SHOW);
      break;
    case WM_DESTROY:
      // Clearing the handle makes later calls of barUpdate skip the drawing.
      if (ProgressWindow* record = recordOf(bar)) record->bar = nullptr;
      SetWindowLongPtrA(bar, 0, 0);
      break;
    case WM_PAINT:
      paint(bar);
      break;
    default:
      break;
  }
  // WM_NCCREATE needs a nonzero answer for the creation to go on, and WM_CREATE anything but -1.
  // For WM_ERASEBKGND it means that no erasing is needed; paint fills the area itself.
  return 1;
}

}  // namespace

Module& module() {
  static Module m;
  return m;
}

bool barClassAcquire(HINSTANCE instance) {
  WNDCLASSA wc{};
  wc.hInstance = instance;
  wc.lpfnWndProc = barProc;
  // Room in each bar window for the record's pointer, at offset 0.
  wc.cbWndExtra = sizeof(LONG_PTR);
  wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
  wc.lpszClassName = progressBarClass;
  // The brushes are made after the registration, so a failure here leaves nothing to release.
  if (RegisterClassA(&wc) == 0) return false;
  Module& m = module();
  m.classInstance = instance;
  m.done = CreateSolidBrush(RGB(0, 0, 255));
  m.rest = CreateSolidBrush(RGB(255, 255, 255));
  return true;
}

void barClassRelease() {
  Module& m = module();
  DeleteObject(m.done);
  DeleteObject(m.rest);
  m.done = m.rest = nullptr;
  // A class cannot be unregistered while a window of it exists, so the last dialog has to be
  // destroyed before this call.
  UnregisterClassA(progressBarClass, m.classInstance);
  m.classInstance = nullptr;
}

void barDrawFrame(ProgressWindow* record, HDC dc, const RECT* clip) {
  // While the dialog is hidden barRect keeps its earlier value; as long as that is empty, barDraw
  // draws nothing.
  if (record->dialog == nullptr || !IsWindowVisible(record->dialog)) return;
  int saved = SaveDC(dc);
  if (clip != nullptr) IntersectClipRect(dc, clip->left, clip->top, clip->right, clip->bottom);
  FrameBrushes b;
  RECT outer{};
  GetClientRect(record->bar, &outer);
  FrameRect(dc, &outer, b.black);
  ring(dc, inset(outer, 1, 1, 1, 1), b.light, b.shadow);
  ring(dc, inset(outer, 2, 2, 2, 2), b.light, b.shadow);
  // The rectangles nest inwards. For a client area of 200 by 40, `margins` is (3, 3) to (197, 37),
  // `well` (6, 7) to (194, 25), `black` (8, 9) to (192, 23), and the bar gets (9, 10) to (191,
  // 22).
  RECT margins = inset(outer, 3, 3, 3, 3);
  FillRect(dc, &margins, b.face);
  RECT well = inset(margins, kMarginSide, kMarginTop, kMarginSide, kMarginBottom);
  ring(dc, well, b.shadow, b.light);
  ring(dc, inset(well, 1, 1, 1, 1), b.shadow, b.light);
  RECT black = inset(well, 2, 2, 2, 2);
  FrameRect(dc, &black, b.black);
  record->barRect = inset(black, 1, 1, 1, 1);
  scale(dc, b, black, well.bottom);
  RestoreDC(dc, saved);
}

void barDraw(ProgressWindow* record, HDC dc, const RECT* clip) {
  const RECT& b = record->barRect;
  if (!record->shown || b.right <= b.left || b.bottom <= b.top) {
    // The position counts as drawn although nothing was: the strip logic is not used to catch up,
    // as progressShow draws the whole bar when the window appears.
    record->lastDrawn = record->position;
    return;
  }
  Module& m = module();
  int x = barEdge(*record, record->position);
  if (clip != nullptr) {
    fillClipped(dc, RECT{b.left, b.top, x, b.bottom}, m.done, clip);
    fillClipped(dc, RECT{x, b.top, b.right, b.bottom}, m.rest, clip);
  } else {
    // The strip relies on the screen still showing lastDrawn. In a bar from 0 to 200 with a range
    // of 100, going from 50 to 80 fills 100 to 160 in blue, and going back fills the same strip in
    // white. Equal edges draw nothing.
    int last = barEdge(*record, record->lastDrawn);
    if (x > last) fillClipped(dc, RECT{last, b.top, x, b.bottom}, m.done, nullptr);
    if (x < last) fillClipped(dc, RECT{x, b.top, last, b.bottom}, m.rest, nullptr);
  }
  record->lastDrawn = record->position;
}

void barUpdate(ProgressWindow* record) {
  if (record->bar == nullptr) {
    record->lastDrawn = record->position;
    return;
  }
  // Drawing through a window context shows progress at once, without waiting for a WM_PAINT to be
  // dispatched during a long run.
  HDC dc = GetDC(record->bar);
  barDraw(record, dc, nullptr);
  ReleaseDC(record->bar, dc);
}

}  // namespace progress

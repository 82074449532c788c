// The arithmetic of window panning.
#include "pan_step.h"

#include <algorithm>
#include <cstdlib>

#include "qzctrl.h"

namespace qz::pan {
namespace {

// Setting ids that panSettingsLoad hands to registryGetInt.
enum : int {
  kPanWindows = 1085,
  kCursorWarp = 1086,
  kDialogs = 1087,
  kDistance = 1088,
  kExternal = 1089,
  kInactive = 1090,
  kSensitivity = 1091,
};

// The window's step along one axis: `low`/`high` the window's edges, `workLow`/`workHigh` the
// work area's, `at` the pointer, `last` the screen's last pixel.
int axisStep(int at, int last, LONG low, LONG high, LONG workLow, LONG workHigh, int step) {
  // The high edge counts as touched from the last pixel on. With the window's edge at 1100, the
  // work area's at 1000 and a step of 76, the result is -76; an overhang of 30 gives -30, so the
  // window never overshoots the work area.
  if (at >= last && high > workHigh) return -std::min(high - workHigh, step);
  if (at <= 0 && low < workLow) return std::min(workLow - low, step);
  return 0;
}

// The pointer's step along one axis: the sensitivity with the window step's sign, never longer.
int pointerStep(int windowStep, int sensitivity) {
  if (windowStep == 0) return 0;
  int p = windowStep > 0 ? sensitivity : -sensitivity;
  // A window step of -3 with sensitivity 10 gives -3, not -10.
  return std::abs(p) > std::abs(windowStep) ? windowStep : p;
}

}  // namespace

int clampDistance(int percent) {
  return std::clamp(percent, 1, 100);
}

int clampSensitivity(int pixels) {
  return std::clamp(pixels, 1, 25);
}

PanSettings panSettingsLoad() {
  PanSettings s;
  s.on = registryGetInt(kPanWindows);
  if (s.on != 0) {
    s.cursorWarp = registryGetInt(kCursorWarp);
    s.dialogs = registryGetInt(kDialogs);
    s.external = registryGetInt(kExternal);
    s.inactive = registryGetInt(kInactive);
  }
  // Read even with panning off, and clamped: a stored 0 becomes 1, a stored 250 becomes 100.
  s.distance = clampDistance(registryGetInt(kDistance));
  s.sensitivity = clampSensitivity(registryGetInt(kSensitivity));
  return s;
}

bool panAreaUsable(const PanArea& area) {
  return area.work.right > area.work.left && area.work.bottom > area.work.top &&
         area.screenWidth > 0 && area.screenHeight > 0;
}

POINT besideBar(const PanArea& area, const RECT& bar, POINT pointer) {
  const RECT& w = area.work;
  // The inner max keeps the upper bound from falling below the lower one in an empty work area,
  // which std::clamp does not allow.
  LONG hx = std::clamp(pointer.x, w.left, std::max(w.left, w.right - 1));
  LONG hy = std::clamp(pointer.y, w.top, std::max(w.top, w.bottom - 1));
  bool atLeft = bar.left <= w.left;
  bool atTop = bar.top <= w.top;
  // A bar in the top left corner fits both edges, so its width decides: spanning the work area
  // means a top bar, anything narrower a left one.
  if (atLeft && atTop && bar.right - bar.left >= w.right - w.left) {  // along the top
    if (hy <= w.top || bar.bottom >= hy) hy = std::max(bar.bottom, w.top);
  } else if (atLeft && atTop) {  // down the left side
    if (hx <= w.left || bar.right >= hx) hx = std::max(bar.right, w.left);
  } else if (atLeft) {  // along the bottom
    if (hy >= w.bottom || bar.top <= hy) hy = std::min(bar.top, w.bottom) - 1;
  } else if (atTop) {  // down the right side
    // Right edges are exclusive, but the point must lie left of the bar: with bar.left 940, a
    // pointer at 999 goes to 939.
    if (hx >= w.right || bar.left <= hx) hx = std::min(bar.left, w.right) - 1;
  }
  return POINT{hx, hy};
}

PanMove panStep(const PanArea& area, const RECT& window, POINT pointer, const PanSettings& s) {
  PanMove m;
  // An unusable area yields all-zero steps.
  if (!panAreaUsable(area)) return m;
  int lastX = area.screenWidth - 1;
  int lastY = area.screenHeight - 1;
  // Multiplied before dividing to keep precision: 1024 by 768 at 10 percent gives 767 * 10 / 100 =
  // 76.
  int step = std::min(lastX, lastY) * clampDistance(s.distance) / 100;
  const RECT& w = area.work;
  m.dx = axisStep(pointer.x, lastX, window.left, window.right, w.left, w.right, step);
  m.dy = axisStep(pointer.y, lastY, window.top, window.bottom, w.top, w.bottom, step);
  if (s.cursorWarp != 0) {
    m.px = m.dx;
    m.py = m.dy;
  } else {
    m.px = pointerStep(m.dx, clampSensitivity(s.sensitivity));
    m.py = pointerStep(m.dy, clampSensitivity(s.sensitivity));
  }
  return m;
}

}  // namespace qz::pan

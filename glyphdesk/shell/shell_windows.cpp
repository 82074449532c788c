// Placing windows on the screen, and the facts of the display the window services share.
#include "glyphdesk/shell/shell_utils.h"

namespace {

// The origin is 0, so right and bottom double as the screen's width and height in the functions
// below.
RECT screenRect() {
  return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The rectangle to centre over: the reference window clamped to the screen, or the screen.
RECT referenceRect(HWND reference, const RECT& screen) {
  RECT r = screen;
  if (!IsWindow(reference) || IsIconic(reference) || !GetWindowRect(reference, &r)) return screen;
  // Clamping makes the visible part count: a reference from -200 to 600 is centred over as 0 to
  // 600.
  if (r.left < 0) r.left = 0;
  if (r.top < 0) r.top = 0;
  if (r.right > screen.right) r.right = screen.right;
  if (r.bottom > screen.bottom) r.bottom = screen.bottom;
  return r;
}

}  // namespace

void windowCenterOver(HWND reference, HWND window) {
  RECT own{};
  if (!GetWindowRect(window, &own)) return;
  RECT ref = referenceRect(reference, screenRect());
  // A window wider than the reference makes the difference negative: 600 over a reference from 100
  // to 500 gives 100 - 100 = 0, which the check below raises to 100 plus the border. The same
  // holds for top with the caption height.
  LONG left = ref.left + ((ref.right - ref.left) - (own.right - own.left)) / 2;
  LONG top = ref.top + ((ref.bottom - ref.top) - (own.bottom - own.top)) / 2;
  if (left < ref.left + GetSystemMetrics(SM_CXBORDER))
    left = ref.left + GetSystemMetrics(SM_CXBORDER);
  if (top < ref.top + GetSystemMetrics(SM_CYCAPTION))
    top = ref.top + GetSystemMetrics(SM_CYCAPTION);
  SetWindowPos(window, nullptr, left, top, 0, 0,
               SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOREDRAW);
  // This reads the window's position back, so it must follow the move above. It also has the last
  // word: the border and caption offsets may be given up to fit the screen.
  windowKeepOnScreen(window);
}

void windowKeepOnScreen(HWND window) {
  RECT r{};
  if (!GetWindowRect(window, &r)) return;
  RECT screen = screenRect();
  LONG width = r.right - r.left;
  LONG height = r.bottom - r.top;
  LONG left = r.left < 0 ? 0 : r.left;
  LONG top = r.top < 0 ? 0 : r.top;
  // An overhang on the right overrides the left found above. On a screen 1024 wide, a window of
  // 300 at 900 ends at 1200 and moves to 724.
  if (r.right > screen.right) left = width < screen.right ? screen.right - width : 0;
  if (r.bottom > screen.bottom) top = height < screen.bottom ? screen.bottom - height : 0;
  SetWindowPos(window, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
}

void displayMetricsRefresh(DisplayMetrics* metrics) {
  if (metrics == nullptr) return;
  *metrics = DisplayMetrics{};
  RECT screen = screenRect();
  // The whole screen is set first, so it stands when no task bar is found and the work area is not
  // queried.
  metrics->workArea = screen;
  metrics->trayWindow = FindWindowA("Shell_TrayWnd", nullptr);
  if (metrics->trayWindow != nullptr) {
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &metrics->workArea, 0);
  }
  metrics->screenWidth = screen.right;
  metrics->screenHeight = screen.bottom;
}

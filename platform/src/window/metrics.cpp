// Facts of the screen: system metrics, the work area, the double-click time.
#include "window/window_state.h"

using namespace platform::win;
namespace display = platform::display;

namespace {

constexpr int kDoubleClickMs = 500;

struct Metric {
  int index;
  int value;
};

// Sizes of the classic desktop in pixels.
constexpr Metric kFixed[] = {
    {SM_CXVSCROLL, 16},     {SM_CYHSCROLL, 16},     {SM_CYCAPTION, 18},    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},       {SM_CXDLGFRAME, 3},     {SM_CYDLGFRAME, 3},    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},      {SM_CXICON, 32},        {SM_CYICON, 32},       {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},      {SM_CYMENU, 18},        {SM_MOUSEPRESENT, 1},  {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},     {SM_SWAPBUTTON, 0},     {SM_CXMIN, 112},       {SM_CYMIN, 27},
    {SM_CXSIZE, 18},        {SM_CYSIZE, 18},        {SM_CXFRAME, 4},       {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},   {SM_CYMINTRACK, 27},    {SM_CXDOUBLECLK, 4},   {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75}, {SM_CYICONSPACING, 75}, {SM_CMOUSEBUTTONS, 3}, {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},         {SM_CXSMICON, 16},      {SM_CYSMICON, 16},     {SM_CYSMCAPTION, 15},
    {SM_CXMINIMIZED, 160},  {SM_CYMINIMIZED, 24},   {SM_CXMENUCHECK, 13},  {SM_CYMENUCHECK, 13},
    {SM_CXDRAG, 4},         {SM_CYDRAG, 4},
};

}  // namespace

// Screen and work-area answers are read afresh on each call, so they follow a later
// SPI_SETWORKAREA at once; the other answers come from the fixed table.
int GetSystemMetrics(int index) {
  const display::ScreenInfo& screen = display::screen();
  const RECT& work = state().workArea;
  // Two frames of 4 pixels, the SM_CXFRAME value in the table, so a work area 640 wide gives a
  // maximised width of 648. The two places must change together.
  int frame = 2 * 4;
  switch (index) {
    case SM_CXSCREEN:
      return screen.width;
    case SM_CYSCREEN:
      return screen.height;
    case SM_CXFULLSCREEN:
      return work.right - work.left;
    case SM_CYFULLSCREEN:
      // The 18 equals SM_CYCAPTION in the table: a work area 460 high leaves 442.
      return work.bottom - work.top - 18;
    case SM_CXMAXIMIZED:
      return work.right - work.left + frame;
    case SM_CYMAXIMIZED:
      return work.bottom - work.top + frame;
    default:
      break;
  }
  // An index missing from the table yields 0, which a caller cannot tell from a real 0 such as
  // SM_SWAPBUTTON.
  for (const Metric& m : kFixed) {
    if (m.index == index) return m.value;
  }
  return 0;
}

BOOL SystemParametersInfoA(UINT action, UINT, void* param, UINT) {
  State& s = state();
  if (action == SPI_GETWORKAREA) {
    if (!param) return FALSE;
    *static_cast<RECT*>(param) = s.workArea;
    return TRUE;
  }
  if (action == SPI_SETWORKAREA) {
    const display::ScreenInfo& screen = display::screen();
    RECT full{0, 0, screen.width, screen.height};
    // Null resets the work area to the whole screen.
    if (!param) {
      s.workArea = full;
      return TRUE;
    }
    // The request is cut to the screen: at 800 by 600, {0, 0, 900, 560} becomes {0, 0, 800, 560}.
    // One wholly outside is refused and the old area stays.
    RECT r = rectIntersect(*static_cast<const RECT*>(param), full);
    if (rectEmpty(r)) return FALSE;
    s.workArea = r;
    return TRUE;
  }
  return FALSE;
}

UINT GetDoubleClickTime() {
  return kDoubleClickMs;
}

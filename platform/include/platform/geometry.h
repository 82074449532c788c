// Points, rectangles and sizes in pixels, shared by the window and drawing families.
#pragma once

#include "platform/types.h"

struct POINT {
  LONG x;
  LONG y;
};

// Right and bottom are exclusive: a rectangle covers left .. right - 1 and top .. bottom - 1.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

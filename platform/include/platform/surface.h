// Pixel surfaces: the 32-bit memory that windows and bitmaps are drawn into.
#pragma once

#include <cstdint>

// A block of 0x00RRGGBB pixels; row y starts at pixels + y * stride (stride counted in pixels).
struct PixelSurface {
  uint32_t* pixels;
  int width;
  int height;
  int stride;
};

// Pixel surfaces: the 32-bit memory every top-level window draws into, and screenshots of them.
#pragma once

#include <cstdint>

#include "platform/types.h"

// A block of 0x00RRGGBB pixels; row y starts at pixels + y * stride (stride counted in pixels).
struct PixelSurface {
  uint32_t* pixels;
  int width;
  int height;
  int stride;
};

// Device contexts over a surface are made by the drawing family:
//   HDC gdiCreateSurfaceDC(PixelSurface* surface, POINT origin, RECT clip);
//   void gdiReleaseSurfaceDC(HDC dc);
// origin is the surface pixel that the context's point (0, 0) falls on; clip is a rectangle in
// surface pixels outside of which the context never writes (the window layer passes the visible
// part of the window, cut to the update region while painting).

namespace platform {

// The pixels of the top-level window that holds window (a child draws into its top-level
// window's surface); null for no window. Valid until the top-level window is resized or destroyed.
const PixelSurface* windowSurface(HWND window);

// Writes a PNG file of the window as the display shows it (a child window: its rectangle cut
// from its top-level window's pixels), or of the whole screen when window is null. False when
// the window is not a window, is not shown, or the file cannot be written.
bool displayWritePng(HWND window, const char* path);

}  // namespace platform

// The seam between the window family and the drawing family: device contexts over the pixel
// surface of a window, and access to the pixels of a bitmap.
#pragma once

#include <cstdint>

#include "platform/gdi_types.h"
#include "platform/surface.h"

// A device context over `surface`: its point (0, 0) falls on surface pixel `origin`, and it never
// writes outside `clip` (surface pixels, cut to the surface). The surface must outlive the context.
// Null when the surface is null. Window, client and paint contexts are made this way; the screen
// context is one over the screen's surface.
HDC gdiCreateSurfaceDC(PixelSurface* surface, POINT origin, RECT clip);
// Ends a context made by gdiCreateSurfaceDC (its selected objects stay the caller's).
void gdiReleaseSurfaceDC(HDC dc);
// The screen's size in pixels and millimetres, told by the window family when the display opens;
// GetDeviceCaps answers them.
void gdiSetScreenFacts(int width, int height, int widthMm, int heightMm);

// The pixels of a bitmap (a monochrome one holds only 0 and 0xFFFFFF), or null for no bitmap.
// Valid while the bitmap lives.
const PixelSurface* gdiBitmapSurface(HBITMAP bitmap);

namespace platform {

// Writes `height` rows of `width` 0x00RRGGBB pixels, one row after another, as an RGB PNG file
// (`alpha`: 0xAARRGGBB pixels, as an RGBA file); false when the file cannot be written.
bool writePngFile(const char* path, int width, int height, const std::uint32_t* pixels,
                  bool alpha = false);

}  // namespace platform

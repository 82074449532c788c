// What the window layer takes from the drawing family: contexts over surfaces, FillRect, icon
// pictures.
// (The drawing family declares the same functions in platform/gdi_surface.h and platform/gdi.h.)
#pragma once

#include "platform/surface.h"
#include "platform/types.h"

HDC gdiCreateSurfaceDC(PixelSurface* surface, POINT origin, RECT clip);
void gdiReleaseSurfaceDC(HDC dc);
void gdiSetScreenFacts(int width, int height, int widthMm, int heightMm);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
bool gdiIconSizeOf(HICON icon, int* width, int* height);
bool gdiIconArgb(HICON icon, uint32_t* argb, size_t count);

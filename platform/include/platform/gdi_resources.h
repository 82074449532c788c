// Pictures from resources as drawing objects: a module's bitmaps and icons (at the size asked
// for, from the images of one icon group), bitmap images whose colour table the caller reads and
// replaces before they become bitmaps, and the system's own icons and bitmaps by their names.
// Resources are named by MAKEINTRESOURCE(id) or by the text "#id".
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi_types.h"

// The system icons (with a null instance), drawn by the layer at 32 × 32.
#define IDI_APPLICATION MAKEINTRESOURCEA(32512)
#define IDI_HAND MAKEINTRESOURCEA(32513)
#define IDI_QUESTION MAKEINTRESOURCEA(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCEA(32515)
#define IDI_ASTERISK MAKEINTRESOURCEA(32516)
#define IDI_ERROR IDI_HAND
#define IDI_WARNING IDI_EXCLAMATION
#define IDI_INFORMATION IDI_ASTERISK

// Bitmap `name` of the module (with a null instance: a system bitmap, MAKEINTRESOURCE(OBM_CHECK))
// as a colour bitmap of its own size (a system bitmap as it is made); the caller deletes it. Null
// when there is no such bitmap or the module's bitmap is malformed.
HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);
// Icon `name` at the system icon size (32 × 32), shared: the same handle for every load of the
// same icon, which DestroyIcon leaves alone. With a null instance: IDI_APPLICATION .. IDI_ASTERISK.
HICON LoadIconA(HINSTANCE instance, const char* name);

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;
inline constexpr UINT LR_SHARED = 0x8000;
// A bitmap (HBITMAP) or icon (HICON) of width × height. A size of 0 takes the system icon size
// with LR_DEFAULTSIZE and otherwise the picture's own (an icon group's first image). An icon is
// made from the group's image of that size, else the smallest larger one, else the largest,
// scaled to the size when it differs. LR_SHARED icons are shared as LoadIconA's; bitmaps are
// always the caller's. Null for another type, a missing or malformed picture.
void* LoadImageA(HINSTANCE instance, const char* name, UINT type, int width, int height,
                 UINT flags);

// A bitmap resource copied out of its module, to be changed before it becomes a bitmap (the
// toolbar replaces colours of its table by the system's). Rows top-down, rowBytes each (padded to
// 4 bytes): 1, 4 or 8 bits of colour-table index a pixel (high bits leftmost), or 24 bits as R, G,
// B bytes. Changing the copy leaves the module's resource as it was.
struct GdiBitmapImage {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  std::vector<COLORREF> colours;  // the colour table: 1 to 2^bitsPerPixel entries; none at 24
  std::vector<uint8_t> bits;
  size_t rowBytes = 0;
};
// Bitmap `name` of the module into image; false when there is none or it is malformed.
bool gdiLoadBitmapImage(HINSTANCE instance, const char* name, GdiBitmapImage* image);
// A colour bitmap of the image with its colour table as it now is; null when the image is
// malformed (sizes, rows, or an index beyond the table).
HBITMAP gdiCreateBitmapFromImage(const GdiBitmapImage* image);

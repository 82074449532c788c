// Icons: a picture and a transparency mask, made from bitmaps or stored images, the system icons,
// and drawing them at their own size or scaled.
#include <cmath>
#include <unordered_map>

#include "gdi_internal.h"

namespace gdi {
namespace {

// Keeps icons in a table keyed by their own address, so a handle is looked up before it is
// dereferenced and an unknown one makes the call fail. Bitmaps, palette images, ready pixels and
// drawn system signs are turned into the same form, one colour and one mask byte per pixel, and
// enter the table through addIcon. Drawing and the ARGB export read those two arrays with a shared
// index, so both must hold width × height elements. The shared flag decides whether DestroyIcon
// really frees the icon.
struct IconObject : IconPixels {
  bool shared = false;  // a system icon or a shared load
};

std::unordered_map<IconObject*, std::unique_ptr<IconObject>>& icons() {
  static std::unordered_map<IconObject*, std::unique_ptr<IconObject>> table;
  return table;
}

IconObject* findIcon(HICON handle) {
  auto it = icons().find(reinterpret_cast<IconObject*>(handle));
  return it == icons().end() ? nullptr : it->second.get();
}

// The address is read before the pointer is moved away. The icon itself stays in place on the heap
// when the table grows, so the handle remains good until the entry is erased.
HICON addIcon(std::unique_ptr<IconObject> icon) {
  IconObject* key = icon.get();
  icons().emplace(key, std::move(icon));
  return reinterpret_cast<HICON>(key);
}

// The system icons, drawn here: a disc or triangle with a sign on it.
enum class Sign { application, hand, question, exclamation, asterisk };

// Right and bottom are exclusive: a box from 9 to 23 covers pixels 9 to 22.
bool inBox(int x, int y, int l, int t, int r, int b) {
  return x >= l && x < r && y >= t && y < b;
}

bool signInk(Sign sign, int x, int y) {
  switch (sign) {
    case Sign::hand:
      // Two diagonal bands three pixels wide form a cross. The second follows x + y = 31, which
      // joins the box's corners (9, 22) and (22, 9).
      return std::abs((x - y)) <= 1 && inBox(x, y, 9, 9, 23, 23)
                 ? true
                 : std::abs(x + y - 31) <= 1 && inBox(x, y, 9, 9, 23, 23);
    case Sign::question:
      return inBox(x, y, 11, 6, 21, 9) || inBox(x, y, 18, 8, 21, 15) ||
             inBox(x, y, 14, 14, 20, 17) || inBox(x, y, 14, 16, 17, 21) ||
             inBox(x, y, 14, 23, 17, 26) || inBox(x, y, 10, 8, 13, 11);
    case Sign::exclamation:
      return inBox(x, y, 15, 10, 18, 21) || inBox(x, y, 15, 23, 18, 26);
    case Sign::asterisk:
      return inBox(x, y, 14, 6, 18, 10) || inBox(x, y, 14, 13, 18, 26) ||
             inBox(x, y, 12, 13, 14, 15);
    case Sign::application:
      return false;
  }
  return false;
}

std::unique_ptr<IconObject> drawSystemIcon(Sign sign) {
  auto icon = std::make_unique<IconObject>();
  const int n = gdiIconSize;
  icon->width = icon->height = n;
  // Everything starts as black and transparent, which the mask-and-XOR drawing leaves unchanged on
  // screen, so the loop below writes just the pixels inside the shape.
  icon->colour.assign(static_cast<size_t>(n * n), 0);
  icon->mask.assign(static_cast<size_t>(n * n), 1);
  const uint32_t body = sign == Sign::hand          ? 0xFF0000
                        : sign == Sign::exclamation ? 0xFFFF00
                        : sign == Sign::application
                            ? 0xFFFFFF
                            : (sign == Sign::question ? 0xFFFFFF : 0x0000FF);
  const uint32_t ink = sign == Sign::asterisk || sign == Sign::hand ? white : 0;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The centre lies between pixels 15 and 16, which keeps the shapes symmetric. The triangle's
      // half width grows by 0.58 a row: at y = 4 it takes x = 15 and 16, at y = 29 (15.08) x = 1
      // to 30.
      double dx = x - 15.5, dy = y - 15.5;
      bool inside = sign == Sign::exclamation
                        ? (y >= 3 && y <= 29 && std::abs(dx) <= (y - 3) * 0.58)
                    : sign == Sign::application ? inBox(x, y, 2, 4, 30, 28)
                                                : dx * dx + dy * dy <= 14.5 * 14.5;
      if (!inside) continue;
      size_t k = static_cast<size_t>(y * n + x);
      icon->mask[k] = 0;
      bool caption = sign == Sign::application && y < 9;
      icon->colour[k] = caption ? 0x000080 : (signInk(sign, x, y) ? ink : body);
    }
  icon->shared = true;
  return icon;
}

}  // namespace

HICON iconAdd(IconPixels pixels, bool shared) {
  auto icon = std::make_unique<IconObject>();
  // Replaces just the pixel part of the new object, so the shared flag has to be set separately.
  static_cast<IconPixels&>(*icon) = std::move(pixels);
  icon->shared = shared;
  return addIcon(std::move(icon));
}

// Copies the arrays, so the result outlives the icon. `out` must not be null and is left untouched
// on failure.
bool iconPixelsOf(HICON handle, IconPixels* out) {
  IconObject* icon = findIcon(handle);
  if (icon == nullptr) return false;
  *out = *icon;
  return true;
}

IconPixels iconScaled(const IconPixels& icon, int width, int height) {
  IconPixels out;
  out.width = width;
  out.height = height;
  out.colour.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  out.mask.resize(out.colour.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Multiplying before dividing keeps the fraction, and rounding down keeps the index inside
      // the source: from 32 to 16 columns, x = 5 reads column 10 and x = 15 reads column 30.
      size_t from =
          static_cast<size_t>((y * icon.height / height) * icon.width + x * icon.width / width);
      size_t to = static_cast<size_t>(y * width + x);
      out.colour[to] = icon.colour[from];
      out.mask[to] = icon.mask[from];
    }
  return out;
}

}  // namespace gdi

using namespace gdi;

// Both bitmaps must be live and of equal size. Their pixels are copied, so the caller may delete
// them afterwards.
HICON CreateIconIndirect(const ICONINFO* info) {
  if (info == nullptr) return nullptr;
  BitmapObject* mask = findBitmap(info->hbmMask);
  BitmapObject* colour = findBitmap(info->hbmColor);
  if (mask == nullptr || colour == nullptr) return nullptr;
  const int w = colour->surface.width, h = colour->surface.height;
  if (mask->surface.width != w || mask->surface.height != h) return nullptr;
  IconPixels icon{w, h, colour->pixels, {}};
  icon.mask.resize(mask->pixels.size());
  // A pixel is transparent only if its low 24 bits are pure white; 0xFFFFFE already counts as
  // opaque.
  for (size_t i = 0; i < mask->pixels.size(); ++i)
    icon.mask[i] = (mask->pixels[i] & white) == white ? 1 : 0;
  return iconAdd(std::move(icon), false);
}

HICON gdiCreateIconFromPalette(const GdiPaletteImage* colour, const GdiPaletteImage* mask) {
  std::vector<uint32_t> pixels, maskPixels;
  if (colour == nullptr || mask == nullptr || mask->bitsPerPixel != 1) return nullptr;
  if (mask->width != colour->width || mask->height != colour->height) return nullptr;
  if (!decodeImage(*colour, pixels) || !decodeImage(*mask, maskPixels)) return nullptr;
  IconPixels icon{colour->width, colour->height, std::move(pixels), {}};
  icon.mask.resize(maskPixels.size());
  for (size_t i = 0; i < maskPixels.size(); ++i) icon.mask[i] = maskPixels[i] == white ? 1 : 0;
  return iconAdd(std::move(icon), false);
}

// The id's offset from 32512 is cast straight to Sign, so the enum's order must match the ids:
// 32514 gives 2, the question sign. Repeated loads return the same handle, which stays valid
// because these icons are shared.
HICON gdiLoadSystemIcon(int id) {
  static std::unordered_map<int, HICON> loaded;
  if (id < 32512 || id > 32516) return nullptr;
  auto it = loaded.find(id);
  if (it != loaded.end()) return it->second;
  HICON icon = addIcon(drawSystemIcon(static_cast<Sign>(id - 32512)));
  loaded.emplace(id, icon);
  return icon;
}

BOOL DestroyIcon(HICON handle) {
  IconObject* icon = findIcon(handle);
  if (icon == nullptr) return FALSE;
  if (!icon->shared) icons().erase(icon);
  return TRUE;
}

bool gdiIconSizeOf(HICON handle, int* width, int* height) {
  IconObject* icon = findIcon(handle);
  if (icon == nullptr) return false;
  if (width != nullptr) *width = icon->width;
  if (height != nullptr) *height = icon->height;
  return true;
}

// `count` is in pixels, not bytes. Transparent pixels become 0 and the others get full alpha, so
// an opaque 0x0000FF is written as 0xFF0000FF.
bool gdiIconArgb(HICON handle, uint32_t* argb, size_t count) {
  IconObject* icon = findIcon(handle);
  if (icon == nullptr || argb == nullptr) return false;
  const size_t n = icon->colour.size();
  if (count < n || icon->mask.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    argb[i] = icon->mask[i] ? 0u : (0xFF000000u | (icon->colour[i] & white));
  return true;
}

BOOL DrawIconEx(HDC handle, int x, int y, HICON iconHandle, int width, int height, UINT, HBRUSH,
                UINT flags) {
  DcObject* dc = findDc(handle);
  IconObject* icon = findIcon(iconHandle);
  if (dc == nullptr || icon == nullptr || (flags & DI_NORMAL) == 0) return FALSE;
  // A size of zero or less means the icon's own size, which DrawIcon relies on.
  if (width <= 0) width = icon->width;
  if (height <= 0) height = icon->height;
  RECT area;
  if (!clipRect(*dc, x, y, x + width, y + height, area)) return TRUE;
  // The origin is that of the unclipped icon, so a cut icon still shows the right part: with five
  // columns clipped off the left at natural size, sampling starts at column 5.
  const int dx0 = surfaceX(*dc, x), dy0 = surfaceY(*dc, y);
  PixelSurface& s = *dc->surface;
  for (int sy = area.top; sy < area.bottom; ++sy) {
    int iy = (sy - dy0) * icon->height / height;
    for (int sx = area.left; sx < area.right; ++sx) {
      int ix = (sx - dx0) * icon->width / width;
      size_t k = static_cast<size_t>(iy * icon->width + ix);
      uint32_t& p = s.pixels[static_cast<ptrdiff_t>(sy) * s.stride + sx];
      uint32_t picture = dc->mono ? toMono(icon->colour[k]) : icon->colour[k];
      uint32_t d = p & white;
      // The mask keeps or blackens the destination, then the picture is XORed in. Opaque pixels
      // thus take the picture's colour, while a transparent pixel with a non-black picture inverts
      // the screen: white over 0x0000FF gives 0xFFFF00.
      if (flags & DI_MASK) d = icon->mask[k] ? d : 0;
      p = (flags & DI_IMAGE) ? ((flags & DI_MASK) ? d ^ picture : picture) : d;
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
  return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL);
}

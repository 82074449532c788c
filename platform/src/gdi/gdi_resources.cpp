// Pictures of modules' resources as drawing objects: LoadBitmapA, LoadIconA, LoadImageA, bitmap
// images whose colour table the caller changes, and the system's pictures by name.
#include "platform/gdi_resources.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gdi_internal.h"
#include "platform/resource_formats.h"

namespace gdi {
namespace {

// The id a resource name stands for: MAKEINTRESOURCE(id) or "#id"; 0 for any other name.
uint32_t resourceId(const char* name) {
  if (name == nullptr) return 0;
  if (IS_INTRESOURCE(name)) return static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(name));
  if (name[0] != '#' || !std::isdigit(static_cast<unsigned char>(name[1]))) return 0;
  char* end = nullptr;
  unsigned long id = std::strtoul(name + 1, &end, 10);
  return *end == '\0' && id <= 0xFFFF ? static_cast<uint32_t>(id) : 0;
}

// The stored image of a resource bitmap, its colour table in colours.
GdiPaletteImage paletteImage(const BitmapView& view, std::vector<COLORREF>& colours) {
  colours.clear();
  for (uint16_t i = 0; i < view.paletteCount; ++i)
    colours.push_back(RGB(view.palette[i].red, view.palette[i].green, view.palette[i].blue));
  return {view.width,
          view.height,
          view.bitsPerPixel,
          colours.empty() ? nullptr : colours.data(),
          static_cast<int>(colours.size()),
          view.pixels,
          view.stride,
          view.stride * view.height};
}

GdiPaletteImage paletteImage(const GdiBitmapImage& image) {
  return {image.width,
          image.height,
          image.bitsPerPixel,
          image.colours.empty() ? nullptr : image.colours.data(),
          static_cast<int>(image.colours.size()),
          image.bits.data(),
          image.rowBytes,
          image.bits.size()};
}

// The pixels of a resource icon image; transparent pixels are black in the picture, so that
// drawing leaves the screen there as it was.
bool iconPixels(const IconImageView& view, IconPixels* out) {
  std::vector<COLORREF> colours;
  GdiPaletteImage colour = paletteImage(view.colour, colours);
  GdiPaletteImage mask{view.colour.width,
                       view.colour.height,
                       1,
                       nullptr,
                       0,
                       view.mask,
                       view.maskStride,
                       view.maskStride * view.colour.height};
  std::vector<uint32_t> maskPixels;
  if (!decodeImage(colour, out->colour) || !decodeImage(mask, maskPixels)) return false;
  out->width = view.colour.width;
  out->height = view.colour.height;
  out->mask.resize(maskPixels.size());
  for (size_t i = 0; i < maskPixels.size(); ++i) {
    out->mask[i] = maskPixels[i] == white ? 1 : 0;
    if (out->mask[i]) out->colour[i] = 0;
  }
  return true;
}

// Shared icons by module, id and size; the group's bytes tell a module loaded anew at the same
// handle from the one the icon was made of.
struct SharedIcon {
  HINSTANCE instance;
  uint32_t id;
  int width;
  int height;
  const void* group;
  HICON icon;
};

std::vector<SharedIcon>& sharedIcons() {
  static std::vector<SharedIcon> table;
  return table;
}

HICON sharedFind(HINSTANCE instance, uint32_t id, int width, int height, const void* group) {
  for (const SharedIcon& s : sharedIcons())
    if (s.instance == instance && s.id == id && s.width == width && s.height == height &&
        s.group == group)
      return s.icon;
  return nullptr;
}

// The size an icon of the module is made at: the asked one, else the default or the group's own.
bool iconSize(HINSTANCE instance, uint32_t id, UINT flags, int* width, int* height) {
  if (*width > 0 && *height > 0) return true;
  int own = gdiIconSize;
  if (instance != nullptr && !(flags & LR_DEFAULTSIZE)) {
    const void* data = nullptr;
    size_t size = 0;
    IconGroupView group;
    if (!resourceFind(instance, resourceKindIconGroup, id, &data, &size) ||
        !resourceReadIconGroup(data, size, group))
      return false;
    own = group.images.front().width;
  }
  if (*width <= 0) *width = own;
  if (*height <= 0) *height = own;
  return true;
}

// The icon's pixels at its size: a module's image or a system icon, scaled when it differs.
bool iconAt(HINSTANCE instance, uint32_t id, int width, int height, IconPixels* out) {
  if (instance == nullptr) {
    HICON system = gdiLoadSystemIcon(static_cast<int>(id));
    if (system == nullptr || !iconPixelsOf(system, out)) return false;
  } else {
    IconImageView view;
    if (!resourceLoadIcon(instance, id, static_cast<uint32_t>(width), view) ||
        !iconPixels(view, out))
      return false;
  }
  if (out->width != width || out->height != height) *out = iconScaled(*out, width, height);
  return true;
}

HICON loadIcon(HINSTANCE instance, uint32_t id, int width, int height, UINT flags) {
  if (!iconSize(instance, id, flags, &width, &height)) return nullptr;
  if (width > kQzIconSideMax || height > kQzIconSideMax) return nullptr;
  const bool shared = (flags & LR_SHARED) != 0;
  const void* group = nullptr;
  if (instance != nullptr && !resourceFind(instance, resourceKindIconGroup, id, &group, nullptr))
    return nullptr;
  if (shared && instance == nullptr && width == gdiIconSize && height == gdiIconSize)
    return gdiLoadSystemIcon(static_cast<int>(id));
  if (shared) {
    if (HICON icon = sharedFind(instance, id, width, height, group)) return icon;
  }
  IconPixels pixels;
  if (!iconAt(instance, id, width, height, &pixels)) return nullptr;
  HICON icon = iconAdd(std::move(pixels), shared);
  if (shared) sharedIcons().push_back({instance, id, width, height, group, icon});
  return icon;
}

// A bitmap scaled to width × height (nearest pixel); the original is deleted.
HBITMAP bitmapScaled(HBITMAP original, int width, int height) {
  BitmapObject* from = findBitmap(original);
  if (from == nullptr) return nullptr;
  const int w = from->surface.width, h = from->surface.height;
  if (w == width && h == height) return original;
  std::unique_ptr<BitmapObject> to = newBitmap(width, height, from->mono);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      to->pixels[static_cast<size_t>(y * width + x)] =
          from->pixels[static_cast<size_t>((y * h / height) * w + x * w / width)];
  DeleteObject(original);
  return addBitmap(std::move(to));
}

HBITMAP loadBitmap(HINSTANCE instance, uint32_t id, int width, int height) {
  HBITMAP bitmap = nullptr;
  if (instance == nullptr) {
    bitmap = gdiLoadSystemBitmap(static_cast<int>(id));
  } else {
    GdiBitmapImage image;
    if (!gdiLoadBitmapImage(instance, MAKEINTRESOURCEA(id), &image)) return nullptr;
    bitmap = gdiCreateBitmapFromImage(&image);
  }
  if (bitmap == nullptr || (width <= 0 && height <= 0)) return bitmap;
  BitmapObject* own = findBitmap(bitmap);
  return bitmapScaled(bitmap, width > 0 ? width : own->surface.width,
                      height > 0 ? height : own->surface.height);
}

}  // namespace
}  // namespace gdi

using namespace gdi;

bool gdiLoadBitmapImage(HINSTANCE instance, const char* name, GdiBitmapImage* image) {
  BitmapView view;
  uint32_t id = resourceId(name);
  if (image == nullptr || id == 0 || !resourceLoadBitmap(instance, id, view)) return false;
  image->width = view.width;
  image->height = view.height;
  image->bitsPerPixel = view.bitsPerPixel;
  paletteImage(view, image->colours);
  image->rowBytes = view.stride;
  image->bits.assign(view.pixels, view.pixels + view.stride * view.height);
  return true;
}

HBITMAP gdiCreateBitmapFromImage(const GdiBitmapImage* image) {
  if (image == nullptr) return nullptr;
  GdiPaletteImage stored = paletteImage(*image);
  return gdiCreateBitmapFromPalette(&stored);
}

void* LoadImageA(HINSTANCE instance, const char* name, UINT type, int width, int height,
                 UINT flags) {
  uint32_t id = resourceId(name);
  if (id == 0 || width < 0 || height < 0) return nullptr;
  if (type == IMAGE_BITMAP) return loadBitmap(instance, id, width, height);
  if (type == IMAGE_ICON) return loadIcon(instance, id, width, height, flags);
  return nullptr;
}

HBITMAP LoadBitmapA(HINSTANCE instance, const char* name) {
  return static_cast<HBITMAP>(LoadImageA(instance, name, IMAGE_BITMAP, 0, 0, 0));
}

HICON LoadIconA(HINSTANCE instance, const char* name) {
  return static_cast<HICON>(
      LoadImageA(instance, name, IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE));
}

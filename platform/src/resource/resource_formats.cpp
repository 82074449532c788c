// The compiled resources of a module, found by kind and id and read.
#include "platform/resource_formats.h"

bool resourceLoadDialog(HINSTANCE instance, uint32_t id, DialogTemplateView& out) {
  const void* data = nullptr;
  size_t size = 0;
  return resourceFind(instance, resourceKindDialog, id, &data, &size) &&
         resourceReadDialog(data, size, out);
}

bool resourceLoadMenu(HINSTANCE instance, uint32_t id, MenuView& out) {
  const void* data = nullptr;
  size_t size = 0;
  return resourceFind(instance, resourceKindMenu, id, &data, &size) &&
         resourceReadMenu(data, size, out);
}

bool resourceLoadBitmap(HINSTANCE instance, uint32_t id, BitmapView& out) {
  const void* data = nullptr;
  size_t size = 0;
  return resourceFind(instance, resourceKindBitmap, id, &data, &size) &&
         resourceReadBitmap(data, size, out);
}

bool resourceLoadIcon(HINSTANCE instance, uint32_t id, uint32_t size, IconImageView& out) {
  const void* data = nullptr;
  size_t bytes = 0;
  IconGroupView group;
  if (!resourceFind(instance, resourceKindIconGroup, id, &data, &bytes) ||
      !resourceReadIconGroup(data, bytes, group))
    return false;
  const IconGroupEntryView* best = nullptr;
  for (const IconGroupEntryView& entry : group.images) {
    bool better =
        best == nullptr || (best->width < size ? entry.width > best->width
                                               : entry.width >= size && entry.width < best->width);
    if (better) best = &entry;
  }
  return resourceFind(instance, resourceKindIcon, best->imageId, &data, &bytes) &&
         resourceReadIconImage(data, bytes, out) && out.colour.width == best->width;
}

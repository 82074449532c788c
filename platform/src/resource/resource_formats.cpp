// Readers of compiled dialog templates, menus, bitmaps and icons, and the lookups by module.
#include "platform/resource_formats.h"

#include <cstring>

namespace {

// The bytes of one resource; every read is checked against its size.
struct Bytes {
  const uint8_t* data;
  size_t size;

  template <class T>
  bool record(size_t offset, T& out) const {
    // Testing offset first keeps the subtraction from wrapping below zero, and comparing what is
    // left avoids a sum that could overflow for a huge offset.
    if (offset > size || size - offset < sizeof(T)) return false;
    // Copied rather than cast, so a record may start at an address that doesn't suit T's
    // alignment.
    std::memcpy(&out, data + offset, sizeof(T));
    return true;
  }
  // A text from `textStart` on: inside the resource, NUL right after it and none within.
  bool text(const QzTextRef& ref, size_t textStart, const char*& out) const {
    size_t offset = ref.offset, length = ref.length;
    // The `<=` keeps one byte for the NUL: with size 100 and offset 96, length 3 passes with its
    // NUL at 99, and length 4 fails. Offsets below textStart would let a text overlap the header
    // or records.
    if (offset < textStart || offset > size || size - offset <= length) return false;
    const char* start = reinterpret_cast<const char*>(data + offset);
    if (start[length] != '\0' || std::memchr(start, '\0', length) != nullptr) return false;
    out = start;
    return true;
  }
};

// Null data counts as empty whatever size says, so a reader's first header read fails and nothing
// is dereferenced.
Bytes bytesOf(const void* data, size_t size) {
  return {static_cast<const uint8_t*>(data), data == nullptr ? 0 : size};
}

// Fills one control from its record. The two texts end up as pointers into the resource, not
// copies, and `out` may be partly filled when this fails.
bool readControl(const Bytes& bytes, size_t offset, size_t textStart, DialogControlView& out) {
  QzDialogControl record;
  if (!bytes.record(offset, record)) return false;
  out = {record.style, record.exStyle, record.x, record.y, record.cx,
         record.cy,    record.id,      nullptr,  nullptr};
  return record.reserved == 0 && bytes.text(record.className, textStart, out.className) &&
         bytes.text(record.text, textStart, out.text);
}

// A menu level of `count` items from items[index] on, at `depth`; advances `index`.
bool readMenuLevel(const std::vector<QzMenuItem>& records, size_t count, uint16_t depth,
                   size_t& index, MenuView& out) {
  // Child counts come from the data, so the depth limit bounds the recursion. Levels 0 to 16 are
  // accepted.
  if (depth > 16) return false;
  for (size_t n = 0; n < count; ++n) {
    // A popup may claim more children than there are records left.
    if (index >= records.size()) return false;
    const QzMenuItem& record = records[index];
    bool popup = (record.flags & kQzMenuPopup) != 0;
    bool separator = (record.flags & kQzMenuSeparator) != 0;
    if ((record.flags & ~kQzMenuFlagsKnown) != 0 || (popup && separator)) return false;
    // The popup flag and a child count above zero must come together, and neither popups nor
    // separators may carry an id.
    if (popup != (record.childCount > 0) || ((popup || separator) && record.id != 0)) return false;
    // Kept as an index, because the items pushed by the nested call could move the vector's
    // storage and leave a reference dangling.
    size_t at = out.items.size();
    out.items.push_back({record.flags, record.id, record.childCount, depth, 0, nullptr});
    ++index;
    if (popup &&
        !readMenuLevel(records, record.childCount, static_cast<uint16_t>(depth + 1), index, out))
      return false;
    // Set only after the children are read, so it names the item after the whole subtree. A popup
    // at 0 with two plain children gets next 3, and the children get 2 and 3; a walker can skip a
    // submenu in one step.
    out.items[at].next = out.items.size();
  }
  return true;
}

bool paletteBitsValid(uint32_t bits, uint32_t paletteCount) {
  if (bits == 24) return paletteCount == 0;
  if (bits != 1 && bits != 4 && bits != 8) return false;
  // A palette may be shorter than the depth allows: 4 bits take 1 to 16 entries. That is why
  // readPixels also checks the indices.
  return paletteCount >= 1 && paletteCount <= (1u << bits);
}

// Reads the palette and colour rows at `offset` for a header's fields; answers the offset after
// them (0 on failure).
size_t readPixels(const Bytes& bytes, size_t offset, uint32_t width, uint32_t height, uint32_t bits,
                  uint32_t paletteCount, BitmapView& out) {
  size_t stride = qzRowStride(width, bits);
  size_t paletteBytes = static_cast<size_t>(paletteCount) * sizeof(QzPaletteEntry);
  size_t rowBytes = stride * height;
  // Each part is taken off the remaining size in turn, so no subtraction goes below zero.
  if (offset > bytes.size || bytes.size - offset < paletteBytes ||
      bytes.size - offset - paletteBytes < rowBytes)
    return 0;
  // Filled before the pixels are checked, since bitmapPixelIndex below reads through this view. A
  // caller must therefore ignore `out` on failure.
  out = {static_cast<uint16_t>(width),
         static_cast<uint16_t>(height),
         static_cast<uint16_t>(bits),
         static_cast<uint16_t>(paletteCount),
         reinterpret_cast<const QzPaletteEntry*>(bytes.data + offset),
         bytes.data + offset + paletteBytes,
         stride};
  // Rows of 24 bits hold colours, not indices. At the other depths one index beyond the palette
  // rejects the picture.
  if (bits != 24) {
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x)
        if (bitmapPixelIndex(out, x, y) >= paletteCount) return 0;
  }
  return offset + paletteBytes + rowBytes;
}

bool sideValid(uint32_t side, uint32_t max) {
  return side >= 1 && side <= max;
}

}  // namespace

// Expects the header, then the control records, then the texts. The texts and controls in `out`
// point into `data`, which must outlive the view.
bool resourceReadDialog(const void* data, size_t size, DialogTemplateView& out) {
  Bytes bytes = bytesOf(data, size);
  QzDialogHeader header;
  if (!bytes.record(0, header) || header.magic != kQzDialogMagic || header.reserved != 0)
    return false;
  size_t count = header.controlCount;
  size_t textStart = sizeof header + count * sizeof(QzDialogControl);
  // Checked before the controls are resized, so a count the data can't hold fails without
  // allocating for it.
  if (textStart > bytes.size) return false;
  // Clears whatever an earlier read left in `out`, the controls included.
  out = {header.style,  header.exStyle,   header.x, header.y, header.cx, header.cy,
         header.menuId, header.pointSize, nullptr,  nullptr,  nullptr,   {}};
  if (!bytes.text(header.caption, textStart, out.caption) ||
      !bytes.text(header.fontFace, textStart, out.fontFace) ||
      !bytes.text(header.className, textStart, out.className))
    return false;
  out.controls.resize(count);
  for (size_t i = 0; i < count; ++i) {
    if (!readControl(bytes, sizeof header + i * sizeof(QzDialogControl), textStart,
                     out.controls[i]))
      return false;
  }
  return true;
}

// Works in two passes: the first checks the nesting and builds the items, the second attaches
// their texts. Items stay in record order, with depth and next describing the tree.
bool resourceReadMenu(const void* data, size_t size, MenuView& out) {
  Bytes bytes = bytesOf(data, size);
  QzMenuHeader header;
  if (!bytes.record(0, header) || header.magic != kQzMenuMagic || header.reserved != 0)
    return false;
  size_t count = header.itemCount;
  size_t textStart = sizeof header + count * sizeof(QzMenuItem);
  if (textStart > bytes.size) return false;
  std::vector<QzMenuItem> records(count);
  for (size_t i = 0; i < count; ++i) {
    if (!bytes.record(sizeof header + i * sizeof(QzMenuItem), records[i]) ||
        records[i].reserved != 0)
      return false;
  }
  out.items.clear();
  out.items.reserve(count);
  // The top level runs to the end: read single items until every record is used.
  size_t index = 0;
  // Each successful call uses at least one record, so the loop ends; a popup takes its whole
  // subtree with it.
  while (index < count) {
    if (!readMenuLevel(records, 1, 0, index, out)) return false;
  }
  // One item was pushed for each record in the same order, so the two vectors share the index i.
  for (size_t i = 0; i < count; ++i) {
    if (!bytes.text(records[i].text, textStart, out.items[i].text)) return false;
  }
  return true;
}

bool resourceReadBitmap(const void* data, size_t size, BitmapView& out) {
  Bytes bytes = bytesOf(data, size);
  QzBitmapHeader header;
  if (!bytes.record(0, header) || header.magic != kQzBitmapMagic) return false;
  if (!sideValid(header.width, kQzBitmapSideMax) || !sideValid(header.height, kQzBitmapSideMax) ||
      !paletteBitsValid(header.bitsPerPixel, header.paletteCount))
    return false;
  size_t end = readPixels(bytes, sizeof header, header.width, header.height, header.bitsPerPixel,
                          header.paletteCount, out);
  // The pixels must end exactly where the resource does; trailing bytes are refused.
  return end != 0 && end == bytes.size;
}

bool resourceReadIconImage(const void* data, size_t size, IconImageView& out) {
  Bytes bytes = bytesOf(data, size);
  QzIconImageHeader header;
  if (!bytes.record(0, header) || header.magic != kQzIconMagic) return false;
  // Icon images must be square.
  if (!sideValid(header.width, kQzIconSideMax) || header.height != header.width ||
      !paletteBitsValid(header.bitsPerPixel, header.paletteCount))
    return false;
  size_t end = readPixels(bytes, sizeof header, header.width, header.height, header.bitsPerPixel,
                          header.paletteCount, out.colour);
  // The mask follows the colour rows as one bit per pixel, with its own stride.
  size_t maskStride = qzRowStride(header.width, 1);
  // A zero end must be ruled out first, as it means readPixels failed. Otherwise end is at most
  // the size, so the subtraction can't wrap.
  if (end == 0 || bytes.size - end != maskStride * header.height) return false;
  out.mask = bytes.data + end;
  out.maskStride = maskStride;
  return true;
}

bool resourceReadIconGroup(const void* data, size_t size, IconGroupView& out) {
  Bytes bytes = bytesOf(data, size);
  QzIconGroupHeader header;
  if (!bytes.record(0, header) || header.magic != kQzIconGroupMagic || header.count == 0 ||
      header.reserved != 0)
    return false;
  // The exact size match comes before the resize, and it is also why the record reads below can go
  // without checking their result.
  if (bytes.size != sizeof header + header.count * sizeof(QzIconGroupEntry)) return false;
  out.images.resize(header.count);
  for (size_t i = 0; i < header.count; ++i) {
    QzIconGroupEntry entry;
    bytes.record(sizeof header + i * sizeof entry, entry);
    if (entry.imageId == 0) return false;
    out.images[i] = {entry.width, entry.height, entry.bitsPerPixel, entry.imageId};
  }
  return true;
}

bool resourceReadVersion(const void* data, size_t size, VersionView& out) {
  Bytes bytes = bytesOf(data, size);
  QzVersionHeader header;
  if (!bytes.record(0, header) || header.magic != kQzVersionMagic || header.reserved != 0)
    return false;
  // Resets the string list too, so the appends below start from empty.
  out = {header.fileVersionMS,    header.fileVersionLS, header.productVersionMS,
         header.productVersionLS, header.fileFlagsMask, header.fileFlags,
         header.fileOS,           header.fileType,      header.fileSubtype,
         header.language,         header.codePage,      {}};
  size_t textStart = sizeof header + size_t{header.stringCount} * sizeof(QzVersionString);
  for (size_t i = 0; i < header.stringCount; ++i) {
    QzVersionString record;
    VersionStringView view{};
    // The order matters: the name's first character is read only once its text has been accepted.
    // Empty names are refused, empty values are not.
    if (!bytes.record(sizeof header + i * sizeof record, record) ||
        !bytes.text(record.name, textStart, view.name) ||
        !bytes.text(record.value, textStart, view.value) || view.name[0] == '\0')
      return false;
    out.strings.push_back(view);
  }
  return true;
}

uint32_t bitmapPixelIndex(const BitmapView& bitmap, uint32_t x, uint32_t y) {
  // The 0 answered here is also a valid index, so callers that must tell them apart check the
  // range and depth themselves.
  if (x >= bitmap.width || y >= bitmap.height || bitmap.bitsPerPixel == 24) return 0;
  const uint8_t* row = bitmap.pixels + y * bitmap.stride;
  uint32_t bits = bitmap.bitsPerPixel;
  size_t bit = static_cast<size_t>(x) * bits;
  uint32_t byte = row[bit / 8];
  // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 starts at bit 8 and shifts byte
  // 1 by 4; x = 3 starts at bit 12 and shifts it by 0. Depths 1, 4 and 8 divide a byte, so no
  // pixel spans two.
  return (byte >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

QzPaletteEntry bitmapPixelColour(const BitmapView& bitmap, uint32_t x, uint32_t y) {
  if (x >= bitmap.width || y >= bitmap.height) return {0, 0, 0, 0};
  if (bitmap.bitsPerPixel == 24) {
    const uint8_t* pixel = bitmap.pixels + y * bitmap.stride + x * 3;
    // The three bytes go into the entry in their stored order.
    return {pixel[0], pixel[1], pixel[2], 0};
  }
  uint32_t index = bitmapPixelIndex(bitmap, x, y);
  return index < bitmap.paletteCount ? bitmap.palette[index] : QzPaletteEntry{0, 0, 0, 0};
}

bool iconPixelTransparent(const IconImageView& icon, uint32_t x, uint32_t y) {
  // Points outside the picture count as transparent, so the mask is never read beyond its rows.
  if (x >= icon.colour.width || y >= icon.colour.height) return true;
  uint8_t byte = icon.mask[y * icon.maskStride + x / 8];
  // A set bit means transparent. For x = 10 it is byte 1, shifted by 5.
  return ((byte >> (7 - x % 8)) & 1) != 0;
}

// The view points at the found bytes themselves, so it is good only while they stay in memory.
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

// Picks one image from the group by width, then reads that image as a resource of its own.
bool resourceLoadIcon(HINSTANCE instance, uint32_t id, uint32_t size, IconImageView& out) {
  const void* data = nullptr;
  size_t bytes = 0;
  IconGroupView group;
  if (!resourceFind(instance, resourceKindIconGroup, id, &data, &bytes) ||
      !resourceReadIconGroup(data, bytes, group))
    return false;
  const IconGroupEntryView* best = nullptr;
  for (const IconGroupEntryView& entry : group.images) {
    // Settles on the narrowest image at least `size` wide, or else the widest. For widths 16, 48,
    // 32 and size 24 the choice goes 16, 48, 32; for size 64 it stays at 48. On equal widths the
    // first wins, whatever its depth.
    bool better =
        best == nullptr || (best->width < size ? entry.width > best->width
                                               : entry.width >= size && entry.width < best->width);
    if (better) best = &entry;
  }
  // `best` is set here because a group without images was refused above. The image's real width
  // must agree with what the group says.
  return resourceFind(instance, resourceKindIcon, best->imageId, &data, &bytes) &&
         resourceReadIconImage(data, bytes, out) && out.colour.width == best->width;
}

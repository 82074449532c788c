// Compiled layouts of dialog templates, menus, bitmaps and icons in a resource directory, and
// the readers that check them and hand out views into their bytes.
//
// Every layout is little-endian: fixed records first, then a text area. A text is referred to by
// a QzTextRef (offset from the start of the resource, length without the NUL that follows it
// in the text area). Views point into the resource's bytes and live as long as its module.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "platform/resource.h"
#include "platform/types.h"

// An integer stored as sizeof(T) little-endian bytes; alignment 1, so records have no padding.
template <class T>
struct QzLittleEndian {
  static_assert(std::is_integral_v<T>);
  uint8_t bytes[sizeof(T)];

  constexpr T get() const {
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (unsigned i = sizeof(T); i-- > 0;) value = static_cast<U>((value << 8) | bytes[i]);
    return static_cast<T>(value);
  }
  constexpr void set(T value) {
    using U = std::make_unsigned_t<T>;
    U bits = static_cast<U>(value);
    for (unsigned i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
  }
  constexpr operator T() const { return get(); }
  constexpr QzLittleEndian& operator=(T value) {
    set(value);
    return *this;
  }
};

using QzLe16 = QzLittleEndian<uint16_t>;
using QzLeS16 = QzLittleEndian<int16_t>;
using QzLe32 = QzLittleEndian<uint32_t>;

struct QzTextRef {
  QzLe32 offset;  // 0: from the start of the resource
  QzLe32 length;  // 4: bytes, without the terminating NUL
};
static_assert(sizeof(QzTextRef) == 8);

// ---- Dialog template (resourceKindDialog): header, controlCount controls, texts ----

inline constexpr uint32_t kQzDialogMagic = 0x47445A51;  // "QZDG"

struct QzDialogHeader {
  QzLe32 magic;         // 0: kQzDialogMagic
  QzLe32 style;         // 4: WS_ and DS_ bits (DS_SETFONT when a font is given)
  QzLe32 exStyle;       // 8: WS_EX_ bits
  QzLeS16 x;            // 12: position and size in dialog units
  QzLeS16 y;            // 14
  QzLeS16 cx;           // 16
  QzLeS16 cy;           // 18
  QzLe16 menuId;        // 20: 0 for none
  QzLe16 pointSize;     // 22: 0 when no font is given (the system font)
  QzLe16 controlCount;  // 24
  QzLe16 reserved;      // 26: 0
  QzTextRef caption;    // 28
  QzTextRef fontFace;   // 36: empty when no font is given
  QzTextRef className;  // 44: empty for the dialog class
};
static_assert(sizeof(QzDialogHeader) == 52);

struct QzDialogControl {
  QzLe32 style;         // 0: WS_CHILD and the class's own bits
  QzLe32 exStyle;       // 4
  QzLeS16 x;            // 8: dialog units
  QzLeS16 y;            // 10
  QzLeS16 cx;           // 12
  QzLeS16 cy;           // 14
  QzLe16 id;            // 16: 0xFFFF for a control no one addresses
  QzLe16 reserved;      // 18: 0
  QzTextRef className;  // 20: "Button", "Static", "ListBox", "ComboBox" or a registered class
  QzTextRef text;       // 28
};
static_assert(sizeof(QzDialogControl) == 36);

// ---- Menu (resourceKindMenu): header, itemCount items in pre-order, texts ----
// A popup's childCount items follow it directly (with their own children); the top level's
// items run to the end.

inline constexpr uint32_t kQzMenuMagic = 0x4E4D5A51;  // "QZMN"

// Item flags, with the usual menu-flag values.
inline constexpr uint16_t kQzMenuGrayed = 0x0001;
inline constexpr uint16_t kQzMenuDisabled = 0x0002;
inline constexpr uint16_t kQzMenuChecked = 0x0008;
inline constexpr uint16_t kQzMenuPopup = 0x0010;
inline constexpr uint16_t kQzMenuSeparator = 0x0800;
inline constexpr uint16_t kQzMenuFlagsKnown =
    kQzMenuGrayed | kQzMenuDisabled | kQzMenuChecked | kQzMenuPopup | kQzMenuSeparator;

struct QzMenuHeader {
  QzLe32 magic;      // 0: kQzMenuMagic
  QzLe16 itemCount;  // 4
  QzLe16 reserved;   // 6: 0
};
static_assert(sizeof(QzMenuHeader) == 8);

struct QzMenuItem {
  QzLe16 flags;       // 0: kQzMenu* bits
  QzLe16 id;          // 2: command id; 0 for popups and separators
  QzLe16 childCount;  // 4: popups only, at least 1
  QzLe16 reserved;    // 6: 0
  QzTextRef text;     // 8: "&" marks the mnemonic, "&&" is a plain "&"; empty for separators
};
static_assert(sizeof(QzMenuItem) == 16);

// ---- Bitmap (resourceKindBitmap): header, palette, rows top-down ----
// A row holds width pixels packed from the most significant bit (1, 4 or 8 bits: palette
// indices) or as red, green, blue bytes (24 bits), padded to a multiple of 4 bytes.

inline constexpr uint32_t kQzBitmapMagic = 0x4D425A51;  // "QZBM"
inline constexpr uint16_t kQzBitmapSideMax = 4096;

struct QzPaletteEntry {
  uint8_t red;       // 0
  uint8_t green;     // 1
  uint8_t blue;      // 2
  uint8_t reserved;  // 3: 0
};
static_assert(sizeof(QzPaletteEntry) == 4);

struct QzBitmapHeader {
  QzLe32 magic;         // 0: kQzBitmapMagic
  QzLe16 width;         // 4: 1 to kQzBitmapSideMax
  QzLe16 height;        // 6: 1 to kQzBitmapSideMax
  QzLe16 bitsPerPixel;  // 8: 1, 4, 8 or 24
  QzLe16 paletteCount;  // 10: 1 to 2^bits for 1, 4 and 8 bits; 0 for 24 bits
};
static_assert(sizeof(QzBitmapHeader) == 12);

// ---- Icon image (resourceKindIcon): header, palette, colour rows, mask rows ----
// Colour rows as in a bitmap; then height mask rows of 1 bit a pixel (1: transparent), padded
// to 4 bytes. Icon images are square.

inline constexpr uint32_t kQzIconMagic = 0x43495A51;  // "QZIC"
inline constexpr uint16_t kQzIconSideMax = 256;

struct QzIconImageHeader {
  QzLe32 magic;         // 0: kQzIconMagic
  QzLe16 width;         // 4: 1 to kQzIconSideMax
  QzLe16 height;        // 6: equal to width
  QzLe16 bitsPerPixel;  // 8: 1, 4, 8 or 24
  QzLe16 paletteCount;  // 10: as in a bitmap
};
static_assert(sizeof(QzIconImageHeader) == 12);

// ---- Icon group (resourceKindIconGroup): header, count entries ----
// The group carries the icon's id; each entry names one icon image resource.

inline constexpr uint32_t kQzIconGroupMagic = 0x47495A51;  // "QZIG"

struct QzIconGroupHeader {
  QzLe32 magic;     // 0: kQzIconGroupMagic
  QzLe16 count;     // 4: at least 1
  QzLe16 reserved;  // 6: 0
};
static_assert(sizeof(QzIconGroupHeader) == 8);

struct QzIconGroupEntry {
  QzLe16 width;         // 0
  QzLe16 height;        // 2
  QzLe16 bitsPerPixel;  // 4
  QzLe16 imageId;       // 6: id of the resourceKindIcon resource
};
static_assert(sizeof(QzIconGroupEntry) == 8);

// ---- Version record (resourceKindVersion, id kQzVersionId): header, strings, texts ----
// The fields of the usual fixed file information; a version is two words of two 16-bit parts,
// major << 16 | minor, then patch << 16 | build. The strings are named values ("ProductVersion")
// in the language and code page the header gives.

inline constexpr uint32_t kQzVersionMagic = 0x52565A51;  // "QZVR"
inline constexpr uint32_t kQzVersionId = 1;

struct QzVersionHeader {
  QzLe32 magic;             // 0: kQzVersionMagic
  QzLe32 fileVersionMS;     // 4
  QzLe32 fileVersionLS;     // 8
  QzLe32 productVersionMS;  // 12
  QzLe32 productVersionLS;  // 16
  QzLe32 fileFlagsMask;     // 20
  QzLe32 fileFlags;         // 24
  QzLe32 fileOS;            // 28: 0, no system named
  QzLe32 fileType;          // 32: 1 a program, 2 a library
  QzLe32 fileSubtype;       // 36: 0
  QzLe16 language;          // 40: language id of the strings (0x0409)
  QzLe16 codePage;          // 42: their code page (1252)
  QzLe16 stringCount;       // 44
  QzLe16 reserved;          // 46: 0
};
static_assert(sizeof(QzVersionHeader) == 48);

struct QzVersionString {
  QzTextRef name;   // 0: not empty
  QzTextRef value;  // 8
};
static_assert(sizeof(QzVersionString) == 16);

// Bytes of one row of `width` pixels at `bits` a pixel, padded to 4 bytes.
constexpr size_t qzRowStride(uint32_t width, uint32_t bits) {
  return (static_cast<size_t>(width) * bits + 31) / 32 * 4;
}

// ---- Views ----

struct DialogControlView {
  uint32_t style;
  uint32_t exStyle;
  int16_t x, y, cx, cy;
  uint16_t id;
  const char* className;
  const char* text;
};

struct DialogTemplateView {
  uint32_t style;
  uint32_t exStyle;
  int16_t x, y, cx, cy;
  uint16_t menuId;
  uint16_t pointSize;
  const char* caption;
  const char* fontFace;
  const char* className;
  std::vector<DialogControlView> controls;
};

struct MenuItemView {
  uint16_t flags;
  uint16_t id;
  uint16_t childCount;
  uint16_t depth;  // 0 for the top level
  size_t next;     // index of the item after this one's children
  const char* text;
};

struct MenuView {
  std::vector<MenuItemView> items;  // pre-order
};

struct BitmapView {
  uint16_t width;
  uint16_t height;
  uint16_t bitsPerPixel;
  uint16_t paletteCount;
  const QzPaletteEntry* palette;  // paletteCount entries
  const uint8_t* pixels;          // height rows of `stride` bytes, top row first
  size_t stride;
};

struct IconImageView {
  BitmapView colour;
  const uint8_t* mask;  // height rows of maskStride bytes, 1 bit a pixel, 1 = transparent
  size_t maskStride;
};

struct IconGroupEntryView {
  uint16_t width;
  uint16_t height;
  uint16_t bitsPerPixel;
  uint16_t imageId;
};

struct IconGroupView {
  std::vector<IconGroupEntryView> images;
};

struct VersionStringView {
  const char* name;
  const char* value;
};

struct VersionView {
  uint32_t fileVersionMS, fileVersionLS;
  uint32_t productVersionMS, productVersionLS;
  uint32_t fileFlagsMask, fileFlags, fileOS, fileType, fileSubtype;
  uint16_t language, codePage;
  std::vector<VersionStringView> strings;
};

// ---- Readers: true when the bytes are a well-formed resource of the kind (every count,
// offset, text and palette index checked), with `out` filled; false leaves `out` unspecified ----

bool resourceReadDialog(const void* data, size_t size, DialogTemplateView& out);
bool resourceReadMenu(const void* data, size_t size, MenuView& out);
bool resourceReadBitmap(const void* data, size_t size, BitmapView& out);
bool resourceReadIconImage(const void* data, size_t size, IconImageView& out);
bool resourceReadIconGroup(const void* data, size_t size, IconGroupView& out);
bool resourceReadVersion(const void* data, size_t size, VersionView& out);

// Pixel (x, y) of a bitmap: its palette index (0 for 24 bits), and its colour. Outside the
// bitmap both answer 0 and black.
uint32_t bitmapPixelIndex(const BitmapView& bitmap, uint32_t x, uint32_t y);
QzPaletteEntry bitmapPixelColour(const BitmapView& bitmap, uint32_t x, uint32_t y);
// Whether pixel (x, y) of an icon image is transparent (true outside the image).
bool iconPixelTransparent(const IconImageView& icon, uint32_t x, uint32_t y);

// ---- Lookups through a module handle (resourceFind, then the reader) ----

// The ids of the module's resources of `kind`, increasing; empty for an unknown module.
std::vector<uint32_t> resourceIds(HINSTANCE instance, uint32_t kind);

bool resourceLoadDialog(HINSTANCE instance, uint32_t id, DialogTemplateView& out);
bool resourceLoadMenu(HINSTANCE instance, uint32_t id, MenuView& out);
bool resourceLoadBitmap(HINSTANCE instance, uint32_t id, BitmapView& out);
// The image of icon `id` for `size` pixels: that size, else the smallest larger one, else the
// largest.
bool resourceLoadIcon(HINSTANCE instance, uint32_t id, uint32_t size, IconImageView& out);

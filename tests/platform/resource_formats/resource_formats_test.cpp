// Readers of compiled dialogs, menus, bitmaps and icons over hand-made bytes: the fields they
// decode, every defect they refuse, the pixel helpers and the lookups through a module handle.
#include "platform/resource_formats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds small resources byte by byte and runs the readers over them. The put helpers append
// little-endian numbers and NUL-terminated texts, and the fixture functions use them to write one
// good resource of each kind. Those bytes serve twice: the field tests compare decoded values with
// them, and the defect table damages a copy in one place and expects a refusal. The last test
// places the same bytes in a directory and reaches them through a module handle. Offsets in the
// table depend on the exact order of the writes, so a changed fixture needs its offsets checked
// again.
void put16(Bytes& b, uint16_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
  put16(b, static_cast<uint16_t>(v));
  put16(b, static_cast<uint16_t>(v >> 16));
}
void putText(Bytes& b, const char* text) {
  // The loop stops before the terminator, which is then added by hand, so an empty text still
  // takes one byte. The recorded text lengths leave that byte out.
  for (const char* c = text; *c != '\0'; ++c) b.push_back(static_cast<uint8_t>(*c));
  b.push_back(0);
}

// A dialog of one control, written field by field from the layout: header (52 bytes), control
// (36 bytes) at 52, texts from 88: "Hi" 88, "" 91, "" 92, "Button" 93, "OK" 100.
Bytes dialogBytes() {
  Bytes b;
  put32(b, kQzDialogMagic);
  put32(b, 0x80C00040);  // WS_POPUP | WS_CAPTION | DS_SETFONT
  put32(b, 0);
  put16(b, 1), put16(b, 2), put16(b, 200), put16(b, 0xFFF6);  // cy -10: read as signed
  // The third value is the control count at offset 24 and the fourth the reserved word at 26. The
  // defect table patches both by these offsets.
  put16(b, 6325), put16(b, 8), put16(b, 1), put16(b, 0);
  // Each text is a pair of offset from the start of the resource and length without the NUL. The
  // caption pair therefore sits at 28 and 32.
  put32(b, 88), put32(b, 2);  // caption
  put32(b, 91), put32(b, 0);  // font face
  put32(b, 92), put32(b, 0);  // class
  // The control record starts here, at 52. Its class pair lies 20 bytes in, at 72 and 76, and its
  // text pair at 80 and 84, so the record ends at 88 where the texts begin.
  put32(b, 0x50010001), put32(b, 0);
  put16(b, 5), put16(b, 6), put16(b, 50), put16(b, 14), put16(b, 1), put16(b, 0);
  put32(b, 93), put32(b, 6);
  put32(b, 100), put32(b, 2);
  // Must follow the order of the offsets written above. "Hi" takes 88 to 90, the two empty texts
  // 91 and 92, "Button" 93 to 99 and "OK" 100 to 102, for 103 bytes in all.
  putText(b, "Hi"), putText(b, ""), putText(b, ""), putText(b, "Button"), putText(b, "OK");
  return b;
}

// A menu: popup "&F" { item 7 "&A" } then separator; texts from 56: "&F" 56, "&A" 59, "" 62.
Bytes menuBytes() {
  Bytes b;
  // The header takes 8 bytes and each item 16, so the three items start at 8, 24 and 40 and the
  // texts at 56.
  put32(b, kQzMenuMagic), put16(b, 3), put16(b, 0);
  // The third word is the number of children, here 1. The items are stored flat, and a popup's
  // children follow it directly.
  put16(b, kQzMenuPopup), put16(b, 0), put16(b, 1), put16(b, 0), put32(b, 56), put32(b, 2);
  put16(b, kQzMenuGrayed), put16(b, 7), put16(b, 0), put16(b, 0), put32(b, 59), put32(b, 2);
  put16(b, kQzMenuSeparator), put16(b, 0), put16(b, 0), put16(b, 0), put32(b, 62), put32(b, 0);
  putText(b, "&F"), putText(b, "&A"), putText(b, "");
  return b;
}

// A 4-bit bitmap of 3 by 2 over three colours: rows 0 1 2 and 2 1 0, 4 bytes each.
Bytes bitmapBytes() {
  Bytes b;
  put32(b, kQzBitmapMagic), put16(b, 3), put16(b, 2), put16(b, 4), put16(b, 3);
  // The swap puts red first in memory: 0xFF000000 is stored as FF 00 00 00, which is red, then
  // follow green and blue. The palette fills bytes 12 to 23.
  for (uint32_t rgb : {0xFF000000u, 0x00FF0000u, 0x0000FF00u}) put32(b, __builtin_bswap32(rgb));
  // The high half of a byte is the left pixel: 0x01 gives 0 and 1, and 0x20 gives 2 and an unused
  // half. The other two bytes pad the row to 4.
  for (int v : {0x01, 0x20, 0, 0, 0x21, 0x00, 0, 0}) b.push_back(static_cast<uint8_t>(v));
  return b;
}

// A 16 by 16 icon image of 1 bit over black and white: colour rows of 4 bytes (white left
// half), then mask rows of 4 bytes (the top row transparent).
Bytes iconBytes() {
  Bytes b;
  put32(b, kQzIconMagic), put16(b, 16), put16(b, 16), put16(b, 1), put16(b, 2);
  // Entry 0 is black and entry 1 white, so a set colour bit means white. With the 12-byte header
  // the pixels start at 20.
  put32(b, 0), put32(b, 0x00FFFFFF);
  for (int y = 0; y < 16; ++y) put32(b, 0x000000FF);  // bytes FF 00 00 00
  // The low half of the value is stored first, so the top row becomes FF FF 00 00: 16 set bits for
  // 16 pixels, then padding. A set bit means transparent.
  for (int y = 0; y < 16; ++y) put32(b, y == 0 ? 0x0000FFFF : 0);
  return b;
}

Bytes groupBytes() {
  Bytes b;
  put32(b, kQzIconGroupMagic), put16(b, 1), put16(b, 0);
  // Width, height, bits per pixel and image id. The id is 6 bytes into the entry, at offset 14.
  put16(b, 16), put16(b, 16), put16(b, 1), put16(b, 3);
  return b;
}

TEST(ResourceFormats, DialogFields) {
  Bytes b = dialogBytes();
  DialogTemplateView v;
  ASSERT_TRUE(resourceReadDialog(b.data(), b.size(), v));
  EXPECT_EQ(v.style, 0x80C00040u);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(v.cx, 200);
  // The stored word 0xFFF6 is 65526 unsigned; read as a signed 16-bit number it is 65526 - 65536 =
  // -10.
  EXPECT_EQ(v.cy, -10);
  EXPECT_EQ(v.menuId, 6325);
  EXPECT_EQ(v.pointSize, 8);
  EXPECT_STREQ(v.caption, "Hi");
  ASSERT_EQ(v.controls.size(), 1u);
  EXPECT_EQ(v.controls[0].style, 0x50010001u);
  EXPECT_EQ(v.controls[0].id, 1);
  EXPECT_EQ(v.controls[0].cy, 14);
  EXPECT_STREQ(v.controls[0].className, "Button");
  EXPECT_STREQ(v.controls[0].text, "OK");
}

TEST(ResourceFormats, MenuTree) {
  Bytes b = menuBytes();
  MenuView v;
  ASSERT_TRUE(resourceReadMenu(b.data(), b.size(), v));
  ASSERT_EQ(v.items.size(), 3u);
  // The index of the next item on the same level: the popup at 0 has one child at 1, so its
  // successor is 2.
  EXPECT_EQ(v.items[0].next, 2u);
  EXPECT_EQ(v.items[1].depth, 1);
  EXPECT_EQ(v.items[1].id, 7);
  EXPECT_STREQ(v.items[1].text, "&A");
  EXPECT_EQ(v.items[2].depth, 0);
  EXPECT_EQ(v.items[2].flags, kQzMenuSeparator);
}

TEST(ResourceFormats, BitmapPixels) {
  Bytes b = bitmapBytes();
  BitmapView v;
  ASSERT_TRUE(resourceReadBitmap(b.data(), b.size(), v));
  EXPECT_EQ(v.stride, 4u);
  // The expected indices are written by hand, so an error in the order of half bytes or in the row
  // stride shows up as a wrong pixel.
  const uint32_t indices[2][3] = {{0, 1, 2}, {2, 1, 0}};
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 3; ++x) EXPECT_EQ(bitmapPixelIndex(v, x, y), indices[y][x]);
  EXPECT_EQ(bitmapPixelColour(v, 0, 0).red, 255);
  EXPECT_EQ(bitmapPixelColour(v, 1, 1).green, 255);
  EXPECT_EQ(bitmapPixelColour(v, 0, 1).blue, 255);
  // Column 3 lies outside the width but inside the stored row, where the unused half byte holds 0.
  // Entry 0 is red, so reading the padding would give 255; a sum of 0 proves that the width is
  // checked.
  QzPaletteEntry outside = bitmapPixelColour(v, 3, 0);
  EXPECT_EQ(outside.red + outside.green + outside.blue, 0);
  // Row 2 is one past the last row, and the index helper answers 0 for it.
  EXPECT_EQ(bitmapPixelIndex(v, 0, 2), 0u);
}

TEST(ResourceFormats, IconMaskAndGroup) {
  Bytes b = iconBytes();
  IconImageView v;
  ASSERT_TRUE(resourceReadIconImage(b.data(), b.size(), v));
  // Pixels 7 and 8 lie on both sides of the edge between the white and the black half, so a
  // reversed bit order would fail here.
  EXPECT_EQ(bitmapPixelColour(v.colour, 7, 3).red, 255);
  EXPECT_EQ(bitmapPixelColour(v.colour, 8, 3).red, 0);
  // The last pixel of the transparent top row, followed by the first pixel of the opaque row below
  // it.
  EXPECT_TRUE(iconPixelTransparent(v, 15, 0));
  EXPECT_FALSE(iconPixelTransparent(v, 0, 1));
  EXPECT_TRUE(iconPixelTransparent(v, 16, 1));  // outside
  Bytes g = groupBytes();
  IconGroupView group;
  ASSERT_TRUE(resourceReadIconGroup(g.data(), g.size(), group));
  ASSERT_EQ(group.images.size(), 1u);
  EXPECT_EQ(group.images[0].imageId, 3);
}

// One defect of a good resource: the reader of its kind must refuse it.
struct Defect {
  const char* name;
  // Builds the damaged bytes when the test runs, not when the table is set up.
  std::function<Bytes()> make;
  // Takes the bytes and answers whether the reader accepted them, which gives the four kinds of
  // view one common signature.
  std::function<bool(const Bytes&)> read;
};

// This and the four functions below drop the decoded view and keep only the reader's answer.
bool readDialog(const Bytes& b) {
  DialogTemplateView v;
  return resourceReadDialog(b.data(), b.size(), v);
}
bool readMenu(const Bytes& b) {
  MenuView v;
  return resourceReadMenu(b.data(), b.size(), v);
}
bool readBitmap(const Bytes& b) {
  BitmapView v;
  return resourceReadBitmap(b.data(), b.size(), v);
}
bool readIcon(const Bytes& b) {
  IconImageView v;
  return resourceReadIconImage(b.data(), b.size(), v);
}
bool readGroup(const Bytes& b) {
  IconGroupView v;
  return resourceReadIconGroup(b.data(), b.size(), v);
}

// `base` with the bytes at `offset` replaced by the little-endian `value` of `width` bytes.
std::function<Bytes()> patched(Bytes (*base)(), size_t offset, uint32_t value, int width) {
  // Captures by value, because the returned function runs long after the arguments are gone.
  return [=] {
    Bytes b = base();
    // The lowest byte goes first: 4097 in 2 bytes is written as 01 10. The checked access throws
    // when an offset lies outside the fixture, so a wrong table row can't write past the buffer.
    for (int i = 0; i < width; ++i) b.at(offset + i) = static_cast<uint8_t>(value >> (8 * i));
    return b;
  };
}
std::function<Bytes()> cut(Bytes (*base)(), size_t keep) {
  return [=] {
    Bytes b = base();
    // Keeps the first bytes only. A cut to 102 removes just the NUL after "OK" in the 103-byte
    // dialog.
    b.resize(keep);
    return b;
  };
}
std::function<Bytes()> grown(Bytes (*base)()) {
  return [=] {
    Bytes b = base();
    // One extra byte is enough, since these formats must end exactly where their contents do.
    b.push_back(0);
    return b;
  };
}

// Offsets are written as record start plus field where that helps: 52 + 24 is the class length of
// the dialog's control. Length 5 puts the expected NUL on the "n" of "Button". Caption length 4
// does end on a NUL, at 92, but spans those at 90 and 91. The bitmap byte 0x03 names entry 3 of a
// palette of three. An icon takes 12 + 8 + 64 + 64 bytes, so a sum ending in 63 leaves the mask
// one byte short.
const Defect kDefects[] = {
    {"dialog: empty", [] { return Bytes{}; }, readDialog},
    {"dialog: bad magic", patched(dialogBytes, 0, 0x12345678, 4), readDialog},
    {"dialog: header cut", cut(dialogBytes, 51), readDialog},
    {"dialog: reserved set", patched(dialogBytes, 26, 1, 2), readDialog},
    {"dialog: control count beyond the data", patched(dialogBytes, 24, 9, 2), readDialog},
    {"dialog: caption past the end", patched(dialogBytes, 28, 500, 4), readDialog},
    {"dialog: caption inside the records", patched(dialogBytes, 28, 60, 4), readDialog},
    {"dialog: caption length past the end", patched(dialogBytes, 32, 0xFFFFFFFF, 4), readDialog},
    {"dialog: class not terminated", patched(dialogBytes, 52 + 24, 5, 4), readDialog},
    {"dialog: NUL inside the caption", patched(dialogBytes, 32, 4, 4), readDialog},
    {"dialog: texts cut", cut(dialogBytes, 102), readDialog},
    {"menu: bad magic", patched(menuBytes, 0, 0, 4), readMenu},
    {"menu: count beyond the data", patched(menuBytes, 4, 40, 2), readMenu},
    {"menu: popup children beyond the items", patched(menuBytes, 8 + 4, 5, 2), readMenu},
    {"menu: popup without children", patched(menuBytes, 8 + 4, 0, 2), readMenu},
    {"menu: children on a plain item", patched(menuBytes, 24 + 4, 1, 2), readMenu},
    {"menu: separator with an id", patched(menuBytes, 40 + 2, 9, 2), readMenu},
    {"menu: unknown flag", patched(menuBytes, 24, 0x0100, 2), readMenu},
    {"menu: popup and separator", patched(menuBytes, 8, kQzMenuPopup | kQzMenuSeparator, 2),
     readMenu},
    {"menu: text out of range", patched(menuBytes, 24 + 8, 70, 4), readMenu},
    {"bitmap: bad magic", patched(bitmapBytes, 0, 1, 4), readBitmap},
    {"bitmap: zero width", patched(bitmapBytes, 4, 0, 2), readBitmap},
    {"bitmap: too high", patched(bitmapBytes, 6, 4097, 2), readBitmap},
    {"bitmap: 3 bits a pixel", patched(bitmapBytes, 8, 3, 2), readBitmap},
    {"bitmap: palette larger than 4 bits", patched(bitmapBytes, 10, 17, 2), readBitmap},
    {"bitmap: no palette", patched(bitmapBytes, 10, 0, 2), readBitmap},
    {"bitmap: pixel beyond the palette", patched(bitmapBytes, 24, 0x03, 1), readBitmap},
    {"bitmap: rows cut", cut(bitmapBytes, 31), readBitmap},
    {"bitmap: trailing bytes", grown(bitmapBytes), readBitmap},
    {"icon: not square", patched(iconBytes, 6, 8, 2), readIcon},
    {"icon: too large", patched(iconBytes, 4, 300, 2), readIcon},
    {"icon: mask cut", cut(iconBytes, 12 + 8 + 64 + 63), readIcon},
    {"icon: trailing bytes", grown(iconBytes), readIcon},
    {"icon: bad magic", patched(iconBytes, 0, kQzBitmapMagic, 4), readIcon},
    {"group: no images", patched(groupBytes, 4, 0, 2), readGroup},
    {"group: count beyond the data", patched(groupBytes, 4, 2, 2), readGroup},
    {"group: image id 0", patched(groupBytes, 8 + 6, 0, 2), readGroup},
    {"group: trailing bytes", grown(groupBytes), readGroup},
};

// GoogleTest finds this by the namespace of Defect and uses it to show a failing row by its name
// instead of as raw bytes.
void PrintTo(const Defect& d, std::ostream* os) {
  *os << d.name;
}

class DefectTable : public testing::TestWithParam<Defect> {};

TEST_P(DefectTable, Refused) {
  // Each row is a test of its own, so one accepted defect doesn't hide the others.
  EXPECT_FALSE(GetParam().read(GetParam().make()));
}

INSTANTIATE_TEST_SUITE_P(Cases, DefectTable, testing::ValuesIn(kDefects));

TEST(ResourceFormats, GoodFixturesAreRead) {  // the base of every defect above reads
  EXPECT_TRUE(readDialog(dialogBytes()));
  EXPECT_TRUE(readMenu(menuBytes()));
  EXPECT_TRUE(readBitmap(bitmapBytes()));
  EXPECT_TRUE(readIcon(iconBytes()));
  EXPECT_TRUE(readGroup(groupBytes()));
  EXPECT_FALSE(readDialog(Bytes()));
  DialogTemplateView v;
  // A null pointer is refused even though the size claims 100 bytes.
  EXPECT_FALSE(resourceReadDialog(nullptr, 100, v));
}

// Icon images of 16 and 32 under group 9 and a dialog, in a directory opened as a module.
TEST(ResourceFormats, LookupsThroughAModule) {
  // The directory entries below keep bare pointers to these bytes, so the buffers have static
  // storage and outlive the test body.
  static const Bytes dialog = dialogBytes(), small = iconBytes();
  static Bytes big, group;
  big = iconBytes();
  // Only the low bytes of width and height change, which is enough for values below 256.
  big[4] = big[6] = 32;  // 32 by 32: colour and mask rows of 4 bytes, 32 of each
  // Drops the 16-row pixels but keeps the header and the two-colour palette, ready for rows of the
  // larger size.
  big.resize(12 + 8);
  big.insert(big.end(), 32 * 4, 0x0F);
  big.insert(big.end(), 32 * 4, 0x00);
  group.clear();
  put32(group, kQzIconGroupMagic), put16(group, 2), put16(group, 0);
  put16(group, 32), put16(group, 32), put16(group, 1), put16(group, 1);
  put16(group, 16), put16(group, 16), put16(group, 1), put16(group, 2);
  // Must come after big and group are complete: the entries take their addresses and sizes, and
  // growing a vector later could move its bytes.
  static const QzResourceEntry entries[] = {
      {resourceKindIcon, 1, big.data(), big.size()},
      {resourceKindIcon, 2, small.data(), small.size()},
      {resourceKindDialog, 7050, dialog.data(), dialog.size()},
      {resourceKindIconGroup, 9, group.data(), group.size()},
  };
  // The count 4 has to match the number of entries above.
  static const QzResourceDirectory directory = {kQzResourceMagic, kQzResourceVersion, 4, entries};
  HINSTANCE module = resourceOpenDirectory(&directory);
  ASSERT_NE(module, nullptr);
  DialogTemplateView view;
  EXPECT_TRUE(resourceLoadDialog(module, 7050, view));
  EXPECT_FALSE(resourceLoadDialog(module, 7051, view));
  MenuView menu;
  EXPECT_FALSE(resourceLoadMenu(module, 7050, menu));  // a dialog is no menu
  // Pairs of asked and answered size. An exact size is used as it is, 20 and 8 take the next
  // larger image, and 48 gets 32 because nothing larger exists.
  const std::pair<uint32_t, uint16_t> sizes[] = {{16, 16}, {32, 32}, {20, 32}, {48, 32}, {8, 16}};
  for (auto [asked, answered] : sizes) {
    IconImageView icon;
    ASSERT_TRUE(resourceLoadIcon(module, 9, asked, icon)) << asked;
    EXPECT_EQ(icon.colour.width, answered) << asked;
  }
  IconImageView icon;
  EXPECT_FALSE(resourceLoadIcon(module, 10, 16, icon));
  EXPECT_FALSE(resourceLoadIcon(nullptr, 9, 16, icon));

  // The names of a kind, in order, until the callback stops.
  struct Seen {
    std::vector<uintptr_t> names;
    // The callback returns false once this many names are recorded.
    size_t stopAfter;
  };
  auto record = [](HMODULE, const char*, char* name, std::intptr_t param) -> BOOL {
    auto* seen = reinterpret_cast<Seen*>(param);
    // Resources here are named by number, so the name pointer carries the id itself and must not
    // be read as text.
    seen->names.push_back(reinterpret_cast<uintptr_t>(name));
    return seen->names.size() < seen->stopAfter;
  };
  // A limit of 10 is never reached by the two icons, while a limit of 1 stops after the first
  // name.
  Seen all{{}, 10}, first{{}, 1}, none{{}, 10};
  auto param = [](Seen& s) { return reinterpret_cast<std::intptr_t>(&s); };
  EXPECT_TRUE(EnumResourceNamesA(module, MAKEINTRESOURCEA(resourceKindIcon), record, param(all)));
  EXPECT_EQ(all.names, (std::vector<uintptr_t>{1, 2}));
  EXPECT_FALSE(
      EnumResourceNamesA(module, MAKEINTRESOURCEA(resourceKindIcon), record, param(first)));
  EXPECT_EQ(first.names, (std::vector<uintptr_t>{1}));
  // A kind without entries answers false and never calls the callback, which the empty list at the
  // end confirms.
  EXPECT_FALSE(EnumResourceNamesA(module, MAKEINTRESOURCEA(resourceKindMenu), record, param(none)));
  EXPECT_FALSE(
      EnumResourceNamesA(nullptr, MAKEINTRESOURCEA(resourceKindIcon), record, param(none)));
  EXPECT_TRUE(none.names.empty());
}

}  // namespace

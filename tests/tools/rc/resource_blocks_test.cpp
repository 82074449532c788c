// Dialog, menu, bitmap, icon and version blocks: compiled by the script parser and read back by the
// platform's readers, and the malformed scripts the parser refuses.
#include <gtest/gtest.h>

#include <string>

#include "platform/resource_formats.h"
#include "tools/rc/resource_script.h"

namespace {

// Script text goes through `scriptParse` into a ResourceScript whose items hold compiled bytes,
// and the platform's readers turn those bytes back into views that the tests compare field by
// field. Good scripts enter through `parseOk`, and `itemOf` finds an item by kind and id where the
// test needs a particular one. A parse that fails is reported without ending the test, so callers
// check that an item exists or was readable before using it. Malformed scripts sit in
// `kBadBlocks`, and one parameterised test compares the line and message of each refusal.
ResourceScript parseOk(const std::string& source) {
  ResourceScript script;
  ScriptError error;
  EXPECT_TRUE(scriptParse(source, "t.rsc", script, error)) << scriptErrorText(error);
  return script;
}

// The pointer leads into `script.items`, so the script must outlive it and keep its items
// unchanged. The first match wins, and null means there is none.
const ResourceItem* itemOf(const ResourceScript& script, uint32_t kind, uint32_t id) {
  for (const ResourceItem& item : script.items)
    if (item.kind == kind && item.id == id) return &item;
  return nullptr;
}

TEST(DialogBlock, CompilesAndReadsBack) {
  // The script mixes the forms a dialog allows: a negative position, styles by name and by number,
  // ids by name and by number, a listbox without text, and a control whose class is given as a
  // quoted name.
  ResourceScript script = parseOk(
      "dialog 7050 {\n"
      "  caption \"Font preview\"\n"
      "  style WS_POPUP | WS_CAPTION | DS_MODALFRAME\n"
      "  exstyle WS_EX_CONTEXTHELP\n"
      "  at -4 6  size 220 200\n"
      "  font 8 \"DejaVu Sans\"\n"
      "  menu 6325\n"
      "  control listbox 15308 at 8 20 size 100 80 style WS_VISIBLE | LBS_EXTENDEDSEL | 0x100\n"
      "  control button IDCANCEL \"&Close\" at 160 180 size 50 14 style BS_DEFPUSHBUTTON\n"
      "  control \"QzFieldList\" 300 \"\" at 0 0 size 220 10 exstyle WS_EX_CLIENTEDGE\n"
      "  control static IDC_STATIC \"a\" at 0 190 size 10 10\n"
      "}\n");
  const ResourceItem* item = itemOf(script, resourceKindDialog, 7050);
  ASSERT_NE(item, nullptr);
  // An item carries the line on which its block opens, not the one on which it closes.
  EXPECT_EQ(item->line, 1);
  DialogTemplateView view;
  ASSERT_TRUE(resourceReadDialog(item->data.data(), item->data.size(), view));
  // WS_POPUP, WS_CAPTION, DS_MODALFRAME and DS_SETFONT add up to 0x80C000C0. The script doesn't
  // name the last one; the `font` field brings it in.
  EXPECT_EQ(view.style, 0x80000000u | 0x00C00000u | 0x80u | 0x40u);  // DS_SETFONT from the font
  EXPECT_EQ(view.exStyle, 0x400u);
  // Positions are signed, so -4 must come back as it was written and not as a large 16-bit number.
  EXPECT_EQ(view.x, -4);
  EXPECT_EQ(view.y, 6);
  EXPECT_EQ(view.cx, 220);
  EXPECT_EQ(view.cy, 200);
  EXPECT_EQ(view.menuId, 6325);
  EXPECT_EQ(view.pointSize, 8);
  EXPECT_STREQ(view.caption, "Font preview");
  EXPECT_STREQ(view.fontFace, "DejaVu Sans");
  // A dialog that names no class reads back as an empty string, not as a null pointer.
  EXPECT_STREQ(view.className, "");
  // Controls keep the order of the script, which the indices below rely on; a smaller count ends
  // the test before they are used.
  ASSERT_EQ(view.controls.size(), 4u);
  const DialogControlView& list = view.controls[0];
  EXPECT_EQ(list.id, 15308);
  EXPECT_STREQ(list.className, "ListBox");
  EXPECT_STREQ(list.text, "");
  // WS_VISIBLE, LBS_EXTENDEDSEL and the plain number 0x100 are joined with the implied WS_CHILD:
  // 0x50000900 in all.
  EXPECT_EQ(list.style, 0x40000000u | 0x10000000u | 0x800u | 0x100u);  // WS_CHILD implied
  EXPECT_EQ(list.x, 8);
  EXPECT_EQ(list.y, 20);
  EXPECT_EQ(list.cx, 100);
  EXPECT_EQ(list.cy, 80);
  // IDCANCEL is the standard id 2.
  EXPECT_EQ(view.controls[1].id, 2);
  EXPECT_STREQ(view.controls[1].className, "Button");
  EXPECT_STREQ(view.controls[1].text, "&Close");
  // WS_CHILD plus BS_DEFPUSHBUTTON, which is 1. WS_VISIBLE is absent because the script doesn't
  // ask for it; only WS_CHILD is implied.
  EXPECT_EQ(view.controls[1].style, 0x40000001u);
  EXPECT_STREQ(view.controls[2].className, "QzFieldList");
  EXPECT_EQ(view.controls[2].exStyle, 0x200u);
  // IDC_STATIC is -1, which in a 16-bit id reads as 0xFFFF.
  EXPECT_EQ(view.controls[3].id, 0xFFFF);
  EXPECT_STREQ(view.controls[3].className, "Static");
}

TEST(DialogBlock, WithoutFontOrControls) {
  ResourceScript script = parseOk("dialog 27000 { style WS_POPUP size 100 50 }");
  DialogTemplateView view;
  // `at` throws when a failed parse left no item, where an index would read outside the vector.
  const std::string& data = script.items.at(0).data;
  ASSERT_TRUE(resourceReadDialog(data.data(), data.size(), view));
  // Exactly WS_POPUP: without a `font` field DS_SETFONT must stay off, because that bit tells a
  // reader that font data follows.
  EXPECT_EQ(view.style, 0x80000000u);
  EXPECT_EQ(view.pointSize, 0);
  EXPECT_STREQ(view.fontFace, "");
  EXPECT_TRUE(view.controls.empty());
}

TEST(MenuBlock, CompilesAndReadsBackInPreOrder) {
  ResourceScript script = parseOk(
      "menu 6325 {\n"
      "  popup \"&File\" {\n"
      "    item 15301 \"&Compile\" grayed\n"
      "    separator\n"
      "    popup \"&More\" { item 15317 \"&Rebuild\" checked disabled }\n"
      "    item 15307 \"E&xit\"\n"
      "  }\n"
      "  item 1501 \"&Help && about\"\n"
      "}\n");
  const ResourceItem* item = itemOf(script, resourceKindMenu, 6325);
  ASSERT_NE(item, nullptr);
  MenuView menu;
  ASSERT_TRUE(resourceReadMenu(item->data.data(), item->data.size(), menu));
  // One row for each item in pre-order, a popup ahead of its contents. `next` is the index just
  // past an item and everything below it, so a reader can step over a popup without visiting its
  // children.
  struct Expected {
    uint16_t flags, id, childCount, depth;
    size_t next;
    const char* text;
  };
  // "&File" at index 0 has four children, counting the separator, and its `next` is 6 because
  // indices 1 to 5 lie below it. "&More" at index 3 has one child at index 4, so its `next` is 5.
  // The last item's `next` is 7, the number of items. Popups and separators have id 0, and texts
  // keep their ampersands, doubled ones included.
  const Expected expected[] = {
      {kQzMenuPopup, 0, 4, 0, 6, "&File"},
      {kQzMenuGrayed, 15301, 0, 1, 2, "&Compile"},
      {kQzMenuSeparator, 0, 0, 1, 3, ""},
      {kQzMenuPopup, 0, 1, 1, 5, "&More"},
      {kQzMenuChecked | kQzMenuDisabled, 15317, 0, 2, 5, "&Rebuild"},
      {0, 15307, 0, 1, 6, "E&xit"},
      {0, 1501, 0, 0, 7, "&Help && about"},
  };
  // The loop indexes `expected` by the menu's own count, so the two sizes must agree first.
  ASSERT_EQ(menu.items.size(), std::size(expected));
  for (size_t i = 0; i < menu.items.size(); ++i) {
    // The expectations in the loop share their source lines; the trace adds the index of the item
    // that failed.
    SCOPED_TRACE(i);
    EXPECT_EQ(menu.items[i].flags, expected[i].flags);
    EXPECT_EQ(menu.items[i].id, expected[i].id);
    EXPECT_EQ(menu.items[i].childCount, expected[i].childCount);
    EXPECT_EQ(menu.items[i].depth, expected[i].depth);
    EXPECT_EQ(menu.items[i].next, expected[i].next);
    EXPECT_STREQ(menu.items[i].text, expected[i].text);
  }
}

struct BitsCase {
  const char* bits;  // the 'bits' line, or "" for the default
  uint16_t expected;
};

class BitmapBits : public testing::TestWithParam<BitsCase> {};

// Two pictures of 3 by 2 side by side over a three-colour palette, at each pixel depth.
TEST_P(BitmapBits, PicturesSideBySideReadBack) {
  // The parameter's line is put between size and palette. An empty one leaves only a blank there,
  // so the depth is then chosen by the parser.
  ResourceScript script = parseOk(std::string("bitmap 6078 {\n size 3 2\n ") + GetParam().bits +
                                  "\n palette { \".\" 0x0000FF \"k\" 0x000000 \"w\" 0xFFFFFF }\n"
                                  " picture { \".k.\" \"kwk\" }\n"
                                  " picture { \"www\" \"..k\" }\n}\n");
  const std::string& data = script.items.at(0).data;
  BitmapView bitmap;
  ASSERT_TRUE(resourceReadBitmap(data.data(), data.size(), bitmap));
  // The pictures are laid out from left to right in one bitmap, so two of width 3 give 6 while the
  // height stays 2.
  EXPECT_EQ(bitmap.width, 6);
  EXPECT_EQ(bitmap.height, 2);
  EXPECT_EQ(bitmap.bitsPerPixel, GetParam().expected);
  // At 24 bits each pixel holds its colour itself, so no palette is stored.
  EXPECT_EQ(bitmap.paletteCount, GetParam().expected == 24 ? 0 : 3);
  // Each string joins the same row of both pictures: ".k." and "www" make the upper row, "kwk" and
  // "..k" the lower one.
  const char* rows[] = {".k.www", "kwk..k"};
  for (uint32_t y = 0; y < 2; ++y) {
    for (uint32_t x = 0; x < 6; ++x) {
      char c = rows[y][x];
      QzPaletteEntry colour = bitmapPixelColour(bitmap, x, y);
      // The order is red, green, blue. The palette gives '.' as 0x0000FF, so only the last entry
      // becomes 255, and 'k' keeps the three zeros.
      uint8_t expected[3] = {0, 0, 0};
      if (c == '.') expected[2] = 255;
      if (c == 'w') expected[0] = expected[1] = expected[2] = 255;
      EXPECT_EQ(colour.red, expected[0]) << x << "," << y;
      EXPECT_EQ(colour.green, expected[1]) << x << "," << y;
      EXPECT_EQ(colour.blue, expected[2]) << x << "," << y;
      // Palette indices follow the order in which the script defines the characters: '.' is 0, 'k'
      // is 1 and 'w' is 2. Pixels of 24 bits have no index to compare.
      if (GetParam().expected != 24) {
        EXPECT_EQ(bitmapPixelIndex(bitmap, x, y), c == '.' ? 0u : c == 'k' ? 1u : 2u);
      }
    }
  }
}

// Three colours are too many for one bit a pixel, so without a `bits` line the parser goes to 4,
// the same result as asking for it.
INSTANTIATE_TEST_SUITE_P(Depths, BitmapBits,
                         testing::Values(BitsCase{"", 4}, BitsCase{"bits 4", 4},
                                         BitsCase{"bits 8", 8}, BitsCase{"bits 24", 24}));

TEST(BitmapBlock, TwoColoursPackOneBitFromTheTop) {
  // Nine pixels are one more than a byte holds at one bit each, so the row has to run on into a
  // second byte.
  ResourceScript script = parseOk(
      "bitmap 2 { size 9 1 palette { \"a\" 0x000000 \"b\" 0xFFFFFF } picture { \"babbbbbab\" } }");
  const std::string& data = script.items.at(0).data;
  BitmapView bitmap;
  ASSERT_TRUE(resourceReadBitmap(data.data(), data.size(), bitmap));
  EXPECT_EQ(bitmap.bitsPerPixel, 1);
  // Nine bits fill two bytes, and rows are padded to a multiple of four. The assertion also makes
  // sure that the bytes read below exist.
  ASSERT_EQ(bitmap.stride, 4u);
  EXPECT_EQ(bitmap.pixels[0], 0xBE);  // b a b b b b b a: 1011 1110
  EXPECT_EQ(bitmap.pixels[1], 0x80);  // the ninth pixel, 'b', in the top bit
}

TEST(IconBlock, ImagesWithMasksAndGroup) {
  std::string rows32, rows16;
  // In the large image only the rightmost column, x = 31, is transparent; the rest is red.
  for (int y = 0; y < 32; ++y) rows32 += "\"" + std::string(31, 'r') + ".\"\n";
  // In the small image only the top row is transparent and the other 15 are black. As its rows
  // differ from top to bottom, a reader that turned the image upside down would be noticed.
  for (int y = 0; y < 16; ++y)
    rows16 += "\"" + std::string(y == 0 ? 16 : 0, '.') + std::string(y == 0 ? 0 : 16, 'k') + "\"\n";
  ResourceScript script = parseOk(
      "icon 55 {\n palette { \".\" transparent \"k\" 0x000000 \"r\" 0xFF0000 }\n image 32 {\n" +
      rows32 + "}\n image 16 {\n" + rows16 + "}\n}\n");
  const ResourceItem* group = itemOf(script, resourceKindIconGroup, 55);
  ASSERT_NE(group, nullptr);
  IconGroupView view;
  ASSERT_TRUE(resourceReadIconGroup(group->data.data(), group->data.size(), view));
  ASSERT_EQ(view.images.size(), 2u);
  EXPECT_EQ(view.images[0].width, 32);
  EXPECT_EQ(view.images[1].height, 16);
  EXPECT_EQ(view.images[0].bitsPerPixel, 1);  // two colours; transparent takes no entry
  // The group lists only sizes and ids. The pixels are items of their own, of another kind, and
  // `imageId` is the link between the two.
  const ResourceItem* big = itemOf(script, resourceKindIcon, view.images[0].imageId);
  const ResourceItem* small = itemOf(script, resourceKindIcon, view.images[1].imageId);
  ASSERT_NE(big, nullptr);
  ASSERT_NE(small, nullptr);
  IconImageView image;
  ASSERT_TRUE(resourceReadIconImage(big->data.data(), big->data.size(), image));
  EXPECT_EQ(image.colour.width, 32);
  EXPECT_FALSE(iconPixelTransparent(image, 0, 0));
  EXPECT_TRUE(iconPixelTransparent(image, 31, 5));
  // The last red pixel of the bottom row, next to the transparent column: an error in row length
  // or row order would show here.
  EXPECT_EQ(bitmapPixelColour(image.colour, 30, 31).red, 255);
  ASSERT_TRUE(resourceReadIconImage(small->data.data(), small->data.size(), image));
  // Row 0 against row 1 in the same column: the mask must be read from the top, as the script
  // writes it.
  EXPECT_TRUE(iconPixelTransparent(image, 7, 0));
  EXPECT_FALSE(iconPixelTransparent(image, 7, 1));
}

TEST(IconBlock, ImageIdsFollowOnAcrossIcons) {
  std::string image = "image 16 {";
  for (int y = 0; y < 16; ++y) image += " \"kkkkkkkkkkkkkkkk\"";
  image += " }";
  std::string palette = "palette { \"k\" 0 }";
  ResourceScript script = parseOk("icon 55 { " + palette + " " + image + " } icon 132 { " +
                                  palette + " " + image + " }");
  IconGroupView first, second;
  const ResourceItem* a = itemOf(script, resourceKindIconGroup, 55);
  const ResourceItem* b = itemOf(script, resourceKindIconGroup, 132);
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(resourceReadIconGroup(a->data.data(), a->data.size(), first));
  ASSERT_TRUE(resourceReadIconGroup(b->data.data(), b->data.size(), second));
  // Both icons have a single image of the same size, so numbering that began again for each icon
  // would give them one id, and the second group would lead to the first icon's image.
  EXPECT_NE(first.images[0].imageId, second.images[0].imageId);
  EXPECT_NE(itemOf(script, resourceKindIcon, second.images[0].imageId), nullptr);
}

TEST(VersionBlock, CompilesToItsLayoutAndReadsBack) {
  ResourceScript script = parseOk(
      "version {\n"
      "  fileversion 4 1 2 3\n"
      "  filetype dll\n"
      "  value \"ProductVersion\" \"4.1\"\n"
      "  value \"FileDescription\" \"caf\xC3\xA9\"\n"
      "}\n");
  // The script gives a version block no id; the parser files it under the fixed kQzVersionId.
  const ResourceItem* item = itemOf(script, resourceKindVersion, kQzVersionId);
  ASSERT_NE(item, nullptr);
  // A copy, because `script` is replaced further down while the damaged records at the end are
  // still made from these bytes.
  const std::string data = item->data;
  // The header as the layout table has it: little-endian words at their offsets.
  const unsigned char header[48] = {
      'Q',  'Z',  'V',  'R',  1, 0, 4, 0, 3, 0, 2, 0,  // magic, file version 4.1, then 2.3
      1,    0,    4,    0,    3, 0, 2, 0,              // product version: the file version
      0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0,  // flags mask, flags, system
      2,    0,    0,    0,    0, 0, 0, 0,              // a library, no subtype
      0x09, 0x04, 0xE4, 0x04, 2, 0, 0, 0,              // US English, code page 1252, two strings
  };
  // The two string records follow the header directly, and their texts come on top of that, so
  // this is a lower limit.
  ASSERT_GE(data.size(), sizeof header + 2 * sizeof(QzVersionString));
  EXPECT_EQ(data.substr(0, sizeof header), std::string(header, header + sizeof header));
  VersionView view;
  ASSERT_TRUE(resourceReadVersion(data.data(), data.size(), view));
  EXPECT_EQ(view.fileVersionMS, 0x00040001u);
  EXPECT_EQ(view.productVersionLS, 0x00020003u);
  EXPECT_EQ(view.fileType, 2u);
  ASSERT_EQ(view.strings.size(), 2u);
  EXPECT_STREQ(view.strings[0].name, "ProductVersion");
  EXPECT_STREQ(view.strings[0].value, "4.1");
  // The script holds the last letter as two UTF-8 bytes, C3 A9. The record uses code page 1252,
  // where it is the single byte E9.
  EXPECT_STREQ(view.strings[1].value, "caf\xE9");
  // A product version of its own; a program by default.
  script = parseOk("version { fileversion 1 9 0 0 productversion 7 0 0 1 }");
  ASSERT_TRUE(resourceReadVersion(script.items[0].data.data(), script.items[0].data.size(), view));
  EXPECT_EQ(view.fileVersionMS, 0x00010009u);
  // Parts 7 0 0 1 split into 0x00070000 and 1, which shows that the file version 1.9 no longer
  // fills in for them.
  EXPECT_EQ(view.productVersionMS, 0x00070000u);
  EXPECT_EQ(view.productVersionLS, 1u);
  EXPECT_EQ(view.fileType, 1u);
  EXPECT_TRUE(view.strings.empty());
  // Cut short or with a string pointing outside, the record is refused.
  std::string cut = data.substr(0, data.size() - 3);
  // Three bytes are missing at the end while the header and the offsets stay as they were, so the
  // reader has to compare them with the size it is given.
  EXPECT_FALSE(resourceReadVersion(cut.data(), cut.size(), view));
  std::string wrong = data;
  wrong[48] = 0;  // the first name's offset: into the records
  EXPECT_FALSE(resourceReadVersion(wrong.data(), wrong.size(), view));
}

// `message` is only a part of the expected text, while `line` must match exactly.
struct BadBlock {
  const char* source;
  int line;
  const char* message;
};

// googletest finds this through the argument's type, so it must stay in the same namespace as
// BadBlock. Failures then show the message instead of raw bytes.
void PrintTo(const BadBlock& c, std::ostream* os) {
  *os << c.message;
}

const BadBlock kBadBlocks[] = {
    // Dialogs.
    {"dialog 1 {\n style WS_POPUP | WS_FANCY\n size 9 9 }", 2, "unknown style name 'WS_FANCY'"},
    {"dialog 1 { style WS_POPUP size 90 90\n control button \"OK\" at 0 0 size 9 9 }", 2,
     "the control needs an id"},
    {"dialog 1 { style WS_POPUP size 90 90\n control listbox 5 at 0 0 size 9 9 style SS_ICON }", 2,
     "SS_ICON (a static control style) does not apply to a listbox control"},
    {"dialog 1 {\n style WS_POPUP | LBS_SORT size 9 9 }", 2, "does not apply to a dialog"},
    {"dialog 1 { style WS_POPUP size 90 90\n control static 5 at 0 0 size 9 9 exstyle WS_CHILD }",
     2, "does not apply"},
    {"dialog 1 { style WS_POPUP size 90 90\n control edit 5 at 0 0 size 9 9 }", 2,
     "expected a control kind"},
    {"dialog 1 { style WS_POPUP size 90 90 control static 5 at 0 0 size 9 9\n"
     " control button 5 at 10 10 size 9 9 }",
     2, "control 5 of dialog 1 is defined twice"},
    {"dialog 1 { style WS_POPUP size 90 90\n control static 5 at 85 0 size 9 9 }", 2,
     "reaches outside the dialog's 90 by 90 units"},
    {"dialog 1 { style WS_POPUP size 90 90\n control static 5 size 9 9 }", 2, "expected 'at X Y'"},
    {"dialog 1 {\n style WS_POPUP }", 1, "dialog 1 needs a size"},
    {"dialog 1 {\n size 9 9 }", 1, "dialog 1 needs a style"},
    {"dialog 1 { style WS_POPUP\n size 9 -9 }", 2, "a height -9 is outside 0 to 32767"},
    {"dialog 1 { style WS_POPUP size 9 9\n font 8 }", 2, "expected the font face"},
    {"dialog 1 { style WS_POPUP size 9 9\n colour 3 }", 2, "expected a dialog field"},
    {"dialog 1 { style WS_POPUP size 9 9\n", 2, "dialog 1 not closed by '}'"},
    // Menus.
    {"menu 1 {\n item \"&Open\" }", 2, "expected a command id"},
    {"menu 1 { item 5 \"&Open\"\n item 5 \"&Close\" }", 2, "command 5 is already in the menu"},
    {"menu 1 { popup \"&File\" { item 5 \"&Open\"\n item 6 \"&Over\" } }", 2,
     "mnemonic 'o' of \"&Over\" is already used on line 1"},
    {"menu 1 {\n item 5 \"Save &\" }", 2, "ends with a lone '&'"},
    {"menu 1 {\n popup \"&File\" { } }", 2, "popup \"&File\" has no items"},
    {"menu 1 {\n }", 1, "menu 1 has no items"},
    {"menu 1 {\n item 5 \"\" }", 2, "needs a text"},
    {"menu 1 {\n check 5 \"&A\" }", 2, "expected 'item', 'popup' or 'separator'"},
    {"menu 1 { item 5 \"&A\" bold }", 1, "expected 'item', 'popup' or 'separator'"},
    // Bitmaps.
    {"bitmap 2 { size 3 2 palette { \"a\" 0 }\n picture { \"aaa\"\n \"aa\" } }", 3,
     "row 2 of picture 1 is 2 pixels wide; the picture is 3"},
    {"bitmap 2 { size 3 2 palette { \"a\" 0 }\n picture { \"aaa\" } }", 2,
     "picture 1 has 1 rows; it needs 2"},
    {"bitmap 2 { size 3 1 palette { \"a\" 0 }\n picture { \"aaa\"\n \"aaa\" } }", 3,
     "has more than 1 rows"},
    {"bitmap 2 { size 2 1 palette { \"a\" 0 }\n picture { \"ab\" } }", 2,
     "character 'b' is not in the palette"},
    {"bitmap 2 { size 1 1 bits 1\n palette { \"a\" 0 \"b\" 1 \"c\" 2 } picture { \"a\" } }", 2,
     "palette index 2 is out of range for 1 bits a pixel (at most 2 colours)"},
    {"bitmap 2 { size 1 1 palette {\n \"a\" 0x1000000 } }", 2, "colour 0xRRGGBB 16777216"},
    {"bitmap 2 { size 1 1 palette {\n \"a\" 0 \"a\" 1 } }", 2, "'a' is defined twice"},
    {"bitmap 2 { size 1 1 palette {\n \"ab\" 0 } }", 2, "a palette character has 2 characters"},
    {"bitmap 2 { size 1 1 palette {\n \".\" transparent } }", 2, "only icons have transparent"},
    {"bitmap 2 { size 1 1\n bits 3 }", 2, "bits a pixel are 1, 4, 8 or 24"},
    {"bitmap 2 { palette { \"a\" 0 }\n picture { \"a\" } }", 2, "the size comes before"},
    {"bitmap 2 { size 1 1\n picture { \"a\" } }", 2, "the palette comes before picture 1"},
    {"bitmap 2 {\n size 1 1 palette { \"a\" 0 } }", 1, "bitmap 2 has no picture"},
    {"bitmap 2 { size 1 1 palette { \"a\" 0 } picture {\n \"a\"\n", 3,
     "picture 1 not closed by '}'"},
    // Icons.
    {"icon 5 { palette { \"a\" 0 }\n image 24 { } }", 2,
     "icon images are 16 or 32 pixels square, not 24"},
    {"icon 5 { palette { \"a\" 0 }\n image 16 { \"aaaa\" } }", 2,
     "row 1 of image 16 is 4 pixels wide; the picture is 16"},
    {"icon 5 {\n palette { \"a\" 0 } }", 1, "icon 5 has no image"},
    {"icon 5 { palette { \"a\" 0 }\n size 16 }", 2, "expected an icon field"},
    // Versions.
    {"version {\n filetype app }", 1, "the version needs a fileversion"},
    {"version { fileversion 1 2\n }", 2, "expected a file version part"},
    {"version {\n fileversion 1 2 3 65536 }", 2, "a file version part 65536 is outside 0 to 65535"},
    {"version { fileversion 1 0 0 0\n filetype exe }", 2, "the file type is app or dll"},
    {"version { fileversion 1 0 0 0 value \"A\" \"x\"\n value \"A\" \"y\" }", 2,
     "value \"A\" is already given on line 1"},
    {"version { fileversion 1 0 0 0\n value \"\" \"x\" }", 2, "a version value needs a name"},
    {"version { fileversion 1 0 0 0\n value \"A\" }", 2, "expected the value's text"},
    {"version { fileversion 1 0 0 0\n language 7 }", 2, "expected a version field"},
    {"version 1 { fileversion 1 0 0 0 }", 1, "expected '{' after 'version'"},
};

class BadBlockTable : public testing::TestWithParam<BadBlock> {};

TEST_P(BadBlockTable, NamesLineAndReason) {
  const BadBlock& c = GetParam();
  ResourceScript script;
  ScriptError error;
  // `error` is looked at only after a refusal, so a script that is accepted ends the case here and
  // is printed.
  ASSERT_FALSE(scriptParse(c.source, "bad.rsc", script, error)) << c.source;
  EXPECT_EQ(error.line, c.line) << c.source << "\n" << error.message;
  EXPECT_NE(error.message.find(c.message), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(Cases, BadBlockTable, testing::ValuesIn(kBadBlocks));

}  // namespace

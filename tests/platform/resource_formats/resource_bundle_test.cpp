// The English bundle and the program's own pictures as the programs load them: every declared
// dialog, control, command and picture present, and the styles and layout the windows rely on.
#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

#include "platform/resource_formats.h"
#include "resources/glyphdesk/glyphdesk_resources.h"
#include "tools/rc/resource_ids.h"

namespace {

// Loads the real resources and checks them against what the windows rely on. EnglishBundle opens
// the bundle library once for its whole suite, while ProgramPictures opens the linked-in resource
// directory again before each test. Both feed their module to the shared lookup, so the
// declaration texts can be compared with what the module holds. The other tests decode one
// resource into a view and check its styles, positions or pixels by numeric id, so renumbering a
// resource means changing its test too.
constexpr uint32_t kVisible = 0x10000000;

// Failures are reported with EXPECT because ASSERT can't be used in a function that returns a
// value. A file that can't be opened reads as empty text, which is why callers also check the
// number of declarations.
ResourceDeclarations declarationsOf(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  ResourceDeclarations declarations;
  ScriptError error;
  EXPECT_TRUE(idDeclarationsParse(text.str(), path, declarations, error)) << scriptErrorText(error);
  return declarations;
}

ResourceBytesLookup moduleLookup(HINSTANCE module) {
  // The module handle is captured by value, so the lookup may outlive this call. The returned view
  // points at the bytes that were found; nothing is copied.
  return [module](uint32_t kind, uint32_t id, std::string_view& bytes) {
    const void* data = nullptr;
    size_t size = 0;
    if (!resourceFind(module, kind, id, &data, &size)) return false;
    bytes = std::string_view(static_cast<const char*>(data), size);
    return true;
  };
}

class EnglishBundle : public testing::Test {
 protected:
  // Runs once before the first test and can't stop the tests by itself, so SetUp repeats the null
  // check and ends each test before it uses a null handle.
  static void SetUpTestSuite() { bundle_ = LoadLibraryA(GD_BUNDLE_US); }
  void SetUp() override { ASSERT_NE(bundle_, nullptr) << GD_BUNDLE_US; }

  DialogTemplateView dialog(uint32_t id) {
    DialogTemplateView view{};
    EXPECT_TRUE(resourceLoadDialog(bundle_, id, view)) << id;
    return view;
  }
  // The result points into view.controls, so the view must outlive it. With duplicate ids the
  // first control wins.
  static const DialogControlView* control(const DialogTemplateView& view, uint16_t id) {
    for (const DialogControlView& c : view.controls)
      if (c.id == id) return &c;
    ADD_FAILURE() << "no control " << id;
    // A missing control has already been recorded as a failure. The zeroed stand-by lets callers
    // dereference the result without a null check and go on to their other checks.
    static const DialogControlView none{};
    return &none;
  }

  static HINSTANCE bundle_;
};

HINSTANCE EnglishBundle::bundle_ = nullptr;

TEST_F(EnglishBundle, CarriesEveryDeclaredDialogControlAndCommand) {
  ResourceDeclarations declarations = declarationsOf(GD_RESOURCE_DIR "/dialog_ids.txt");
  // Guards against an empty or truncated declaration list, for which the loop below could pass
  // without checking much.
  EXPECT_GE(declarations.resources.size(), 7u);
  for (const ScriptError& problem : idDeclarationsCheck(declarations, moduleLookup(bundle_), true))
    ADD_FAILURE() << scriptErrorText(problem);
}

// One row of the style table: a control and the bits its style must and must not have. Bits named
// in neither mask are free to change.
struct StyleNeed {
  uint16_t id;
  uint32_t required;   // bits that must be set
  uint32_t forbidden;  // bits that must be clear
  const char* why;
};

// Main window controls: multiple selection, owner drawing, drop-down lists, the hidden scratch
// list, and directory lists kept in insertion order.
const StyleNeed kMainWindowNeeds[] = {
    {15308, kVisible | 0x0800, 0, "source files: extended selection"},
    {15309, kVisible | 0x0800, 0, "target files: extended selection"},
    {15325, kVisible | 0x0010 | 0x0040 | 0x0001, 0x0002,
     "source directories: owner-drawn, unsorted"},
    {15326, kVisible | 0x0010 | 0x0040 | 0x0001, 0x0002,
     "target directories: owner-drawn, unsorted"},
    {15323, kVisible | 0x0003 | 0x0010 | 0x0200, 0, "source drives: owner-drawn drop-down list"},
    {15324, kVisible | 0x0003 | 0x0010 | 0x0200, 0, "target drives: owner-drawn drop-down list"},
    {15316, kVisible | 0x0003, 0x0030, "file type: plain drop-down list"},
    {15327, 0, kVisible, "scratch list: never shown"},
};

TEST_F(EnglishBundle, MainWindowStyles) {
  DialogTemplateView main = dialog(6300);
  EXPECT_NE(main.style & kVisible, 0u) << "the modeless main window shows itself";
  EXPECT_EQ(main.menuId, 0) << "the program attaches menu 6325 itself";
  for (const StyleNeed& need : kMainWindowNeeds) {
    const DialogControlView* c = control(main, need.id);
    // Comparing with the whole mask demands every bit. For 0x10000800, a style that has only
    // 0x10000000 leaves 0x10000000 and fails. A required mask of 0, as for the scratch list,
    // passes whatever the style is.
    EXPECT_EQ(c->style & need.required, need.required) << need.why;
    EXPECT_EQ(c->style & need.forbidden, 0u) << need.why;
  }
  // The frame turns etched by clearing 0x0D and setting 0x12: it must be a plain frame.
  uint32_t frame = control(main, 15330)->style & 0x1F;
  // Each accepted type ends up etched: 7 loses 0x0D and becomes 2, 8 and 9 become 0, and setting
  // 0x12 then gives 0x12 in all three cases.
  EXPECT_TRUE(frame == 7 || frame == 8 || frame == 9) << frame;
  // The toolbar (32 pixels, about 20 units) runs along the top.
  for (const DialogControlView& c : main.controls) {
    // Hidden controls, such as the scratch list, may lie under the toolbar because they cover
    // nothing.
    if ((c.style & kVisible) != 0) {
      EXPECT_GE(c.y, 22) << c.id;
    }
  }
}

TEST_F(EnglishBundle, PreviewButtonsBelowTheGridAndLabelsAbove) {
  DialogTemplateView preview = dialog(7050);
  EXPECT_EQ(preview.style & kVisible, 0u) << "the preview shows itself only when set up";
  // The grid's top and bottom edges are the limits for the two groups below. Touching an edge is
  // allowed, overlapping is not.
  const DialogControlView* grid = control(preview, 7054);
  for (uint16_t id :
       std::initializer_list<uint16_t>{7051, 7052, 7053, 2})  // moved down as the grid grows
    EXPECT_GE(control(preview, id)->y, grid->y + grid->cy) << id;
  for (uint16_t id : std::initializer_list<uint16_t>{7055, 7056, 7057})  // stay where they are
    EXPECT_LE(control(preview, id)->y + control(preview, id)->cy, grid->y) << id;
}

TEST_F(EnglishBundle, ProgressButtonsInARowFromLeftToRight) {
  DialogTemplateView progress = dialog(15000);
  EXPECT_EQ(progress.style & kVisible, 0u);
  const DialogControlView* rightmost = control(progress, 15005);
  // Ids grow from right to left: 15005 is rightmost and each next id must end strictly before the
  // one numbered below it begins. Equal y and cx keep the row even.
  for (uint16_t id = 15006; id <= 15009; ++id) {
    const DialogControlView* b = control(progress, id);
    EXPECT_LT(b->x + b->cx, control(progress, static_cast<uint16_t>(id - 1))->x) << id;
    EXPECT_EQ(b->y, rightmost->y) << id;
    EXPECT_EQ(b->cx, rightmost->cx) << id;
  }
}

TEST_F(EnglishBundle, MessageBoxFrameAndErrorIcon) {
  DialogTemplateView box = dialog(27000);
  EXPECT_TRUE(box.controls.empty());
  // Both bits are needed for a caption, so the masked value is compared with the mask and not just
  // with zero.
  EXPECT_EQ(box.style & 0x00C00000u, 0x00C00000u) << "a caption";
  IconImageView icon;
  ASSERT_TRUE(resourceLoadIcon(bundle_, 132, 32, icon));
  EXPECT_EQ(icon.colour.width, 32);
  // A clear corner and an opaque centre show that the mask is present and not inverted.
  EXPECT_TRUE(iconPixelTransparent(icon, 0, 0));
  EXPECT_FALSE(iconPixelTransparent(icon, 16, 16));
}

TEST_F(EnglishBundle, MenuStartsWithSelectionCommandsGrayed) {
  MenuView menu;
  ASSERT_TRUE(resourceLoadMenu(bundle_, 6325, menu));
  // Counts the matches, since a command missing from the menu would otherwise never reach the
  // check in the loop.
  int grayed = 0;
  for (const MenuItemView& item : menu.items) {
    if (item.depth == 0) {
      EXPECT_NE(item.flags & kQzMenuPopup, 0) << item.text;
    }
    if (item.id == 15301 || item.id == 15303 || item.id == 15304) {
      EXPECT_NE(item.flags & kQzMenuGrayed, 0) << item.id;
      ++grayed;
    }
  }
  EXPECT_EQ(grayed, 3);
}

class ProgramPictures : public testing::Test {
 protected:
  void SetUp() override {
    module_ = resourceOpenDirectory(glyphdeskResourceDirectory());
    ASSERT_NE(module_, nullptr);
  }
  HINSTANCE module_ = nullptr;
};

TEST_F(ProgramPictures, CarryEveryDeclaredPicture) {
  ResourceDeclarations declarations = declarationsOf(GD_RESOURCE_DIR "/glyphdesk/picture_ids.txt");
  EXPECT_EQ(declarations.resources.size(), 10u);
  for (const ScriptError& problem : idDeclarationsCheck(declarations, moduleLookup(module_), true))
    ADD_FAILURE() << scriptErrorText(problem);
}

// Compares the three colour bytes only; any other member of the entry is ignored.
bool samePixel(const QzPaletteEntry& c, uint8_t r, uint8_t g, uint8_t b) {
  return c.red == r && c.green == g && c.blue == b;
}

TEST_F(ProgramPictures, ToolbarPicturesUseTheMappedColourTable) {
  BitmapView toolbar;
  ASSERT_TRUE(resourceLoadBitmap(module_, 6078, toolbar));
  // Stops here for deeper bitmaps, since the palette checks below make sense only for indexed
  // pixels.
  ASSERT_LE(toolbar.bitsPerPixel, 8);
  EXPECT_LE(toolbar.paletteCount, 16) << "the toolbar maps the first 16 entries";
  for (uint16_t i = 0; i < toolbar.paletteCount; ++i) {
    EXPECT_FALSE(samePixel(toolbar.palette[i], 0, 0, 255)) << "blue follows the highlight";
    EXPECT_FALSE(samePixel(toolbar.palette[i], 255, 0, 255)) << "magenta follows the window";
  }
  // The strip holds nine pictures of 20 by 20 side by side, so picture 3 covers columns 60 to 79.
  // More than 40 of its 400 pixels must differ from the grey background, which catches a blank
  // slot.
  for (uint32_t picture = 0; picture < 9; ++picture) {
    int drawn = 0;
    for (uint32_t y = 0; y < 20; ++y)
      for (uint32_t x = picture * 20; x < picture * 20 + 20; ++x)
        drawn += !samePixel(bitmapPixelColour(toolbar, x, y), 192, 192, 192);
    EXPECT_GT(drawn, 40) << "picture " << picture;
  }
}

TEST_F(ProgramPictures, BrowserPicturesOnTransparentBlue) {
  for (uint32_t id : {2u, 3u, 4u, 5u, 6u, 6075u, 6076u, 6077u}) {
    BitmapView bitmap;
    ASSERT_TRUE(resourceLoadBitmap(module_, id, bitmap)) << id;
    // The top left pixel has to be pure blue, the same colour the count below treats as
    // background.
    EXPECT_TRUE(samePixel(bitmapPixelColour(bitmap, 0, 0), 0, 0, 255)) << id;
    int drawn = 0;
    for (uint32_t y = 0; y < bitmap.height; ++y)
      for (uint32_t x = 0; x < bitmap.width; ++x)
        drawn += !samePixel(bitmapPixelColour(bitmap, x, y), 0, 0, 255);
    EXPECT_GT(drawn, 40) << id;
  }
}

TEST_F(ProgramPictures, ProgramIconInBothSizes) {
  for (uint32_t size : {32u, 16u}) {
    IconImageView icon;
    ASSERT_TRUE(resourceLoadIcon(module_, 55, size, icon));
    EXPECT_EQ(icon.colour.width, size);
    int clear = 0;
    for (uint32_t y = 0; y < size; ++y)
      for (uint32_t x = 0; x < size; ++x) clear += iconPixelTransparent(icon, x, y);
    EXPECT_GT(clear, 0) << size;
    // Less than half may be transparent: under 512 of 1024 pixels at size 32, and under 128 of 256
    // at size 16. Together with the check above, this refuses both an empty mask and a mostly
    // clear picture.
    EXPECT_LT(clear, static_cast<int>(size * size / 2)) << size;
  }
}

}  // namespace

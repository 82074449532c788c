// Pictures from resources as drawing objects: the program's icon 55 at both sizes and its toolbar
// bitmap 6078 with a replaced colour table, checked pixel by pixel against the picture script they
// were compiled from; the bundle's icon through a loaded module; the system pictures by name.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "gdi_test_image.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

using gditest::Canvas;
using gditest::Image;

namespace {

// Real colours lie in 0 to 0xFFFFFF, so -1 cannot collide with one.
constexpr int kTransparent = -1;

// One picture of a resource script as its text has it: the legend (a colour 0xRRGGBB, or
// transparent) and the row strings of each image or picture block in order.
struct ScriptPicture {
  // The lookup in at() throws for a character the palette did not define, so a misread script
  // stops the test instead of yielding a default colour.
  std::map<char, int> legend;
  // Indexed by block, then row, then column. These lookups are unchecked, so the tests assert the
  // number of blocks before reading pixels.
  std::vector<std::vector<std::string>> blocks;
  // The pixel of block `block` at (x, y): its colour, or kTransparent.
  int at(size_t block, size_t x, size_t y) const { return legend.at(blocks[block][y][x]); }
};

// The block "<kind> <id> {" of the script file, read without the resource compiler.
ScriptPicture readScript(const std::string& path, const std::string& opening) {
  // A file that cannot be opened gives no lines and the picture comes back empty; the callers'
  // block-count assertions then fail.
  std::ifstream in(path);
  ScriptPicture picture;
  // Depth is 0 outside the wanted block, 1 directly inside it and 2 inside one of its palette,
  // image or picture blocks.
  int depth = 0;
  std::string part;  // the inner block being read: palette, image or picture
  for (std::string line; std::getline(in, line);) {
    // Everything from # on is dropped; with no # the whole line stays, since substr accepts npos
    // as a length. A # therefore cannot serve as a picture character.
    std::string text = line.substr(0, line.find('#'));
    if (depth == 0) {
      // Calling rfind with position 0 tests only the start of the line. The brace in the opening
      // keeps "icon 55 {" from matching a longer number.
      if (text.rfind(opening, 0) == 0) depth = 1;
      continue;
    }
    std::istringstream words(text);
    std::string first, second;
    words >> first >> second;
    // The brace that brings depth back to 0 ends the wanted block and the reading. Any other
    // closes an inner block, and clearing part makes quoted lines between inner blocks count for
    // nothing.
    if (first == "}") {
      if (--depth == 0) break;
      part.clear();
    } else if (text.find('{') != std::string::npos) {
      ++depth;
      part = first;
      // A palette fills the legend and gets no entry in blocks, so block numbers count pictures
      // only.
      if (part != "palette") picture.blocks.emplace_back();
    } else if (first.size() >= 2 && first.front() == '"' && first.back() == '"') {
      std::string quoted = first.substr(1, first.size() - 2);
      // A palette line pairs one quoted character with a hex colour or the word transparent: "a"
      // FF0000 would map a to 0xFF0000.
      if (part == "palette" && quoted.size() == 1)
        picture.legend[quoted[0]] = second == "transparent"
                                        ? kTransparent
                                        : static_cast<int>(std::stoul(second, nullptr, 16));
      else if (!part.empty())
        picture.blocks.back().push_back(quoted);
    }
  }
  return picture;
}

const std::string kPictures = GD_RESOURCE_DIR "/glyphdesk/pictures.rsc";

class ProgramPictures : public testing::Test {
 protected:
  // The directory is opened once and shared by the suite's tests. SetUp checks the handle before
  // each of them, because a fatal failure there skips the test body.
  static void SetUpTestSuite() { program_ = resourceOpenDirectory(glyphdeskResourceDirectory()); }
  void SetUp() override { ASSERT_NE(program_, nullptr); }
  static HINSTANCE program_;
};

HINSTANCE ProgramPictures::program_ = nullptr;

// The icon drawn over two backgrounds shows the script's colours, and the background exactly
// where the script has it transparent.
void expectIconAsScripted(HICON icon, const ScriptPicture& script, size_t block) {
  const auto size = static_cast<int>(script.blocks[block].size());
  int w = 0, h = 0;
  ASSERT_TRUE(gdiIconSizeOf(icon, &w, &h));
  ASSERT_EQ(w, size);
  ASSERT_EQ(h, size);
  // Two backgrounds are needed: a pixel wrongly painted in one background's colour would pass as
  // transparent there, but not over the other.
  for (COLORREF background : {RGB(255, 0, 255), RGB(0, 128, 64)}) {
    // The icon gets a 2-pixel margin on each side, so drawing that strays up and left shows at (0,
    // 0).
    Canvas canvas(size + 4, size + 4, background);
    ASSERT_TRUE(DrawIcon(canvas.dc, 2, 2, icon));
    int mismatches = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        int wanted = script.at(block, static_cast<size_t>(x), static_cast<size_t>(y));
        uint32_t expected =
            wanted == kTransparent ? gditest::pixelOf(background) : static_cast<uint32_t>(wanted);
        // Each wrong pixel is counted, but only the first five per background are reported, so a
        // wholly wrong icon does not flood the output.
        if (canvas.pixel(x + 2, y + 2) != expected && ++mismatches <= 5)
          ADD_FAILURE() << size << " px icon at " << x << "," << y << ": " << std::hex
                        << canvas.pixel(x + 2, y + 2) << ", script " << expected;
      }
    EXPECT_EQ(canvas.pixel(0, 0), gditest::pixelOf(background)) << "drawn outside its square";
  }
}

TEST_F(ProgramPictures, Icon55AtBothSizesShowsItsScriptedPixels) {
  ScriptPicture script = readScript(kPictures, "icon 55 {");
  ASSERT_EQ(script.blocks.size(), 2u);
  ASSERT_EQ(script.blocks[0].size(), 32u);
  ASSERT_EQ(script.blocks[1].size(), 16u);
  HICON large = LoadIconA(program_, MAKEINTRESOURCEA(55));
  ASSERT_NE(large, nullptr);
  expectIconAsScripted(large, script, 0);
  // Asking for 16 pixels selects the script's second image. Without LR_SHARED the handle belongs
  // to the caller, so the first DestroyIcon really frees it.
  auto small = static_cast<HICON>(LoadImageA(program_, MAKEINTRESOURCEA(55), IMAGE_ICON,
                                             gdiSmallIconSize, gdiSmallIconSize, 0));
  ASSERT_NE(small, nullptr);
  expectIconAsScripted(small, script, 1);
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_FALSE(DestroyIcon(small)) << "a private load is gone once destroyed";
}

TEST_F(ProgramPictures, SharedIconsAreOneHandleAndPrivateOnesAreTheCallers) {
  HICON first = LoadIconA(program_, MAKEINTRESOURCEA(55));
  EXPECT_EQ(LoadIconA(program_, "#55"), first);
  EXPECT_EQ(
      LoadImageA(program_, MAKEINTRESOURCEA(55), IMAGE_ICON, 0, 0, LR_SHARED | LR_DEFAULTSIZE),
      first);
  EXPECT_TRUE(DestroyIcon(first));
  EXPECT_EQ(LoadIconA(program_, MAKEINTRESOURCEA(55)), first) << "shared icons outlive DestroyIcon";
  // Shared handles are kept per size as well as per id: 16 pixels gives a different handle from
  // the 32-pixel icon, and the same one again on a repeated load.
  void* small = LoadImageA(program_, MAKEINTRESOURCEA(55), IMAGE_ICON, 16, 16, LR_SHARED);
  EXPECT_NE(small, first);
  EXPECT_EQ(LoadImageA(program_, MAKEINTRESOURCEA(55), IMAGE_ICON, 16, 16, LR_SHARED), small);
  void* own = LoadImageA(program_, MAKEINTRESOURCEA(55), IMAGE_ICON, 16, 16, 0);
  EXPECT_NE(own, small);
  EXPECT_TRUE(DestroyIcon(static_cast<HICON>(own)));
}

TEST_F(ProgramPictures, IconSizesWithoutAnExactImage) {
  struct Case {
    int asked;
    UINT flags;
    int made;
  } cases[] = {
      {0, 0, 32},               // the group's first image
      {0, LR_DEFAULTSIZE, 32},  // the system icon size
      {24, 0, 24},              // scaled from the 32 image
      {48, 0, 48},              // scaled from the largest
  };
  for (const Case& c : cases) {
    auto icon = static_cast<HICON>(
        LoadImageA(program_, MAKEINTRESOURCEA(55), IMAGE_ICON, c.asked, c.asked, c.flags));
    ASSERT_NE(icon, nullptr) << c.asked;
    int w = 0, h = 0;
    gdiIconSizeOf(icon, &w, &h);
    EXPECT_EQ(w, c.made) << c.asked;
    EXPECT_EQ(h, c.made) << c.asked;
    DestroyIcon(icon);
  }
  // Scaled from the 32 image, not the 16 one: the 16 image's top-left pixel is black, the 32
  // image's is transparent.
  auto scaled =
      static_cast<HICON>(LoadImageA(program_, MAKEINTRESOURCEA(55), IMAGE_ICON, 24, 24, 0));
  Canvas canvas(24, 24, RGB(0, 255, 0));
  DrawIcon(canvas.dc, 0, 0, scaled);
  EXPECT_EQ(canvas.pixel(0, 0), 0x00FF00u);
  DestroyIcon(scaled);
}

// The toolbar's colour mapping: the colour-table entries in the bitmap, replaced by others.
const std::map<int, COLORREF> kReplaced = {
    {0x000000, RGB(10, 20, 30)},     // button text
    {0x808080, RGB(40, 50, 60)},     // button shadow
    {0xC0C0C0, RGB(70, 80, 90)},     // button face
    {0xFFFFFF, RGB(100, 110, 120)},  // button highlight
};

TEST_F(ProgramPictures, ToolbarBitmapWithAReplacedColourTable) {
  ScriptPicture script = readScript(kPictures, "bitmap 6078 {");
  ASSERT_EQ(script.blocks.size(), 9u);
  GdiBitmapImage image;
  ASSERT_TRUE(gdiLoadBitmapImage(program_, MAKEINTRESOURCEA(6078), &image));
  EXPECT_EQ(image.width, 180);
  EXPECT_EQ(image.height, 20);
  ASSERT_EQ(image.colours.size(), script.legend.size());
  int replaced = 0;
  // The loop variable is a reference, so the colours change in image itself. The lookup goes
  // through pixelOf because the map's keys are 0xRRGGBB, not COLORREF.
  for (COLORREF& c : image.colours) {
    auto it = kReplaced.find(static_cast<int>(gditest::pixelOf(c)));
    if (it != kReplaced.end()) {
      c = it->second;
      ++replaced;
    }
  }
  EXPECT_EQ(replaced, 4);
  // One bitmap is made from the edited copy and the other loaded afresh from the resource, so the
  // second shows whether the edit leaked into the program's own data.
  HBITMAP mapped = gdiCreateBitmapFromImage(&image);
  HBITMAP stored = LoadBitmapA(program_, MAKEINTRESOURCEA(6078));
  ASSERT_NE(mapped, nullptr);
  ASSERT_NE(stored, nullptr) << "the resource itself stays as it was";
  // The mapped strip goes to rows 0 to 19 and the stored one to rows 20 to 39, so py + 20 finds
  // its counterpart.
  Canvas canvas(180, 40);
  HDC source = CreateCompatibleDC(canvas.dc);
  HGDIOBJ old = SelectObject(source, mapped);
  BitBlt(canvas.dc, 0, 0, 180, 20, source, 0, 0, SRCCOPY);
  SelectObject(source, stored);
  BitBlt(canvas.dc, 0, 20, 180, 20, source, 0, 0, SRCCOPY);
  // Putting the first bitmap back releases stored from the context; GDI requires that before the
  // bitmap is deleted.
  SelectObject(source, old);
  DeleteDC(source);
  int mismatches = 0;
  for (size_t picture = 0; picture < 9; ++picture)
    for (size_t y = 0; y < 20; ++y)
      for (size_t x = 0; x < 20; ++x) {
        int colour = script.at(picture, x, y);
        auto it = kReplaced.find(colour);
        uint32_t want =
            it != kReplaced.end() ? gditest::pixelOf(it->second) : static_cast<uint32_t>(colour);
        // The nine 20-pixel pictures lie side by side: picture 3 at x = 5 is canvas column 65.
        int px = static_cast<int>(picture * 20 + x), py = static_cast<int>(y);
        bool same = canvas.pixel(px, py) == want &&
                    canvas.pixel(px, py + 20) == static_cast<uint32_t>(colour);
        if (!same && ++mismatches <= 5)
          ADD_FAILURE() << "picture " << picture << " at " << x << "," << y << std::hex
                        << ": mapped " << canvas.pixel(px, py) << " (want " << want << "), stored "
                        << canvas.pixel(px, py + 20) << " (want " << colour << ")";
      }
  EXPECT_EQ(mismatches, 0);
  DeleteObject(mapped);
  DeleteObject(stored);
}

TEST_F(ProgramPictures, MalformedImagesMakeNoBitmap) {
  GdiBitmapImage image;
  ASSERT_TRUE(gdiLoadBitmapImage(program_, MAKEINTRESOURCEA(6078), &image));
  // Each copy breaks one thing: two colours where pixels use higher indices, 19 rows of data for a
  // height of 20, or no table at all.
  GdiBitmapImage shortTable = image;
  shortTable.colours.resize(2);  // indices beyond the table
  GdiBitmapImage noRows = image;
  noRows.bits.resize(image.rowBytes * 19);
  GdiBitmapImage noTable = image;
  noTable.colours.clear();
  for (const GdiBitmapImage* bad : {&shortTable, &noRows, &noTable})
    EXPECT_EQ(gdiCreateBitmapFromImage(bad), nullptr);
  EXPECT_EQ(gdiCreateBitmapFromImage(nullptr), nullptr);
}

TEST_F(ProgramPictures, MissingPicturesAndWrongKindsLoadNothing) {
  GdiBitmapImage image;
  EXPECT_FALSE(gdiLoadBitmapImage(program_, MAKEINTRESOURCEA(55), &image)) << "an icon";
  EXPECT_FALSE(gdiLoadBitmapImage(program_, "toolbar", &image)) << "resources have numbers";
  EXPECT_FALSE(gdiLoadBitmapImage(nullptr, MAKEINTRESOURCEA(6078), &image));
  EXPECT_EQ(LoadBitmapA(program_, MAKEINTRESOURCEA(6079)), nullptr);
  EXPECT_EQ(LoadIconA(program_, MAKEINTRESOURCEA(6078)), nullptr) << "a bitmap";
  // The text after # must be a number to its very end; a parser that stopped at the first
  // non-digit would find icon 55 here.
  EXPECT_EQ(LoadIconA(program_, "#55x"), nullptr);
  EXPECT_EQ(LoadImageA(program_, MAKEINTRESOURCEA(55), 2, 32, 32, 0), nullptr) << "a cursor";
}

TEST(ModulePictures, IconOfALoadedBundle) {
  HINSTANCE bundle = LoadLibraryA(GD_BUNDLE_US);
  ASSERT_NE(bundle, nullptr);
  HICON icon = LoadIconA(bundle, MAKEINTRESOURCEA(132));
  ASSERT_NE(icon, nullptr);
  // This one is loaded without LR_SHARED and is destroyed below, while the LoadIconA handle is
  // shared and is left alone.
  auto small = static_cast<HICON>(LoadImageA(bundle, MAKEINTRESOURCEA(132), IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(small, nullptr);
  int w = 0, h = 0;
  gdiIconSizeOf(icon, &w, &h);
  EXPECT_EQ(w, 32);
  gdiIconSizeOf(small, &w, &h);
  EXPECT_EQ(w, 16);
  DestroyIcon(small);
  FreeLibrary(bundle);
}

TEST(SystemPictures, UsualNamesGiveTheLayersOwnPictures) {
  // Some names are aliases: IDI_HAND and IDI_ERROR both stand for 32513, so the handle comparison
  // also proves that they share one icon.
  const std::pair<const char*, int> icons[] = {{IDI_APPLICATION, 32512}, {IDI_HAND, 32513},
                                               {IDI_ERROR, 32513},       {IDI_QUESTION, 32514},
                                               {IDI_EXCLAMATION, 32515}, {IDI_WARNING, 32515},
                                               {IDI_ASTERISK, 32516},    {IDI_INFORMATION, 32516}};
  for (const auto& [name, id] : icons) {
    HICON icon = LoadIconA(nullptr, name);
    ASSERT_NE(icon, nullptr) << id;
    EXPECT_EQ(icon, gdiLoadSystemIcon(id)) << id;
    auto small = static_cast<HICON>(LoadImageA(nullptr, name, IMAGE_ICON, 16, 16, LR_SHARED));
    int w = 0, h = 0;
    ASSERT_TRUE(gdiIconSizeOf(small, &w, &h)) << id;
    EXPECT_EQ(w, 16) << id;
  }
  EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(32517)), nullptr);
  // The information icon: a blue disc with a white sign, transparent at the corners.
  Canvas canvas(32, 32, RGB(0, 255, 0));
  DrawIcon(canvas.dc, 0, 0, LoadIconA(nullptr, IDI_INFORMATION));
  EXPECT_EQ(canvas.pixel(0, 0), 0x00FF00u);
  EXPECT_EQ(canvas.pixel(8, 16), 0x0000FFu);
  EXPECT_EQ(canvas.pixel(15, 20), 0xFFFFFFu);

  HBITMAP check = LoadBitmapA(nullptr, MAKEINTRESOURCEA(OBM_CHECK));
  ASSERT_NE(check, nullptr);
  BITMAP info{};
  ASSERT_EQ(GetObjectA(check, sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, gdiCheckMarkSize);
  EXPECT_EQ(info.bmBitsPixel, 1);
  // This canvas keeps the default black text and white background, so the 0 bits of the mark turn
  // black and the rest white.
  Canvas mark(13, 13);
  HDC source = CreateCompatibleDC(mark.dc);
  HGDIOBJ old = SelectObject(source, check);
  BitBlt(mark.dc, 0, 0, 13, 13, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  EXPECT_EQ(mark.pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(mark.pixel(5, 8), 0u) << "the mark";
  DeleteObject(check);
  EXPECT_EQ(LoadBitmapA(nullptr, MAKEINTRESOURCEA(32761)), nullptr);
}

}  // namespace

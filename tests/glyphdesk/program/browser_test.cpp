// The directory and drive browser in the main window's template: the tree of a directory with
// its pictures and levels, walking it by path entries and subdirectories (names as they are on
// disk), drives with the directory each was left in, the file lists, and the entries' pixels.
#include "glyphdesk/shell/browser.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser_fixture.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/gdi_resources.h"
#include "platform/input.h"
#include "platform/surface.h"

namespace browsertest {
namespace {

// Opens the main window on directories made for each test, acts on its lists and drive selectors
// as a user would, and compares the controls with state_, which records each pane's directory. The
// source and target panes have separate controls and directories, so several tests move one and
// check that the other stays. Entries are identified by their item data, with a picture or drive
// kind in the high 16 bits and a level or drive number in the low ones, and the last test reads
// painted pixels. A fixture supplies the window, the drives and the base directory.
constexpr uint32_t data(int picture, int number) {
  return static_cast<uint32_t>(picture) << 16 | static_cast<uint32_t>(number);
}

// "/" and the components of an absolute path.
std::vector<std::string> components(const std::string& path) {
  // The root is put in first and skipped in the loop, so "/tmp/x" gives "/", "tmp", "x". A
  // component's index is therefore its level in the tree and its row in the list.
  std::vector<std::string> out{"/"};
  for (const auto& part : std::filesystem::path(path)) {
    if (part != "/") out.push_back(part.string());
  }
  return out;
}

std::string windowText(HWND window) {
  // Starts out empty, so a call that writes nothing yields an empty string; the size leaves room
  // for paths well beyond 260 characters.
  char text[4096] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// Compares with case and returns the first match, or -1. Where a path entry and a subdirectory
// share a name, it finds the path entry, which stands higher.
int indexOf(const std::vector<std::string>& texts, const std::string& text) {
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == text) return static_cast<int>(i);
  }
  return -1;
}

// The pixel at a client point of a control, from its top-level window's surface.
uint32_t clientPixel(HWND control, int x, int y) {
  POINT p{x, y};
  // The control and its top-level window have different origins, so the point goes through screen
  // coordinates before the window's corner is subtracted.
  ClientToScreen(control, &p);
  HWND top = GetAncestor(control, GA_ROOT);
  POINT origin{0, 0};
  RECT frame{};
  GetWindowRect(top, &frame);
  const PixelSurface* s = platform::windowSurface(top);
  int sx = p.x - frame.left + origin.x;
  int sy = p.y - frame.top + origin.y;
  // Colours compared with this result have a zero top byte, so a point outside the surface can
  // never count as a match.
  if (!s || sx < 0 || sy < 0 || sx >= s->width || sy >= s->height) return 0xFF000000;
  return s->pixels[sy * s->stride + sx];
}

uint32_t rgb(COLORREF c) {
  // A COLORREF holds red in its lowest byte while the surface holds blue there, so the two ends
  // are swapped: pure blue is 0xFF0000 as a COLORREF and 0x0000FF here.
  return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

TEST_F(BrowserTest, TreeShowsRootComponentsAndSubdirectoriesWithPicturesAndLevels) {
  std::string shown = makeDirectory("Fonts/misc");
  // Made in mixed order and case: the tree must sort them without regard to case, with "Cyrillic"
  // between "a6" and "fonts", and leave out the hidden one. Their number also makes the list long
  // enough to scroll.
  for (const char* sub : {"Cyrillic", "fonts", "a1", "a2", "a3", "a4", "a5", "a6", ".hidden"}) {
    makeDirectory(std::string("Fonts/misc/") + sub);
  }
  makeFile("Fonts/misc/plain.bdf");
  open(shown);
  HWND tree = item(idTargetDirectories);
  std::vector<std::string> expected = components(shown);
  auto pathCount = static_cast<int>(expected.size());
  for (const char* sub : {"a1", "a2", "a3", "a4", "a5", "a6", "Cyrillic", "fonts"}) {
    expected.push_back(sub);
  }
  EXPECT_EQ(listTexts(tree), expected);
  std::vector<uint32_t> items = listData(tree);
  ASSERT_EQ(items.size(), expected.size());
  for (int i = 0; i < pathCount; ++i) {
    // The last path entry is the directory being shown and has its own picture; its ancestors
    // share another.
    int picture = i + 1 < pathCount ? picturePathEntry : pictureShownDirectory;
    EXPECT_EQ(items[static_cast<size_t>(i)], data(picture, i)) << i;
  }
  for (size_t i = static_cast<size_t>(pathCount); i < items.size(); ++i) {
    // Subdirectories all carry the same level, one deeper than the shown directory, whose level is
    // pathCount - 1.
    EXPECT_EQ(items[i], data(pictureSubdirectory, pathCount)) << i;
  }
  EXPECT_EQ(windowText(tree), shown);
  EXPECT_EQ(SendMessageA(tree, LB_GETCURSEL, 0, 0), pathCount - 1);
  // The list scrolls: the shown directory's parent is its top entry.
  EXPECT_EQ(SendMessageA(tree, LB_GETTOPINDEX, 0, 0), pathCount - 2);
  EXPECT_EQ(listTexts(item(idSourceList)), std::vector<std::string>{"plain.bdf"});
  EXPECT_EQ(state_.sourceDirectory, shown);
  EXPECT_EQ(state_.targetDirectory, shown);
}

TEST_F(BrowserTest, PathEntryLeadsToItsDirectoryAlsoWhenASubdirectoryHasItsName) {
  std::string fonts = makeDirectory("fonts");
  std::string misc = makeDirectory("fonts/misc");
  makeDirectory("fonts/misc/fonts");
  makeFile("fonts/top.bdf");
  open(misc);
  std::vector<std::string> entries = listTexts(item(idSourceDirectories));
  // The row is worked out from the path rather than searched by name, because "fonts" occurs twice
  // in this list.
  int pathEntry = static_cast<int>(components(fonts).size()) - 1;
  ASSERT_EQ(entries[static_cast<size_t>(pathEntry)], "fonts");
  ASSERT_EQ(entries.back(), "fonts");  // the subdirectory of the same name
  doubleClick(idSourceDirectories, pathEntry);
  EXPECT_EQ(state_.sourceDirectory, fonts);
  // The process's current directory follows the pane that was moved.
  EXPECT_EQ(platform::currentDirectory(), fonts);
  EXPECT_EQ(windowText(item(idSourceDirectories)), fonts);
  EXPECT_EQ(listTexts(item(idSourceList)), std::vector<std::string>{"top.bdf"});
  EXPECT_EQ(state_.targetDirectory, misc);  // the other pane stays
  // The root entry leads to "/".
  doubleClick(idSourceDirectories, 0);
  EXPECT_EQ(state_.sourceDirectory, "/");
  EXPECT_EQ(listTexts(item(idSourceDirectories)).front(), "/");
}

TEST_F(BrowserTest, MixedCaseDirectoriesStayNavigable) {
  std::string base = makeDirectory("X11");
  makeFile("X11/Misc/upper.BDF");
  makeFile("X11/misc/lower.bdf");
  makeFile("X11/MISC/caps.bdf.gz");
  const struct {
    const char* name;
    const char* file;
  } cases[] = {{"Misc", "upper.BDF"}, {"misc", "lower.bdf"}, {"MISC", "caps.bdf.gz"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The window stays open after the first pass, so later passes continue in it; each one ends
    // back in `base`.
    if (!IsWindow(main_)) open(base);
    std::vector<std::string> entries = listTexts(item(idTargetDirectories));
    // The three names differ in case alone, so a lookup that ignored case would lead to the wrong
    // directory for two of them.
    int at = indexOf(entries, c.name);
    ASSERT_GE(at, 0);
    doubleClick(idTargetDirectories, at);
    EXPECT_EQ(state_.targetDirectory, base + "/" + c.name);
    EXPECT_EQ(windowText(item(idTargetPath)), base + "/" + c.name);
    // Back up through the path entry of X11.
    int parent = static_cast<int>(components(base).size()) - 1;
    doubleClick(idTargetDirectories, parent);
    EXPECT_EQ(state_.targetDirectory, base);
  }
  // The source pane walks the same way and lists the file kept in its case.
  int at = indexOf(listTexts(item(idSourceDirectories)), "Misc");
  // The source pane is still in `base`, since the loop moved the target pane alone.
  doubleClick(idSourceDirectories, at);
  EXPECT_EQ(listTexts(item(idSourceList)), std::vector<std::string>{"upper.BDF"});
}

TEST_F(BrowserTest, ShownDirectoryAndVanishedDirectoriesChangeNothing) {
  std::string shown = makeDirectory("a/b");
  std::string gone = makeDirectory("a/b/gone");
  makeFile("a/b/one.bdf");
  open(shown);
  HWND tree = item(idSourceDirectories);
  int shownEntry = static_cast<int>(components(shown).size()) - 1;
  doubleClick(idSourceDirectories, shownEntry);
  EXPECT_EQ(state_.sourceDirectory, shown);
  EXPECT_EQ(listTexts(item(idSourceList)), std::vector<std::string>{"one.bdf"});
  // Removed after the list was filled, so the entry is still there to be clicked although its
  // directory no longer exists.
  std::filesystem::remove(gone);
  int goneEntry = indexOf(listTexts(tree), "gone");
  doubleClick(idSourceDirectories, goneEntry);
  EXPECT_EQ(state_.sourceDirectory, shown);
  EXPECT_EQ(windowText(tree), shown);
}

TEST_F(BrowserTest, DriveSelectorsListTheDrivesByKind) {
  // This path lies below both "/" and the ram mount point; the longer match decides, so drive e is
  // selected.
  open(makeDirectory("ram/sub"));
  for (int id : {idSourceDrives, idTargetDrives}) {
    HWND selector = item(id);
    EXPECT_EQ(comboTexts(selector),
              (std::vector<std::string>{"c:  /", "d:  " + base_ + "/net  (server:/export)",
                                        "e:  " + base_ + "/ram"}));
    // The drive number counts from a, so c is 2 although it is the first row of the selector.
    EXPECT_EQ(static_cast<uint32_t>(SendMessageA(selector, CB_GETITEMDATA, 0, 0)),
              data(DRIVE_FIXED, 'c' - 'a'));
    EXPECT_EQ(static_cast<uint32_t>(SendMessageA(selector, CB_GETITEMDATA, 1, 0)),
              data(DRIVE_REMOTE, 'd' - 'a'));
    EXPECT_EQ(static_cast<uint32_t>(SendMessageA(selector, CB_GETITEMDATA, 2, 0)),
              data(DRIVE_RAMDISK, 'e' - 'a'));
    EXPECT_EQ(SendMessageA(selector, CB_GETCURSEL, 0, 0), 2);  // the current directory's drive
  }
  // The slots are indexed by drive number: a to e makes five, including a and b, which have no
  // drive here.
  EXPECT_EQ(state_.browser.rememberedDirectories.size(), size_t{'e' - 'a' + 1});
}

TEST_F(BrowserTest, ReturningToADriveShowsTheDirectoryItWasLeftIn) {
  std::string fonts = makeDirectory("fonts");
  makeFile("ram/r.bdf");
  open(fonts);
  // Row 2 is drive e. It has not been visited yet, so its mount point is shown.
  chooseDrive(idSourceDrives, 2);
  EXPECT_EQ(state_.sourceDirectory, base_ + "/ram");
  EXPECT_EQ(listTexts(item(idSourceList)), std::vector<std::string>{"r.bdf"});
  EXPECT_EQ(SendMessageA(item(idSourceDirectories), LB_GETTOPINDEX, 0, 0), 0);
  // The other pane goes to drive d and back to c: c shows the directory it was left in.
  chooseDrive(idTargetDrives, 2);
  EXPECT_EQ(state_.targetDirectory, base_ + "/ram");
  chooseDrive(idTargetDrives, 0);
  // Drive c comes back to `fonts` and not to "/", because the directory was remembered when the
  // pane left it.
  EXPECT_EQ(state_.targetDirectory, fonts);
  EXPECT_EQ(windowText(item(idTargetDirectories)), fonts);
  EXPECT_EQ(state_.sourceDirectory, base_ + "/ram");
}

TEST_F(BrowserTest, ADriveThatCannotBeEnteredReselectsThePreviousOne) {
  std::string fonts = makeDirectory("fonts");
  open(fonts);
  std::filesystem::remove(base_ + "/ram");  // the mount point is gone
  chooseDrive(idSourceDrives, 2);
  // The selector had already moved to row 2, so it must be set back or it would name a drive the
  // pane is not showing.
  EXPECT_EQ(SendMessageA(item(idSourceDrives), CB_GETCURSEL, 0, 0), 0);
  EXPECT_EQ(state_.sourceDirectory, fonts);
}

TEST_F(BrowserTest, SourceFileListTakesCompressedFormsOfItsKindOnly) {
  std::string dir = makeDirectory("mixed");
  // The extension is matched without regard to case and may be followed by .Z or .gz, but not
  // .bz2. The hidden file and the directory named like a font must not appear either.
  for (const char* f : {"a.bdf", "b.BDF", "c.bdf.Z", "d.bdf.gz", "e.pcf", "f.pcf.gz", "g.PCF.Z",
                        ".hidden.bdf", "h.bdf.bz2", "i.fon", "j.FON"}) {
    makeFile(std::string("mixed/") + f);
  }
  makeDirectory("mixed/dir.bdf");
  open(dir);
  EXPECT_EQ(listTexts(item(idSourceList)),
            (std::vector<std::string>{"a.bdf", "b.BDF", "c.bdf.Z", "d.bdf.gz"}));
  EXPECT_EQ(listTexts(item(idTargetList)), (std::vector<std::string>{"i.fon", "j.FON"}));
  // The same directory filled with another pattern must replace the earlier entries, not add to
  // them.
  ASSERT_TRUE(fileListFill(main_, idSourceList, idSourcePath, "*.pcf", dir));
  EXPECT_EQ(listTexts(item(idSourceList)),
            (std::vector<std::string>{"e.pcf", "f.pcf.gz", "g.PCF.Z"}));
  // A directory that cannot be listed leaves the list and the path as they were.
  EXPECT_FALSE(fileListFill(main_, idSourceList, idSourcePath, "*.bdf", base_ + "/none"));
  EXPECT_EQ(listTexts(item(idSourceList)).size(), 3u);
  EXPECT_EQ(windowText(item(idSourcePath)), dir);
}

TEST_F(BrowserTest, PathsLongerThanTheOldLimitAreShownWhole) {
  std::string deep = "d";
  // Ten components of 29 characters and two of 30, slashes included, make 350, so the path passes
  // 300 wherever the base directory lies.
  for (int i = 0; i < 12; ++i) deep += "/component-with-a-long-name-" + std::to_string(i);
  std::string dir = makeDirectory(deep);
  ASSERT_GT(dir.size(), 300u);
  makeFile(deep + "/deep.bdf");
  open(dir);
  EXPECT_EQ(windowText(item(idSourcePath)), dir);
  EXPECT_EQ(state_.sourceDirectory, dir);
  EXPECT_EQ(windowText(item(idSourceDirectories)), dir);
  EXPECT_EQ(listTexts(item(idSourceList)), std::vector<std::string>{"deep.bdf"});
}

TEST_F(BrowserTest, EntriesDrawTheirPictureIndentedWithItsBlueShowingTheBackground) {
  std::string shown = makeDirectory("Pictured");
  open(shown);
  HWND tree = item(idSourceDirectories);
  auto shownEntry = static_cast<int>(components(shown).size()) - 1;
  // Opening scrolled the list down to the parent entry; the rows are brought back to the top and
  // painted before any pixel is read.
  SendMessageA(tree, LB_SETTOPINDEX, 0, 0);
  UpdateWindow(tree);
  pump();
  qz::ui::OwnedBitmap picture(
      LoadBitmapA(programPictures(), MAKEINTRESOURCEA(pictureShownDirectory)));
  BITMAP info{};
  ASSERT_TRUE(GetObjectA(picture.get(), sizeof info, &info));
  const auto* bits = static_cast<const uint32_t*>(info.bmBits);
  RECT row{};
  SendMessageA(tree, LB_GETITEMRECT, static_cast<WPARAM>(shownEntry),
               reinterpret_cast<LPARAM>(&row));
  // The picture moves four pixels to the right per level, after a margin of four: an entry at
  // level 3 starts 16 pixels from the row's edge.
  int left = row.left + shownEntry * 4 + 4;
  int blue = 0, drawn = 0;
  for (int y = 0; y < info.bmHeight; ++y) {
    for (int x = 0; x < info.bmWidth; ++x) {
      // bmWidthBytes is the row length in bytes, so a quarter of it steps one row of 32-bit
      // pixels; the mask drops the top byte, which is no colour.
      uint32_t source = bits[y * (info.bmWidthBytes / 4) + x] & 0xFFFFFF;
      // Pure blue marks the transparent parts. The shown directory is the selected entry, so the
      // highlight colour has to come through there.
      uint32_t expected = source == 0x0000FF ? rgb(GetSysColor(COLOR_HIGHLIGHT)) : source;
      blue += source == 0x0000FF;
      // Matches are counted and compared once after the loop, so a misplaced picture gives one
      // failure instead of one per pixel.
      drawn += clientPixel(tree, left + x, row.top + y) == expected;
    }
  }
  // Without a blue pixel in the picture the comparison would say nothing about transparency.
  EXPECT_GT(blue, 0);
  EXPECT_EQ(drawn, info.bmWidth * info.bmHeight);
  // Left of the indented picture lies the highlight of the selected entry.
  EXPECT_EQ(clientPixel(tree, row.left + 1, row.top + 1), rgb(GetSysColor(COLOR_HIGHLIGHT)));
}

}  // namespace
}  // namespace browsertest

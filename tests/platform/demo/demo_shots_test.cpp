// The demonstration program's screenshots on the headless display: one for every dialog of the
// English bundle, and the about box showing the program's own icon 55.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi/gdi_test_image.h"
#include "platform/resource_formats.h"
#include "resources/glyphdesk/glyphdesk_resources.h"
#include "support/temp_dir.h"

namespace {

// Where the icon's opaque pixels appear in the image; {-1, -1} when nowhere.
POINT findIcon(const gditest::Image& image, HICON icon) {
  int w = 0, h = 0;
  gdiIconSizeOf(icon, &w, &h);
  std::vector<uint32_t> argb(static_cast<size_t>(w * h));
  gdiIconArgb(icon, argb.data(), argb.size());
  for (int y = 0; y + h <= image.height; ++y)
    for (int x = 0; x + w <= image.width; ++x) {
      bool same = true;
      for (int i = 0; same && i < w * h; ++i) {
        uint32_t p = argb[static_cast<size_t>(i)];
        same = (p >> 24) == 0 || image.at(x + i % w, y + i / w) == (p & 0xFFFFFF);
      }
      if (same) return {x, y};
    }
  return {-1, -1};
}

TEST(DemoShots, EveryEnglishDialogIsShotAndTheAboutBoxShowsIcon55) {
  TempDir dir;
  ASSERT_EQ(runCommand("QZ_DISPLAY=headless '" GD_PLATFORM_DEMO "' '" + dir.path().string() +
                       "' > /dev/null"),
            0);
  HINSTANCE bundle = LoadLibraryA(GD_BUNDLE_US);
  ASSERT_NE(bundle, nullptr);
  std::vector<uint32_t> ids = resourceIds(bundle, resourceKindDialog);
  FreeLibrary(bundle);
  EXPECT_GE(ids.size(), 5u);
  gditest::Image shot;
  for (uint32_t id : ids)
    EXPECT_TRUE(gditest::readPng(dir.file("dialog-" + std::to_string(id) + ".png"), shot)) << id;

  ASSERT_TRUE(gditest::readPng(dir.file("dialog-11500.png"), shot));
  HINSTANCE program = resourceOpenDirectory(glyphdeskResourceDirectory());
  POINT at = findIcon(shot, LoadIconA(program, MAKEINTRESOURCEA(55)));
  EXPECT_GE(at.x, 0) << "icon 55 is not in the about box";
  EXPECT_EQ(findIcon(shot, LoadIconA(nullptr, IDI_APPLICATION)).x, -1) << "the stand-in shows";
}

}  // namespace

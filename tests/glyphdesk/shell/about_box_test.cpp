// The about box headless: one box however often it is opened, its icon, version, build stamp and
// light font, closed by OK, Escape and the close box with its font freed, and opened anew.
#include "glyphdesk/shell/about_box.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "glyphdesk/shell/report.h"
#include "platform/gdi/gdi_test_image.h"
#include "platform/gdi_resources.h"
#include "platform/input.h"
#include "support/shell_fixture.h"
#include "window_fixture.h"

namespace {

// Fixture for the about box. The language bundle is a member, so it is loaded before SetUp runs.
// The owner's rectangle is given by its edges: it spans 100 to 700 across, which puts its middle
// at 400, the number the centring check uses.
class AboutTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    wintest::WindowTest::SetUp();
    owner_ = topLevel("Glyphdesk - X Font Compiler", {100, 100, 700, 500});
  }
  // Counts by title among the desktop's children instead of asking aboutWindow, which names one
  // window and so could not reveal a second box.
  int aboutBoxes() {
    int count = 0;
    for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
      if (shelltest::textOf(w) == "About Glyphdesk") ++count;
    return count;
  }
  HWND owner_ = nullptr;
  shelltest::LanguageLibrary bundle{GD_BUNDLE_US};
};

TEST_F(AboutTest, ShowsIconVersionStampAndLightFont) {
  aboutOpen(shelltest::programInstance(), owner_);
  HWND box = aboutWindow();
  ASSERT_TRUE(IsWindow(box));
  EXPECT_TRUE(IsWindowVisible(box));
  EXPECT_EQ(GetParent(box), owner_);
  auto icon = reinterpret_cast<HICON>(SendDlgItemMessageA(box, aboutIcon, STM_GETICON, 0, 0));
  EXPECT_NE(icon, nullptr);
  // LoadIconA hands out one shared handle per icon, so equal handles prove that the box shows icon
  // 55 of the program.
  EXPECT_EQ(icon, LoadIconA(shelltest::programInstance(), MAKEINTRESOURCEA(55)));
  EXPECT_EQ(shelltest::textOf(GetDlgItem(box, aboutVersion)), "Version 6.00");
  std::string stamp = shelltest::textOf(GetDlgItem(box, aboutStamp));
  // Time, two blanks, then the date in the form of __DATE__, where a day below ten is padded with
  // a blank: both "Mar 14 2024" and "Mar  4 2024" match.
  EXPECT_TRUE(
      std::regex_match(stamp, std::regex("\\d\\d:\\d\\d:\\d\\d  [A-Z][a-z][a-z] [ 0-9]\\d \\d{4}")))
      << stamp;
  HFONT light = aboutLightFont();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(reinterpret_cast<HFONT>(SendDlgItemMessageA(box, aboutStamp, WM_GETFONT, 0, 0)), light);
  // The light font must share face and height with the font of the aboutFontModel control.
  // Comparing with that control keeps a fixed font name out of the test.
  LOGFONTA lf{}, model{};
  ASSERT_NE(GetObjectA(light, sizeof lf, &lf), 0);
  GetObjectA(reinterpret_cast<HGDIOBJ>(SendDlgItemMessageA(box, aboutFontModel, WM_GETFONT, 0, 0)),
             sizeof model, &model);
  EXPECT_EQ(lf.lfWeight, FW_LIGHT);
  EXPECT_STREQ(lf.lfFaceName, model.lfFaceName);
  EXPECT_EQ(lf.lfHeight, model.lfHeight);
  RECT b{};
  GetWindowRect(box, &b);
  EXPECT_LE(std::abs((b.left + b.right) / 2 - 400), 1) << "centred over the owner";
}

TEST_F(AboutTest, OpenedTwiceShowsOneBoxBroughtToTheFront) {
  aboutOpen(shelltest::programInstance(), owner_);
  HWND first = aboutWindow();
  HFONT font = aboutLightFont();
  // Another window takes the foreground first; otherwise the last check could pass even if the
  // second aboutOpen did nothing.
  HWND other = topLevel("other", {0, 0, 50, 50});
  SetForegroundWindow(other);
  aboutOpen(shelltest::programInstance(), owner_);
  EXPECT_EQ(aboutWindow(), first);
  EXPECT_EQ(aboutLightFont(), font) << "no second font";
  EXPECT_EQ(aboutBoxes(), 1);
  EXPECT_EQ(GetForegroundWindow(), first);
}

TEST_F(AboutTest, ClosedByOkEscapeOrCloseBoxFreesItsFont) {
  struct Case {
    const char* what;
    std::function<void(HWND)> close;
  } cases[] = {
      {"OK clicked",
       [](HWND box) {
         RECT r{};
         GetWindowRect(GetDlgItem(box, IDOK), &r);
         platform::displayClick((r.left + r.right) / 2, (r.top + r.bottom) / 2);
       }},
      {"Escape", [](HWND) { platform::displayType(VK_ESCAPE); }},
      {"close box", [](HWND box) { PostMessageA(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"Enter", [](HWND) { platform::displayType(VK_RETURN); }},
  };
  // Each round opens the box anew, so from the second round on it also shows that the close before
  // left nothing behind that blocks reopening.
  for (const Case& c : cases) {
    aboutOpen(shelltest::programInstance(), owner_);
    HWND box = aboutWindow();
    // Kept now because aboutLightFont answers null after closing, and the handle is needed to ask
    // whether the font object still exists.
    HFONT font = aboutLightFont();
    ASSERT_TRUE(IsWindow(box)) << c.what;
    // Typed keys go to the window with the focus, so the box has to be in front before Escape or
    // Enter is sent.
    SetForegroundWindow(box);
    UpdateWindow(box);
    c.close(box);
    shelltest::pump();
    EXPECT_FALSE(IsWindow(box)) << c.what;
    EXPECT_EQ(aboutWindow(), nullptr) << c.what;
    EXPECT_EQ(aboutLightFont(), nullptr) << c.what;
    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), 0) << c.what << ": the font is freed";
  }
  aboutOpen(shelltest::programInstance(), owner_);
  EXPECT_TRUE(IsWindow(aboutWindow())) << "built again";
  EXPECT_EQ(aboutBoxes(), 1);
}

TEST_F(AboutTest, GoingWithItsOwnerFreesTheFontToo) {
  aboutOpen(shelltest::programInstance(), owner_);
  HFONT font = aboutLightFont();
  // Destroying an owner destroys the windows it owns before the call returns, so the box sees no
  // OK or Escape here and no pumping is needed. The font has to be freed on this path too.
  DestroyWindow(owner_);
  EXPECT_EQ(aboutWindow(), nullptr);
  LOGFONTA lf{};
  EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), 0);
}

TEST_F(AboutTest, Screenshot) {
  aboutOpen(shelltest::programInstance(), owner_);
  HWND box = aboutWindow();
  SetDlgItemTextA(box, aboutStamp, "14:05:09  Mar 14 2024");  // a fixed stamp for the picture
  UpdateWindow(box);
  std::string path = "about-box.png";
  ASSERT_TRUE(platform::displayWritePng(box, path.c_str()));
  gditest::Image want, got;
  ASSERT_TRUE(gditest::readPng(path, got));
  std::string expected = std::string(GD_TEST_DATA) + "/screens/shell/" + path;
  // With GD_UPDATE_FIXTURES set, the new picture replaces the reference first, so the comparison
  // below then sets it against itself.
  if (std::getenv("GD_UPDATE_FIXTURES") != nullptr) gditest::writePng(expected, got);
  ASSERT_TRUE(gditest::readPng(expected, want)) << expected;
  EXPECT_EQ(gditest::describeDifference(want, got), "");
}

TEST_F(AboutTest, DisplayFactsOfTheProgram) {
  displayMetricsInit();
  const DisplayMetrics& m = glyphdeskDisplayMetrics();
  EXPECT_EQ(m.trayWindow, nullptr) << "the headless display has no task bar";
  EXPECT_EQ(m.screenWidth, 1024);
  EXPECT_EQ(m.workArea.right, 1024);
  EXPECT_EQ(m.workArea.bottom, 768);
}

}  // namespace

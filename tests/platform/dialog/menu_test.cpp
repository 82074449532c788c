// Menus on a dialog: the English menu bar loaded from the bundle, item states, the bar in the
// frame, and the keyboard and mouse choosing commands (grayed ones never reach WM_COMMAND).
#include "platform/menu.h"

#include "dialog_fixture.h"
#include "platform/resource.h"

using namespace dlgtest;

namespace {

constexpr int kFileItems = 8;  // compile, preview, delete, -, rebuild, open, -, exit

std::uint32_t pixelOf(COLORREF c) {
  return (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
         (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

class MenuTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    bundle_ = LoadLibraryA(GD_BUNDLE_US);
    ASSERT_NE(bundle_, nullptr);
    menu_ = LoadMenuA(bundle_, MAKEINTRESOURCEA(6325));
    ASSERT_NE(menu_, nullptr);
  }
  void TearDown() override {
    DialogTest::TearDown();
    if (bundle_) FreeLibrary(bundle_);
  }
  // A dialog with an edit and the menu attached, painted.
  HWND dialogWithMenu() {
    HWND d = modeless(makeTemplate({{kEdit, 10, "", 5, 5, 60, 12, WS_VISIBLE | WS_TABSTOP}}));
    EXPECT_TRUE(SetMenu(d, menu_));
    pumpDialog(d);
    UpdateWindow(d);
    clearLog();
    return d;
  }
  // The screen point in the middle of a bar item or of an open popup's item.
  static POINT barPoint(HWND dialog, int item) {
    RECT r, wr;
    EXPECT_TRUE(platform::menuBarItemRect(dialog, item, &r));
    GetWindowRect(dialog, &wr);
    return {wr.left + (r.left + r.right) / 2, wr.top + (r.top + r.bottom) / 2};
  }
  static POINT popupPoint(int item) {
    RECT r{};
    EXPECT_TRUE(platform::menuPopupItemRect(item, &r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  std::vector<int> menuCommands(HWND dialog) {
    std::vector<int> out;
    for (const wintest::Recorded& r : recordsOf(dialog, WM_COMMAND)) {
      if (HIWORD(r.wParam) == 0 && r.lParam == 0) out.push_back(LOWORD(r.wParam));
    }
    return out;
  }
  // Scripts the running menu loop: each idle moment runs the next step; when none are left,
  // Escape presses close the menu so that a test never waits for ever.
  void whenIdle(std::vector<std::function<void()>> steps) {
    steps_ = std::move(steps);
    next_ = 0;
    onDialog([this](HWND, UINT m, WPARAM w, LPARAM) -> INT_PTR {
      if (m != WM_ENTERIDLE || w != MSGF_MENU) return FALSE;
      if (next_ < steps_.size())
        steps_[next_++]();
      else
        press(VK_ESCAPE);
      return TRUE;
    });
  }

  HINSTANCE bundle_ = nullptr;
  HMENU menu_ = nullptr;
  std::vector<std::function<void()>> steps_;
  std::size_t next_ = 0;
};

}  // namespace

TEST_F(MenuTest, TheBundlesMenuAndItsStates) {
  ASSERT_EQ(GetMenuItemCount(menu_), 3);
  HMENU file = GetSubMenu(menu_, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(GetMenuItemCount(file), kFileItems);
  EXPECT_EQ(GetMenuItemID(file, 0), 15301u);
  EXPECT_EQ(GetMenuItemID(file, 3), 0u);                      // a separator
  EXPECT_EQ(GetMenuItemID(menu_, 0), static_cast<UINT>(-1));  // a popup
  EXPECT_EQ(GetSubMenu(menu_, 3), nullptr);
  char text[32];
  EXPECT_EQ(GetMenuStringA(menu_, 2, text, sizeof text, MF_BYPOSITION), 5);
  EXPECT_STREQ(text, "&Help");
  // Grayed in the resource; enabling answers the previous state, an unknown id -1.
  EXPECT_EQ(GetMenuState(menu_, 15301, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(EnableMenuItem(menu_, 15301, MF_BYCOMMAND | MF_ENABLED), static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(GetMenuState(menu_, 15301, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED), 0u);
  EXPECT_EQ(EnableMenuItem(menu_, 15317, MF_BYCOMMAND | MF_DISABLED), 0u);
  EXPECT_EQ(EnableMenuItem(menu_, 4242, MF_BYCOMMAND | MF_GRAYED), static_cast<UINT>(-1));
  EXPECT_EQ(CheckMenuItem(menu_, 15302, MF_BYCOMMAND | MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(menu_, 15302, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(LoadMenuA(bundle_, MAKEINTRESOURCEA(6326)), nullptr);
  EXPECT_TRUE(DestroyMenu(menu_));
  EXPECT_FALSE(IsMenu(file));  // popups go with their bar
  menu_ = nullptr;
}

TEST_F(MenuTest, TheBarTakesTheTopOfTheClientArea) {
  HWND d = modeless(makeTemplate({}));
  RECT before, after, windowBefore, windowAfter;
  GetClientRect(d, &before);
  GetWindowRect(d, &windowBefore);
  ASSERT_TRUE(SetMenu(d, menu_));
  EXPECT_EQ(GetMenu(d), menu_);
  GetClientRect(d, &after);
  GetWindowRect(d, &windowAfter);
  EXPECT_EQ(after.bottom, before.bottom - GetSystemMetrics(SM_CYMENU));
  EXPECT_EQ(after.right, before.right);
  EXPECT_EQ(windowAfter.bottom - windowAfter.top, windowBefore.bottom - windowBefore.top);
  pumpDialog(d);
  UpdateWindow(d);
  // The bar in the menu colour with the text of its first item drawn in it.
  RECT item;
  ASSERT_TRUE(platform::menuBarItemRect(d, 0, &item));
  EXPECT_EQ(wintest::pixelAt(d, item.left + 1, item.top + 1), pixelOf(GetSysColor(COLOR_MENU)));
  int textPixels = 0;
  for (int y = item.top; y < item.bottom; ++y)
    for (int x = item.left; x < item.right; ++x)
      textPixels += wintest::pixelAt(d, x, y) == pixelOf(GetSysColor(COLOR_MENUTEXT));
  EXPECT_GT(textPixels, 10);
  ASSERT_TRUE(SetMenu(d, nullptr));
  GetClientRect(d, &after);
  EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(MenuTest, KeyboardChoosesCommandsButNotGrayedOnes) {
  const struct {
    const char* name;
    std::vector<std::pair<UINT, UINT>> keys;  // (modifier or 0, key)
    std::vector<int> commands;
  } cases[] = {
      {"alt, down to rebuild, enter",
       {{0, VK_MENU}, {0, VK_DOWN}, {0, VK_DOWN}, {0, VK_DOWN}, {0, VK_DOWN}, {0, VK_RETURN}},
       {15317}},
      {"alt, enter on grayed compile, escape twice",
       {{0, VK_MENU}, {0, VK_DOWN}, {0, VK_RETURN}, {0, VK_ESCAPE}, {0, VK_ESCAPE}},
       {}},
      {"alt+s then c", {{VK_MENU, 'S'}, {0, 'C'}}, {15328}},
      {"f10, right, down, enter",
       {{0, VK_F10}, {0, VK_RIGHT}, {0, VK_DOWN}, {0, VK_RETURN}},
       {15302}},
      {"f10, left wraps to help, up to about, enter",
       {{0, VK_F10}, {0, VK_LEFT}, {0, VK_UP}, {0, VK_RETURN}},
       {15336}},
      {"f10 and escape", {{0, VK_F10}, {0, VK_ESCAPE}}, {}},
  };
  HWND d = dialogWithMenu();
  for (const auto& c : cases) {
    clearLog();
    for (auto [modifier, key] : c.keys) {
      if (modifier)
        pressWith(modifier, key);
      else
        press(key);
    }
    pumpDialog(d);
    EXPECT_EQ(menuCommands(d), c.commands) << c.name;
    EXPECT_EQ(platform::menuOpenPopupWindow(), nullptr) << c.name;
    EXPECT_EQ(GetCapture(), nullptr) << c.name;
  }
}

TEST_F(MenuTest, MouseOpensThePopupAndChoosesAnItem) {
  HWND d = dialogWithMenu();
  std::uint32_t highlight = 0;
  whenIdle({[&] {
    RECT r;
    platform::menuBarItemRect(d, 0, &r);
    highlight = wintest::pixelAt(d, r.left + 1, r.top + 1);
    POINT p = popupPoint(4);  // "Rebuild fonts.dir"
    platform::displayClick(p.x, p.y);
  }});
  POINT bar = barPoint(d, 0);
  platform::displayClick(bar.x, bar.y);
  pumpDialog(d);
  EXPECT_EQ(menuCommands(d), std::vector<int>{15317});
  EXPECT_EQ(highlight, pixelOf(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MenuTest, MouseOnAGrayedItemOrOutsideChoosesNothing) {
  HWND d = dialogWithMenu();
  int beeps = platform::messageBeepCount();
  bool popupWasOpen = false;
  whenIdle({[&] {
              popupWasOpen = platform::menuOpenPopupWindow() != nullptr;
              POINT p = popupPoint(0);  // "Compile selected fonts", grayed
              platform::displayClick(p.x, p.y);
            },
            [&] { platform::displayClick(2, GetSystemMetrics(SM_CYSCREEN) - 2); }});
  POINT bar = barPoint(d, 0);
  platform::displayClick(bar.x, bar.y);
  pumpDialog(d);
  EXPECT_TRUE(popupWasOpen);
  EXPECT_TRUE(menuCommands(d).empty());
  EXPECT_GT(platform::messageBeepCount(), beeps);
  EXPECT_EQ(next_, 2u);  // the outside click ended the loop
}

TEST_F(MenuTest, AnEnabledItemCanBeChosenAfterEnableMenuItem) {
  HWND d = dialogWithMenu();
  EnableMenuItem(menu_, 15304, MF_BYCOMMAND | MF_ENABLED);
  whenIdle({[&] {
    POINT p = popupPoint(1);  // "Preview font"
    platform::displayClick(p.x, p.y);
  }});
  POINT bar = barPoint(d, 0);
  platform::displayClick(bar.x, bar.y);
  pumpDialog(d);
  EXPECT_EQ(menuCommands(d), std::vector<int>{15304});
}

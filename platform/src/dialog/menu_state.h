// The menu family's own records: menus and their items, the layout of a bar and of a popup, and
// the popup window of the running menu loop.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace platform::menu {

struct Item {
  UINT flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
  UINT id = 0;     // command id; 0 for popups and separators
  std::string text;
  HMENU popup = nullptr;
};

struct Menu {
  std::vector<Item> items;
  bool isPopup = false;
};

Menu* menuFind(HMENU menu);
bool itemChoosable(const Item& item);  // a command that is neither grayed nor disabled
int mnemonicIndex(const Menu& menu, int key, int after);  // -1 for none

// Layout and drawing (menu_draw.cpp).
inline constexpr int kPopupItemHeight = 18;
inline constexpr int kSeparatorHeight = 8;
HFONT menuFont();
// Bar item rectangles in the window's coordinates (0, 0 at its top-left corner).
std::vector<RECT> barLayout(HWND window, const Menu& bar);
void barPaint(HWND window, int highlighted);
// A popup's size and item rectangles (client coordinates of the popup window).
SIZE popupSize(const Menu& popup);
std::vector<RECT> popupLayout(const Menu& popup);
// The popup window: created hidden at a screen position, shown without activation.
HWND popupWindowCreate(HWND owner, HMENU popup, POINT screen);
void popupSetSelection(HWND popupWindow, int item);

}  // namespace platform::menu

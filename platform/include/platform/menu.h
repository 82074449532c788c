// Menus: menu bars loaded from a module's resources and attached to a window, their popups,
// item states, and the keyboard and mouse that open them.
#pragma once

#include <cstdint>

#include "platform/types.h"

// A resource named by number in place of a text.
// Item flags and states.
enum : UINT {
  MF_ENABLED = 0x0000,
  MF_GRAYED = 0x0001,
  MF_DISABLED = 0x0002,
  MF_UNCHECKED = 0x0000,
  MF_CHECKED = 0x0008,
  MF_POPUP = 0x0010,
  MF_SEPARATOR = 0x0800,
  MF_STRING = 0x0000,
  MF_BYCOMMAND = 0x0000,
  MF_BYPOSITION = 0x0400,
};
// WM_ENTERIDLE (wParam): what is waiting for input.
enum : UINT { MSGF_DIALOGBOX = 0, MSGF_MENU = 2 };

// The menu `name` (MAKEINTRESOURCE(id)) of the module's resources, a new menu bar with its
// popups; null when the module has none. The caller destroys it (DestroyMenu) unless it is
// attached to a window that is destroyed.
HMENU LoadMenuA(HINSTANCE instance, const char* name);
// An empty menu bar and an empty popup menu; items come with AppendMenuA.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// Appends an item: a command (id), a popup (MF_POPUP, id the popup's HMENU) or a separator.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, const char* text);
// Destroys the menu and its popups; FALSE for a menu that is not one.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);

// Attaches the menu bar to a top-level window (null removes it): the bar takes the top of the
// client area, which shrinks by its height. The window's menu is destroyed with the window.
BOOL SetMenu(HWND window, HMENU menu);
// Repaints the window's menu bar after its items changed.
BOOL DrawMenuBar(HWND window);

// The item by command id (searched through the popups too) or by position. Answer the
// previous state (MF_GRAYED, MF_DISABLED, MF_CHECKED bits), or -1 for no such item.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// The popup at a position, null when that item opens none.
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);
// The command id at a position; -1 for a popup or no such item, 0 for a separator.
UINT GetMenuItemID(HMENU menu, int position);
// The item's text (with its "&"), at most size - 1 characters; answers the length copied.
int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags);

namespace platform {

// The menu bar's item rectangles in window coordinates (as GetWindowRect's origin); false when
// the window has no menu or no such item. Tests click with it.
bool menuBarItemRect(HWND window, int position, RECT* rect);
// The popup window open for the menu of a window while its menu loop runs; null when none.
HWND menuOpenPopupWindow();
// An item's rectangle in screen coordinates inside the open popup window.
bool menuPopupItemRect(int position, RECT* rect);

}  // namespace platform

// Menu objects: loading from a module's resources, building, item states, and attaching a
// menu bar to a window.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "dialog/dialog_state.h"
#include "dialog/menu_state.h"
#include "platform/resource_formats.h"

namespace platform::menu {

namespace {

// Keeps menus in one process-wide table and hands out numbers as handles instead of pointers, so a
// stale or foreign handle is simply not found. Other functions reach a menu through menuFind, and
// those that change or query a single item mostly go through findItem. Menus nest by handle: an
// item stores the handle of its popup, and destroying a menu destroys the popups below it. Menus
// are filled from a resource by LoadMenuA or item by item by AppendMenuA, and SetMenu ties one to
// a window.
struct Table {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Menu>> menus;
  std::uintptr_t next = 0x30000;
};

Table& table() {
  static Table t;
  return t;
}

// Handles only count upward, so the number of a destroyed menu is not given to a later one. The
// records are allocated singly, so a Menu pointer stays valid while other menus are added.
HMENU make(bool isPopup) {
  Table& t = table();
  std::uintptr_t handle = t.next;
  t.next += 4;
  auto menu = std::make_unique<Menu>();
  menu->isPopup = isPopup;
  t.menus[handle] = std::move(menu);
  return reinterpret_cast<HMENU>(handle);
}

// Items [begin, end) of a pre-order view into menu.
void build(const MenuView& view, std::size_t begin, std::size_t end, HMENU menu) {
  for (std::size_t i = begin; i < end;) {
    const MenuItemView& v = view.items[i];
    Item item{v.flags, v.id, v.text ? v.text : "", nullptr};
    std::size_t next = i + 1;
    if (v.flags & kQzMenuPopup) {
      item.popup = make(true);
      // A popup's descendants follow it directly, and next is the index just past them: a popup at
      // 0 with next 3 builds items 1 and 2 into itself, and the loop resumes at 3. The clamp makes
      // the loop advance at least one item and keeps a child range inside its parent's.
      next = std::min(std::max(v.next, i + 1), end);
      build(view, i + 1, next, item.popup);
    }
    menuFind(menu)->items.push_back(std::move(item));
    i = next;
  }
}

// The item by command (searched through the popups) or by position; null when none.
Item* findItem(HMENU handle, UINT item, UINT flags) {
  Menu* menu = menuFind(handle);
  if (!menu) return nullptr;
  // A position counts only in the given menu; popups are not searched. The returned pointer leads
  // into the item vector, so appending to that menu can invalidate it.
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
  for (Item& i : menu->items) {
    // Popup items and separators never match a command id. The search is depth first, and the
    // first match wins.
    if (!(i.flags & MF_POPUP) && !(i.flags & MF_SEPARATOR) && i.id == item) return &i;
    if (i.popup) {
      if (Item* found = findItem(i.popup, item, flags)) return found;
    }
  }
  return nullptr;
}

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

}  // namespace

Menu* menuFind(HMENU menu) {
  auto it = table().menus.find(reinterpret_cast<std::uintptr_t>(menu));
  return it == table().menus.end() ? nullptr : it->second.get();
}

bool itemChoosable(const Item& item) {
  return !(item.flags & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR));
}

// Looks for the item whose marked letter is key, which must be lower case. The search starts
// behind after and wraps, reaching after itself last: with 3 items and after 2 it tries 0, 1, 2. A
// negative after starts at item 0, and an empty menu gives -1.
int mnemonicIndex(const Menu& menu, int key, int after) {
  int n = static_cast<int>(menu.items.size());
  for (int step = 1; step <= n; ++step) {
    int i = ((after < 0 ? -1 : after) + step) % n;
    const std::string& t = menu.items[static_cast<std::size_t>(i)].text;
    for (std::size_t p = 0; p + 1 < t.size(); ++p) {
      if (t[p] != '&') continue;
      // A doubled ampersand is a literal one, so both characters are skipped.
      if (t[p + 1] == '&') {
        ++p;
        continue;
      }
      if (std::tolower(static_cast<unsigned char>(t[p + 1])) == key) return i;
      // Only the first marked letter of an item counts.
      break;
    }
  }
  return -1;
}

}  // namespace platform::menu

namespace platform::dlg {

int menuBarHeight(HWND, HMENU menu) {
  return menu ? GetSystemMetrics(SM_CYMENU) : 0;
}

void menuWindowDestroyed(HWND window) {
  if (HMENU menu = GetMenu(window)) {
    // Detached first, so the window does not keep the handle of a destroyed menu.
    platform::windowAttachMenu(window, nullptr, 0);
    DestroyMenu(menu);
  }
}

}  // namespace platform::dlg

using namespace platform::menu;

HMENU LoadMenuA(HINSTANCE instance, const char* name) {
  MenuView view;
  // Only numeric resource ids are accepted; a string name gives null.
  if (!IS_INTRESOURCE(name) ||
      !resourceLoadMenu(instance, static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(name)),
                        view))
    return nullptr;
  HMENU bar = make(false);
  build(view, 0, view.items.size(), bar);
  return bar;
}

HMENU CreateMenu() {
  return make(false);
}

HMENU CreatePopupMenu() {
  return make(true);
}

BOOL AppendMenuA(HMENU handle, UINT flags, UINT_PTR id, const char* text) {
  Menu* menu = menuFind(handle);
  if (!menu) return FALSE;
  Item item{flags & (kStateBits | MF_POPUP | MF_SEPARATOR), 0, text ? text : "", nullptr};
  if (flags & MF_POPUP) {
    // With MF_POPUP the id argument carries a menu handle, which must exist. The popup then
    // belongs to this menu in that DestroyMenu takes it down too.
    item.popup = reinterpret_cast<HMENU>(id);
    if (!menuFind(item.popup)) return FALSE;
  } else if (!(flags & MF_SEPARATOR)) {
    item.id = static_cast<UINT>(id);
  }
  menu->items.push_back(std::move(item));
  return TRUE;
}

BOOL DestroyMenu(HMENU handle) {
  Menu* menu = menuFind(handle);
  if (!menu) return FALSE;
  // The popup handles are copied out because erasing the menu frees its items. Erasing before the
  // recursion also lets it end if a popup leads back to this menu: the second visit finds nothing.
  std::vector<HMENU> popups;
  for (const Item& i : menu->items) {
    if (i.popup) popups.push_back(i.popup);
  }
  table().menus.erase(reinterpret_cast<std::uintptr_t>(handle));
  for (HMENU p : popups) DestroyMenu(p);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  return menuFind(menu) ? TRUE : FALSE;
}

BOOL SetMenu(HWND window, HMENU menu) {
  if (menu && !menuFind(menu)) return FALSE;
  // Child windows are refused, since Win32 uses their menu slot for the control id. A null menu
  // passes and attaches with height 0.
  if (!IsWindow(window) || (GetWindowLongA(window, GWL_STYLE) & WS_CHILD)) return FALSE;
  return platform::windowAttachMenu(window, menu, platform::dlg::menuBarHeight(window, menu));
}

BOOL DrawMenuBar(HWND window) {
  if (!GetMenu(window)) return FALSE;
  barPaint(window, -1);
  return TRUE;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  Item* i = findItem(menu, item, flags);
  if (!i) return static_cast<UINT>(-1);
  UINT previous = i->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so flags with neither of them enable the item. Nothing is
  // redrawn here; a visible bar needs DrawMenuBar to show the change.
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  Item* i = findItem(menu, item, flags);
  if (!i) return static_cast<DWORD>(-1);
  DWORD previous = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  Item* i = findItem(menu, item, flags);
  if (!i) return static_cast<UINT>(-1);
  // The state is a set of bits in which 0 is a plain enabled item, so a missing item is reported
  // as -1 instead.
  return i->flags & (kStateBits | MF_POPUP | MF_SEPARATOR);
}

HMENU GetSubMenu(HMENU handle, int position) {
  Menu* menu = menuFind(handle);
  if (!menu || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
    return nullptr;
  return menu->items[static_cast<std::size_t>(position)].popup;
}

int GetMenuItemCount(HMENU handle) {
  Menu* menu = menuFind(handle);
  return menu ? static_cast<int>(menu->items.size()) : -1;
}

UINT GetMenuItemID(HMENU handle, int position) {
  Menu* menu = menuFind(handle);
  if (!menu || position < 0 || static_cast<std::size_t>(position) >= menu->items.size())
    return static_cast<UINT>(-1);
  const Item& i = menu->items[static_cast<std::size_t>(position)];
  // A popup item has no command and gives -1, while a separator gives 0.
  return i.popup ? static_cast<UINT>(-1) : i.id;
}

int GetMenuStringA(HMENU menu, UINT item, char* buffer, int size, UINT flags) {
  Item* i = findItem(menu, item, flags);
  if (!i || !buffer || size <= 0) return 0;
  // Cuts the text to leave room for the null: with size 5, "Options" is copied as "Opti" and 4 is
  // returned. Ampersands are kept in the text.
  std::size_t n = std::min(i->text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, i->text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

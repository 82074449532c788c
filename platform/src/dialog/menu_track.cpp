// The menu loop: a menu bar opened by Alt, F10, a mnemonic or a click runs a nested loop on
// the one queue until an item is chosen (WM_COMMAND posted to the window) or the menu closes.
#include <cctype>

#include "dialog/dialog_state.h"
#include "dialog/menu_state.h"
#include "platform/input.h"

namespace platform::menu {

namespace {

// Runs a window's menu as a nested message loop. The keyboard and mouse entry points pick a bar
// item and call runLoop, which keeps one Tracking record on its stack and publishes it through
// current. Each pass of step takes one message and turns it into a change of that record: another
// bar item, a popup opened or closed, a new selection, or the end of the loop. The owner holds the
// mouse capture throughout, and losing it ends the loop. The chosen command is posted only after
// the popup is gone and current is cleared.
struct Tracking {
  HWND owner = nullptr;
  HMENU bar = nullptr;
  int barItem = -1;
  HWND popupWindow = nullptr;
  HMENU popup = nullptr;
  int popupItem = -1;
  bool done = false;
  UINT chosen = 0;  // command id, 0 for none
};

// Points at a local of runLoop, so it must be null again before that function returns. While it is
// set, a second runLoop returns at once.
Tracking* current = nullptr;  // the running loop (one at a time)
bool altAlone = false;        // Alt went down with no other key since

// Leaves barItem alone, so the loop falls back to the bar with the same item highlighted and Down
// can reopen its popup. The window may already have been destroyed, hence the IsWindow test.
void closePopup(Tracking& t) {
  if (t.popupWindow && IsWindow(t.popupWindow)) DestroyWindow(t.popupWindow);
  t.popupWindow = nullptr;
  t.popup = nullptr;
  t.popupItem = -1;
}

void selectPopupItem(Tracking& t, int item) {
  t.popupItem = item;
  if (t.popupWindow) popupSetSelection(t.popupWindow, item);
}

// The next item in a popup that is not a separator, wrapping; -1 when there is none.
int stepItem(const Menu& popup, int from, int step) {
  int n = static_cast<int>(popup.items.size());
  for (int k = 1; k <= n; ++k) {
    // Adding n before the second remainder keeps the index non-negative: with three items, from 0
    // and step -1 give -1, then 2. A negative from means no selection; it starts at -1 going down
    // and at 0 going up, so the first try is the first or the last item.
    int i = (((from < 0 ? (step > 0 ? -1 : 0) : from) + step * k) % n + n) % n;
    if (!(popup.items[static_cast<std::size_t>(i)].flags & MF_SEPARATOR)) return i;
  }
  return -1;
}

// The bar highlight moves even when the item has no popup; the function then returns with
// popupWindow null, and callers must test for that.
void openPopup(Tracking& t, int barItem, bool selectFirst) {
  closePopup(t);
  Menu* bar = menuFind(t.bar);
  if (!bar || barItem < 0 || barItem >= static_cast<int>(bar->items.size())) return;
  t.barItem = barItem;
  barPaint(t.owner, barItem);
  HMENU popup = bar->items[static_cast<std::size_t>(barItem)].popup;
  if (!popup || !menuFind(popup)) return;
  // Sent before the popup window is created, so that item states the owner sets in its handler are
  // in place by then.
  SendMessageA(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup),
               MAKELPARAM(barItem, FALSE));
  std::vector<RECT> rects = barLayout(t.owner, *bar);
  RECT wr;
  GetWindowRect(t.owner, &wr);
  const RECT& r = rects[static_cast<std::size_t>(barItem)];
  t.popup = popup;
  // Bar rectangles are relative to the window, so its screen origin is added. A window at (100,
  // 50) with an item whose left is 40 and bottom 38 puts the popup at (140, 89).
  t.popupWindow = popupWindowCreate(t.owner, popup, {wr.left + r.left, wr.top + r.bottom + 1});
  if (selectFirst) selectPopupItem(t, stepItem(*menuFind(popup), -1, 1));
}

// A refused item only beeps and the menu stays open. An accepted one is just recorded here;
// runLoop posts it after closing down.
void choose(Tracking& t, const Item& item) {
  if (!itemChoosable(item)) {
    MessageBeep(0);
    return;
  }
  t.chosen = item.id;
  t.done = true;
}

int barCount(const Tracking& t) {
  Menu* bar = menuFind(t.bar);
  return bar ? static_cast<int>(bar->items.size()) : 0;
}

void moveBar(Tracking& t, int step) {
  int n = barCount(t);
  if (n == 0) return;
  // Wraps at both ends: from item 0 of 4, a step of -1 gives 3.
  int next = ((t.barItem + step) % n + n) % n;
  if (t.popupWindow)
    openPopup(t, next, true);
  else {
    t.barItem = next;
    barPaint(t.owner, next);
  }
}

// An open popup takes the letter alone; the bar is searched only when no popup is open. A match in
// the popup is selected and chosen at once, while a match in the bar opens that item.
void letter(Tracking& t, int key) {
  Menu* popup = t.popupWindow ? menuFind(t.popup) : nullptr;
  if (popup) {
    int i = mnemonicIndex(*popup, key, t.popupItem);
    if (i < 0) return MessageBeep(0), void();
    selectPopupItem(t, i);
    choose(t, popup->items[static_cast<std::size_t>(i)]);
    return;
  }
  Menu* bar = menuFind(t.bar);
  int i = bar ? mnemonicIndex(*bar, key, -1) : -1;
  if (i < 0) return MessageBeep(0), void();
  openPopup(t, i, true);
}

void keyDown(Tracking& t, WPARAM key) {
  Menu* popup = t.popupWindow ? menuFind(t.popup) : nullptr;
  switch (key) {
    case VK_ESCAPE:
      // Escape goes back one level at a time: first from the popup to the bar, then out of the
      // loop.
      if (popup)
        closePopup(t);
      else
        t.done = true;
      break;
    case VK_MENU:
    case VK_F10:
      t.done = true;
      break;
    case VK_LEFT:
    case VK_RIGHT:
      moveBar(t, key == VK_LEFT ? -1 : 1);
      break;
    case VK_DOWN:
    case VK_UP: {
      int step = key == VK_DOWN ? 1 : -1;
      if (!popup) {
        openPopup(t, t.barItem, false);  // Down selects the first item, Up the last
        // Looked up again because openPopup may have opened nothing, for instance for a bar item
        // without a popup.
        popup = t.popupWindow ? menuFind(t.popup) : nullptr;
        if (popup) selectPopupItem(t, stepItem(*popup, -1, step));
      } else {
        selectPopupItem(t, stepItem(*popup, t.popupItem, step));
      }
      break;
    }
    case VK_RETURN:
      if (!popup)
        openPopup(t, t.barItem, true);
      else if (t.popupItem >= 0)
        choose(t, popup->items[static_cast<std::size_t>(t.popupItem)]);
      break;
    default:
      break;
  }
}

// Returns the item index, -1 for a point on the popup but on no item, and -2 for a point outside
// it or with no popup open. The caller needs the difference: only -2 lets a click reach the bar or
// close the menu.
int hitPopup(const Tracking& t, POINT screen) {
  Menu* popup = t.popupWindow ? menuFind(t.popup) : nullptr;
  if (!popup) return -2;
  RECT wr;
  GetWindowRect(t.popupWindow, &wr);
  // The client area starts one pixel inside the window on each axis, so a window at (140, 89)
  // turns screen point (145, 95) into (4, 5).
  POINT local{screen.x - wr.left - 1, screen.y - wr.top - 1};
  if (screen.x < wr.left || screen.x >= wr.right || screen.y < wr.top || screen.y >= wr.bottom)
    return -2;
  std::vector<RECT> rects = popupLayout(*popup);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    if (local.x >= r.left && local.x < r.right && local.y >= r.top && local.y < r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

int hitBar(const Tracking& t, POINT screen) {
  Menu* bar = menuFind(t.bar);
  if (!bar) return -1;
  RECT wr;
  GetWindowRect(t.owner, &wr);
  std::vector<RECT> rects = barLayout(t.owner, *bar);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    RECT r = rects[i];
    // The bottom edge is included, unlike the right one: the popup starts at bottom + 1, so the
    // pointer crosses no dead row on its way down.
    if (screen.x >= wr.left + r.left && screen.x < wr.left + r.right &&
        screen.y >= wr.top + r.top && screen.y <= wr.top + r.bottom)
      return static_cast<int>(i);
  }
  return -1;
}

void mouse(Tracking& t, const MSG& msg) {
  POINT p{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  // Client mouse messages carry client coordinates and have the higher numbers; the non-client
  // ones below WM_MOUSEFIRST already carry screen coordinates.
  if (msg.message >= WM_MOUSEFIRST) ClientToScreen(msg.hwnd, &p);
  int inPopup = hitPopup(t, p);
  int onBar = inPopup == -2 ? hitBar(t, p) : -1;
  bool down = msg.message == WM_LBUTTONDOWN || msg.message == WM_NCLBUTTONDOWN ||
              msg.message == WM_RBUTTONDOWN || msg.message == WM_NCRBUTTONDOWN;
  bool up = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
  if (inPopup >= 0) {
    selectPopupItem(t, inPopup);
    Menu* popup = menuFind(t.popup);
    // Choosing on release serves both a click and a press on the bar dragged into the popup.
    if (up && popup) choose(t, popup->items[static_cast<std::size_t>(inPopup)]);
    return;
  }
  if (onBar >= 0) {
    if (down || (t.popupWindow && onBar != t.barItem)) openPopup(t, onBar, false);
    return;
  }
  if (down && inPopup == -2) t.done = true;  // a click outside the menu closes it
}

bool isMouse(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// One message of the loop; false when the loop must end without taking it.
bool step(Tracking& t) {
  MSG msg;
  // Peeks without removing, so that WM_ENTERIDLE is sent only when the loop is about to wait. The
  // handler may destroy the owner, so that is checked before GetMessageA blocks.
  if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    SendMessageA(t.owner, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(t.popupWindow));
    if (t.done || !IsWindow(t.owner)) return false;
  }
  BOOL got = GetMessageA(&msg, nullptr, 0, 0);
  if (got == 0) {
    // The quit message has been taken from the queue here, so it is posted again with its exit
    // code for the outer loop to see.
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (got < 0) return false;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    // Queues the character message that reaches letter in a later pass.
    TranslateMessage(&msg);
    keyDown(t, msg.wParam);
  } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
    letter(t, std::tolower(static_cast<int>(msg.wParam & 0xFF)));
  } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
    // Releases (of the Alt that opened the menu, too) do nothing here.
  } else if (isMouse(msg.message)) {
    mouse(t, msg);
  } else {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return IsWindow(t.owner) && GetCapture() == t.owner;
}

}  // namespace

void runLoop(HWND owner, int barItem, bool open) {
  if (current) return;
  Tracking t;
  t.owner = owner;
  t.bar = GetMenu(owner);
  if (!menuFind(t.bar)) return;
  current = &t;
  SendMessageA(owner, WM_ENTERMENULOOP, FALSE, 0);
  SendMessageA(owner, WM_INITMENU, reinterpret_cast<WPARAM>(t.bar), 0);
  SetCapture(owner);
  t.barItem = barItem;
  if (open)
    openPopup(t, barItem, false);
  else
    barPaint(owner, barItem);
  while (!t.done && step(t)) {
  }
  // The popup goes and current is cleared before the owner hears of the exit, so a handler that
  // repaints the bar finds no highlight. WM_COMMAND is posted, not sent, so it is handled after
  // this loop has unwound.
  closePopup(t);
  if (GetCapture() == owner) ReleaseCapture();
  current = nullptr;
  if (!IsWindow(owner)) return;
  barPaint(owner, -1);
  SendMessageA(owner, WM_EXITMENULOOP, FALSE, 0);
  if (t.chosen) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(t.chosen, 0), 0);
}

}  // namespace platform::menu

namespace platform::dlg {

using namespace platform::menu;

bool menuKeyboard(HWND window, const MSG& msg) {
  HWND top = GetAncestor(window, GA_ROOT);
  Menu* bar = menuFind(GetMenu(top));
  // Bit 30 is set when the key was already down, which marks auto-repeat. A repeated Alt must not
  // set altAlone again after another key has cleared it.
  bool repeat = (msg.lParam & (1 << 30)) != 0;
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_MENU) {
    if (!repeat) altAlone = true;
    return false;
  }
  if (msg.message == WM_SYSKEYUP && msg.wParam == VK_MENU) {
    bool open = altAlone && bar && !bar->items.empty();
    altAlone = false;
    if (open) runLoop(top, 0, false);
    return open;
  }
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) altAlone = false;
  if (!bar || bar->items.empty()) return false;
  if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10 && !repeat) {
    runLoop(top, 0, false);
    return true;
  }
  if (msg.message == WM_SYSCHAR) {
    int i = mnemonicIndex(*bar, std::tolower(static_cast<int>(msg.wParam & 0xFF)), -1);
    if (i < 0) return false;
    runLoop(top, i, true);
    return true;
  }
  return false;
}

bool menuMouseDown(HWND window, POINT screen) {
  Menu* bar = menuFind(GetMenu(window));
  if (!bar) return false;
  RECT wr;
  GetWindowRect(window, &wr);
  std::vector<RECT> rects = barLayout(window, *bar);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const RECT& r = rects[i];
    if (screen.x >= wr.left + r.left && screen.x < wr.left + r.right &&
        screen.y >= wr.top + r.top && screen.y <= wr.top + r.bottom) {
      runLoop(window, static_cast<int>(i), true);
      return true;
    }
  }
  return false;
}

void menuPaintBar(HWND window) {
  // Keeps the highlight when the bar is repainted in the middle of a running loop.
  barPaint(window, current && current->owner == window ? current->barItem : -1);
}

}  // namespace platform::dlg

using namespace platform::menu;

bool platform::menuBarItemRect(HWND window, int position, RECT* rect) {
  Menu* bar = menuFind(GetMenu(window));
  if (!bar || !rect) return false;
  std::vector<RECT> rects = barLayout(window, *bar);
  if (position < 0 || position >= static_cast<int>(rects.size())) return false;
  *rect = rects[static_cast<std::size_t>(position)];
  return true;
}

HWND platform::menuOpenPopupWindow() {
  return current ? current->popupWindow : nullptr;
}

bool platform::menuPopupItemRect(int position, RECT* rect) {
  if (!current || !current->popupWindow || !rect) return false;
  Menu* popup = menuFind(current->popup);
  if (!popup) return false;
  std::vector<RECT> rects = popupLayout(*popup);
  if (position < 0 || position >= static_cast<int>(rects.size())) return false;
  RECT wr;
  GetWindowRect(current->popupWindow, &wr);
  // Undoes hitPopup's conversion, with the same one-pixel frame, to give screen coordinates.
  const RECT& r = rects[static_cast<std::size_t>(position)];
  *rect = {wr.left + 1 + r.left, wr.top + 1 + r.top, wr.left + 1 + r.right, wr.top + 1 + r.bottom};
  return true;
}

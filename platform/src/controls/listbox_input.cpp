// The list box's mouse and keyboard: clicks and drags by selection mode, navigation keys, the
// space bar, type-ahead, the wheel and scroll requests.
#include <algorithm>
#include <cctype>

#include "controls/listbox.h"

namespace platform::controls {

namespace {

// Turns presses, drags, keys, wheel turns and scroll requests into changes of selection, caret and
// top row. Keys, drags and range clicks meet in navigateTo, which clamps the row, selects by mode,
// then moves the caret and scrolls it into view. A press stores the selection it found in the list
// box record and the release compares against it, so a whole drag sends at most one LBN_SELCHANGE,
// while keyboard changes notify at once. A notification can destroy the window, so mouseUp looks
// it up again before sending a second one.
int count(const ListBox& lb) {
  return static_cast<int>(lb.items.size());
}

bool keyHeld(int key) {
  return GetKeyState(key) < 0;
}

// Moves to row index by keyboard or drag, selecting as the mode wants; true when the selection
// changed.
bool navigateTo(ListBox& lb, int index, bool shift, bool control) {
  if (count(lb) == 0) return false;
  // Callers may ask for a row outside the list: Up from row 0 asks for -1 and stays on row 0.
  index = std::clamp(index, 0, count(lb) - 1);
  bool changed = false;
  switch (lb.mode) {
    case SelectionMode::single:
      changed = selectSingle(lb, index);
      break;
    case SelectionMode::extended:
      // Shift selects from the anchor, which stays put, and Control with it keeps the rows already
      // selected outside the range. Control alone changes neither selection nor anchor; only the
      // caret moves.
      if (shift) {
        if (lb.anchor < 0) lb.anchor = index;
        changed = control ? selectRange(lb, lb.anchor, index, true)
                          : selectOnlyRange(lb, lb.anchor, index);
      } else if (!control) {
        changed = selectOnlyRange(lb, index, index);
        lb.anchor = index;
      }
      break;
    // Multiple and none modes just move the caret here; in multiple mode the toggling is done by
    // spaceBar and pressSelect.
    default:
      break;
  }
  moveCaret(lb, index);
  ensureVisible(lb, index);
  return changed;
}

int keyTarget(const ListBox& lb, UINT key) {
  int caret = lb.caret;
  // A page is one row less than fits, so one row stays in view as context: with 10 full rows it
  // moves by 9.
  int page = std::max(fullRows(lb) - 1, 1);
  switch (key) {
    case VK_UP:
    case VK_LEFT:
      return caret < 0 ? 0 : caret - 1;
    case VK_DOWN:
    case VK_RIGHT:
      return caret < 0 ? 0 : caret + 1;
    case VK_HOME:
      return 0;
    case VK_END:
      return count(lb) - 1;
    case VK_PRIOR:
      return std::max(caret, 0) - page;
    case VK_NEXT:
      return std::max(caret, 0) + page;
    default:
      return -2;
  }
}

void spaceBar(ListBox& lb) {
  if (lb.caret < 0 || lb.caret >= count(lb)) return;
  bool changed = false;
  if (lb.mode == SelectionMode::multiple ||
      (lb.mode == SelectionMode::extended && keyHeld(VK_CONTROL))) {
    changed = setItemSelected(lb, lb.caret, !isSelected(lb, lb.caret));
    // The toggled row becomes the anchor, so a later Shift move extends from it.
    lb.anchor = lb.caret;
  } else if (lb.mode == SelectionMode::extended) {
    changed = navigateTo(lb, lb.caret, keyHeld(VK_SHIFT), false);
  }
  if (changed) notifyOwner(lb, LBN_SELCHANGE);
}

// The selection a press (or the second press of a double click) makes in multiple and extended
// lists.
bool pressSelect(ListBox& lb, int index, WPARAM keys) {
  if (lb.mode == SelectionMode::multiple) {
    bool changed = setItemSelected(lb, index, !isSelected(lb, index));
    moveCaret(lb, index);
    return changed;
  }
  bool shift = keys & MK_SHIFT;
  bool control = keys & MK_CONTROL;
  // Control without Shift toggles one row and leaves the others alone; the remaining combinations
  // are range or single selections that navigateTo makes.
  if (control && !shift) {
    lb.anchor = index;
    bool changed = setItemSelected(lb, index, !isSelected(lb, index));
    moveCaret(lb, index);
    return changed;
  }
  return navigateTo(lb, index, shift, control);
}

}  // namespace

void notifyOwner(ListBox& lb, int code) {
  if (lb.combo) {
    WPARAM wp = MAKEWPARAM(controlId(lb.combo), static_cast<WORD>(code));
    SendMessageA(lb.combo, WM_COMMAND, wp, reinterpret_cast<LPARAM>(lb.window));
    return;
  }
  // These three codes reach the parent even when the list was not set to notify. A combo box gets
  // every code, as the branch above returns first.
  bool always = code == LBN_SETFOCUS || code == LBN_KILLFOCUS || code == LBN_ERRSPACE;
  if (always || lb.notify) notifyParent(lb.window, code);
}

void mouseDown(ListBox& lb, POINT p, WPARAM keys, bool twice) {
  HWND window = lb.window;
  if (GetFocus() != window) SetFocus(window);
  // SetFocus runs focus handlers that may destroy the list, so lb must not be touched before this
  // lookup.
  if (!listBoxFind(window)) return;
  SetCapture(window);
  lb.tracking = true;
  lb.doubleClick = twice;
  lb.trackControl = keys & MK_CONTROL;
  lb.trackSelected = lb.selected;
  // Taken before the press selects anything, so mouseUp can tell whether the whole gesture changed
  // the selection.
  lb.trackSelection = selectionSnapshot(lb);
  int index = itemAtPoint(lb, p);
  // A press below the last row selects nothing, but capture and tracking are already on, so a drag
  // from there onto the rows still selects in single and extended mode.
  if (index < 0 || lb.mode == SelectionMode::none) return;
  if (lb.mode == SelectionMode::single) {
    selectSingle(lb, index);
    moveCaret(lb, index);
  } else {
    pressSelect(lb, index, keys);
  }
}

void mouseMove(ListBox& lb, POINT p) {
  if (!lb.tracking || count(lb) == 0) return;
  if (lb.mode != SelectionMode::single && lb.mode != SelectionMode::extended) return;
  RECT c = clientRect(lb.window);
  int index;
  // Outside the client area the target is the row just beyond the visible ones, so each move
  // scrolls by one row through ensureVisible.
  if (p.y < 0)
    index = lb.top - 1;
  else if (p.y >= c.bottom)
    index = lb.top + fullRows(lb);
  else
    index = itemAtPoint(lb, p);
  // The pointer is in the blank space below the last row, which counts as the last row.
  if (index < 0 && p.y >= 0) index = count(lb) - 1;
  navigateTo(lb, std::max(index, 0), lb.mode == SelectionMode::extended, lb.trackControl);
}

void mouseUp(ListBox& lb) {
  if (!lb.tracking) return;
  // Cleared before ReleaseCapture, whose capture-change message would otherwise arrive while the
  // list still counts as tracking.
  lb.tracking = false;
  bool twice = lb.doubleClick;
  lb.doubleClick = false;
  // Dragging away and back to the starting selection compares equal and sends nothing.
  bool changed = selectionSnapshot(lb) != lb.trackSelection;
  HWND window = lb.window;
  if (GetCapture() == window) ReleaseCapture();
  if (changed) notifyOwner(lb, LBN_SELCHANGE);
  ListBox* still = listBoxFind(window);
  if (still && twice) notifyOwner(*still, LBN_DBLCLK);
}

void keyDown(ListBox& lb, UINT key) {
  HWND window = lb.window;
  if (lb.wantKeys) {
    WPARAM wp = MAKEWPARAM(key, static_cast<WORD>(lb.caret));
    LRESULT answer = SendMessageA(lb.owner, WM_VKEYTOITEM, wp, reinterpret_cast<LPARAM>(window));
    // An answer of -2 means the owner has dealt with the key. Other negative answers fall through
    // to the normal handling, and zero or more names the row to go to.
    if (answer == -2 || !listBoxFind(window)) return;
    if (answer >= 0) {
      if (navigateTo(lb, static_cast<int>(answer), false, false)) notifyOwner(lb, LBN_SELCHANGE);
      return;
    }
  }
  if (key == VK_SPACE) {
    spaceBar(lb);
    return;
  }
  int target = keyTarget(lb, key);
  if (target == -2 || count(lb) == 0) return;
  if (navigateTo(lb, target, keyHeld(VK_SHIFT), keyHeld(VK_CONTROL)))
    notifyOwner(lb, LBN_SELCHANGE);
}

void charTyped(ListBox& lb, char ch) {
  if (static_cast<unsigned char>(ch) <= ' ' || !lb.strings || count(lb) == 0) return;
  int lower = std::tolower(static_cast<unsigned char>(ch));
  for (int n = 1; n <= count(lb); ++n) {
    // Starts after the caret and wraps, trying the caret row last: with caret 2 of 5 rows the
    // order is 3, 4, 0, 1, 2. Repeating a letter thus steps through the rows that begin with it.
    int i = (std::max(lb.caret, -1) + n) % count(lb);
    const std::string& text = lb.items[static_cast<std::size_t>(i)].text;
    if (!text.empty() && std::tolower(static_cast<unsigned char>(text[0])) == lower) {
      if (navigateTo(lb, i, false, false)) notifyOwner(lb, LBN_SELCHANGE);
      return;
    }
  }
}

void wheel(ListBox& lb, int delta) {
  // Three rows per full notch; a delta of 240 gives 6 and moves the top row up by 6.
  int lines = delta / WHEEL_DELTA * 3;
  if (lines) setTop(lb, lb.top - lines);
}

void scrollRequest(ListBox& lb, int request) {
  int page = std::max(fullRows(lb) - 1, 1);
  switch (request) {
    case SB_LINEUP:
      setTop(lb, lb.top - 1);
      break;
    case SB_LINEDOWN:
      setTop(lb, lb.top + 1);
      break;
    case SB_PAGEUP:
      setTop(lb, lb.top - page);
      break;
    case SB_PAGEDOWN:
      setTop(lb, lb.top + page);
      break;
    case SB_TOP:
      setTop(lb, 0);
      break;
    case SB_BOTTOM:
      // Deliberately too large; setTop cuts it to the last valid top row.
      setTop(lb, count(lb));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // Reads the full-width drag position from the bar, since the one carried by WM_VSCROLL has
      // just 16 bits.
      SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
      GetScrollInfo(lb.window, SB_VERT, &si);
      setTop(lb, si.nTrackPos);
      break;
    }
    default:
      break;
  }
}

}  // namespace platform::controls

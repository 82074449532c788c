// The "ListBox" and "ComboLBox" classes: creation and measuring, the LB_ messages, focus, the
// redraw switch and the routing of mouse, keyboard and scroll-bar input.
#include "controls/listbox.h"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace platform::controls {

namespace {

// Runs the window procedure of both list classes over one ListBox record per window, held in this
// table. WM_NCCREATE makes and configures the record, WM_CREATE measures the rows and fits the
// height, and WM_NCDESTROY drops it; a window without a record gets default handling. LB_ messages
// pass through listMessage and then rowMessage, and everything else through windowMessage. Mouse
// input goes first to a scroll bar that is being tracked, then to the drop-down's combo box, and
// only then to the rows.
ControlTable<ListBox>& table() {
  static ControlTable<ListBox> t;
  return t;
}

// Signed on purpose: for an empty list, count - 1 is -1 rather than a huge unsigned number.
int count(const ListBox& lb) {
  return static_cast<int>(lb.items.size());
}

// An index of -1 sent as WPARAM turns negative in the cast and is refused; an empty list refuses
// every index.
bool validIndex(const ListBox& lb, WPARAM index) {
  return static_cast<int>(index) >= 0 && static_cast<int>(index) < count(lb);
}

void configure(ListBox& lb, HWND window, const CREATESTRUCTA& cs) {
  auto style = static_cast<DWORD>(cs.style);
  lb.window = window;
  char name[16] = {};
  GetClassNameA(window, name, sizeof(name));
  // A drop-down list receives its combo box through the creation parameter. From here on a
  // non-null lb.combo is what marks the drop-down case.
  if (strcasecmp(name, kComboListClass) == 0) lb.combo = static_cast<HWND>(cs.lpCreateParams);
  // A drop-down answers to the combo box's parent, so measuring requests reach the window that
  // owns the combo box rather than the combo box itself.
  lb.owner = lb.combo ? GetParent(lb.combo) : GetParent(window);
  // The order settles conflicting styles: LBS_NOSEL beats LBS_EXTENDEDSEL, which beats
  // LBS_MULTIPLESEL. With none of them the record keeps its initial mode.
  if (style & LBS_NOSEL)
    lb.mode = SelectionMode::none;
  else if (style & LBS_EXTENDEDSEL)
    lb.mode = SelectionMode::extended;
  else if (style & LBS_MULTIPLESEL)
    lb.mode = SelectionMode::multiple;
  lb.ownerDraw = style & (LBS_OWNERDRAWFIXED | 0x0020);
  // Only an owner-drawn list without LBS_HASSTRINGS has no text; its rows then carry just the
  // caller's data value, which is what LB_GETTEXT copies out.
  lb.strings = !lb.ownerDraw || (style & LBS_HASSTRINGS);
  lb.sorted = style & LBS_SORT;
  lb.notify = style & LBS_NOTIFY;
  lb.wantKeys = style & LBS_WANTKEYBOARDINPUT;
  lb.integral = !(style & LBS_NOINTEGRALHEIGHT) && !lb.combo;
  lb.wantScroll = style & WS_VSCROLL;
  lb.redraw = !(style & LBS_NOREDRAW);
  // Gives fitHeight a nonzero divisor from the start; measure or setFont may replace it later.
  lb.itemHeight = fontHeight(nullptr);
}

// Owner-drawn rows get their height from the owner once, at creation.
void measure(ListBox& lb) {
  if (!lb.ownerDraw) return;
  // The owner knows the combo box's id, not that of its list, so a drop-down is measured under the
  // combo box's id and type.
  HWND control = lb.combo ? lb.combo : lb.window;
  int id = controlId(control);
  MEASUREITEMSTRUCT mis{lb.combo ? UINT{ODT_COMBOBOX} : UINT{ODT_LISTBOX},
                        static_cast<UINT>(id),
                        0,
                        static_cast<UINT>(clientRect(lb.window).right),
                        static_cast<UINT>(lb.itemHeight),
                        0};
  SendMessageA(lb.owner, WM_MEASUREITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&mis));
  // The structure was sent with the font height filled in, so an owner that ignores the message
  // leaves that in place. A zero answer is dropped and 300 becomes 255, the same ceiling
  // setItemHeight applies.
  if (mis.itemHeight > 0) lb.itemHeight = static_cast<int>(std::min(mis.itemHeight, 255u));
}

// Without LBS_NOINTEGRALHEIGHT the box shrinks to show whole rows only.
void fitHeight(ListBox& lb) {
  // SetWindowPos below sends WM_SIZE back to this window before it returns, which calls fitHeight
  // again; lb.sizing stops that nested call.
  if (!lb.integral || lb.sizing) return;
  RECT c = clientRect(lb.window);
  // With a client height of 100 and 16-pixel rows, extra is 4: a window 104 high becomes 100, and
  // the client area of 96 holds exactly six rows.
  int extra = c.bottom % lb.itemHeight;
  // A box no taller than one row is left alone; at height 10 with 16-pixel rows, extra would be 10
  // and nothing would remain.
  if (extra == 0 || c.bottom <= lb.itemHeight) return;
  RECT w;
  GetWindowRect(lb.window, &w);
  lb.sizing = true;
  SetWindowPos(lb.window, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  lb.sizing = false;
}

// The message carries no buffer size, so the caller must provide room for the LB_GETTEXTLEN answer
// plus the terminator. The result leaves the terminator out.
LRESULT copyText(const ListBox& lb, WPARAM index, LPARAM buffer) {
  if (!validIndex(lb, index) || !buffer) return LB_ERR;
  const ListItem& item = lb.items[index];
  if (!lb.strings) {
    std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof(item.data));
    return sizeof(item.data);
  }
  std::memcpy(reinterpret_cast<char*>(buffer), item.text.c_str(), item.text.size() + 1);
  return static_cast<LRESULT>(item.text.size());
}

LRESULT setCurrent(ListBox& lb, WPARAM index) {
  if (lb.mode != SelectionMode::single) return LB_ERR;
  int i = static_cast<int>(index);
  // Any invalid index, usually -1, clears the selection. The answer is then LB_ERR although the
  // clearing took place, and the caret stays where it was.
  if (!validIndex(lb, index)) i = -1;
  selectSingle(lb, i);
  if (i < 0) return LB_ERR;
  moveCaret(lb, i);
  ensureVisible(lb, i);
  return i;
}

LRESULT setSelection(ListBox& lb, WPARAM on, LPARAM index) {
  if (lb.mode == SelectionMode::single || lb.mode == SelectionMode::none) return LB_ERR;
  auto i = static_cast<int>(index);
  // Index -1 addresses all rows; for an empty list the range passed on is 0 to -1.
  if (i == -1) {
    selectRange(lb, 0, count(lb) - 1, on != 0);
    return LB_OKAY;
  }
  if (i < 0 || i >= count(lb)) return LB_ERR;
  setItemSelected(lb, i, on != 0);
  // Only selecting moves the anchor; deselecting a row leaves it in place.
  if (on) lb.anchor = i;
  return LB_OKAY;
}

LRESULT selectionItems(const ListBox& lb, WPARAM size, LPARAM buffer) {
  if (lb.mode == SelectionMode::single || lb.mode == SelectionMode::none) return LB_ERR;
  auto* out = reinterpret_cast<INT*>(buffer);
  int n = 0;
  // Stops at the caller's capacity: with rows 1, 3 and 4 selected and size 2, it writes 1 and 3
  // and answers 2. A null buffer still gets the count.
  for (int i = 0; i < count(lb) && n < static_cast<int>(size); ++i) {
    if (!lb.items[static_cast<std::size_t>(i)].selected) continue;
    if (out) out[n] = i;
    ++n;
  }
  return n;
}

LRESULT selectionCount(const ListBox& lb) {
  if (lb.mode == SelectionMode::single || lb.mode == SelectionMode::none) return LB_ERR;
  return std::count_if(lb.items.begin(), lb.items.end(),
                       [](const ListItem& item) { return item.selected; });
}

LRESULT selectRangeMessage(ListBox& lb, bool on, int first, int last) {
  if (lb.mode == SelectionMode::single || lb.mode == SelectionMode::none) return LB_ERR;
  if (first < 0 || last < 0) return LB_ERR;
  selectRange(lb, first, last, on);
  return LB_OKAY;
}

LRESULT itemRectMessage(const ListBox& lb, WPARAM index, LPARAM rect) {
  // Index 0 is accepted for an empty list, so a caller can ask for the first row's place before
  // there are any rows.
  if (!rect || (!validIndex(lb, index) && !(index == 0 && count(lb) == 0))) return LB_ERR;
  *reinterpret_cast<RECT*>(rect) = itemRect(lb, static_cast<int>(index));
  return 1;
}

LRESULT setItemHeight(ListBox& lb, LPARAM height) {
  int h = LOWORD(height);
  // Zero must be refused because fitHeight takes a remainder by the row height.
  if (h <= 0 || h > 255) return LB_ERR;
  lb.itemHeight = h;
  updateScroll(lb);
  if (lb.redraw) InvalidateRect(lb.window, nullptr, TRUE);
  return LB_OKAY;
}

LRESULT selectString(ListBox& lb, WPARAM start, LPARAM text) {
  LRESULT found = findItem(lb, static_cast<int>(start), text, false);
  if (found < 0) return LB_ERR;
  // In single mode setCurrent replaces the old selection, moves the caret and scrolls to the row;
  // in the other modes the found row is just marked selected, next to those already selected.
  if (lb.mode == SelectionMode::single) return setCurrent(lb, static_cast<WPARAM>(found));
  setItemSelected(lb, static_cast<int>(found), true);
  return found;
}

LRESULT itemFromPoint(const ListBox& lb, LPARAM point) {
  POINT p = pointFromLParam(point);
  int i = itemAtPoint(lb, p);
  bool outside = i < 0 || !pointIn(clientRect(lb.window), p);
  // A point on no row reports the last one with 1 in the high word: five rows give index 4, and an
  // empty list gives 0.
  if (i < 0) i = std::max(count(lb) - 1, 0);
  return MAKELRESULT(i, outside ? 1 : 0);
}

// The LB_ messages that read or change the contents and the selection.
LRESULT listMessage(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
      return insertItem(lb, -1, lParam, true);
    case LB_INSERTSTRING:
      return insertItem(lb, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING:
      return deleteItem(lb, static_cast<int>(wParam));
    case LB_RESETCONTENT:
      resetContent(lb);
      return LB_OKAY;
    case LB_GETCOUNT:
      return count(lb);
    case LB_GETTEXT:
      return copyText(lb, wParam, lParam);
    case LB_GETTEXTLEN:
      if (!validIndex(lb, wParam)) return LB_ERR;
      return lb.strings ? static_cast<LRESULT>(lb.items[wParam].text.size())
                        : static_cast<LRESULT>(sizeof(ULONG_PTR));
    case LB_SETCURSEL:
      return setCurrent(lb, wParam);
    case LB_GETCURSEL:
      // In the other modes there is no single selected row, so the caret stands in for it, whether
      // or not that row is selected.
      if (lb.mode == SelectionMode::single) return lb.selected;
      return lb.caret >= 0 ? lb.caret : LB_ERR;
    case LB_SETSEL:
      return setSelection(lb, wParam, lParam);
    case LB_GETSEL:
      return validIndex(lb, wParam) ? (isSelected(lb, static_cast<int>(wParam)) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT:
      return selectionCount(lb);
    case LB_GETSELITEMS:
      return selectionItems(lb, wParam, lParam);
    case LB_SELITEMRANGE:
      // Both bounds share one LPARAM and so end at 65535; LB_SELITEMRANGEEX carries them as full
      // integers.
      return selectRangeMessage(lb, wParam != 0, LOWORD(lParam), HIWORD(lParam));
    // The order of the bounds carries the on or off choice: (2, 5) selects rows 2 to 5, while (5,
    // 2) deselects the same rows. Equal bounds select one row.
    case LB_SELITEMRANGEEX: {
      auto first = static_cast<int>(wParam);
      auto last = static_cast<int>(lParam);
      return first <= last ? selectRangeMessage(lb, true, first, last)
                           : selectRangeMessage(lb, false, last, first);
    }
    default:
      // A marker for "not handled here", kept apart from LB_ERR, which is a genuine answer;
      // listBoxProc reacts to it by trying rowMessage.
      return LB_ERR - 100;
  }
}

// The LB_ messages about rows, data, search and scrolling.
LRESULT rowMessage(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_SETTOPINDEX:
      // Scrolling an empty list to row 0 succeeds, so callers need not check the count first.
      if (!validIndex(lb, wParam) && !(wParam == 0 && count(lb) == 0)) return LB_ERR;
      setTop(lb, static_cast<int>(wParam));
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return lb.top;
    case LB_SETITEMDATA:
      if (!validIndex(lb, wParam)) return LB_ERR;
      lb.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      return LB_OKAY;
    case LB_GETITEMDATA:
      return validIndex(lb, wParam) ? static_cast<LRESULT>(lb.items[wParam].data) : LRESULT{LB_ERR};
    case LB_FINDSTRING:
      return findItem(lb, static_cast<int>(wParam), lParam, false);
    case LB_FINDSTRINGEXACT:
      return findItem(lb, static_cast<int>(wParam), lParam, true);
    case LB_SELECTSTRING:
      return selectString(lb, wParam, lParam);
    case LB_GETITEMRECT:
      return itemRectMessage(lb, wParam, lParam);
    case LB_SETITEMHEIGHT:
      return setItemHeight(lb, lParam);
    case LB_GETITEMHEIGHT:
      return lb.itemHeight;
    case LB_SETCARETINDEX:
      if (!validIndex(lb, wParam)) return LB_ERR;
      moveCaret(lb, static_cast<int>(wParam));
      ensureVisible(lb, static_cast<int>(wParam));
      return LB_OKAY;
    case LB_GETCARETINDEX:
      return lb.caret;
    case LB_SETANCHORINDEX:
      if (!validIndex(lb, wParam)) return LB_ERR;
      lb.anchor = static_cast<int>(wParam);
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return lb.anchor;
    case LB_ITEMFROMPOINT:
      return itemFromPoint(lb, lParam);
    default:
      return LB_ERR - 100;
  }
}

void focusChange(ListBox& lb, bool focus) {
  // Set before drawing, so the redraw below already sees the new focus state.
  lb.focus = focus;
  if (lb.caret >= 0)
    drawItemNow(lb, lb.caret, ODA_FOCUS);
  else if (lb.redraw && count(lb) == 0)
    InvalidateRect(lb.window, nullptr, TRUE);
  // Losing the focus in the middle of a drag ends it as if the button had been released.
  if (!focus && lb.tracking) mouseUp(lb);
  if (ListBox* still = listBoxFind(lb.window))
    notifyOwner(*still, focus ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

void setRedraw(ListBox& lb, bool on) {
  lb.redraw = on;
  // Turning the switch on refreshes the scroll bar but requests no repaint here; the sender of
  // WM_SETREDRAW invalidates the window when it wants one.
  if (on) updateScroll(lb);
}

void setFont(ListBox& lb, WPARAM font, LPARAM repaint) {
  lb.font = reinterpret_cast<HFONT>(font);
  // Owner-drawn rows keep the height their owner gave. The new height has to be in place before
  // fitHeight, and the final window size before updateScroll.
  if (!lb.ownerDraw) lb.itemHeight = fontHeight(lb.font);
  fitHeight(lb);
  updateScroll(lb);
  if (repaint && lb.redraw) InvalidateRect(lb.window, nullptr, TRUE);
}

LRESULT nonClientPress(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  if (wParam != HTVSCROLL) return DefWindowProcA(lb.window, message, wParam, lParam);
  // A drop-down leaves the focus where it is, so using its scroll bar does not take the keyboard
  // from another window.
  if (!lb.combo && GetFocus() != lb.window) SetFocus(lb.window);
  RECT wr;
  GetWindowRect(lb.window, &wr);
  POINT p = pointFromLParam(lParam);
  // Non-client messages carry screen coordinates, so subtracting the window's corner is enough: a
  // press at (310, 140) on a window at (200, 100) is (110, 40) on the bar.
  scrollBarPress(lb.window, {p.x - wr.left, p.y - wr.top});
  return 0;
}

// A release or move that reached the frame (queued before the press took the capture).
LRESULT nonClientTrack(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!scrollBarTracking(lb.window)) return DefWindowProcA(lb.window, message, wParam, lParam);
  RECT wr;
  GetWindowRect(lb.window, &wr);
  POINT p = pointFromLParam(lParam);
  // WM_NCLBUTTONUP is the only other message routed here, so the remaining case is a release.
  if (message == WM_NCMOUSEMOVE)
    scrollBarMove(lb.window, {p.x - wr.left, p.y - wr.top});
  else
    scrollBarRelease(lb.window);
  return 0;
}

// Mouse messages in client coordinates: the scroll bar's tracking, the drop-down's tracking,
// or the rows.
LRESULT clientMouse(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p = pointFromLParam(lParam);
  // While the bar is tracked it swallows all mouse messages, so a thumb drag that strays over the
  // rows selects nothing.
  if (scrollBarTracking(lb.window)) {
    if (message == WM_MOUSEMOVE) scrollBarMove(lb.window, windowPointFromClient(lb.window, p));
    if (message == WM_LBUTTONUP) scrollBarRelease(lb.window);
    return 0;
  }
  if (lb.combo) {
    comboListMouse(lb, message, p);
    return 0;
  }
  switch (message) {
    case WM_LBUTTONDOWN:
    // With CS_DBLCLKS the second press arrives as this message in place of WM_LBUTTONDOWN, so it
    // has to start a press as well.
    case WM_LBUTTONDBLCLK:
      mouseDown(lb, p, wParam, message == WM_LBUTTONDBLCLK);
      break;
    case WM_MOUSEMOVE:
      mouseMove(lb, p);
      break;
    case WM_LBUTTONUP:
      mouseUp(lb);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT windowMessage(ListBox& lb, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = lb.window;
  switch (message) {
    case WM_PAINT:
      paintList(lb);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased, which leaves the whole client area to paintList and
      // avoids a flash of background before the rows.
      return 1;
    case WM_NCPAINT:
      // The default frame is painted first so that it cannot cover the scroll bar drawn after it.
      DefWindowProcA(window, message, wParam, lParam);
      scrollBarPaint(window);
      return 0;
    case WM_SIZE:
      // Fits first, so that updateScroll works from the final height.
      fitHeight(lb);
      updateScroll(lb);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      focusChange(lb, message == WM_SETFOCUS);
      return 0;
    case WM_SETREDRAW:
      setRedraw(lb, wParam != 0);
      return 0;
    case WM_SETFONT:
      setFont(lb, wParam, lParam);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(lb.font);
    case WM_GETDLGCODE:
      // Keeps a dialog from using the arrow keys to move between controls; Tab and Enter are not
      // claimed and stay with the dialog.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_KEYDOWN:
      if (wParam == VK_F1) return DefWindowProcA(window, message, wParam, lParam);  // help
      keyDown(lb, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      charTyped(lb, static_cast<char>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      wheel(lb, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      scrollRequest(lb, LOWORD(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kScrollTimer) scrollBarTimer(window);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture can be lost to another window at any moment, so whichever tracking is active must
      // end: the scroll bar's first, then the drop-down's, then a drag over the rows.
      if (scrollBarTracking(window)) {
        scrollBarCancel(window);
        return 0;
      }
      if (lb.combo)
        comboCaptureLost(lb.combo);
      else if (lb.tracking)
        mouseUp(lb);
      return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
      return nonClientPress(lb, message, wParam, lParam);
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
      return nonClientTrack(lb, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
      return clientMouse(lb, message, wParam, lParam);
    case WM_MOUSEACTIVATE:
      // Clicking the drop-down must not activate it, or the window the user is working in would
      // lose its active state.
      return lb.combo ? LRESULT{MA_NOACTIVATE} : DefWindowProcA(window, message, wParam, lParam);
    case WM_ENABLE:
      if (lb.redraw) InvalidateRect(window, nullptr, TRUE);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

ListBox* listBoxFind(HWND window) {
  return table().find(window);
}

LRESULT listBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, and for those after
  // the record is dropped.
  ListBox* lb = table().find(window);
  if (message == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
    if (!cs) return FALSE;
    // Creating a record replaces one already stored under the same handle, so a reused handle
    // starts afresh.
    configure(*table().create(window), window, *cs);
    return DefWindowProcA(window, message, wParam, lParam);
  }
  if (!lb) return DefWindowProcA(window, message, wParam, lParam);
  switch (message) {
    case WM_CREATE:
      // The order matters: fitHeight needs the measured row height, and updateScroll needs the
      // fitted window.
      measure(*lb);
      fitHeight(*lb);
      updateScroll(*lb);
      return 0;
    case WM_NCDESTROY:
      scrollBarForget(window);
      // This frees the record, so lb must not be touched afterwards; the case returns at once.
      table().erase(window);
      return 0;
    default:
      break;
  }
  if (message >= LB_ADDSTRING && message <= LB_ITEMFROMPOINT) {
    LRESULT r = listMessage(*lb, message, wParam, lParam);
    if (r == LB_ERR - 100) r = rowMessage(*lb, message, wParam, lParam);
    // A message in the LB_ range that neither switch knows answers LB_ERR and does not reach
    // DefWindowProcA.
    return r == LB_ERR - 100 ? LRESULT{LB_ERR} : r;
  }
  return windowMessage(*lb, message, wParam, lParam);
}

}  // namespace platform::controls

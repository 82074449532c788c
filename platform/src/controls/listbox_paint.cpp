// The list box's rows on screen: geometry, scrolling, the scroll bar, painting and owner drawing.
#include <algorithm>

#include "controls/listbox.h"

namespace platform::controls {

namespace {

// Maps rows to pixels and draws them. Everything is computed from the top row, the item height and
// the current client rectangle, so a change of any of these moves the rows. setTop is the
// scrolling path: it clamps, invalidates and passes the new state to the scroll bar through
// updateScroll. paintList answers a paint request for the exposed rows, while drawItemNow draws a
// single row at once; both go through drawRow, which either asks the owner to draw or draws text
// itself.
int count(const ListBox& lb) {
  return static_cast<int>(lb.items.size());
}

bool drawable(const ListBox& lb) {
  return lb.redraw && IsWindowVisible(lb.window);
}

UINT itemState(const ListBox& lb, int index) {
  UINT state = 0;
  if (isSelected(lb, index)) state |= ODS_SELECTED;
  // In a drop-down list the caret row carries the focus mark even while the list itself lacks the
  // focus.
  if ((lb.focus || lb.combo) && index == lb.caret) state |= ODS_FOCUS;
  if (!IsWindowEnabled(lb.combo ? lb.combo : lb.window)) state |= ODS_DISABLED;
  return state;
}

void ownerDraw(const ListBox& lb, HDC dc, int index, UINT action, const RECT& r) {
  HWND control = lb.combo ? lb.combo : lb.window;
  int id = controlId(control);
  // Index -1 stands for an empty list that has the focus: there is no row to read, so data is 0
  // and the state holds at most the focus flag.
  ULONG_PTR data = index >= 0 ? lb.items[static_cast<std::size_t>(index)].data : 0;
  DRAWITEMSTRUCT dis{lb.combo ? UINT{ODT_COMBOBOX} : UINT{ODT_LISTBOX},
                     static_cast<UINT>(id),
                     static_cast<UINT>(index),
                     action,
                     index >= 0 ? itemState(lb, index) : (lb.focus ? UINT{ODS_FOCUS} : 0u),
                     control,
                     dc,
                     r,
                     data};
  SendMessageA(lb.owner, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&dis));
}

void standardDraw(const ListBox& lb, HDC dc, int index, HBRUSH brush, const RECT& r) {
  bool selected = isSelected(lb, index);
  if (selected) {
    fillSys(dc, r, COLOR_HIGHLIGHT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else {
    FillRect(dc, &r, brush);
  }
  // Comes after the highlight colour so that a disabled list shows grey text on selected rows too.
  if (!IsWindowEnabled(lb.window)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const std::string& text = lb.items[static_cast<std::size_t>(index)].text;
  HFONT old = selectFont(dc, lb.font);
  SetBkMode(dc, TRANSPARENT);
  RECT area{r.left + 2, r.top, r.right, r.bottom};
  DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &area,
            DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  // Drawn last, since the fill above would cover it. DrawFocusRect inverts pixels, so the row must
  // be freshly filled or a second call would erase the mark.
  if (itemState(lb, index) & ODS_FOCUS) DrawFocusRect(dc, &r);
}

HBRUSH listBrush(const ListBox& lb, HDC dc) {
  return controlBrush(lb.owner, WM_CTLCOLORLISTBOX, dc, lb.combo ? lb.combo : lb.window,
                      COLOR_WINDOW);
}

void drawRow(const ListBox& lb, HDC dc, int index, UINT action, HBRUSH brush) {
  RECT r = itemRect(lb, index);
  if (lb.ownerDraw)
    ownerDraw(lb, dc, index, action, r);
  else
    standardDraw(lb, dc, index, brush, r);
}

}  // namespace

int fullRows(const ListBox& lb) {
  RECT c = clientRect(lb.window);
  // Partly visible rows do not count: 100 pixels at height 16 give 6. The result is at least 1, so
  // paging and scrolling still move in a tiny window.
  return std::max((c.bottom - c.top) / std::max(lb.itemHeight, 1), 1);
}

RECT itemRect(const ListBox& lb, int index) {
  RECT c = clientRect(lb.window);
  // Not limited to visible or existing rows; rows above the top get negative coordinates. With top
  // 3 and height 16, row 5 spans 32 to 48.
  int top = (index - lb.top) * lb.itemHeight;
  return {0, top, c.right, top + lb.itemHeight};
}

int itemAtPoint(const ListBox& lb, POINT p) {
  if (p.y < 0) return -1;
  // A partly visible row at the bottom counts as hit. With top 3 and height 16, y = 40 gives 3 + 2
  // = 5.
  int index = lb.top + p.y / std::max(lb.itemHeight, 1);
  return index < count(lb) ? index : -1;
}

void setTop(ListBox& lb, int index) {
  // The last page stays full: 20 rows with 6 showing allow a top row of at most 14.
  int top = std::clamp(index, 0, std::max(0, count(lb) - fullRows(lb)));
  if (top == lb.top) return;
  lb.top = top;
  if (drawable(lb)) InvalidateRect(lb.window, nullptr, TRUE);
  updateScroll(lb);
}

void ensureVisible(ListBox& lb, int index) {
  if (index < 0 || index >= count(lb)) return;
  if (index < lb.top)
    setTop(lb, index);
  else if (index >= lb.top + fullRows(lb))
    setTop(lb, index - fullRows(lb) + 1);
}

void updateScroll(ListBox& lb) {
  if (!lb.wantScroll || !lb.redraw || lb.sizing) return;
  // ShowScrollBar changes the frame and so the client size, which can lead back here; the flag
  // ends that recursion.
  lb.sizing = true;
  bool needed = count(lb) > fullRows(lb);
  // With LBS_DISABLENOSCROLL the bar is left in place even when all rows fit.
  if (!(GetWindowLongA(lb.window, GWL_STYLE) & LBS_DISABLENOSCROLL))
    ShowScrollBar(lb.window, SB_VERT, needed);
  lb.top = std::clamp(lb.top, 0, std::max(0, count(lb) - fullRows(lb)));
  // The range counts rows and the page is the full rows, so the bar's last position equals
  // setTop's limit: for 20 rows and 6 showing, 19 - 6 + 1 = 14.
  SCROLLINFO si{sizeof(SCROLLINFO),
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(count(lb) - 1, 0),
                static_cast<UINT>(fullRows(lb)),
                lb.top,
                0};
  SetScrollInfo(lb.window, SB_VERT, &si, TRUE);
  lb.sizing = false;
}

void invalidateFrom(ListBox& lb, int index) {
  if (!drawable(lb)) return;
  RECT c = clientRect(lb.window);
  // Rows above the top are off screen, so a change there starts repainting at the first visible
  // row.
  RECT r = itemRect(lb, std::max(index, lb.top));
  r.bottom = c.bottom;
  if (r.top < c.bottom) InvalidateRect(lb.window, &r, TRUE);
}

void paintList(ListBox& lb) {
  PAINTSTRUCT ps;
  // BeginPaint and EndPaint run even with redrawing off, because they validate the window;
  // otherwise WM_PAINT would keep coming.
  HDC dc = BeginPaint(lb.window, &ps);
  if (!dc) return;
  if (lb.redraw) {
    HBRUSH brush = listBrush(lb, dc);
    FillRect(dc, &ps.rcPaint, brush);
    RECT c = clientRect(lb.window);
    for (int i = lb.top; i < count(lb); ++i) {
      RECT r = itemRect(lb, i);
      if (r.top >= c.bottom) break;
      // Skips rows outside the exposed area, which spares owner-drawn lists needless WM_DRAWITEM
      // messages.
      if (r.bottom <= ps.rcPaint.top || r.top >= ps.rcPaint.bottom) continue;
      drawRow(lb, dc, i, ODA_DRAWENTIRE, brush);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    }
    if (count(lb) == 0 && lb.focus) {
      RECT r = itemRect(lb, 0);
      if (lb.ownerDraw)
        ownerDraw(lb, dc, -1, ODA_FOCUS, r);
      else
        DrawFocusRect(dc, &r);
    }
  }
  EndPaint(lb.window, &ps);
}

void drawItemNow(ListBox& lb, int index, UINT action) {
  if (!drawable(lb) || index < 0 || index >= count(lb)) return;
  RECT r = itemRect(lb, index);
  RECT c = clientRect(lb.window);
  // The row is scrolled out of view; it gets its new state when it is next painted.
  if (r.bottom <= 0 || r.top >= c.bottom) return;
  HDC dc = GetDC(lb.window);
  if (!dc) return;
  HBRUSH brush = listBrush(lb, dc);
  drawRow(lb, dc, index, action, brush);
  ReleaseDC(lb.window, dc);
}

}  // namespace platform::controls

// The list box's rows: inserting, deleting, finding, and the selection with its redrawing.
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "controls/listbox.h"

namespace platform::controls {

namespace {

// Keeps the rows and the row indexes that refer to them in step. Single mode stores its selection
// as one index in the list box, the other modes as a flag in each row, and isSelected hides the
// difference. Inserting and deleting shift the selected, caret and anchor indexes, then invalidate
// the rows and refresh the scroll bar. The selection methods store the new state first and redraw
// afterwards, because drawing reads it back, and they report whether anything changed so that
// callers know when to notify.
std::string textOf(const ListBox& lb, LPARAM value) {
  if (!lb.strings) return {};
  const char* s = reinterpret_cast<const char*>(value);
  return s ? s : "";
}

// Needs rows already in case-insensitive order. Equal texts go after the existing ones, so
// duplicates keep their order of arrival: "b" into a, B, c gets position 2.
int sortedPosition(const ListBox& lb, const std::string& text) {
  auto it = std::upper_bound(lb.items.begin(), lb.items.end(), text,
                             [](const std::string& t, const ListItem& item) {
                               return strcasecmp(t.c_str(), item.text.c_str()) < 0;
                             });
  return static_cast<int>(it - lb.items.begin());
}

// An index at or after the insertion point follows its row: with a row inserted at 2, 2 becomes 3
// and 1 stays.
int shiftUp(int value, int index) {
  return value >= index ? value + 1 : value;
}

// Takes the count after the removal. An index on the deleted row passes to the row that takes its
// place, or to the new last row: deleting row 4 of 5 turns 4 into min(4, 3) = 3. An emptied list
// gives -1.
int shiftDown(int value, int index, int count) {
  if (value > index) return value - 1;
  if (value == index) return std::min(value, count - 1);
  return value;
}

bool itemMatches(const ListBox& lb, const ListItem& item, LPARAM value, bool exact) {
  // Without texts the value is the item data, compared as a number, and exact plays no part.
  if (!lb.strings) return item.data == static_cast<ULONG_PTR>(value);
  const char* s = reinterpret_cast<const char*>(value);
  if (!s) return false;
  if (exact) return strcasecmp(item.text.c_str(), s) == 0;
  // Compares just the length of the search text, so an empty one matches the first row tried.
  return strncasecmp(item.text.c_str(), s, std::strlen(s)) == 0;
}

}  // namespace

bool isSelected(const ListBox& lb, int index) {
  if (index < 0 || index >= static_cast<int>(lb.items.size())) return false;
  if (lb.mode == SelectionMode::single) return index == lb.selected;
  return lb.items[static_cast<std::size_t>(index)].selected;
}

LRESULT insertItem(ListBox& lb, int index, LPARAM value, bool sortedAdd) {
  int count = static_cast<int>(lb.items.size());
  if (index > count || index < -1) return LB_ERR;
  // Both the text copy and the growth of the vector can run out of memory. Either way the rows and
  // indexes are still as they were when the owner is told.
  try {
    ListItem item;
    item.text = textOf(lb, value);
    if (!lb.strings) item.data = static_cast<ULONG_PTR>(value);
    if (sortedAdd && lb.sorted && lb.strings) index = sortedPosition(lb, item.text);
    // An index of -1 appends, unless the sort has already chosen a place.
    if (index < 0) index = count;
    lb.items.insert(lb.items.begin() + index, std::move(item));
  } catch (const std::bad_alloc&) {
    notifyOwner(lb, LBN_ERRSPACE);
    return LB_ERRSPACE;
  }
  lb.selected = lb.selected >= 0 ? shiftUp(lb.selected, index) : -1;
  lb.caret = lb.caret >= 0 ? shiftUp(lb.caret, index) : -1;
  lb.anchor = lb.anchor >= 0 ? shiftUp(lb.anchor, index) : -1;
  invalidateFrom(lb, index);
  updateScroll(lb);
  return index;
}

LRESULT deleteItem(ListBox& lb, int index) {
  int count = static_cast<int>(lb.items.size());
  if (index < 0 || index >= count) return LB_ERR;
  lb.items.erase(lb.items.begin() + index);
  --count;
  // Unlike caret and anchor, a deleted single selection does not pass to a neighbour; nothing is
  // selected afterwards.
  lb.selected = lb.selected == index ? -1 : shiftDown(lb.selected, index, count);
  lb.caret = shiftDown(lb.caret, index, count);
  lb.anchor = shiftDown(lb.anchor, index, count);
  lb.top = std::clamp(lb.top, 0, std::max(0, count - fullRows(lb)));
  invalidateFrom(lb, index);
  updateScroll(lb);
  return count;
}

void resetContent(ListBox& lb) {
  lb.items.clear();
  lb.items.shrink_to_fit();
  lb.selected = -1;
  lb.caret = -1;
  lb.anchor = -1;
  lb.top = 0;
  invalidateFrom(lb, 0);
  updateScroll(lb);
}

LRESULT findItem(const ListBox& lb, int start, LPARAM value, bool exact) {
  int count = static_cast<int>(lb.items.size());
  if (count == 0) return LB_ERR;
  // The search begins after start and tries start itself last: start 2 of 4 rows gives 3, 0, 1, 2.
  // Out-of-range values search from row 0.
  if (start < -1 || start >= count) start = -1;
  for (int n = 1; n <= count; ++n) {
    int i = (start + n) % count;
    if (itemMatches(lb, lb.items[static_cast<std::size_t>(i)], value, exact)) return i;
  }
  return LB_ERR;
}

bool selectSingle(ListBox& lb, int index) {
  // An index outside the list clears the selection.
  if (index < -1 || index >= static_cast<int>(lb.items.size())) index = -1;
  if (lb.selected == index) return false;
  int old = lb.selected;
  lb.selected = index;
  if (old >= 0) drawItemNow(lb, old, ODA_SELECT);
  if (index >= 0) drawItemNow(lb, index, ODA_SELECT);
  return true;
}

bool setItemSelected(ListBox& lb, int index, bool on) {
  if (index < 0 || index >= static_cast<int>(lb.items.size())) return false;
  ListItem& item = lb.items[static_cast<std::size_t>(index)];
  if (item.selected == on) return false;
  item.selected = on;
  drawItemNow(lb, index, ODA_SELECT);
  return true;
}

bool selectRange(ListBox& lb, int first, int last, bool on) {
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, static_cast<int>(lb.items.size()) - 1);
  bool changed = false;
  // The call stands before the || so that it runs for each row; the other way round, the first
  // change would stop the rest from being set.
  for (int i = first; i <= last; ++i) changed = setItemSelected(lb, i, on) || changed;
  return changed;
}

bool selectOnlyRange(ListBox& lb, int first, int last) {
  if (first > last) std::swap(first, last);
  bool changed = false;
  int count = static_cast<int>(lb.items.size());
  // One pass both selects the range and clears the rows outside it, and rows already in the right
  // state are not redrawn.
  for (int i = 0; i < count; ++i)
    changed = setItemSelected(lb, i, i >= first && i <= last) || changed;
  return changed;
}

void moveCaret(ListBox& lb, int index) {
  if (index < -1 || index >= static_cast<int>(lb.items.size())) return;
  if (lb.caret == index) return;
  int old = lb.caret;
  lb.caret = index;
  // Without the focus no focus mark needs moving, so the index is stored without drawing.
  if (!lb.focus) return;
  if (old >= 0) drawItemNow(lb, old, ODA_FOCUS);
  if (index >= 0) drawItemNow(lb, index, ODA_FOCUS);
}

std::vector<bool> selectionSnapshot(const ListBox& lb) {
  std::vector<bool> out(lb.items.size());
  for (std::size_t i = 0; i < lb.items.size(); ++i) out[i] = isSelected(lb, static_cast<int>(i));
  return out;
}

}  // namespace platform::controls

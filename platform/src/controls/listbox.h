// The list box's record and the operations its message, input, painting and combo-box parts share.
#pragma once

#include <string>
#include <vector>

#include "controls/controls_internal.h"

namespace platform::controls {

struct ListItem {
  std::string text;
  ULONG_PTR data = 0;
  bool selected = false;  // multiple and extended selection
};

enum class SelectionMode { single, multiple, extended, none };

struct ListBox {
  HWND window = nullptr;
  HWND owner = nullptr;  // receives WM_DRAWITEM, WM_MEASUREITEM, WM_VKEYTOITEM, WM_CTLCOLORLISTBOX
  HWND combo = nullptr;  // a combo box's drop-down list: the combo box (which gets notifications)
  std::vector<ListItem> items;
  SelectionMode mode = SelectionMode::single;
  bool ownerDraw = false;
  bool strings = true;  // items keep texts (else the value passed is the item data)
  bool sorted = false;
  bool notify = false;
  bool wantKeys = false;
  bool integral = true;
  bool wantScroll = false;  // created with WS_VSCROLL
  int selected = -1;        // single selection
  int caret = -1;
  int anchor = -1;
  int top = 0;
  int itemHeight = 16;
  HFONT font = nullptr;
  bool redraw = true;
  bool focus = false;
  // Mouse tracking over the rows.
  bool tracking = false;
  bool doubleClick = false;
  bool trackControl = false;
  int trackSelected = -1;
  std::vector<bool> trackSelection;
  bool sizing = false;  // guards against re-entry while the scroll bar's room changes
};

ListBox* listBoxFind(HWND window);

// Rows.
bool isSelected(const ListBox& lb, int index);
int fullRows(const ListBox& lb);
RECT itemRect(const ListBox& lb, int index);
int itemAtPoint(const ListBox& lb, POINT client);  // -1 below the last row
void setTop(ListBox& lb, int index);
void ensureVisible(ListBox& lb, int index);
void updateScroll(ListBox& lb);
void invalidateFrom(ListBox& lb, int index);

// Drawing.
void paintList(ListBox& lb);
// Draws one row now (ODA_DRAWENTIRE, ODA_SELECT, ODA_FOCUS) when redrawing is on.
void drawItemNow(ListBox& lb, int index, UINT action);

// Selection (each redraws what changed); answers whether anything changed.
bool selectSingle(ListBox& lb, int index);
bool setItemSelected(ListBox& lb, int index, bool on);
bool selectRange(ListBox& lb, int first, int last, bool on);
bool selectOnlyRange(ListBox& lb, int first, int last);  // and nothing else
void moveCaret(ListBox& lb, int index);
std::vector<bool> selectionSnapshot(const ListBox& lb);

// Contents: the messages' answers (index, count, LB_ERR, LB_ERRSPACE).
LRESULT insertItem(ListBox& lb, int index, LPARAM value, bool sortedAdd);
LRESULT deleteItem(ListBox& lb, int index);
void resetContent(ListBox& lb);
LRESULT findItem(const ListBox& lb, int start, LPARAM value, bool exact);

// Input.
void mouseDown(ListBox& lb, POINT p, WPARAM keys, bool twice);
void mouseMove(ListBox& lb, POINT p);
void mouseUp(ListBox& lb);
void keyDown(ListBox& lb, UINT key);
void charTyped(ListBox& lb, char ch);
void wheel(ListBox& lb, int delta);
void scrollRequest(ListBox& lb, int request);
void notifyOwner(ListBox& lb, int code);

// The drop-down list of a combo box: pointer tracking while it is shown.
void comboListMouse(ListBox& lb, UINT message, POINT client);
// The drop-down list lost the capture: the combo box closes it without a choice.
void comboCaptureLost(HWND combo);

}  // namespace platform::controls

// The field list's internal records: the per-control state, the drag state, and the operations
// its files share (cell layout, row texts, item drawing, the drag gesture).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "gdi_handles.h"
#include "platform/controls.h"
#include "platform/window.h"
#include "qzctrl_ui.h"

namespace qz::fieldlist {

inline constexpr char kClassName[] = "QzFieldList";

// Window data: the area's 4-byte slots become pointer-sized ones here.
inline constexpr int kStateSlot = 0;
inline constexpr int kDragSlot = static_cast<int>(sizeof(LONG_PTR));
inline constexpr int kWindowData = 3 * static_cast<int>(sizeof(LONG_PTR));

// A type-2 picture prepared for drawing: pure green made black, and a mask white there.
struct Picture {
  ui::OwnedBitmap colour;
  ui::OwnedBitmap mask;
  int width = 0;
  int height = 0;
};

struct FieldList {
  HWND control = nullptr;
  HWND list = nullptr;
  int rowHeight = 0;
  int clientWidth = 0;
  std::vector<FieldListField> format;
  std::vector<RECT> cells;               // one per field, in row coordinates
  std::vector<std::string> values;       // per field: its token of the row last parsed
  std::string row;                       // the row being built
  std::string read;                      // the row last read from the list box
  ui::OwnedFont light;                   // type 1: a light copy of the list's font
  ui::OwnedBitmap check;                 // type 4: the system check mark
  std::map<unsigned, Picture> pictures;  // type 2, by bitmap id
  HINSTANCE picturesFrom = nullptr;      // the bundle they came from
  bool cellFrames = false;
};

struct DragState {
  WNDPROC previous = nullptr;  // the list box's own procedure
  bool pressed = false;
  bool dragging = false;
  POINT press{};
};

// The state of a field list control, or null for any other window.
FieldList* fieldListOf(HWND control);

// Lays the cells out from the format; false when the text metrics cannot be had.
bool layoutCells(FieldList& fl);
// The longest row text the format can make.
std::size_t longestRow(const std::vector<FieldListField>& format);

// Row texts: the row of `values` (update: null where the field keeps `old`'s token) into fl.row.
void formatRow(FieldList& fl, const LONG_PTR* values, const std::vector<std::string>* old,
               bool update);
// Reads row `index` into fl.values (one token per field, tabs dropped); false when it does not
// exist.
bool parseRow(FieldList& fl, int index);
// A parsed token's value: a text without its leading blank, or a number.
std::string_view tokenText(std::string_view token);
LONG_PTR tokenNumber(const FieldListField& field, std::string_view token);

// Picture `id` of `module` prepared for drawing with pure green transparent (no colour bitmap
// when the module has none); drawn scaled to a square of `side` pixels at (x, y).
Picture preparePicture(HINSTANCE module, unsigned id);
void drawPicture(HDC dc, const Picture& p, int x, int y, int side);

// Drawing one row (WM_DRAWITEM from the list box).
void drawItem(FieldList& fl, const DRAWITEMSTRUCT& dis);
void paintBorder(HWND control);

// The drag gesture: subclasses the list box; its state lives in the control's second slot.
bool dragAttach(HWND control, HWND list);
void dragDetach(HWND control);

}  // namespace qz::fieldlist

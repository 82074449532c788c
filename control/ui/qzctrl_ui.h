// Exported window services of qzctrl: the toolbar ("QzUserToolbar") and the field list
// ("QzFieldList"). C linkage; message parameters and results are pointer-sized.
#pragma once

#include <cstdint>

#include "platform/resource_formats.h"
#include "platform/types.h"
#include "qzctrl.h"

// ---- Toolbar ----

// One button of a toolbar table, as stored and copied: 10 bytes, packed, little-endian.
struct QzToolbarButton {
  QzLittleEndian<int32_t> image;  // 0: picture index; a separator's width (0 or less: 8)
  QzLe32 command;                 // 4: command id sent to the parent on a click
  uint8_t state;                  // 8: toolbarState* bits
  uint8_t style;                  // 9: toolbarStyle* bits
};
static_assert(sizeof(QzToolbarButton) == 10);

constexpr QzToolbarButton toolbarButton(int32_t image, uint32_t command, uint8_t state,
                                        uint8_t style) {
  QzToolbarButton b{};
  b.image.set(image);
  b.command.set(command);
  b.state = state;
  b.style = style;
  return b;
}

enum : uint8_t {
  toolbarStateChecked = 1,
  toolbarStatePressed = 2,
  toolbarStateEnabled = 4,
  toolbarStateHidden = 8,
  toolbarStateIndeterminate = 16,
};
enum : uint8_t {
  toolbarStyleSeparator = 1,
  toolbarStyleCheck = 2,  // toggles; with toolbarStyleGroup a radio group of adjacent buttons
  toolbarStyleGroup = 4,
};

// Messages of the toolbar (first parameter, second parameter: result).
enum : UINT {
  toolbarEnableButton = 1025,         // command, set: 1 / 0 unknown command
  toolbarCheckButton = 1026,          // command, set: 1 / 0
  toolbarPressButton = 1027,          // command, set: 1 / 0
  toolbarHideButton = 1028,           // command, set: 1 / 0
  toolbarIndeterminateButton = 1029,  // command, set: 1 / 0
  toolbarIsEnabled = 1033,            // command: state & bit / -1 (1033 to 1037 as 1025 to 1029)
  toolbarIsChecked = 1034,
  toolbarIsPressed = 1035,
  toolbarIsHidden = 1036,
  toolbarIsIndeterminate = 1037,
  toolbarSetState = 1041,        // command, state: 1 / 0
  toolbarGetState = 1042,        // command: state / -1
  toolbarAddBitmap = 1043,       // MAKEWPARAM(pictures, bitmap id), module: first picture / -1
  toolbarAddButtons = 1044,      // count, const QzToolbarButton*: 1 / 0
  toolbarInsertButton = 1045,    // index (0 to count), const QzToolbarButton*: 1 / 0
  toolbarDeleteButton = 1046,    // index: 1 / 0
  toolbarGetButton = 1047,       // index, QzToolbarButton*: 1 / 0
  toolbarButtonCount = 1048,     // -: the count
  toolbarCommandToIndex = 1049,  // command: index / -1
  toolbarGetItemRect = 1050,     // index, RECT*: 1 / 0 (bad index, hidden button)
};

// High words of the second parameter of the press and release notifications (WM_COMMAND with
// the toolbar's id first and the command id in the low word).
enum : WORD { toolbarNotifyPress = 0x0201, toolbarNotifyRelease = 0x0203 };

extern "C" {
QZCTRL_API BOOL toolbarInit(HINSTANCE program);
QZCTRL_API void toolbarTerm(HINSTANCE program);
QZCTRL_API HWND CreateToolbar(HWND parent, DWORD style, int id, int pictureCount, HINSTANCE module,
                              int bitmapId, const QzToolbarButton* buttons, int buttonCount);
QZCTRL_API LRESULT ToolbarWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
}

// ---- Field list ----

// One field of a row format (12 bytes).
struct FieldListField {
  int32_t type;    // fieldListText .. fieldListValue
  int32_t width;   // texts: characters; bitmaps: pixels
  int32_t height;  // bitmaps: pixels
};
static_assert(sizeof(FieldListField) == 12);

enum : int32_t {
  fieldListText = 0,       // value: const char* (null: empty)
  fieldListLightText = 1,  // as fieldListText, in a light font
  fieldListBitmap = 2,     // value: bitmap id of the language bundle (16 bits)
  fieldListIcon = 3,       // value: 16-bit number; reserved space
  fieldListCheck = 4,      // value: 16-bit number; a check mark when not 0
  fieldListValue = 5,      // value: 32 bits, never drawn
};

// Control styles.
enum : DWORD { fieldListStyleDrag = 0x10, fieldListStyleCellFrames = 0x80 };
// Sent to the parent while a row is dragged and when it is dropped: the list's id, the
// pointer's screen position (x low, y high).
enum : UINT { fieldListDragMove = 1025, fieldListDragDrop = 1026 };

// Values are one pointer-sized entry per field: a text pointer, or a number.
extern "C" {
QZCTRL_API int fieldListInit(HINSTANCE program);
QZCTRL_API void fieldListTerm(HINSTANCE program);
QZCTRL_API int fieldListSetFormat(HWND control, int fieldCount, const FieldListField* format);
QZCTRL_API int fieldListAddItem(HWND control, const LONG_PTR* values);
QZCTRL_API int fieldListInsertItem(HWND control, int index, const LONG_PTR* values);
QZCTRL_API int fieldListRemoveItem(HWND control, int index);
QZCTRL_API int fieldListSelectItem(HWND control, int index);
QZCTRL_API int fieldListGetItem(HWND control, int index, LONG_PTR* values);
QZCTRL_API int fieldListUpdateItem(HWND control, int index, const LONG_PTR* values);
}

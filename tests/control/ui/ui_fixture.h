// Shared fixtures of the window-service tests: the main window's toolbar over the program's own
// pictures, and the field list inside a recording parent, with the control tests' helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls_test_util.h"
#include "qzctrl_ui.h"

namespace uitest {

inline constexpr int kToolbarId = 6326;
inline constexpr int kToolbarBitmap = 6078;

// The main window's button table: 14 entries, 9 pictures (4 = enabled, 1 = separator).
inline const QzToolbarButton kMainButtons[] = {
    toolbarButton(0, 15302, 4, 0), toolbarButton(1, 15328, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(2, 15301, 4, 0), toolbarButton(3, 15306, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(4, 15304, 4, 0), toolbarButton(5, 15303, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(6, 15322, 4, 0), toolbarButton(7, 15329, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(8, 1501, 4, 0),  toolbarButton(-1, 0, 4, 1),
};

// The program's own resources (icon 55, toolbar bitmap 6078, browser bitmaps).
HINSTANCE programPictures();

// Pictures of the tests' own, 8 bits a pixel:
// - kAllColours: one 20 x 20 picture whose column x has palette entry x / 3 % 7 of kAllColourTable
//   (the six colours the toolbar maps, then one it leaves alone);
// - kGreenSquare: 8 x 8, pure green with a red 4 x 4 square from (2, 2).
inline constexpr unsigned kAllColours = 50;
inline constexpr unsigned kGreenSquare = 51;
inline constexpr COLORREF kAllColourTable[7] = {
    RGB(0, 0, 0),   RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255),
    RGB(0, 0, 255), RGB(255, 0, 255),   RGB(18, 52, 86)};
HINSTANCE testPictures();

// A colour as the surfaces hold it (0x00RRGGBB).
constexpr uint32_t rgbOf(COLORREF c) {
  return (uint32_t{GetRValue(c)} << 16) | (uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

// A WM_COMMAND the parent received.
struct Command {
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Command&) const = default;
};

class ToolbarTest : public ctltest::ControlTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return SendMessageA(toolbar, message, wParam, lParam);
  }
  RECT itemRect(int index);
  // The centre of a button's item rectangle, in the toolbar's client coordinates.
  POINT centre(int index);
  std::vector<Command> commands() const;
  // The top-left corner of a button as drawn (client coordinates of `window`, the toolbar by
  // default).
  POINT drawnAt(int index, HWND window = nullptr);

  HWND toolbar = nullptr;
};

inline constexpr int kFieldListId = 300;

// A field list (id 300) in the recording parent, its inner list box, and a row format of every
// field type: text 10, light text 8, bitmap 16 x 16, icon, check, value.
class FieldListTest : public ctltest::ControlTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the control by one with the given style bits and the format (null: everyType).
  void make(DWORD style, const std::vector<FieldListField>* format = nullptr);
  std::string rowText(int index) const;
  int rowCount() const { return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0)); }
  // Adds a row of every field type; answers the list box's answer.
  int addRow(const char* text, const char* light, LONG_PTR bitmap, LONG_PTR icon, LONG_PTR check,
             LONG_PTR value);
  // The messages of one number the parent received.
  std::vector<wintest::Recorded> received(UINT message) const { return recordsOf(parent, message); }

  static const std::vector<FieldListField> everyType;
  HWND fieldList = nullptr;
  HWND list = nullptr;
};

}  // namespace uitest

// The classic look against PNG fixtures: a default push button with the focus, a list box with a
// selection and its scroll bar, and a closed combo box showing its selection.
#include <cstdlib>
#include <string>

#include "../gdi/gdi_test_image.h"
#include "controls_test_util.h"

namespace {

// Checks how controls are painted by comparing each one, pixel by pixel, with a stored PNG. A test
// creates one control through withFont, brings it into the wanted state, pumps, and hands it to
// expectFixture, which captures the window and compares or rewrites the fixture. The shared font
// must be set before the capture, since the text is part of the picture.
std::string fixture(const std::string& name) {
  return std::string(GD_TEST_DATA) + "/controls/" + name;
}

// The window's pixels as the display shows them, frame included.
gditest::Image capture(HWND window) {
  // The surface is indexed from the top-level window's corner, so the screen rectangle is shifted
  // by the root's origin: with the root at 100,100, a control at 113,140 starts at column 13, row
  // 40.
  const PixelSurface* s = platform::windowSurface(window);
  RECT w, top;
  GetWindowRect(window, &w);
  GetWindowRect(GetAncestor(window, GA_ROOT), &top);
  gditest::Image out{w.right - w.left, w.bottom - w.top, {}};
  for (int y = w.top - top.top; y < w.bottom - top.top; ++y)
    for (int x = w.left - top.left; x < w.right - top.left; ++x)
      out.pixels.push_back(s->pixels[y * s->stride + x] & 0xFFFFFF);
  return out;
}

// With GD_UPDATE_FIXTURES set the fixture is written instead of compared.
void expectFixture(HWND window, const std::string& name) {
  gditest::Image actual = capture(window);
  if (std::getenv("GD_UPDATE_FIXTURES") != nullptr) {
    ASSERT_TRUE(gditest::writePng(fixture(name), actual)) << fixture(name);
    return;
  }
  gditest::Image expected;
  ASSERT_TRUE(gditest::readPng(fixture(name), expected)) << "cannot read " << fixture(name);
  std::string difference = gditest::describeDifference(expected, actual);
  // Written under a relative name, so the picture lands in the current directory and the fixture
  // stays as it was.
  if (!difference.empty()) gditest::writePng("actual-" + name, actual);
  EXPECT_TRUE(difference.empty()) << name << ":\n" << difference;
}

class ControlPixels : public ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    LOGFONTA lf{};
    // A negative height asks for characters 11 pixels high, not for a cell of that height.
    lf.lfHeight = -11;
    lf.lfWeight = FW_NORMAL;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", gdiUiFaceName);
    font = CreateFontIndirectA(&lf);
    ASSERT_NE(font, nullptr);
  }
  void TearDown() override {
    ControlTest::TearDown();
    // WM_SETFONT does not hand over ownership, so the fixture deletes the font itself, after the
    // base teardown.
    DeleteObject(font);
  }
  HWND withFont(HWND control) {
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    pump();
    return control;
  }
  HFONT font = nullptr;
};

TEST_F(ControlPixels, DefaultButtonWithFocus) {
  HWND b = withFont(
      control("Button", 1, DWORD{BS_DEFPUSHBUTTON} | WS_TABSTOP, {10, 10, 85, 33}, "&Compile"));
  SetFocus(b);
  pump();
  expectFixture(b, "button.png");
}

TEST_F(ControlPixels, ListBoxWithSelectionAndScrollBar) {
  HWND lb = withFont(control("ListBox", 15308,
                             WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                                 LBS_EXTENDEDSEL | LBS_SORT | LBS_HASSTRINGS,
                             {10, 10, 130, 92}));
  for (const char* s : {"4x6.bdf", "5x7.bdf", "6x10.bdf", "6x13.bdf", "7x14.bdf", "8x13.bdf",
                        "9x15.bdf", "10x20.bdf", "clr6x12.bdf"})
    SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  // The range counts rows after sorting: 10x20.bdf comes first, so rows 1 and 2 are 4x6.bdf and
  // 5x7.bdf.
  SendMessageA(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 2));
  SendMessageA(lb, LB_SETCARETINDEX, 2, 0);
  SetFocus(lb);
  pump();
  expectFixture(lb, "listbox.png");
}

TEST_F(ControlPixels, ClosedComboShowingItsSelection) {
  HWND cb =
      withFont(control("ComboBox", 15316, DWORD{WS_VSCROLL} | CBS_DROPDOWNLIST, {10, 10, 120, 80}));
  SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("BDF (*.bdf)"));
  SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("PCF (*.pcf)"));
  SendMessageA(cb, CB_SETCURSEL, 0, 0);
  pump();
  expectFixture(cb, "combo.png");
}

}  // namespace

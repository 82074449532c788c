// The field list on screen: cells laid out from the format, rows drawn field by field in the
// row's colours (texts clipped, a light font, check marks, cell frames), pictures with pure green
// transparent, and the sunken border while a task bar runs.
#include <algorithm>
#include <optional>
#include <string>

#include "message_hooks.h"
#include "platform/surface.h"
#include "ui/field_list.h"
#include "ui_fixture.h"

namespace {

using uitest::FieldListTest;
using uitest::rgbOf;

// Builds field lists from given formats, lets them paint and reads the pixels back to check
// layout, colours, clipping and borders. Row values travel as LONG_PTR, so text() passes a string
// as its address. The control keeps its cells relative to a row, and cellOf() shifts them to the
// row's place before count() and only() look at pixels. Changes to the rows need repaint() before
// a pixel is read. The picture test draws into a bitmap of its own, and the border test makes a
// window of the task bar's class that it has to remove again.
LONG_PTR text(const char* s) {
  return reinterpret_cast<LONG_PTR>(s);
}

class FieldListPaint : public FieldListTest {
 protected:
  // Pending messages run first, then the whole list is marked and UpdateWindow paints it at once,
  // so the pixels read next show the present rows.
  void repaint() {
    pump();
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    pump();
  }
  RECT rowRect(int index) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // Cell `field` of row `index`, in the list box's client coordinates.
  RECT cellOf(int index, int field) {
    // The control's own record, with one set of cells for all rows: a cell top of 8 in a row that
    // starts at 32 gives 40.
    const qz::fieldlist::FieldList* fl = qz::fieldlist::fieldListOf(fieldList);
    RECT c = fl->cells[static_cast<std::size_t>(field)];
    RECT row = rowRect(index);
    return {c.left + row.left, c.top + row.top, c.right + row.left, c.bottom + row.top};
  }
  // Right and bottom are excluded, as usual for a RECT; each matching pixel adds 1.
  int count(RECT r, uint32_t colour) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += ctltest::clientPixel(list, x, y) == colour;
    return n;
  }
  // True for an empty rectangle as well, since 0 pixels match an area of 0, so it proves something
  // only for a cell that has a size.
  bool only(RECT r, uint32_t colour) {
    return count(r, colour) == (r.right - r.left) * (r.bottom - r.top);
  }
  // Checks only that the file can be written. The picture is for looking at and is compared with
  // nothing.
  void screenshot(const char* name) {
    std::string path = std::string(::testing::TempDir()) + name;
    EXPECT_TRUE(platform::displayWritePng(fieldList, path.c_str())) << path;
  }
};

TEST_F(FieldListPaint, CellsAreLaidOutLeftToRightAndCentredInTheTallestRow) {
  HDC dc = GetDC(fieldList);
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(dc, &tm));
  ReleaseDC(fieldList, dc);
  const int ave = tm.tmAveCharWidth, h = tm.tmHeight;
  const int icon = GetSystemMetrics(SM_CXICON), check = GetSystemMetrics(SM_CXMENUCHECK);
  // The tallest of the kinds of field sets the height of every row; the 16 is the side of the
  // square picture cell.
  const int row = std::max({h, 16, icon, check});
  const int text = 10 * ave + 1, light = 8 * ave + 1;
  // Each cell starts where the one before it ends and is centred by itself. With a row of 32 and a
  // font height of 13, the text runs from (32 - 13) / 2 = 9 to 22 and the picture from 8 to 24.
  // The last field takes no space: its cell is a single point at half the row's height.
  const RECT expected[] = {
      {0, (row - h) / 2, text, (row - h) / 2 + h},
      {text, (row - h) / 2, text + light, (row - h) / 2 + h},
      {text + light, (row - 16) / 2, text + light + 16, (row - 16) / 2 + 16},
      {text + light + 16, (row - icon) / 2, text + light + 16 + icon, (row - icon) / 2 + icon},
      {text + light + 16 + icon, (row - check) / 2, text + light + 16 + icon + check,
       (row - check) / 2 + check},
      {text + light + 16 + icon + check, row / 2, text + light + 16 + icon + check, row / 2},
  };
  const qz::fieldlist::FieldList* fl = qz::fieldlist::fieldListOf(fieldList);
  ASSERT_NE(fl, nullptr);
  for (int i = 0; i < 6; ++i) {
    const RECT& c = fl->cells[static_cast<std::size_t>(i)];
    EXPECT_EQ(c.left, expected[i].left) << i;
    EXPECT_EQ(c.top, expected[i].top) << i;
    EXPECT_EQ(c.right, expected[i].right) << i;
    EXPECT_EQ(c.bottom, expected[i].bottom) << i;
  }
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), row);
  RECT lr{}, cr{};
  GetWindowRect(list, &lr);
  GetClientRect(fieldList, &cr);
  POINT o{0, 0};
  ClientToScreen(fieldList, &o);
  // The list box leaves 2 pixels free on every side, hence the offset of 2 and a size smaller by
  // 4: a client width of 300 gives a list 296 wide. The sunken border is drawn in this margin.
  EXPECT_EQ(lr.left - o.x, 2);
  EXPECT_EQ(lr.top - o.y, 2);
  EXPECT_EQ(lr.right - lr.left, cr.right - 4);
  EXPECT_EQ(lr.bottom - lr.top, cr.bottom - 4);
}

TEST_F(FieldListPaint, RowsAreDrawnInTheirColoursWithTextsClippedToTheirCells) {
  const std::vector<FieldListField> format = {
      {fieldListText, 3, 0}, {fieldListIcon, 0, 0}, {fieldListCheck, 0, 0}};
  make(0, &format);
  // Six wide letters cannot fit a cell of three average characters, so missing clipping would put
  // ink into the next cell. The icon value 0 keeps that cell blank to make such ink visible.
  const LONG_PTR plain[] = {text("WWWWWW"), 0, 1}, selected[] = {text("WWWWWW"), 0, 0};
  fieldListAddItem(fieldList, plain);
  fieldListAddItem(fieldList, selected);
  fieldListSelectItem(fieldList, 1);
  repaint();
  screenshot("field-list-rows.png");
  const uint32_t window = ctltest::sysRgb(COLOR_WINDOW), ink = ctltest::sysRgb(COLOR_WINDOWTEXT);
  const uint32_t mark = ctltest::sysRgb(COLOR_HIGHLIGHT),
                 markInk = ctltest::sysRgb(COLOR_HIGHLIGHTTEXT);
  // Ink is counted against a low limit and not matched pixel by pixel, so the check holds whatever
  // shapes the font gives the letters.
  EXPECT_GT(count(cellOf(0, 0), ink), 10) << "the text";
  RECT icon0 = cellOf(0, 1), icon1 = cellOf(1, 1);
  // Takes the full height of the row, not just the icon's cell, so text running over above or
  // below the icon would be caught too.
  EXPECT_TRUE(only({icon0.left, rowRect(0).top, icon0.right, rowRect(0).bottom}, window))
      << "the text is clipped to its cell; the icon space stays empty";
  EXPECT_GT(count(cellOf(0, 2), ink), 5) << "the check mark";
  EXPECT_GT(count(cellOf(1, 0), markInk), 10) << "the selected row's text";
  EXPECT_EQ(count(cellOf(1, 0), ink), 0);
  EXPECT_TRUE(only(icon1, mark)) << "the selected row is filled";
  EXPECT_TRUE(only(cellOf(1, 2), mark)) << "a check of 0 draws no mark";
}

TEST_F(FieldListPaint, ALightTextIsDrawnInAnotherFontThanAPlainOne) {
  // The list takes the dialog's font (the system font has no light face).
  HFONT ui = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  // Has to be in place before make(), because the new list gets its font from the parent's answer.
  // An empty optional leaves the other messages to their usual handling.
  handle(parent, [ui](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_GETFONT) return reinterpret_cast<LRESULT>(ui);
    return std::nullopt;
  });
  const std::vector<FieldListField> format = {{fieldListText, 8, 0}, {fieldListLightText, 8, 0}};
  make(0, &format);
  EXPECT_EQ(SendMessageA(list, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(ui));
  const LONG_PTR values[] = {text("Mmmm"), text("Mmmm")};
  fieldListAddItem(fieldList, values);
  repaint();
  const uint32_t ink = ctltest::sysRgb(COLOR_WINDOWTEXT);
  RECT plain = cellOf(0, 0), light = cellOf(0, 1);
  // Both cells have the same text and the same number of characters, so they can be compared at
  // equal offsets; a single differing pixel shows another typeface.
  int differ = 0;
  for (int y = plain.top; y < plain.bottom; ++y)
    for (int x = 0; x < plain.right - plain.left; ++x)
      differ += (ctltest::clientPixel(list, plain.left + x, y) == ink) !=
                (ctltest::clientPixel(list, light.left + x, y) == ink);
  // An empty light cell would differ from the plain one as well, so it must be shown first that
  // something was drawn there.
  EXPECT_GT(count(light, ink), 0);
  EXPECT_GT(differ, 0);
}

TEST_F(FieldListPaint, CellFramesAreLightGreyOnePixelOutsideTheCell) {
  const std::vector<FieldListField> format = {
      {fieldListIcon, 0, 0}, {fieldListText, 4, 0}, {fieldListValue, 0, 0}};
  make(fieldListStyleCellFrames, &format);
  const LONG_PTR values[] = {0, text("x"), 5};
  fieldListAddItem(fieldList, values);
  fieldListAddItem(fieldList, values);
  repaint();
  screenshot("field-list-frames.png");
  const uint32_t grey = rgbOf(RGB(192, 192, 192)), window = ctltest::sysRgb(COLOR_WINDOW);
  RECT cell = cellOf(1, 1);  // the text cell, lower than the icon's
  // The frame's top line is at cell.top - 1, which must still lie within this row for the checks
  // below to be about this row.
  ASSERT_GT(cell.top, rowRect(1).top);
  for (int y = cell.top - 1; y < cell.bottom; ++y)
    EXPECT_EQ(ctltest::clientPixel(list, cell.left - 1, y), grey) << "left edge, row " << y;
  for (int x = cell.left - 1; x < cell.right; ++x)
    EXPECT_EQ(ctltest::clientPixel(list, x, cell.top - 1), grey) << "top edge, column " << x;
  // On the right and at the bottom the frame covers the cell's own last pixels. Neighbours thus
  // share a line: the icon's right edge is the same column as the text cell's left - 1.
  EXPECT_EQ(ctltest::clientPixel(list, cell.right - 1, cell.top + 2), grey) << "right edge";
  EXPECT_EQ(ctltest::clientPixel(list, cell.left + 1, cell.bottom - 1), grey) << "bottom edge";
  EXPECT_EQ(ctltest::clientPixel(list, cell.right, cell.top + 2), window) << "beyond the cell";
  RECT icon = cellOf(1, 0);
  EXPECT_EQ(ctltest::clientPixel(list, icon.right - 1, icon.top + 5), grey) << "the icon space";
  EXPECT_EQ(ctltest::clientPixel(list, icon.left + 5, icon.top + 5), window);
}

TEST_F(FieldListPaint, APictureIsStretchedToItsSquareWithPureGreenTransparent) {
  qz::fieldlist::Picture p =
      qz::fieldlist::preparePicture(uitest::testPictures(), uitest::kGreenSquare);
  ASSERT_NE(p.colour, nullptr);
  EXPECT_EQ(p.width, 8);
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP canvas = CreateBitmap(20, 20, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, canvas);
  RECT all{0, 0, 20, 20};
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(dc, &all, blue);
  // Stretches the 8-pixel picture to 16 from (2, 2), so each source pixel covers a 2 by 2 block
  // and the drawing ends before 18.
  qz::fieldlist::drawPicture(dc, p, 2, 2, 16);
  const COLORREF b = RGB(0, 0, 255), red = RGB(255, 0, 0);
  struct Row {
    int x, y;
    COLORREF colour;
  };
  // Red reaches from 6 to 13, which are source pixels (6 - 2) / 2 = 2 to (13 - 2) / 2 = 5. Around
  // it lies green two source pixels wide, where the blue canvas must show through, as it does
  // outside the picture at 0 and 19.
  const Row rows[] = {{2, 2, b},   {5, 5, b}, {6, 6, red}, {13, 13, red}, {14, 14, b},
                      {17, 17, b}, {0, 0, b}, {19, 19, b}, {9, 3, b},     {9, 9, red}};
  for (const Row& r : rows) EXPECT_EQ(GetPixel(dc, r.x, r.y), r.colour) << r.x << "," << r.y;
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
  SelectObject(dc, old);
  DeleteObject(canvas);
  DeleteObject(blue);
  DeleteDC(dc);
  // An unknown id and a null module are both answered with a null colour bitmap, the same field
  // that showed success above.
  EXPECT_EQ(qz::fieldlist::preparePicture(uitest::testPictures(), 4242).colour, nullptr);
  EXPECT_EQ(qz::fieldlist::preparePicture(nullptr, uitest::kGreenSquare).colour, nullptr);
}

TEST_F(FieldListPaint, ATaskBarGivesASunkenBorderInPlaceOfTheListBoxBorder) {
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_BORDER) << "no task bar: the list's own border";
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = wintest::testInstance();
  wc.lpszClassName = "Shell_TrayWnd";
  ATOM atom = RegisterClassA(&wc);
  ASSERT_NE(atom, 0);
  HWND tray = CreateWindowExA(0, "Shell_TrayWnd", "", WS_POPUP, 0, 740, 1024, 28, nullptr, nullptr,
                              wintest::testInstance(), nullptr);
  ASSERT_NE(tray, nullptr);
  panReset();  // the display facts learn of the task bar
  // The first control was made without a task bar and has the plain border, so the check needs one
  // made after the display facts changed.
  make(0);
  EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_BORDER);
  pump();
  InvalidateRect(fieldList, nullptr, TRUE);
  UpdateWindow(fieldList);
  pump();
  screenshot("field-list-sunken.png");
  RECT c{};
  GetClientRect(fieldList, &c);
  const int w = c.right, h = c.bottom;
  struct Row {
    int x, y, colour;
  };
  // Two rings, each one pixel wide. The outer one is shadow at the top and left and highlight at
  // the right and bottom, including the bottom right corner; the inner one is black at the top and
  // left and button face opposite. A colour of -1 means black, as no system colour index is
  // negative.
  const Row rows[] = {{0, 0, COLOR_BTNSHADOW},
                      {0, h / 2, COLOR_BTNSHADOW},
                      {w / 2, 0, COLOR_BTNSHADOW},
                      {w - 1, h / 2, COLOR_BTNHIGHLIGHT},
                      {w / 2, h - 1, COLOR_BTNHIGHLIGHT},
                      {w - 1, h - 1, COLOR_BTNHIGHLIGHT},
                      {1, h / 2, -1},
                      {w / 2, 1, -1},
                      {w - 2, h / 2, COLOR_BTNFACE},
                      {w / 2, h - 2, COLOR_BTNFACE}};
  for (const Row& r : rows) {
    uint32_t want = r.colour < 0 ? 0u : ctltest::sysRgb(r.colour);
    EXPECT_EQ(ctltest::clientPixel(fieldList, r.x, r.y), want) << r.x << "," << r.y;
  }
  // The window has to go before its class can be unregistered, and the last panReset() makes the
  // display facts forget the task bar for the tests that follow.
  DestroyWindow(tray);
  UnregisterClassA("Shell_TrayWnd", wintest::testInstance());
  panReset();
}

}  // namespace

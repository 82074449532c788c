// The window-service tests' fixtures.
#include "ui_fixture.h"

#include <cstring>

#include "platform/resource.h"
#include "platform/resource_formats.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace uitest {

// Supplies the picture modules and the windows that the toolbar and field list tests act on. Both
// modules are opened on first use and kept in static variables, so later tests share the same
// handle. Each fixture's SetUp runs the base class first, then the control's init, then creates
// the control and empties the message log; TearDown runs the base class and then the matching
// term.
HINSTANCE programPictures() {
  static HINSTANCE module = resourceOpenDirectory(glyphdeskResourceDirectory());
  return module;
}

namespace {

// A bitmap resource of 8 bits a pixel: header, palette, rows padded to 4 bytes.
std::vector<uint8_t> bitmapResource(int width, int height, const std::vector<COLORREF>& palette,
                                    uint8_t (*index)(int x, int y)) {
  QzBitmapHeader header{};
  // The size and palette fields are cast to 16 bits, so larger values would be cut without notice.
  header.magic = kQzBitmapMagic;
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(height);
  header.bitsPerPixel = 8;
  header.paletteCount = static_cast<uint16_t>(palette.size());
  std::vector<uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  // Each colour takes four bytes: red, green, blue and a zero.
  for (COLORREF c : palette)
    bytes.insert(bytes.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 0});
  // Rounds the width up to a multiple of 4: 18 would give 20, while the 20 and 8 used below stay
  // as they are.
  const int stride = (width + 3) / 4 * 4;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < stride; ++x) bytes.push_back(x < width ? index(x, y) : 0);
  return bytes;
}

}  // namespace

HINSTANCE testPictures() {
  static const std::vector<uint8_t> allColours =
      bitmapResource(20, 20, {std::begin(kAllColourTable), std::end(kAllColourTable)},
                     [](int x, int) { return static_cast<uint8_t>(x / 3 % 7); });
  // The comparison itself is the palette index: 1, red, for columns and rows 2 to 5, and 0, green,
  // elsewhere.
  static const std::vector<uint8_t> greenSquare = bitmapResource(
      8, 8, {RGB(0, 255, 0), RGB(255, 0, 0)},
      [](int x, int y) { return static_cast<uint8_t>(x >= 2 && x < 6 && y >= 2 && y < 6); });
  // The entries point into the vectors above without owning the bytes. All of them are static, so
  // the addresses stay valid for as long as the module is in use.
  static const QzResourceEntry entries[] = {
      {resourceKindBitmap, kAllColours, allColours.data(), allColours.size()},
      {resourceKindBitmap, kGreenSquare, greenSquare.data(), greenSquare.size()}};
  static const QzResourceDirectory directory{kQzResourceMagic, kQzResourceVersion,
                                             std::size(entries), entries};
  static HINSTANCE module = resourceOpenDirectory(&directory);
  return module;
}

void ToolbarTest::SetUp() {
  ControlTest::SetUp();
  // The class must be registered before CreateToolbar can make a window of it.
  ASSERT_TRUE(toolbarInit(wintest::testInstance()));
  ASSERT_NE(programPictures(), nullptr);
  toolbar = CreateToolbar(parent, WS_VISIBLE | WS_BORDER, kToolbarId, 9, programPictures(),
                          kToolbarBitmap, kMainButtons, static_cast<int>(std::size(kMainButtons)));
  ASSERT_NE(toolbar, nullptr);
  pump();
  // Drops what the parent received during creation, so tests see only the messages they cause.
  clearLog();
}

void ToolbarTest::TearDown() {
  ControlTest::TearDown();
  // Gives back the one init of SetUp. Without it the class would stay registered and the class
  // test, which expects it to be absent, would fail.
  toolbarTerm(wintest::testInstance());
  gdiResetSysColors();
}

RECT ToolbarTest::itemRect(int index) {
  RECT r{};
  // EXPECT lets the test go on after a refusal, so a hidden button or a bad index is reported and
  // the rectangle normally stays all zero.
  EXPECT_EQ(send(toolbarGetItemRect, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)), 1)
      << "button " << index;
  return r;
}

POINT ToolbarTest::centre(int index) {
  RECT r = itemRect(index);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT ToolbarTest::drawnAt(int index, HWND window) {
  RECT c{};
  GetClientRect(window ? window : toolbar, &c);
  // The drawn button is 27 high and centred in the client area, so its top can differ from that of
  // the item rectangle: a client height of 30 gives (30 - 27) / 2 = 1, where the rectangle says 2.
  return {itemRect(index).left, (c.bottom - 27) / 2};
}

std::vector<Command> ToolbarTest::commands() const {
  std::vector<Command> out;
  for (const wintest::Recorded& r : recordsOf(parent, WM_COMMAND))
    out.push_back({r.wParam, r.lParam});
  return out;
}

// The order must match the values array in addRow, which fills one value for each of these fields.
const std::vector<FieldListField> FieldListTest::everyType = {
    {fieldListText, 10, 0}, {fieldListLightText, 8, 0}, {fieldListBitmap, 16, 16},
    {fieldListIcon, 0, 0},  {fieldListCheck, 0, 0},     {fieldListValue, 0, 0}};

void FieldListTest::SetUp() {
  ControlTest::SetUp();
  ASSERT_TRUE(fieldListInit(wintest::testInstance()));
  make(0);
}

void FieldListTest::TearDown() {
  ControlTest::TearDown();
  fieldListTerm(wintest::testInstance());
}

void FieldListTest::make(DWORD style, const std::vector<FieldListField>* format) {
  // Lets a test call this again for another style; the control made by SetUp is destroyed first.
  if (fieldList) DestroyWindow(fieldList);
  fieldList = control("QzFieldList", kFieldListId, style, {10, 10, 390, 230});
  ASSERT_NE(fieldList, nullptr);
  // The inner list box is a child of the control, so its handle must be fetched anew each time the
  // control is replaced.
  list = GetWindow(fieldList, GW_CHILD);
  ASSERT_NE(list, nullptr);
  const std::vector<FieldListField>& f = format ? *format : everyType;
  ASSERT_EQ(fieldListSetFormat(fieldList, static_cast<int>(f.size()), f.data()), 1);
  pump();
  clearLog();
}

std::string FieldListTest::rowText(int index) const {
  LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  // LB_GETTEXTLEN answers a negative value for a bad index. The marker text keeps that apart from
  // a row that is there but empty.
  if (n < 0) return "<no row>";
  // One character more than the length, because LB_GETTEXT also writes the terminating null; the
  // resize below takes it off again.
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(n));
  return text;
}

int FieldListTest::addRow(const char* text, const char* light, LONG_PTR bitmap, LONG_PTR icon,
                          LONG_PTR check, LONG_PTR value) {
  // Texts travel as pointers in the same pointer-sized slots as the numbers. The array has six
  // values, so the control's format should be everyType.
  const LONG_PTR values[] = {reinterpret_cast<LONG_PTR>(text),
                             reinterpret_cast<LONG_PTR>(light),
                             bitmap,
                             icon,
                             check,
                             value};
  return fieldListAddItem(fieldList, values);
}

}  // namespace uitest

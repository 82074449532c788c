// The window-service tests' fixtures.
#include "ui_fixture.h"

#include <cstring>

#include "platform/resource.h"
#include "platform/resource_formats.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace uitest {

HINSTANCE programPictures() {
  static HINSTANCE module = resourceOpenDirectory(glyphdeskResourceDirectory());
  return module;
}

namespace {

// A bitmap resource of 8 bits a pixel: header, palette, rows padded to 4 bytes.
std::vector<uint8_t> bitmapResource(int width, int height, const std::vector<COLORREF>& palette,
                                    uint8_t (*index)(int x, int y)) {
  QzBitmapHeader header{};
  header.magic = kQzBitmapMagic;
  header.width = static_cast<uint16_t>(width);
  header.height = static_cast<uint16_t>(height);
  header.bitsPerPixel = 8;
  header.paletteCount = static_cast<uint16_t>(palette.size());
  std::vector<uint8_t> bytes(sizeof header);
  std::memcpy(bytes.data(), &header, sizeof header);
  for (COLORREF c : palette)
    bytes.insert(bytes.end(), {GetRValue(c), GetGValue(c), GetBValue(c), 0});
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
  static const std::vector<uint8_t> greenSquare = bitmapResource(
      8, 8, {RGB(0, 255, 0), RGB(255, 0, 0)},
      [](int x, int y) { return static_cast<uint8_t>(x >= 2 && x < 6 && y >= 2 && y < 6); });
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
  ASSERT_TRUE(toolbarInit(wintest::testInstance()));
  ASSERT_NE(programPictures(), nullptr);
  toolbar = CreateToolbar(parent, WS_VISIBLE | WS_BORDER, kToolbarId, 9, programPictures(),
                          kToolbarBitmap, kMainButtons, static_cast<int>(std::size(kMainButtons)));
  ASSERT_NE(toolbar, nullptr);
  pump();
  clearLog();
}

void ToolbarTest::TearDown() {
  ControlTest::TearDown();
  toolbarTerm(wintest::testInstance());
  gdiResetSysColors();
}

RECT ToolbarTest::itemRect(int index) {
  RECT r{};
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
  return {itemRect(index).left, (c.bottom - 27) / 2};
}

std::vector<Command> ToolbarTest::commands() const {
  std::vector<Command> out;
  for (const wintest::Recorded& r : recordsOf(parent, WM_COMMAND))
    out.push_back({r.wParam, r.lParam});
  return out;
}

}  // namespace uitest

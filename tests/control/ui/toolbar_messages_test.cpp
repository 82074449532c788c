// The toolbar's class, creation and messages: item rectangles of the main window's table,
// separators, states, bitmaps, adding, inserting, deleting and copying buttons.
#include <cstring>

#include "ui_fixture.h"

namespace {

using uitest::kMainButtons;
using uitest::ToolbarTest;

// Sends the toolbar its messages and holds the answers, button records and item rectangles to
// fixed values. The fixture's tests each start with a fresh toolbar of the 14 entries of
// kMainButtons, so they may hide, add or delete buttons freely; most expected positions follow
// from that table. The class test runs without the fixture because it counts init and term calls
// itself, and classExists tells it whether the class is registered at that moment.
bool classExists() {
  WNDCLASSA wc{};
  return GetClassInfoA(wintest::testInstance(), "QzUserToolbar", &wc);
}

// The first assertion needs the class to be absent, so toolbar tests that ran earlier in the
// process must have paired each init with a term, as the fixture's SetUp and TearDown do.
TEST(ToolbarClass, RegisteredByTheFirstInitAndRemovedByTheLastTerm) {
  HINSTANCE program = wintest::testInstance();
  ASSERT_FALSE(classExists());
  EXPECT_TRUE(toolbarInit(program));
  EXPECT_TRUE(toolbarInit(program));
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(program, "QzUserToolbar", &wc));
  EXPECT_EQ(wc.lpfnWndProc, &ToolbarWndProc);
  EXPECT_EQ(wc.cbWndExtra, static_cast<int>(sizeof(LONG_PTR)));
  EXPECT_TRUE(wc.style & CS_GLOBALCLASS);
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  toolbarTerm(program);
  EXPECT_TRUE(classExists()) << "one use left";
  toolbarTerm(program);
  EXPECT_FALSE(classExists());
  // The init that follows must register the class again. A use count that had dropped below zero
  // here would make that init miss its registration.
  toolbarTerm(program);  // one term too many changes nothing
  EXPECT_TRUE(toolbarInit(program));
  EXPECT_TRUE(classExists());
  toolbarTerm(program);
  EXPECT_FALSE(classExists());
}

TEST_F(ToolbarTest, CreatedAsAChildAcrossTheFullScreenHeightWithTheTable) {
  EXPECT_EQ(GetWindowLongPtrA(toolbar, GWLP_ID), uitest::kToolbarId);
  EXPECT_TRUE(GetWindowLongA(toolbar, GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(GetParent(toolbar), parent);
  RECT w{}, p{};
  GetWindowRect(toolbar, &w);
  GetClientRect(parent, &p);
  POINT origin{0, 0};
  ClientToScreen(parent, &origin);
  // Subtracting the parent's client origin turns screen coordinates into parent coordinates. At
  // -1, -1 the outermost pixel line at the left and top falls outside the parent's client area.
  EXPECT_EQ(w.left - origin.x, -1);
  EXPECT_EQ(w.top - origin.y, -1);
  // The width is held to the vertical metric, not to the width of the screen or of the parent.
  EXPECT_EQ(w.right - w.left, GetSystemMetrics(SM_CYFULLSCREEN));
  EXPECT_EQ(w.bottom - w.top, 32);
  EXPECT_EQ(send(toolbarButtonCount), 14);
  for (int i = 0; i < 14; ++i) {
    QzToolbarButton b{};
    ASSERT_EQ(send(toolbarGetButton, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b)), 1);
    EXPECT_EQ(b.command.get(), kMainButtons[i].command.get()) << i;
    // A separator stands in the table with image -1 but reads back as 8, its width, so only plain
    // buttons return the image they were given.
    EXPECT_EQ(b.image.get(), kMainButtons[i].style ? 8 : kMainButtons[i].image.get()) << i;
  }
}

TEST_F(ToolbarTest, ItemRectanglesOfTheMainWindowTable) {
  struct Row {
    int index;
    RECT rect;
  };
  // A button is 28 wide but the next item starts 27 further on, so neighbours share one column:
  // button 0 covers 8 to 36 and button 1 starts at 35. A separator is 8 wide and shares nothing
  // with the button after it: 62 + 8 = 70. Two buttons and a separator therefore advance by 27 +
  // 27 + 8 = 62, which puts item 12 at 8 + 4 * 62 = 256.
  const Row rows[] = {
      {0, {8, 2, 36, 29}},    {1, {35, 2, 63, 29}},    {2, {62, 2, 70, 29}},
      {3, {70, 2, 98, 29}},   {4, {97, 2, 125, 29}},   {5, {124, 2, 132, 29}},
      {6, {132, 2, 160, 29}}, {12, {256, 2, 284, 29}}, {13, {283, 2, 291, 29}},
  };
  for (const Row& r : rows) {
    RECT got = itemRect(r.index);
    EXPECT_EQ(got.left, r.rect.left) << r.index;
    EXPECT_EQ(got.top, r.rect.top) << r.index;
    EXPECT_EQ(got.right, r.rect.right) << r.index;
    EXPECT_EQ(got.bottom, r.rect.bottom) << r.index;
  }
  RECT r{};
  EXPECT_EQ(send(toolbarGetItemRect, 14, reinterpret_cast<LPARAM>(&r)), 0) << "beyond the count";
  EXPECT_EQ(send(toolbarGetItemRect, 3, 0), 0) << "no rectangle to fill";
}

TEST_F(ToolbarTest, HiddenButtonsTakeNoRoomAndHaveNoRectangle) {
  EXPECT_EQ(send(toolbarHideButton, 15302, 1), 1);
  RECT r{};
  EXPECT_EQ(send(toolbarGetItemRect, 0, reinterpret_cast<LPARAM>(&r)), 0);
  // Hiding the first button frees its step of 27, not its width of 28, since the shared column
  // stays in use.
  EXPECT_EQ(itemRect(3).left, 70 - 27);
  EXPECT_EQ(send(toolbarIsHidden, 15302), toolbarStateHidden);
  EXPECT_EQ(send(toolbarHideButton, 15302, 0), 1);
  EXPECT_EQ(itemRect(3).left, 70);
}

TEST_F(ToolbarTest, SeparatorWidthsFromTheirImageValue) {
  // Three separators with image values -1, 0 and 12, then a plain button whose left edge shows
  // where the last separator ends. The table ends at 291, so the items start at 291, 299, 307 and
  // 319.
  const QzToolbarButton added[] = {toolbarButton(-1, 0, 4, 1), toolbarButton(0, 0, 4, 1),
                                   toolbarButton(12, 0, 4, 1), toolbarButton(0, 77, 4, 0)};
  ASSERT_EQ(send(toolbarAddButtons, 4, reinterpret_cast<LPARAM>(added)), 1);
  int left = itemRect(14).left;
  EXPECT_EQ(itemRect(14).right - left, 8);
  EXPECT_EQ(itemRect(15).left, left + 8);
  EXPECT_EQ(itemRect(15).right - itemRect(15).left, 8);
  EXPECT_EQ(itemRect(16).right - itemRect(16).left, 12);
  EXPECT_EQ(itemRect(17).left, left + 8 + 8 + 12);
  QzToolbarButton b{};
  // Item 15 was added with image 0. Reading back 8 shows that the default width is kept in the
  // record, not just applied when rectangles are worked out.
  send(toolbarGetButton, 15, reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(b.image.get(), 8);
}

TEST_F(ToolbarTest, StateBitsSetClearedAndTested) {
  struct Row {
    UINT set, test;
    uint8_t bit;
  };
  const Row rows[] = {
      {toolbarEnableButton, toolbarIsEnabled, toolbarStateEnabled},
      {toolbarCheckButton, toolbarIsChecked, toolbarStateChecked},
      {toolbarPressButton, toolbarIsPressed, toolbarStatePressed},
      {toolbarHideButton, toolbarIsHidden, toolbarStateHidden},
      {toolbarIndeterminateButton, toolbarIsIndeterminate, toolbarStateIndeterminate}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.set);
    // All bits are cleared first, so the whole state read back below must equal the one bit under
    // test. A set message that touched another bit would show.
    ASSERT_EQ(send(toolbarSetState, 15306, 0), 1);
    EXPECT_EQ(send(r.set, 15306, MAKELPARAM(1, 0)), 1);
    EXPECT_EQ(send(r.test, 15306), r.bit);
    EXPECT_EQ(send(toolbarGetState, 15306), r.bit);
    // MAKELPARAM(0, 1) is 0x10000: not zero as a whole, but with a low word of 0, so it must clear
    // the bit.
    EXPECT_EQ(send(r.set, 15306, MAKELPARAM(0, 1)), 1) << "only the low word counts";
    EXPECT_EQ(send(r.test, 15306), 0);
    EXPECT_EQ(send(r.set, 4242, 1), 0) << "unknown command";
    // An unknown command answers -1, which keeps it apart from the 0 of a known button whose bit
    // is clear.
    EXPECT_EQ(send(r.test, 4242), -1);
  }
  EXPECT_EQ(send(toolbarSetState, 15306, 0x1FF), 1);
  EXPECT_EQ(send(toolbarGetState, 15306), 0xFF) << "the low 8 bits";
  EXPECT_EQ(send(toolbarSetState, 4242, 4), 0);
  EXPECT_EQ(send(toolbarGetState, 4242), -1);
}

TEST_F(ToolbarTest, CheckingAGroupButtonClearsTheOtherOfItsGroup) {
  // 501 to 503 have style 6 and form the group; 504 sits right beside them with style 2. State 5
  // lets 501 and 504 start out checked, so the first check must clear 501 and leave 504 alone.
  const QzToolbarButton group[] = {toolbarButton(0, 501, 5, 6), toolbarButton(1, 502, 4, 6),
                                   toolbarButton(2, 503, 4, 6), toolbarButton(3, 504, 5, 2)};
  ASSERT_EQ(send(toolbarAddButtons, 4, reinterpret_cast<LPARAM>(group)), 1);
  EXPECT_EQ(send(toolbarCheckButton, 502, 1), 1);
  EXPECT_EQ(send(toolbarIsChecked, 501), 0);
  EXPECT_EQ(send(toolbarIsChecked, 502), toolbarStateChecked);
  EXPECT_EQ(send(toolbarIsChecked, 504), toolbarStateChecked) << "outside the group";
  EXPECT_EQ(send(toolbarCheckButton, 503, 1), 1);
  EXPECT_EQ(send(toolbarIsChecked, 502), 0);
  EXPECT_EQ(send(toolbarCheckButton, 503, 0), 1);
  EXPECT_EQ(send(toolbarIsChecked, 503), 0) << "clearing leaves the group without a checked one";
}

TEST_F(ToolbarTest, CommandIndexesAndDeletion) {
  EXPECT_EQ(send(toolbarCommandToIndex, 15301), 3);
  EXPECT_EQ(send(toolbarCommandToIndex, 1501), 12);
  EXPECT_EQ(send(toolbarCommandToIndex, 4242), -1);
  EXPECT_EQ(send(toolbarDeleteButton, 14), 0) << "index equal to the count";
  // As a WPARAM, -1 becomes the largest unsigned value, so it must be refused like an index past
  // the end.
  EXPECT_EQ(send(toolbarDeleteButton, static_cast<WPARAM>(-1)), 0);
  EXPECT_EQ(send(toolbarButtonCount), 14);
  EXPECT_EQ(send(toolbarDeleteButton, 0), 1);
  EXPECT_EQ(send(toolbarButtonCount), 13);
  EXPECT_EQ(send(toolbarCommandToIndex, 15301), 2);
  // Item 3 has become item 2 and moved left by one button step, from 70 to 43.
  EXPECT_EQ(itemRect(2).left, 70 - 27);
}

TEST_F(ToolbarTest, InsertBeforeAnIndexUpToTheCountAndNoFurther) {
  const QzToolbarButton one = toolbarButton(5, 900, 4, 0);
  EXPECT_EQ(send(toolbarInsertButton, 15, reinterpret_cast<LPARAM>(&one)), 0) << "beyond the count";
  EXPECT_EQ(send(toolbarInsertButton, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&one)), 0);
  EXPECT_EQ(send(toolbarButtonCount), 14) << "a refused insert changes nothing";
  EXPECT_EQ(send(toolbarInsertButton, 0, 0), 0) << "no record";
  // An insert takes an index equal to the count and appends, whereas a delete refuses that same
  // index.
  EXPECT_EQ(send(toolbarInsertButton, 14, reinterpret_cast<LPARAM>(&one)), 1) << "at the end";
  EXPECT_EQ(send(toolbarCommandToIndex, 900), 14);
  const QzToolbarButton first = toolbarButton(6, 901, 4, 0);
  EXPECT_EQ(send(toolbarInsertButton, 0, reinterpret_cast<LPARAM>(&first)), 1);
  EXPECT_EQ(send(toolbarCommandToIndex, 901), 0);
  EXPECT_EQ(send(toolbarCommandToIndex, 15302), 1);
  EXPECT_EQ(send(toolbarCommandToIndex, 900), 15);
  // The item that stood at index 3 with left edge 70 is now at index 4, one step of 27 further
  // right.
  EXPECT_EQ(itemRect(4).left, 70 + 27);
}

TEST_F(ToolbarTest, ARecordIsCopiedAsItsTenLittleEndianBytes) {
  // Each byte of the record differs from the others, so a swapped byte order or a shifted field
  // would show in the comparison. Two 4-byte values and two single bytes make up the ten.
  const QzToolbarButton b = toolbarButton(0x01020304, 0xA0B0C0D0, 0x15, 0x06);
  ASSERT_EQ(send(toolbarAddButtons, 1, reinterpret_cast<LPARAM>(&b)), 1);
  unsigned char bytes[12];
  // The buffer is two bytes longer than a record. Those two must keep 0xEE, or the toolbar has
  // written past the record's end.
  std::memset(bytes, 0xEE, sizeof bytes);
  ASSERT_EQ(send(toolbarGetButton, 14, reinterpret_cast<LPARAM>(bytes)), 1);
  const unsigned char expected[] = {0x04, 0x03, 0x02, 0x01, 0xD0, 0xC0,
                                    0xB0, 0xA0, 0x15, 0x06, 0xEE, 0xEE};
  EXPECT_EQ(std::memcmp(bytes, expected, sizeof expected), 0) << "and nothing beyond them";
  EXPECT_EQ(send(toolbarGetButton, 15, reinterpret_cast<LPARAM>(bytes)), 0);
  EXPECT_EQ(send(toolbarGetButton, 0, 0), 0);
}

TEST_F(ToolbarTest, BitmapsCountTheirPicturesAcrossTheToolbar) {
  HINSTANCE other = reinterpret_cast<HINSTANCE>(std::uintptr_t{0x5000});
  // The table's bitmap is there with 9 pictures at index 0.
  EXPECT_EQ(send(toolbarAddBitmap, MAKEWPARAM(9, 6078),
                 reinterpret_cast<LPARAM>(uitest::programPictures())),
            0);
  // Asking for no more pictures than the entry holds, 4 against 9, answers its first index and
  // adds nothing.
  EXPECT_EQ(send(toolbarAddBitmap, MAKEWPARAM(4, 6078),
                 reinterpret_cast<LPARAM>(uitest::programPictures())),
            0);
  EXPECT_EQ(send(toolbarAddBitmap, MAKEWPARAM(3, 700), reinterpret_cast<LPARAM>(other)), 9);
  // The same bitmap now with 5 pictures instead of 3: the entry still starts at 9 but reaches to
  // 14, which is the index the next new bitmap gets.
  EXPECT_EQ(send(toolbarAddBitmap, MAKEWPARAM(5, 700), reinterpret_cast<LPARAM>(other)), 9)
      << "the last entry grows";
  EXPECT_EQ(send(toolbarAddBitmap, MAKEWPARAM(2, 701), reinterpret_cast<LPARAM>(other)), 14);
  // 12 pictures exceed the 9 of the first entry, and growing that one would shift the indexes of
  // the entries behind it. The pictures go to the end instead, at 14 + 2 = 16.
  EXPECT_EQ(send(toolbarAddBitmap, MAKEWPARAM(12, 6078),
                 reinterpret_cast<LPARAM>(uitest::programPictures())),
            16)
      << "an earlier entry with fewer pictures: a new entry";
}

TEST_F(ToolbarTest, OtherWindowMessagesGoOnToTheParent) {
  for (UINT m : {WM_COMMAND, WM_DRAWITEM, WM_MEASUREITEM, WM_VKEYTOITEM, WM_CHARTOITEM}) {
    // Emptying the log before each send makes the single record found below belong to this message
    // alone.
    clearLog();
    EXPECT_EQ(send(m, 123, 456), 0);
    auto got = recordsOf(parent, m);
    ASSERT_EQ(got.size(), 1u) << m;
    EXPECT_EQ(got[0].wParam, 123u);
    EXPECT_EQ(got[0].lParam, 456);
  }
}

}  // namespace

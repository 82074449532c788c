// The field list under the mouse and keyboard: the Delete key reaches the parent, commands of
// the inner list box come from the control, the drag gesture's notifications 1025 and 1026.
#include <algorithm>

#include "ui_fixture.h"

namespace {

// Plays mouse and keyboard input into the inner list box and reads from the message log what the
// control passes on to its parent. A drag runs from the press, which takes the capture, through
// moves that go beyond two pixels, to the release, which sends a single drop. The fixture starts
// with the drag style and five rows; tests that need a control without the style make a new one
// and fill it again. The log is cleared after filling and after the mouse has reached its starting
// point, so the records belong to the input under test.
class FieldListInput : public uitest::FieldListTest {
 protected:
  void SetUp() override {
    FieldListTest::SetUp();
    // The base SetUp already leaves a control behind; this replaces it with one that has the drag
    // style.
    make(fieldListStyleDrag);
    fill(5);
  }
  void fill(int rows) {
    for (int i = 0; i < rows; ++i) addRow("row", "", 0, 0, 0, i);
    // Queued messages are run before the log is cleared, or they would turn up among a test's own
    // records.
    pump();
    clearLog();
  }
  // The middle of row `index`, in the list box's client coordinates.
  POINT rowPoint(int index) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // Takes the point by value because ClientToScreen overwrites it. The result has the form of a
  // drag notification's lParam, x in the low word and y in the high word.
  LPARAM screenOf(POINT p) {
    ClientToScreen(list, &p);
    return MAKELPARAM(p.x, p.y);
  }
  // Moves first and clears the log after that, so only the press is in it. The button stays down:
  // the caller has to release it or cancel the mode.
  void pressAt(POINT p) {
    moveTo(list, p.x, p.y);
    clearLog();
    button(true);
  }
};

TEST_F(FieldListInput, TheDeleteKeyReachesTheParentAndRemovesNothing) {
  fieldListSelectItem(fieldList, 2);
  SetFocus(fieldList);
  EXPECT_EQ(GetFocus(), list) << "the focus goes to the list box";
  clearLog();
  key(VK_DELETE);
  auto got = received(WM_VKEYTOITEM);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(LOWORD(got[0].wParam), VK_DELETE);
  EXPECT_EQ(HIWORD(got[0].wParam), 2) << "the caret row";
  EXPECT_EQ(rowCount(), 5);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "the list box did nothing more";
  clearLog();
  key(VK_DOWN);
  EXPECT_TRUE(received(WM_VKEYTOITEM).empty()) << "other keys stay with the list box";
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
}

TEST_F(FieldListInput, ListCommandsComeFromTheControl) {
  make(0);
  fill(5);
  POINT p = rowPoint(3);
  clickAt(list, p.x, p.y);
  // The question goes to the control and not to its list box, so this also shows that the control
  // answers for the inner selection.
  EXPECT_EQ(SendMessageA(fieldList, LB_GETCURSEL, 0, 0), 3);
  std::vector<int> codes = notifications(fieldList);
  ASSERT_FALSE(codes.empty());
  EXPECT_NE(std::find(codes.begin(), codes.end(), LBN_SELCHANGE), codes.end());
  EXPECT_TRUE(notifications(list).empty()) << "never from the inner list box";
}

TEST_F(FieldListInput, ADragOfMoreThanTwoPixelsIsReportedUntilTheDrop) {
  POINT p = rowPoint(1);
  pressAt(p);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the press selects the row";
  EXPECT_EQ(GetCapture(), list);
  moveTo(list, p.x + 2, p.y - 2);
  EXPECT_TRUE(received(fieldListDragMove).empty()) << "two pixels are no drag";
  // Two pixels across is still within the limit, but three down is not: going beyond it in one
  // direction is enough. The move that crosses the limit is itself reported, hence two records in
  // all.
  moveTo(list, p.x + 2, p.y + 3);
  moveTo(list, p.x + 40, p.y + 90);
  auto moves = received(fieldListDragMove);
  ASSERT_EQ(moves.size(), 2u);
  for (const auto& m : moves) EXPECT_EQ(m.wParam, WPARAM{uitest::kFieldListId});
  EXPECT_EQ(moves[0].lParam, screenOf({p.x + 2, p.y + 3}));
  EXPECT_EQ(moves[1].lParam, screenOf({p.x + 40, p.y + 90}));
  button(false);
  auto drops = received(fieldListDragDrop);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].wParam, WPARAM{uitest::kFieldListId});
  EXPECT_EQ(drops[0].lParam, screenOf({p.x + 40, p.y + 90}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "dragging moved no selection";
}

TEST_F(FieldListInput, APressWithoutADragSendsNothing) {
  POINT p = rowPoint(3);
  pressAt(p);
  moveTo(list, p.x - 2, p.y + 2);
  button(false);
  EXPECT_TRUE(received(fieldListDragMove).empty());
  EXPECT_TRUE(received(fieldListDragDrop).empty());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
  // The button is up by now, so even a move of 30 pixels must stay silent; this shows that the
  // release has ended the gesture.
  clearLog();
  moveTo(list, p.x + 30, p.y + 30);
  EXPECT_TRUE(received(fieldListDragMove).empty()) << "no press, no drag";
}

TEST_F(FieldListInput, AnEmptyListOrAControlWithoutTheStyleNeverDrags) {
  SendMessageA(fieldList, LB_RESETCONTENT, 0, 0);
  pressAt(rowPoint(0));
  moveTo(list, 60, 60);
  button(false);
  EXPECT_TRUE(received(fieldListDragMove).empty()) << "empty list";
  // This control has rows again, so the missing drag style is the only reason left for the
  // silence.
  make(0);
  fill(5);
  POINT p = rowPoint(1);
  pressAt(p);
  moveTo(list, p.x + 30, p.y + 30);
  button(false);
  EXPECT_TRUE(received(fieldListDragMove).empty()) << "no drag style";
  EXPECT_TRUE(received(fieldListDragDrop).empty());
}

TEST_F(FieldListInput, CancelModeEndsADrag) {
  POINT p = rowPoint(1);
  pressAt(p);
  moveTo(list, p.x + 10, p.y + 10);
  ASSERT_EQ(received(fieldListDragMove).size(), 1u);
  SendMessageA(list, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  // The button was still down when the mode was cancelled. Its release now finds no drag and must
  // not send a drop.
  button(false);
  EXPECT_TRUE(received(fieldListDragDrop).empty());
}

}  // namespace

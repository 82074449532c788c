// List box input: selection tables for single, multiple and extended lists driven by clicks,
// Shift and Ctrl, arrows and the space bar; drags, double clicks, type-ahead, focus notifications
// and WM_VKEYTOITEM.
#include <string>

#include "controls_test_util.h"

namespace {

// Drives list boxes with injected mouse and keyboard input and checks both the resulting selection
// and the notifications the parent recorded. The selection table describes each case as a list of
// steps; run turns a step into display input, and the test then compares the final selection and
// the number of changes. The remaining tests use the same fixture for behaviour that does not fit
// a table, such as drags, type-ahead and answers from the owner. A list needs the focus before
// keys are sent, and the log is cleared once setup is over so that only the tested input counts.
enum class Act { click, shiftClick, ctrlClick, key, shiftKey, ctrlKey };

struct Step {
  Act act;
  int arg;  // a row to click or a virtual key
};

// One row of the selection table. The name becomes part of the test name, so it must be unique and
// made of letters, digits or underscores. The selected rows must be in ascending order, because
// they are compared as a whole with what selection collects from row 0 upwards.
struct SelectionCase {
  const char* name;
  DWORD style;
  std::vector<Step> steps;
  std::vector<int> selected;
  // Counted over all steps together, not just the last one.
  int changes;  // LBN_SELCHANGE notifications
};

class ListBoxInput : public ctltest::ControlTest {
 protected:
  // The height is 98: two border pixels and 96 for six rows of 16. LBS_NOINTEGRALHEIGHT keeps that
  // size, and the page-down case depends on six rows being visible. Entries are unsorted, so item3
  // is at index 3.
  HWND makeList(DWORD style, int count = 10) {
    HWND lb = control("ListBox", 15308, style | WS_BORDER | LBS_NOINTEGRALHEIGHT,
                      {10, 10, 160, 10 + 2 + 6 * 16});
    for (int i = 0; i < count; ++i)
      SendMessageA(lb, LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(("item" + std::to_string(i)).c_str()));
    pump();
    clearLog();
    return lb;
  }
  int rowHeight(HWND lb) { return static_cast<int>(SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0)); }
  // Aims at the middle of the row: row 3 at height 16 is y 56. Rows are counted from the top of
  // the client area, so the index matches the entry only while the list is not scrolled.
  void clickRow(HWND lb, int row) { clickAt(lb, 20, row * rowHeight(lb) + rowHeight(lb) / 2); }
  void run(HWND lb, const Step& s) {
    platform::displayAdvanceClock(1000);  // clicks apart, not a double click
    switch (s.act) {
      case Act::click:
        clickRow(lb, s.arg);
        break;
      case Act::shiftClick:
        // The modifier is released again within the same step, so the next step starts with no key
        // held.
        platform::displayKey(VK_SHIFT, true);
        clickRow(lb, s.arg);
        platform::displayKey(VK_SHIFT, false);
        break;
      case Act::ctrlClick:
        platform::displayKey(VK_CONTROL, true);
        clickRow(lb, s.arg);
        platform::displayKey(VK_CONTROL, false);
        break;
      case Act::key:
        key(static_cast<UINT>(s.arg));
        break;
      case Act::shiftKey:
        keyWith(VK_SHIFT, static_cast<UINT>(s.arg));
        break;
      case Act::ctrlKey:
        keyWith(VK_CONTROL, static_cast<UINT>(s.arg));
        break;
    }
    pump();
  }
  // Asks row by row with LB_GETSEL, which works for single as well as multiple selection lists.
  // Comparing with > 0 also leaves out LB_ERR, which is negative.
  std::vector<int> selection(HWND lb) {
    std::vector<int> out;
    for (int i = 0; i < SendMessageA(lb, LB_GETCOUNT, 0, 0); ++i)
      if (SendMessageA(lb, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) out.push_back(i);
    return out;
  }
  int count(const std::vector<int>& codes, int code) {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }
};

class ListBoxSelection : public ListBoxInput,
                         public ::testing::WithParamInterface<SelectionCase> {};

// LBS_NOTIFY is added here, so the table styles name only the selection mode. The list starts
// focused but with nothing selected, which the cases beginning with an arrow key rely on.
TEST_P(ListBoxSelection, SelectsAndNotifiesAsTheModeWants) {
  const SelectionCase& c = GetParam();
  HWND lb = makeList(c.style | LBS_NOTIFY);
  SetFocus(lb);
  pump();
  clearLog();
  for (const Step& s : c.steps) run(lb, s);
  EXPECT_EQ(selection(lb), c.selected);
  EXPECT_EQ(count(notifications(lb), LBN_SELCHANGE), c.changes);
}

// Being constants, these can go into the int arg of a braced Step without a narrowing error.
const UINT kDown = VK_DOWN, kUp = VK_UP, kSpace = VK_SPACE;

// Moves that leave the selection alone add nothing to the count. In MultipleArrowsMoveTheCaretOnly
// the click on 1 notifies, two arrows carry the caret to 3 silently, and the space selects it: two
// changes. SinglePageDown goes from row 0 to 5, the last of the six visible rows. In
// ExtendedShiftAfterCtrlFromTheNewAnchor the Ctrl click moves the anchor from 1 to 3, so the Shift
// click on 5 selects 3 to 5 and drops row 1.
INSTANTIATE_TEST_SUITE_P(
    Modes, ListBoxSelection,
    ::testing::Values(
        SelectionCase{"SingleClick", 0, {{Act::click, 3}}, {3}, 1},
        SelectionCase{"SingleClickSameTwice", 0, {{Act::click, 3}, {Act::click, 3}}, {3}, 1},
        SelectionCase{
            "SingleArrows", 0, {{Act::click, 3}, {Act::key, kDown}, {Act::key, kDown}}, {5}, 3},
        SelectionCase{"SingleFirstArrowSelectsTheTop", 0, {{Act::key, kDown}}, {0}, 1},
        SelectionCase{"SingleUpAtTheTopStays", 0, {{Act::click, 0}, {Act::key, kUp}}, {0}, 1},
        SelectionCase{"SingleEndHome", 0, {{Act::click, 2}, {Act::key, VK_END}}, {9}, 2},
        SelectionCase{"SinglePageDown", 0, {{Act::click, 0}, {Act::key, VK_NEXT}}, {5}, 2},
        SelectionCase{
            "SingleShiftClickActsAsClick", 0, {{Act::click, 1}, {Act::shiftClick, 4}}, {4}, 2},
        SelectionCase{
            "MultipleClicksToggle", LBS_MULTIPLESEL, {{Act::click, 1}, {Act::click, 4}}, {1, 4}, 2},
        SelectionCase{"MultipleClickTwiceDeselects",
                      LBS_MULTIPLESEL,
                      {{Act::click, 1}, {Act::click, 1}},
                      {},
                      2},
        SelectionCase{"MultipleArrowsMoveTheCaretOnly",
                      LBS_MULTIPLESEL,
                      {{Act::click, 1}, {Act::key, kDown}, {Act::key, kDown}, {Act::key, kSpace}},
                      {1, 3},
                      2},
        SelectionCase{
            "ExtendedClickReplaces", LBS_EXTENDEDSEL, {{Act::click, 1}, {Act::click, 4}}, {4}, 2},
        SelectionCase{"ExtendedShiftClickRange",
                      LBS_EXTENDEDSEL,
                      {{Act::click, 1}, {Act::shiftClick, 4}},
                      {1, 2, 3, 4},
                      2},
        SelectionCase{"ExtendedShiftClickUpwards",
                      LBS_EXTENDEDSEL,
                      {{Act::click, 5}, {Act::shiftClick, 3}},
                      {3, 4, 5},
                      2},
        SelectionCase{"ExtendedCtrlClickAdds",
                      LBS_EXTENDEDSEL,
                      {{Act::click, 1}, {Act::ctrlClick, 4}},
                      {1, 4},
                      2},
        SelectionCase{"ExtendedCtrlClickRemoves",
                      LBS_EXTENDEDSEL,
                      {{Act::click, 1}, {Act::ctrlClick, 4}, {Act::ctrlClick, 1}},
                      {4},
                      3},
        SelectionCase{"ExtendedShiftAfterCtrlFromTheNewAnchor",
                      LBS_EXTENDEDSEL,
                      {{Act::click, 1}, {Act::ctrlClick, 3}, {Act::shiftClick, 5}},
                      {3, 4, 5},
                      3},
        SelectionCase{"ExtendedShiftArrows",
                      LBS_EXTENDEDSEL,
                      {{Act::click, 2}, {Act::shiftKey, kDown}, {Act::shiftKey, kDown}},
                      {2, 3, 4},
                      3},
        SelectionCase{"ExtendedPlainArrowCollapses",
                      LBS_EXTENDEDSEL,
                      {{Act::click, 2}, {Act::shiftKey, kDown}, {Act::key, kDown}},
                      {4},
                      3},
        SelectionCase{
            "ExtendedCtrlArrowsThenCtrlSpace",
            LBS_EXTENDEDSEL,
            {{Act::click, 2}, {Act::ctrlKey, kDown}, {Act::ctrlKey, kDown}, {Act::ctrlKey, kSpace}},
            {2, 4},
            2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ListBoxInput, DragMovesTheSingleSelectionAndExtendsTheExtendedOne) {
  HWND single = makeList(LBS_NOTIFY);
  int h = rowHeight(single);
  // Two pixels below a row's top edge: h + 2 is inside row 1, and 3 * h + 2 inside row 3.
  moveTo(single, 20, h + 2);
  button(true);
  moveTo(single, 20, 3 * h + 2);
  moveTo(single, 20, 4 * h + 2);
  EXPECT_EQ(GetCapture(), single);
  EXPECT_EQ(count(notifications(single), LBN_SELCHANGE), 0) << "notified once, at the release";
  button(false);
  EXPECT_EQ(selection(single), std::vector<int>{4});
  EXPECT_EQ(notifications(single), (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  // Both lists use the same rectangle, so the first one has to go before the second can be dragged
  // in.
  DestroyWindow(single);
  clearLog();

  HWND extended = makeList(LBS_NOTIFY | LBS_EXTENDEDSEL);
  moveTo(extended, 20, h + 2);
  button(true);
  // The pointer jumps from row 1 to row 3, yet row 2 must be selected too: the range is filled
  // from the anchor, not from the rows the pointer touched.
  moveTo(extended, 20, 3 * h + 2);
  button(false);
  EXPECT_EQ(selection(extended), (std::vector<int>{1, 2, 3}));
}

TEST_F(ListBoxInput, DoubleClickNotifiesOnlyWithLbsNotify) {
  HWND quiet = makeList(0);
  // With rows of 16 pixels, y 20 is in row 1.
  doubleClickAt(quiet, 20, 20);
  EXPECT_EQ(selection(quiet), std::vector<int>{1});
  EXPECT_EQ(notifications(quiet), std::vector<int>{LBN_SETFOCUS}) << "focus is always told";
  // The log is not cleared here, so the next check sees the earlier LBN_SETFOCUS as well.
  SetFocus(parent);
  EXPECT_EQ(notifications(quiet), (std::vector<int>{LBN_SETFOCUS, LBN_KILLFOCUS}));
  DestroyWindow(quiet);
  HWND loud = makeList(DWORD{LBS_NOTIFY});
  clearLog();
  doubleClickAt(loud, 20, 20);
  std::vector<int> codes = notifications(loud);
  EXPECT_EQ(count(codes, LBN_DBLCLK), 1);
  EXPECT_EQ(count(codes, LBN_SELCHANGE), 1);
  EXPECT_EQ(codes.back(), LBN_DBLCLK);
}

// The search starts after the current entry and ignores case, so B steps from banana (1) to
// Blueberry (2) and back to 1. Z matches nothing and must neither move the selection nor notify,
// which is why five keys give four changes.
TEST_F(ListBoxInput, TypeAheadFindsTheNextEntryByItsFirstLetter) {
  HWND lb = control("ListBox", 9, DWORD{WS_BORDER} | LBS_NOTIFY, {10, 10, 160, 110});
  for (const char* s : {"apple", "banana", "Blueberry", "cherry"})
    SendMessageA(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  SetFocus(lb);
  pump();
  key('B');
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1);
  key('B');
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 2);
  key('B');
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 1) << "wraps around";
  key('C');
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  key('Z');
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(count(notifications(lb), LBN_SELCHANGE), 4);
}

TEST_F(ListBoxInput, KeyboardInputGoesToTheOwnerFirst) {
  HWND lb = makeList(LBS_NOTIFY | LBS_WANTKEYBOARDINPUT);
  LRESULT answer = -1;
  std::vector<WPARAM> asked;
  // The handler captures answer by reference, so each later assignment changes the reply to the
  // next key.
  handle(parent, [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_VKEYTOITEM) return std::nullopt;
    EXPECT_EQ(reinterpret_cast<HWND>(lp), lb);
    asked.push_back(wp);
    return answer;
  });
  SetFocus(lb);
  key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0) << "-1: the list does its default";
  answer = -2;
  key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 0) << "-2: the owner handled it";
  answer = 7;
  key(VK_DOWN);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), 7) << "an index: the list goes there";
  ASSERT_EQ(asked.size(), 3u);
  // The low word of wParam is the key and the high word the caret index, read as a signed short
  // because it is -1 before there is a caret.
  EXPECT_EQ(LOWORD(asked[0]), VK_DOWN);
  EXPECT_EQ(static_cast<short>(HIWORD(asked[0])), -1) << "no caret yet";
  EXPECT_EQ(HIWORD(asked[1]), 0) << "the caret";
  // The moves to 0 and to 7 notify; the key answered with -2 does not.
  EXPECT_EQ(count(notifications(lb), LBN_SELCHANGE), 2);
}

TEST_F(ListBoxInput, ClickBelowTheLastEntryChangesNothing) {
  HWND lb = makeList(LBS_NOTIFY, 2);
  // Two rows of 16 end at y 32, and the click at 80 is still inside the client area, so the list
  // takes the focus without hitting an entry.
  clickAt(lb, 20, 5 * rowHeight(lb));
  EXPECT_EQ(GetFocus(), lb);
  EXPECT_TRUE(selection(lb).empty());
  EXPECT_EQ(notifications(lb), std::vector<int>{LBN_SETFOCUS});
}

}  // namespace

namespace {

TEST_F(ListBoxInput, F1AsksTheParentForHelpOnTheList) {
  HWND lb = makeList(0);
  int helpOn = 0;
  handle(parent, [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // The id is copied out during the message, as the HELPINFO pointer need not stay valid
    // afterwards. It must be the id makeList gave the control.
    if (m == WM_HELP) helpOn = reinterpret_cast<const HELPINFO*>(lp)->iCtrlId;
    return std::nullopt;
  });
  SetFocus(lb);
  key(VK_F1);
  EXPECT_EQ(helpOn, 15308);
  EXPECT_EQ(SendMessageA(lb, LB_GETCURSEL, 0, 0), LB_ERR) << "F1 moves nothing";
}

}  // namespace

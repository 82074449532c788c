// Drop-down combo boxes: CB_ messages, the closed box's height and keys, opening by click, F4 and
// Alt+Down, choosing by click, Enter and drag, cancelling by Escape, outside clicks and focus loss,
// and owner drawing of the selection field and the list rows.
#include <string>

#include "controls_test_util.h"

namespace {

// The box is created 150 wide and 120 high. That height is meant for the open state; closed, the
// box shrinks to one row.
class ComboTest : public ctltest::ControlTest {
 protected:
  HWND combo(DWORD style = 0, int id = 15316) {
    return control("ComboBox", id, WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST | style,
                   {20, 20, 170, 140});
  }
  void fill(HWND cb, int n) {
    // The temporary string lives until SendMessageA returns, long enough for the box to take its
    // text. The entries are entry0 up to entry(n-1).
    for (int i = 0; i < n; ++i)
      SendMessageA(cb, CB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(("entry" + std::to_string(i)).c_str()));
    pump();
  }
  LRESULT cur(HWND cb) { return SendMessageA(cb, CB_GETCURSEL, 0, 0); }
  bool dropped(HWND cb) { return SendMessageA(cb, CB_GETDROPPEDSTATE, 0, 0) != 0; }
  RECT droppedRect(HWND cb) {
    RECT r{};
    SendMessageA(cb, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
  int rowHeight(HWND cb) { return static_cast<int>(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0)); }
  // A row of the open list, in screen coordinates.
  POINT rowPoint(HWND cb, int row) {
    // Skips the list's one-pixel border and the rows above, then goes half a row down: with rows
    // of 16 pixels, row 2 is hit 1 + 32 + 8 = 41 pixels below the top. The list must be open.
    RECT r = droppedRect(cb);
    return {r.left + 10, r.top + 1 + row * rowHeight(cb) + rowHeight(cb) / 2};
  }
  void clickScreen(POINT p) {
    // Moves the clock on so the click does not count as the second half of a double click with the
    // one before.
    platform::displayAdvanceClock(1000);
    platform::displayClick(p.x, p.y);
    pump();
  }
  void open(HWND cb) {
    platform::displayAdvanceClock(1000);
    clickAt(cb, 20, 5);
  }
  // The notifications without the focus ones.
  std::vector<int> events(HWND cb) {
    // Focus changes depend on how a test reaches the box, so they are left out; the rest keeps its
    // order.
    std::vector<int> out;
    for (int code : notifications(cb))
      if (code != CBN_SETFOCUS && code != CBN_KILLFOCUS) out.push_back(code);
    return out;
  }
};

TEST_F(ComboTest, MessagesKeepEntriesSelectionAndData) {
  HWND cb = combo();
  fill(cb, 3);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(cur(cb), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 1, 0), 1);
  EXPECT_EQ(cur(cb), 1);
  char text[32] = {};
  // The length is returned without the terminating zero: "entry1" is 6.
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 6);
  EXPECT_STREQ(text, "entry1");
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXTLEN, 2, 0), 6);
  EXPECT_EQ(ctltest::windowText(cb), "entry1") << "the window text is the selection";
  EXPECT_EQ(SendMessageA(cb, CB_SETITEMDATA, 2, 0x20003), CB_OKAY);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMDATA, 2, 0), 0x20003);
  // The list is now first, entry0, entry1, entry2, so the selected entry1 has moved from 1 to 2.
  EXPECT_EQ(SendMessageA(cb, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first")), 0);
  EXPECT_EQ(cur(cb), 2) << "the selection moves with its entry";
  // A start of -1 searches from the top, and case is ignored, so "ENTRY2" finds entry2 at 3.
  EXPECT_EQ(SendMessageA(cb, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>("ENTRY2")),
            3);
  // Deleting returns the number of entries left. The deleted one was selected, so afterwards
  // nothing is.
  EXPECT_EQ(SendMessageA(cb, CB_DELETESTRING, 2, 0), 3);
  EXPECT_EQ(cur(cb), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_GETLBTEXT, 7, reinterpret_cast<LPARAM>(text)), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageA(cb, CB_RESETCONTENT, 0, 0), CB_OKAY);
  EXPECT_EQ(SendMessageA(cb, CB_GETCOUNT, 0, 0), 0);
  EXPECT_TRUE(notifications(cb).empty()) << "messages do not notify";
}

TEST_F(ComboTest, ClosedBoxIsOneRowHighAndArrowsChangeTheSelection) {
  HWND cb = combo();
  RECT w;
  GetWindowRect(cb, &w);
  // One row plus 6 pixels for the frame, whatever the row height.
  EXPECT_EQ(w.bottom - w.top, rowHeight(cb) + 6) << "the created height is the open height";
  fill(cb, 3);
  SetFocus(cb);
  pump();
  // With nothing selected, Down goes to the first entry. The next two reach 2 and the last one
  // changes nothing.
  key(VK_DOWN);
  EXPECT_EQ(cur(cb), 0);
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(cur(cb), 2) << "stops at the last entry";
  key(VK_UP);
  EXPECT_EQ(cur(cb), 1);
  key('E');
  EXPECT_EQ(cur(cb), 2) << "type-ahead";
  // Five for six arrow or letter keys, because the Down at the last entry does not notify.
  EXPECT_EQ(events(cb), (std::vector<int>{CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE,
                                          CBN_SELCHANGE, CBN_SELCHANGE}));
  EXPECT_FALSE(dropped(cb));
}

TEST_F(ComboTest, ClickOpensTheListBelowAndAClickOnARowChoosesIt) {
  HWND cb = combo();
  fill(cb, 4);
  open(cb);
  EXPECT_TRUE(dropped(cb));
  EXPECT_EQ(GetFocus(), cb);
  RECT box, list = droppedRect(cb);
  GetWindowRect(cb, &box);
  EXPECT_EQ(list.top, box.bottom);
  EXPECT_EQ(list.left, box.left);
  // Four rows plus one pixel of border at the top and at the bottom, the same border rowPoint()
  // skips.
  EXPECT_EQ(list.bottom - list.top, 4 * rowHeight(cb) + 2) << "as high as its rows";
  EXPECT_EQ(events(cb), std::vector<int>{CBN_DROPDOWN});
  clickScreen(rowPoint(cb, 2));
  EXPECT_FALSE(dropped(cb));
  EXPECT_EQ(cur(cb), 2);
  EXPECT_EQ(events(cb), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetActiveWindow(), parent) << "the list never takes the activation";
}

// The button stays down from the box to the row, so one press opens the list and its release makes
// the choice.
TEST_F(ComboTest, PressOnTheBoxAndReleaseOnARowChooses) {
  HWND cb = combo();
  fill(cb, 4);
  moveTo(cb, 20, 5);
  button(true);
  EXPECT_TRUE(dropped(cb));
  POINT p = rowPoint(cb, 3);
  platform::displayMouseMove(p.x, p.y);
  pump();
  button(false);
  EXPECT_FALSE(dropped(cb));
  EXPECT_EQ(cur(cb), 3);
}

TEST_F(ComboTest, EscapeOutsideClickAndFocusLossCancel) {
  HWND cb = combo();
  fill(cb, 4);
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  SetFocus(cb);
  key(VK_F4);
  ASSERT_TRUE(dropped(cb));
  // While open, the box has to ask for its keys, or a dialog would take Enter and Escape for its
  // own buttons.
  EXPECT_EQ(SendMessageA(cb, WM_GETDLGCODE, 0, 0) & DLGC_WANTMESSAGE, LRESULT{DLGC_WANTMESSAGE});
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_ESCAPE);
  EXPECT_FALSE(dropped(cb));
  EXPECT_EQ(cur(cb), 1) << "Escape goes back to the selection before";
  EXPECT_EQ(events(cb), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  // Clears the log so the checks that follow see just the messages of the next opening.
  clearLog();
  keyWith(VK_MENU, VK_DOWN);
  ASSERT_TRUE(dropped(cb));
  // (300, 250) lies outside both the box and its list, so the click closes the list and is not
  // passed on to the parent.
  clickAt(parent, 300, 250);
  EXPECT_FALSE(dropped(cb));
  EXPECT_TRUE(messagesOf(parent, {WM_LBUTTONDOWN}).empty()) << "the closing click is eaten";
  clearLog();
  key(VK_F4);
  ASSERT_TRUE(dropped(cb));
  // The cancel happens within SetFocus itself; the list is checked closed with no pump in between.
  SetFocus(parent);
  EXPECT_FALSE(dropped(cb));
  EXPECT_EQ(events(cb), (std::vector<int>{CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
  EXPECT_EQ(cur(cb), 1);
}

TEST_F(ComboTest, EnterAcceptsTheHighlightedRow) {
  HWND cb = combo();
  fill(cb, 4);
  SetFocus(cb);
  SendMessageA(cb, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(dropped(cb));
  // Nothing was selected, so two steps down highlight row 1. The change is told once, when Enter
  // accepts it.
  key(VK_DOWN);
  key(VK_DOWN);
  EXPECT_EQ(events(cb), std::vector<int>{CBN_DROPDOWN}) << "moving in the open list is quiet";
  key(VK_RETURN);
  EXPECT_FALSE(dropped(cb));
  EXPECT_EQ(cur(cb), 1);
  EXPECT_EQ(events(cb), (std::vector<int>{CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
}

TEST_F(ComboTest, LongListsScrollInTheirDropDown) {
  HWND cb = combo();
  fill(cb, 30);
  SendMessageA(cb, CB_SETCURSEL, 25, 0);
  open(cb);
  RECT list = droppedRect(cb);
  RECT box;
  GetWindowRect(cb, &box);
  // The open list gets what the closed box leaves of the 120 pixels. With rows of 16 the box takes
  // 22 and the list 98, room for six rows, so thirty entries have to scroll.
  EXPECT_EQ(list.bottom - list.top, 120 - (box.bottom - box.top))
      << "the rest of the created height";
  EXPECT_GT(SendMessageA(cb, CB_GETTOPINDEX, 0, 0), 15) << "the selection is in view";
  // Five pixels in from the right edge is on the scroll bar, not on a row, so neither the list
  // closes nor the selection moves.
  clickScreen({list.right - 5, list.top + 5});
  EXPECT_TRUE(dropped(cb)) << "a click on the list's scroll bar keeps it open";
  EXPECT_EQ(cur(cb), 25);
  key(VK_ESCAPE);
}

// Keeps the fields by value, since the structure behind a WM_DRAWITEM belongs to its sender and
// need not outlive the message.
struct Drawn {
  UINT type, id, item, action, state;
  HWND item_window;
  ULONG_PTR data;
};

TEST_F(ComboTest, OwnerDrawnFieldAndRowsAreAskedOfTheParent) {
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<Drawn> draws;
  // Installed before the box is made, because the parent is asked for the heights during creation.
  handle(parent, [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
      measures.push_back(*mis);
      // Two different heights, 18 for the field and 17 for a row, so mixing them up would show in
      // the checks below.
      mis->itemHeight = mis->itemID == static_cast<UINT>(-1) ? 18 : 17;
      return TRUE;
    }
    if (m != WM_DRAWITEM) return std::nullopt;
    auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
    draws.push_back(
        {d->CtlType, d->CtlID, d->itemID, d->itemAction, d->itemState, d->hwndItem, d->itemData});
    return TRUE;
  });
  HWND cb = combo(CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, 15323);
  ASSERT_EQ(measures.size(), 2u);
  EXPECT_EQ(static_cast<int>(measures[0].itemID), -1) << "the selection field first";
  EXPECT_EQ(measures[1].itemID, 0u);
  for (const auto& mis : measures) {
    EXPECT_EQ(mis.CtlType, UINT{ODT_COMBOBOX});
    EXPECT_EQ(mis.CtlID, 15323u);
  }
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 18);
  EXPECT_EQ(SendMessageA(cb, CB_GETITEMHEIGHT, 0, 0), 17);
  RECT w;
  GetWindowRect(cb, &w);
  // The field's 18 pixels plus the 6 of the frame; the row height of 17 does not enter into it.
  EXPECT_EQ(w.bottom - w.top, 24);
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(static_cast<int>(draws.back().item), -1) << "an empty selection field";
  EXPECT_TRUE(draws.back().state & ODS_COMBOBOXEDIT);
  EXPECT_EQ(draws.back().item_window, cb);
  SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("c:  system"));
  SendMessageA(cb, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("d:  data"));
  // 196611 does not fit into 16 bits, so item data cut to a word would be noticed.
  SendMessageA(cb, CB_SETITEMDATA, 1, 3 * 65536 + 3);
  SendMessageA(cb, CB_SETCURSEL, 1, 0);
  // Drops what was drawn before, so the next check sees the repaint that follows the new
  // selection.
  draws.clear();
  pump();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().item, 1u);
  EXPECT_EQ(draws.back().data, 3u * 65536 + 3);
  EXPECT_EQ(draws.back().id, 15323u);
  draws.clear();
  open(cb);
  int rows = 0;
  for (const Drawn& d : draws) {
    // The field may be painted again when the list opens; those draws are skipped so that just the
    // list's rows are counted.
    if (d.state & ODS_COMBOBOXEDIT) continue;
    ++rows;
    EXPECT_EQ(d.type, UINT{ODT_COMBOBOX});
    EXPECT_EQ(d.id, 15323u);
    EXPECT_EQ(d.item_window, cb);
    // Row 1 was selected above, so it must be drawn selected and row 0 must not.
    EXPECT_EQ((d.state & ODS_SELECTED) != 0, d.item == 1u);
  }
  EXPECT_EQ(rows, 2) << "both rows of the open list";
  key(VK_ESCAPE);
}

TEST_F(ComboTest, F1AsksTheParentForHelpOnTheBox) {
  HWND cb = combo();
  fill(cb, 3);
  int helpOn = 0;
  // Notes the control id from the help request and returns nullopt, so the message still gets its
  // ordinary handling.
  handle(parent, [&](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_HELP) helpOn = reinterpret_cast<const HELPINFO*>(lp)->iCtrlId;
    return std::nullopt;
  });
  SetFocus(cb);
  key(VK_F1);
  EXPECT_EQ(helpOn, 15316);
  EXPECT_EQ(cur(cb), CB_ERR) << "F1 chooses nothing";
}

}  // namespace

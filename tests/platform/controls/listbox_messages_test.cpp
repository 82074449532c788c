// List box messages: adding, inserting, deleting and resetting, texts and lengths, sorting, search,
// item data, the single and multiple selection messages, top index and row rectangles, errors.
#include <string>

#include "controls_test_util.h"

namespace {

// Sends list box messages directly, without input, and checks their answers and the state they
// leave behind. The fixture's helpers wrap SendMessageA and read back texts and selected indexes,
// so a test can compare the whole list after a change. A parameterized suite built on the same
// fixture covers calls that must fail with LB_ERR. Expected indexes depend on the order of the
// calls, because inserting or deleting an entry shifts the ones behind it.
class ListBoxMessages : public ctltest::ControlTest {
 protected:
  HWND list(DWORD style = 0) {
    return control("ListBox", 15308, style | WS_BORDER | LBS_NOINTEGRALHEIGHT, {10, 10, 160, 110});
  }
  LRESULT send(HWND lb, UINT m, WPARAM wp = 0, LPARAM lp = 0) {
    return SendMessageA(lb, m, wp, lp);
  }
  LRESULT add(HWND lb, const char* s) {
    return send(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
  std::string text(HWND lb, int i) {
    LRESULT n = send(lb, LB_GETTEXTLEN, static_cast<WPARAM>(i));
    // An error is caught before the length is used as a size, and shows up as a readable text in
    // comparisons.
    if (n < 0) return "<err>";
    // LB_GETTEXT also writes a terminating null, which the length leaves out. The extra byte makes
    // room for it, and the resize below cuts it off.
    std::string s(static_cast<std::size_t>(n) + 1, '\0');
    EXPECT_EQ(send(lb, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s.data())), n);
    s.resize(static_cast<std::size_t>(n));
    return s;
  }
  std::vector<std::string> texts(HWND lb) {
    std::vector<std::string> out;
    for (int i = 0; i < send(lb, LB_GETCOUNT); ++i) out.push_back(text(lb, i));
    return out;
  }
  std::vector<int> selectedItems(HWND lb) {
    // The -7 is no valid index, so a slot that was counted but not filled shows in the comparison.
    // There is room for 64 selected entries.
    std::vector<int> buffer(64, -7);
    LRESULT n = send(lb, LB_GETSELITEMS, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    EXPECT_EQ(n, send(lb, LB_GETSELCOUNT));
    // LB_ERR is raised to 0, so a failed call gives an empty vector instead of a huge size.
    buffer.resize(static_cast<std::size_t>(std::max<LRESULT>(n, 0)));
    return buffer;
  }
};

TEST_F(ListBoxMessages, AddInsertDeleteAndReset) {
  HWND lb = list();
  EXPECT_EQ(add(lb, "alpha"), 0);
  EXPECT_EQ(add(lb, "gamma"), 1);
  // Inserting at 1 pushes gamma to 2, and -1 appends, so omega gets index 3.
  EXPECT_EQ(send(lb, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("beta")), 1);
  EXPECT_EQ(send(lb, LB_INSERTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("omega")),
            3);
  EXPECT_EQ(texts(lb), (std::vector<std::string>{"alpha", "beta", "gamma", "omega"}));
  EXPECT_EQ(send(lb, LB_DELETESTRING, 0), 3) << "answers the entries left";
  EXPECT_EQ(texts(lb), (std::vector<std::string>{"beta", "gamma", "omega"}));
  EXPECT_EQ(send(lb, LB_RESETCONTENT), LB_OKAY);
  EXPECT_EQ(send(lb, LB_GETCOUNT), 0);
}

// A message and the wParam with which it must fail on a single selection list of two entries.
struct ErrorCase {
  const char* name;
  UINT message;
  WPARAM wParam;
};

class ListBoxErrors : public ListBoxMessages, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ListBoxErrors, OutOfRangeIndexesAnswerLbErr) {
  HWND lb = list();
  add(lb, "one");
  add(lb, "two");
  char buffer[32] = "untouched";
  RECT r{};
  LPARAM lp = 0;
  // Only these messages get a pointer in lParam; for the others it stays 0.
  if (GetParam().message == LB_GETTEXT) lp = reinterpret_cast<LPARAM>(buffer);
  if (GetParam().message == LB_GETITEMRECT) lp = reinterpret_cast<LPARAM>(&r);
  if (GetParam().message == LB_INSERTSTRING) lp = reinterpret_cast<LPARAM>("x");
  EXPECT_EQ(send(lb, GetParam().message, GetParam().wParam, lp), LB_ERR) << GetParam().name;
  // A refused message must leave both the caller's buffer and the entries as they were.
  EXPECT_STREQ(buffer, "untouched");
  EXPECT_EQ(send(lb, LB_GETCOUNT), 2);
}

// With two entries, 2 is the first index out of range. Inserting at 2 would append, so that case
// uses 3. The selcount case fails for another reason: the list has no multiple selection.
INSTANTIATE_TEST_SUITE_P(
    Messages, ListBoxErrors,
    ::testing::Values(
        ErrorCase{"gettext", LB_GETTEXT, 2}, ErrorCase{"gettextlen", LB_GETTEXTLEN, 5},
        ErrorCase{"delete", LB_DELETESTRING, 2},
        ErrorCase{"deleteneg", LB_DELETESTRING, static_cast<WPARAM>(-1)},
        ErrorCase{"insert", LB_INSERTSTRING, 3}, ErrorCase{"getdata", LB_GETITEMDATA, 2},
        ErrorCase{"setdata", LB_SETITEMDATA, 9}, ErrorCase{"getsel", LB_GETSEL, 2},
        ErrorCase{"setcursel", LB_SETCURSEL, 2}, ErrorCase{"settop", LB_SETTOPINDEX, 4},
        ErrorCase{"itemrect", LB_GETITEMRECT, 7}, ErrorCase{"selcount", LB_GETSELCOUNT, 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ListBoxMessages, SortedListsOrderWithoutCaseAndInsertKeepsThePlace) {
  HWND lb = list(LBS_SORT | LBS_HASSTRINGS);
  EXPECT_EQ(add(lb, "misc"), 0);
  EXPECT_EQ(add(lb, "Fonts"), 0);
  EXPECT_EQ(add(lb, "zeta.bdf"), 2);
  EXPECT_EQ(add(lb, "b.pcf"), 0);
  // Before this the order is b.pcf, Fonts, misc, zeta.bdf, so MISC goes behind misc at 3 and
  // pushes zeta.bdf to 4.
  EXPECT_EQ(add(lb, "MISC"), 3) << "equal texts go after the ones already there";
  EXPECT_EQ(send(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("zz")), 0)
      << "insert is not sorted";
  EXPECT_EQ(texts(lb),
            (std::vector<std::string>{"zz", "b.pcf", "Fonts", "misc", "MISC", "zeta.bdf"}));
}

TEST_F(ListBoxMessages, FindStringByPrefixAndExactlyWithoutCaseWrapping) {
  HWND lb = list();
  for (const char* s : {"fonts", "Fixed", "misc", "FIXED.fon"}) add(lb, s);
  // The start is the entry before the first one looked at, so -1 begins at the top. From 1 the
  // order is 2, 3, 0, 1: the start entry itself comes last and can still be found.
  auto find = [&](UINT m, int start, const char* s) {
    return send(lb, m, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(s));
  };
  EXPECT_EQ(find(LB_FINDSTRING, -1, "fi"), 1);
  EXPECT_EQ(find(LB_FINDSTRING, 1, "fi"), 3) << "starts after the given entry";
  EXPECT_EQ(find(LB_FINDSTRING, 3, "FI"), 1) << "wraps around";
  EXPECT_EQ(find(LB_FINDSTRINGEXACT, -1, "fixed"), 1);
  EXPECT_EQ(find(LB_FINDSTRINGEXACT, 1, "fixed"), 1) << "wraps back to itself";
  EXPECT_EQ(find(LB_FINDSTRINGEXACT, -1, "fix"), LB_ERR);
  EXPECT_EQ(find(LB_FINDSTRING, -1, "x"), LB_ERR);
}

TEST_F(ListBoxMessages, ItemDataFollowsItsEntry) {
  HWND lb = list();
  add(lb, "a");
  add(lb, "b");
  EXPECT_EQ(send(lb, LB_SETITEMDATA, 1, 0x30004), LB_OKAY);
  EXPECT_EQ(send(lb, LB_GETITEMDATA, 1), 0x30004);
  // The new entry at 0 moves b from 1 to 2 and its data with it, while the new entry itself starts
  // with 0.
  send(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("first"));
  EXPECT_EQ(send(lb, LB_GETITEMDATA, 2), 0x30004);
  EXPECT_EQ(send(lb, LB_GETITEMDATA, 0), 0);
}

TEST_F(ListBoxMessages, SingleSelectionMessages) {
  HWND lb = list();
  for (const char* s : {"a", "b", "c"}) add(lb, s);
  EXPECT_EQ(send(lb, LB_GETCURSEL), LB_ERR);
  EXPECT_EQ(send(lb, LB_SETCURSEL, 2), 2);
  EXPECT_EQ(send(lb, LB_GETCURSEL), 2);
  EXPECT_EQ(send(lb, LB_GETSEL, 2), 1);
  EXPECT_EQ(send(lb, LB_GETSEL, 1), 0);
  EXPECT_EQ(send(lb, LB_SETSEL, TRUE, 1), LB_ERR) << "only for multiple selection";
  EXPECT_EQ(send(lb, LB_SETCURSEL, static_cast<WPARAM>(-1)), LB_ERR) << "clearing answers LB_ERR";
  EXPECT_EQ(send(lb, LB_GETCURSEL), LB_ERR);
  // Selects b. Deleting a moves b to index 0, and the next delete removes b itself.
  send(lb, LB_SETCURSEL, 1);
  send(lb, LB_DELETESTRING, 0);
  EXPECT_EQ(send(lb, LB_GETCURSEL), 0) << "the selection moves with its entry";
  send(lb, LB_DELETESTRING, 0);
  EXPECT_EQ(send(lb, LB_GETCURSEL), LB_ERR) << "deleting the selected entry clears it";
  EXPECT_TRUE(notifications(lb).empty()) << "messages do not notify";
}

TEST_F(ListBoxMessages, MultipleSelectionMessages) {
  HWND lb = list(LBS_MULTIPLESEL);
  for (int i = 0; i < 8; ++i) add(lb, std::to_string(i).c_str());
  EXPECT_EQ(send(lb, LB_SETCURSEL, 1), LB_ERR);
  // LB_SETSEL takes the state in wParam and the index in lParam, the other way round from
  // LB_GETSEL and LB_SETCURSEL, which have the index in wParam.
  EXPECT_EQ(send(lb, LB_SETSEL, TRUE, 2), LB_OKAY);
  EXPECT_EQ(send(lb, LB_SETSEL, TRUE, 5), LB_OKAY);
  EXPECT_EQ(selectedItems(lb), (std::vector<int>{2, 5}));
  EXPECT_EQ(send(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(6, 7)), LB_OKAY);
  EXPECT_EQ(selectedItems(lb), (std::vector<int>{2, 5, 6, 7}));
  // Clears rows 1 to 6, so of 2, 5, 6 and 7 only 7 is left.
  EXPECT_EQ(send(lb, LB_SELITEMRANGEEX, 6, 1), LB_OKAY) << "first above last deselects";
  EXPECT_EQ(selectedItems(lb), (std::vector<int>{7}));
  EXPECT_EQ(send(lb, LB_SETSEL, TRUE, static_cast<LPARAM>(-1)), LB_OKAY) << "-1: every entry";
  EXPECT_EQ(send(lb, LB_GETSELCOUNT), 8);
  // A buffer smaller than the selection: the answer is the number of indexes copied, here the
  // first three of eight.
  std::vector<int> three(3, -1);
  EXPECT_EQ(send(lb, LB_GETSELITEMS, 3, reinterpret_cast<LPARAM>(three.data())), 3);
  EXPECT_EQ(three, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(send(lb, LB_SELITEMRANGE, FALSE, MAKELPARAM(0, 7)), LB_OKAY);
  EXPECT_EQ(send(lb, LB_GETSELCOUNT), 0);
  send(lb, LB_SETSEL, TRUE, 3);
  // Inserting in front of the selected entry moves it from 3 to 4.
  send(lb, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("new"));
  EXPECT_EQ(selectedItems(lb), (std::vector<int>{4}));
}

TEST_F(ListBoxMessages, TopIndexAndItemRectangles) {
  HWND lb = list();
  int h = static_cast<int>(send(lb, LB_GETITEMHEIGHT));
  ASSERT_GT(h, 0);
  for (int i = 0; i < 30; ++i) add(lb, std::to_string(i).c_str());
  RECT client;
  GetClientRect(lb, &client);
  // The division drops a partly visible row: 98 pixels at height 16 make 6 rows, so the highest
  // top index for 30 entries is 24.
  int rows = client.bottom / h;
  EXPECT_EQ(send(lb, LB_SETTOPINDEX, 5), LB_OKAY);
  EXPECT_EQ(send(lb, LB_GETTOPINDEX), 5);
  RECT r{};
  EXPECT_EQ(send(lb, LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&r)), 1);
  // Rectangles are in client coordinates and follow the scrolling: with 5 at the top, entry 6 is
  // the second row, from h to 2 * h.
  EXPECT_EQ(r.top, h);
  EXPECT_EQ(r.bottom, 2 * h);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(send(lb, LB_SETTOPINDEX, 29), LB_OKAY);
  EXPECT_EQ(send(lb, LB_GETTOPINDEX), 30 - rows) << "the last page stays full";
  send(lb, LB_SETCURSEL, 2);
  EXPECT_EQ(send(lb, LB_GETTOPINDEX), 2) << "the selection is scrolled into view";
  EXPECT_EQ(send(lb, LB_SETITEMHEIGHT, 0, 20), LB_OKAY);
  EXPECT_EQ(send(lb, LB_GETITEMHEIGHT), 20);
  // A row height must be at least 1 and at most 255, so 0 and 300 are both refused.
  EXPECT_EQ(send(lb, LB_SETITEMHEIGHT, 0, 0), LB_ERR);
  EXPECT_EQ(send(lb, LB_SETITEMHEIGHT, 0, 300), LB_ERR);
}

TEST_F(ListBoxMessages, IntegralHeightShrinksToWholeRows) {
  // Created without the list helper, which would add LBS_NOINTEGRALHEIGHT. The window asks for 73
  // pixels, leaving 71 inside the border; four rows of 16 fit, and the other 7 are cut off.
  HWND lb = control("ListBox", 7, WS_BORDER, {10, 10, 160, 10 + 2 + 16 * 4 + 7});
  RECT client;
  GetClientRect(lb, &client);
  EXPECT_EQ(client.bottom % SendMessageA(lb, LB_GETITEMHEIGHT, 0, 0), 0);
  EXPECT_EQ(client.bottom, 64);
}

TEST_F(ListBoxMessages, OwnerDrawWithoutStringsKeepsTheValueAsItemData) {
  HWND lb = list(LBS_OWNERDRAWFIXED);
  // Without LBS_HASSTRINGS the lParam is the value itself and not a pointer to text, so 0x1234
  // must never be read as an address. Searching compares the value, and LB_GETTEXT copies it out
  // and answers its size.
  EXPECT_EQ(send(lb, LB_ADDSTRING, 0, 0x1234), 0);
  EXPECT_EQ(send(lb, LB_GETITEMDATA, 0), 0x1234);
  EXPECT_EQ(send(lb, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), 0x1234), 0);
  ULONG_PTR value = 0;
  EXPECT_EQ(send(lb, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(&value)),
            static_cast<LRESULT>(sizeof(ULONG_PTR)));
  EXPECT_EQ(value, 0x1234u);
}

}  // namespace

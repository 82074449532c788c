// Owner-drawn list boxes: WM_MEASUREITEM at creation, the WM_DRAWITEM requests of painting,
// selection and focus changes, the pixels of rows the parent draws, and the redraw switch.
#include <string>

#include "controls_test_util.h"

namespace {

using ctltest::clientPixel;

// Puts a list box under a parent whose handler answers the measuring request with 20-pixel rows
// and fills drawn rows with a solid colour. Each draw request is copied into a vector, because the
// structure behind the message pointer is valid only while the message is handled. Most tests
// empty that vector, cause one change, pump the messages and compare the recorded requests with
// the expected ones. The handler must be installed before the list exists, since the height is
// asked for during creation.
struct Draw {
  UINT itemID;
  UINT action;
  UINT state;
  RECT rect;
  ULONG_PTR data;
};

// A COLORREF keeps red in its low byte, while clientPixel reads as 0xRRGGBB, so kSelected is
// 0x0000FF as a number here but 0xFF0000 in the pixel checks.
constexpr COLORREF kSelected = RGB(255, 0, 0);
constexpr COLORREF kPlain = RGB(0, 0, 255);

class OwnerDrawList : public ctltest::ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    handle(parent, [this](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (m == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
        measures.push_back(*mis);
        EXPECT_EQ(wp, mis->CtlID);
        mis->itemHeight = 20;
        return TRUE;
      }
      if (m != WM_DRAWITEM) return std::nullopt;
      auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
      EXPECT_EQ(dis->CtlType, UINT{ODT_LISTBOX});
      EXPECT_EQ(dis->CtlID, 15325u);
      // The member is null until control() returns, so a draw request arriving during creation
      // would fail this check.
      EXPECT_EQ(dis->hwndItem, list);
      draws.push_back({dis->itemID, dis->itemAction, dis->itemState, dis->rcItem, dis->itemData});
      // A request for focus alone paints nothing, so the row keeps the colour from its last full
      // or selection request.
      if (dis->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        HBRUSH brush = CreateSolidBrush((dis->itemState & ODS_SELECTED) ? kSelected : kPlain);
        FillRect(dis->hDC, &dis->rcItem, brush);
        DeleteObject(brush);
      }
      return TRUE;
    });
    // The outer height is 102 pixels and the border takes two, which leaves 100: exactly five rows
    // of 20.
    list = control("ListBox", 15325,
                   WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
                       LBS_NOINTEGRALHEIGHT,
                   {10, 10, 170, 10 + 2 + 100});
  }
  void fill(int n) {
    for (int i = 0; i < n; ++i) {
      SendMessageA(list, LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(("dir" + std::to_string(i)).c_str()));
      // Using i as the index works because the list is empty when fill starts and its style does
      // not sort. The data holds 6075 in the high word and the index in the low word.
      SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(i), 6075 * 65536 + i);
    }
    pump();
  }
  std::vector<MEASUREITEMSTRUCT> measures;
  std::vector<Draw> draws;
  HWND list = nullptr;
};

TEST_F(OwnerDrawList, MeasuresOnceAtCreationAndUsesTheHeight) {
  ASSERT_EQ(measures.size(), 1u);
  EXPECT_EQ(measures[0].CtlType, UINT{ODT_LISTBOX});
  EXPECT_EQ(measures[0].CtlID, 15325u);
  EXPECT_EQ(measures[0].itemID, 0u);
  EXPECT_EQ(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0), 20);
  fill(12);
  EXPECT_EQ(measures.size(), 1u) << "fixed rows are measured once";
}

TEST_F(OwnerDrawList, PaintingDrawsEveryVisibleRowWithItsDataAndPlace) {
  fill(8);
  draws.clear();
  InvalidateRect(list, nullptr, TRUE);
  pump();
  RECT client;
  GetClientRect(list, &client);
  ASSERT_EQ(draws.size(), 5u) << "rows 0 to 4 of 8 are visible";
  for (UINT i = 0; i < 5; ++i) {
    EXPECT_EQ(draws[i].itemID, i);
    EXPECT_EQ(draws[i].action, UINT{ODA_DRAWENTIRE});
    EXPECT_EQ(draws[i].state, 0u);
    EXPECT_EQ(draws[i].data, 6075u * 65536 + i);
    EXPECT_EQ(draws[i].rect.top, static_cast<LONG>(i * 20));
    EXPECT_EQ(draws[i].rect.bottom, static_cast<LONG>(i * 20 + 20));
    EXPECT_EQ(draws[i].rect.right, client.right);
  }
  EXPECT_EQ(clientPixel(list, 5, 30), 0x0000FFu) << "the parent's pixels show";
}

TEST_F(OwnerDrawList, ClickAndArrowSendSelectThenFocusRequests) {
  fill(8);
  SetFocus(list);
  pump();
  draws.clear();
  clickAt(list, 10, 30);
  // Focus was settled before the records were cleared, so both requests come from the click. Its y
  // of 30 falls in row 30 / 20 = 1.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[0].itemID, 1u);
  EXPECT_EQ(draws[0].action, UINT{ODA_SELECT});
  EXPECT_EQ(draws[0].state, UINT{ODS_SELECTED});
  EXPECT_EQ(draws[1].action, UINT{ODA_FOCUS});
  EXPECT_EQ(draws[1].state, UINT{ODS_SELECTED | ODS_FOCUS});
  EXPECT_EQ(clientPixel(list, 5, 30), 0xFF0000u);
  draws.clear();
  key(VK_DOWN);
  struct Want {
    UINT item, action, state;
  };
  // Both selection changes come before both focus changes, so in between row 1 has the focus
  // without the selection and row 2 the selection without the focus.
  const Want want[] = {{1, ODA_SELECT, ODS_FOCUS},
                       {2, ODA_SELECT, ODS_SELECTED},
                       {1, ODA_FOCUS, 0},
                       {2, ODA_FOCUS, ODS_SELECTED | ODS_FOCUS}};
  ASSERT_EQ(draws.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(draws[i].itemID, want[i].item) << i;
    EXPECT_EQ(draws[i].action, want[i].action) << i;
    EXPECT_EQ(draws[i].state, want[i].state) << i;
  }
  EXPECT_EQ(clientPixel(list, 5, 30), 0x0000FFu);
  EXPECT_EQ(clientPixel(list, 5, 50), 0xFF0000u);
}

TEST_F(OwnerDrawList, RedrawSwitchHoldsBackAllDrawing) {
  // Three rows fit into five places, so the list starts without a bar and the later style checks
  // can see one appear.
  fill(3);
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  draws.clear();
  clearLog();
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  fill(10);
  SendMessageA(list, LB_SETCURSEL, 4, 0);
  InvalidateRect(list, nullptr, TRUE);
  pump();
  EXPECT_TRUE(draws.empty());
  EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL) << "the bar waits for the switch";
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // The style is read before any pump, so the switch message itself must bring the bar back.
  EXPECT_TRUE(GetWindowLongA(list, GWL_STYLE) & WS_VSCROLL);
  InvalidateRect(list, nullptr, TRUE);
  pump();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws[0].action, UINT{ODA_DRAWENTIRE});
  bool selectedRow = false;
  for (const Draw& d : draws)
    selectedRow = selectedRow || (d.itemID == 4 && (d.state & ODS_SELECTED));
  EXPECT_TRUE(selectedRow);
}

TEST_F(OwnerDrawList, EmptyFocusedListAsksForTheFocusOfNoEntry) {
  SetFocus(list);
  pump();
  ASSERT_FALSE(draws.empty());
  // The field is unsigned, so "no entry" arrives as 0xFFFFFFFF and needs the cast to compare with
  // -1.
  EXPECT_EQ(static_cast<int>(draws.back().itemID), -1);
  EXPECT_EQ(draws.back().action, UINT{ODA_FOCUS});
}

}  // namespace

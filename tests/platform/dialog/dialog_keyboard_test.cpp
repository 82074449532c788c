// Keyboard navigation through IsDialogMessage: tab order, groups, default and cancel buttons,
// mnemonics, and the keys a control keeps with WM_GETDLGCODE.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// Name label, name edit, a group of three radio buttons (the middle one disabled, then one
// hidden), a tab-wanting edit, OK (default) and Cancel.
DialogTemplateView formTemplate() {
  // The order of the entries is the order of Tab and the arrows. WS_GROUP starts a group that runs
  // up to the next WS_GROUP, so 102 to 106 form the radio group and OK and Cancel the last one.
  // Only 102 of the radio buttons is a tab stop, so Tab enters the group once and arrows do the
  // rest.
  return makeTemplate({
      {kLabel, 100, "&Name:", 5, 5, 30, 9, WS_VISIBLE},
      {kEdit, 101, "", 40, 5, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
      {kRadio, 102, "&Small", 5, 25, 50, 10, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
      {kRadio, 103, "&Medium", 5, 37, 50, 10, WS_VISIBLE | WS_DISABLED},
      {kRadio, 104, "&Large", 5, 49, 50, 10, WS_VISIBLE},
      {kRadio, 105, "&Huge", 5, 61, 50, 10, 0},
      {kRadio, 106, "&Tiny", 5, 73, 50, 10, WS_VISIBLE},
      {kButton, IDOK, "OK", 100, 90, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | 1},
      {kButton, IDCANCEL, "Cancel", 150, 90, 40, 14, WS_VISIBLE | WS_TABSTOP},
  });
}

int focusId() {
  // This is the id of the focused window itself, even one nested inside a control, and 0 when no
  // window has the focus.
  return GetDlgCtrlID(GetFocus());
}

}  // namespace

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStopsAndWrap) {
  HWND dialog = modeless(formTemplate());
  // A new dialog focuses its first tab stop; the label before it has none and is passed over. The
  // lists below count from here.
  ASSERT_EQ(focusId(), 101);
  // Forward from 101 the focus passes 102, OK and Cancel, wraps to 101 and ends on 102, which is
  // where the backward run starts.
  const int forward[] = {102, IDOK, IDCANCEL, 101, 102};
  for (int id : forward) {
    // The key only waits in the queue until pumpDialog delivers it.
    press(VK_TAB);
    pumpDialog(dialog);
    EXPECT_EQ(focusId(), id);
  }
  const int backward[] = {101, IDCANCEL, IDOK};
  for (int id : backward) {
    pressWith(VK_SHIFT, VK_TAB);
    pumpDialog(dialog);
    EXPECT_EQ(focusId(), id);
  }
  // With no starting control the search gives the first tab stop forward and the last one
  // backward.
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, FALSE), GetDlgItem(dialog, 101));
  EXPECT_EQ(GetNextDlgTabItem(dialog, nullptr, TRUE), GetDlgItem(dialog, IDCANCEL));
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupSkippingDisabledAndHiddenAndClickRadios) {
  HWND dialog = modeless(formTemplate());
  SetFocus(GetDlgItem(dialog, 102));
  // From 102, Down skips disabled 103 to 104, then hidden 105 to 106, then wraps to 102. Up wraps
  // back to 106, and Left works like Up and gives 104.
  const struct {
    UINT key;
    int focus;
  } steps[] = {{VK_DOWN, 104}, {VK_DOWN, 106}, {VK_DOWN, 102}, {VK_UP, 106}, {VK_LEFT, 104}};
  for (const auto& s : steps) {
    press(s.key);
    pumpDialog(dialog);
    EXPECT_EQ(focusId(), s.focus);
    EXPECT_EQ(IsDlgButtonChecked(dialog, s.focus), static_cast<UINT>(BST_CHECKED));
  }
  // Group ends: OK and Cancel form a group of their own.
  EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, IDOK), FALSE),
            GetDlgItem(dialog, IDCANCEL));
  // No WS_GROUP follows Cancel, so the group ends with the dialog's last control and wraps to OK.
  EXPECT_EQ(GetNextDlgGroupItem(dialog, GetDlgItem(dialog, IDCANCEL), FALSE),
            GetDlgItem(dialog, IDOK));
}

TEST_F(DialogTest, EnterPressesTheDefaultOrTheFocusedPushButton) {
  HWND dialog = modeless(formTemplate());
  // Enter in the edit or on a radio button goes to the default button, but a focused push button
  // takes it for itself.
  const struct {
    int focus;
    int command;
  } cases[] = {{101, IDOK}, {IDCANCEL, IDCANCEL}, {102, IDOK}};
  for (const auto& c : cases) {
    SetFocus(GetDlgItem(dialog, c.focus));
    // Cleared after SetFocus, so that only what Enter causes is compared.
    clearLog();
    press(VK_RETURN);
    pumpDialog(dialog);
    EXPECT_EQ(commandsOf(dialog), std::vector<int>{c.command}) << c.focus;
  }
  // The default can be moved at run time: Enter in the edit now gives IDCANCEL.
  SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
  SetFocus(GetDlgItem(dialog, 101));
  clearLog();
  press(VK_RETURN);
  pumpDialog(dialog);
  EXPECT_EQ(commandsOf(dialog), std::vector<int>{IDCANCEL});
}

TEST_F(DialogTest, EnterWithoutADefaultButtonSendsIdOk) {
  HWND dialog = modeless(makeTemplate({{kEdit, 10, "", 5, 5, 60, 12, WS_VISIBLE | WS_TABSTOP}}));
  clearLog();
  press(VK_RETURN);
  pumpDialog(dialog);
  // The dialog has no control with this id; IDOK is sent all the same.
  EXPECT_EQ(commandsOf(dialog), std::vector<int>{IDOK});
}

TEST_F(DialogTest, EscapeSendsCancelUnlessTheCancelButtonIsDisabled) {
  HWND dialog = modeless(formTemplate());
  clearLog();
  press(VK_ESCAPE);
  pumpDialog(dialog);
  EXPECT_EQ(commandsOf(dialog), std::vector<int>{IDCANCEL});
  // Escape acts for the Cancel button, so while that is disabled no command may arrive at all.
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  clearLog();
  press(VK_ESCAPE);
  pumpDialog(dialog);
  EXPECT_TRUE(commandsOf(dialog).empty());
}

TEST_F(DialogTest, AControlThatWantsTabKeepsIt) {
  // The button is a second tab stop; without it a Tab taken by the dialog would have nowhere to go
  // and the test would prove nothing.
  HWND dialog =
      modeless(makeTemplate({{kTabEdit, 10, "", 5, 5, 60, 12, WS_VISIBLE | WS_TABSTOP},
                             {kButton, 11, "OK", 5, 30, 40, 14, WS_VISIBLE | WS_TABSTOP}}));
  ASSERT_EQ(focusId(), 10);
  clearLog();
  press(VK_TAB);
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), 10);
  // The edit must receive the Tab as one ordinary key message, not merely keep the focus.
  std::vector<wintest::Recorded> keys = recordsOf(GetDlgItem(dialog, 10), WM_KEYDOWN);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>(VK_TAB));
  // Arrows stay with the edit too (it wants them).
  press(VK_DOWN);
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), 10);
}

TEST_F(DialogTest, TheFocusInsideAControlOfWindowsCountsAsThatControl) {
  // The name edit holds an inner window with the focus, as a list inside a control does.
  HWND dialog = modeless(formTemplate());
  HWND outer = GetDlgItem(dialog, 101);
  // The inner window is a child of the edit and not of the dialog, so the search for the next
  // control has to climb from it to 101 first.
  HWND inner =
      CreateWindowExA(0, kEdit, "", WS_CHILD | WS_VISIBLE, 1, 1, 20, 10, outer,
                      reinterpret_cast<HMENU>(std::intptr_t{7}), wintest::testInstance(), nullptr);
  ASSERT_NE(inner, nullptr);
  SetFocus(inner);
  press(VK_TAB);
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), 102) << "the tab stop after the control";
  SetFocus(inner);
  // Going back from 101 wraps to the last tab stop, Cancel.
  pressWith(VK_SHIFT, VK_TAB);
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), IDCANCEL);
  EXPECT_EQ(GetNextDlgTabItem(dialog, inner, FALSE), GetDlgItem(dialog, 102));
}

TEST_F(DialogTest, MnemonicsPressButtonsAndLabelsPassTheFocusOn) {
  HWND dialog = modeless(formTemplate());
  SetFocus(GetDlgItem(dialog, IDOK));
  pressWith(VK_MENU, 'N');  // the label "&Name:" hands the focus to its edit
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), 101);
  clearLog();
  // A radio button's mnemonic clicks it as well as focusing it, so 104 also arrives as a command;
  // the label's mnemonic only moved the focus.
  pressWith(VK_MENU, 'L');
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), 104);
  EXPECT_EQ(commandsOf(dialog), std::vector<int>{104});
  clearLog();
  press('T');  // without Alt: the focus (a radio button) takes no characters
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), 106);
  SetFocus(GetDlgItem(dialog, 101));
  clearLog();
  press('S');  // the edit takes characters: no mnemonic
  pumpDialog(dialog);
  EXPECT_EQ(focusId(), 101);
  EXPECT_TRUE(commandsOf(dialog).empty());
  // The character is not lost: it reaches the edit exactly once.
  EXPECT_EQ(recordsOf(GetDlgItem(dialog, 101), WM_CHAR).size(), 1u);
}

TEST_F(DialogTest, IsDialogMessageLeavesOtherWindowsMessages) {
  HWND dialog = modeless(formTemplate());
  HWND other = topLevel("other", {300, 300, 400, 400});
  MSG msg{other, WM_USER, 0, 0, 0, {0, 0}};
  // FALSE tells the caller to translate and dispatch the message itself.
  EXPECT_FALSE(IsDialogMessageA(dialog, &msg));
  MSG mine{GetDlgItem(dialog, 101), WM_USER + 1, 7, 0, 0, {0, 0}};
  clearLog();
  // TRUE means the message has been dealt with; a caller that dispatched it again would deliver it
  // twice.
  EXPECT_TRUE(IsDialogMessageA(dialog, &mine));  // dispatched by it
  EXPECT_EQ(recordsOf(GetDlgItem(dialog, 101), WM_USER + 1).size(), 1u);
}

TEST_F(DialogTest, NextDlgCtlMovesTheFocus) {
  HWND dialog = modeless(formTemplate());
  // With lParam FALSE, wParam is a direction: 0 moves to the next tab stop and nonzero to the
  // previous one. With TRUE, wParam is the handle of the control to focus.
  SendMessageA(dialog, WM_NEXTDLGCTL, 0, FALSE);
  EXPECT_EQ(focusId(), 102);
  SendMessageA(dialog, WM_NEXTDLGCTL, 1, FALSE);
  EXPECT_EQ(focusId(), 101);
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, IDCANCEL)), TRUE);
  EXPECT_EQ(focusId(), IDCANCEL);
  // The focused push button shows as the default; the default comes back when focus leaves.
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & 0xF, 1);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & 0xF, 0);
  SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, 101)), TRUE);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDCANCEL), GWL_STYLE) & 0xF, 0);
  EXPECT_EQ(GetWindowLongA(GetDlgItem(dialog, IDOK), GWL_STYLE) & 0xF, 1);
}

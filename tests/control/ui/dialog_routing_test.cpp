// The message loop's routing through dlgCtrlDispatch: Tab, Enter and Esc in registered modeless
// dialogs of the program, none for others; the registry's order, compaction and its capacity.
#include "dialog_control_fixture.h"
#include "dialog_registry.h"

using namespace dlgctl;

namespace {

// Sends keys through the message loop and tells from the focus, the recorded commands and the
// registry's slots which dialog took them. A test opens or registers windows, presses keys and
// then calls loop(), which does the dispatching and answers more than 0 when a dialog took a
// message. Registry tests look at the slots before and after loop(), because unregistering a
// window and closing the gap it leaves can happen at different times.
int focusId() {
  return GetDlgCtrlID(GetFocus());
}

// Copies the slots in order of registration, with emptied ones as null and destroyed windows still
// in place, so a comparison checks the layout and not just who is registered.
std::vector<HWND> registeredWindows() {
  std::vector<HWND> out;
  for (const qz::dlg::Entry& e : qz::dlg::dialogControl().entries) out.push_back(e.window);
  return out;
}

class Routing : public DialogControlTest {};

TEST_F(Routing, TabEnterAndEscapeReachAModelessDialog) {
  HWND dialog = open(dlgCtrlModeless | dlgCtrlAbovePlain, "Form");
  ASSERT_NE(dialog, nullptr);
  loop();
  ASSERT_EQ(focusId(), kFirstEdit);
  // Four Tabs from the first edit pass the second edit, OK and Cancel and wrap round to the start.
  for (int id : {kSecondEdit, int{IDOK}, int{IDCANCEL}, kFirstEdit}) {
    press(VK_TAB);
    EXPECT_GT(loop(), 0) << "the key went to the dialog";
    EXPECT_EQ(focusId(), id);
  }
  // Backwards from the first control wraps to the last one, Cancel.
  pressWith(VK_SHIFT, VK_TAB);
  loop();
  EXPECT_EQ(focusId(), IDCANCEL);

  // The focus is on Cancel, and Enter on a push button presses that button. It has to be in an
  // edit for Enter to mean the default button.
  SetFocus(GetDlgItem(dialog, kFirstEdit));
  clearLog();
  press(VK_RETURN);
  loop();
  EXPECT_EQ(commands(dialog), std::vector<int>{IDOK}) << "Enter presses the default button";

  clearLog();
  press(VK_ESCAPE);
  loop();
  EXPECT_EQ(commands(dialog), std::vector<int>{IDCANCEL});
  EXPECT_FALSE(IsWindow(dialog)) << "the dialog closed itself on Cancel";
  EXPECT_TRUE(registeredWindows().empty()) << "and left the registry";
}

TEST_F(Routing, OnlyModelessDialogsOfTheProgramAreOfferedTheKeys) {
  struct Case {
    const char* what;
    DWORD flags;
    HINSTANCE instance;
    bool routed;
  };
  // The first two rows have both the modeless flag and the program's instance; each of the others
  // lacks one of the two, which shows that both are needed.
  const Case cases[] = {
      {"modeless", dlgCtrlModeless, mainInstance(), true},
      {"modeless, flags 3", dlgCtrlModeless | dlgCtrlAbovePlain, mainInstance(), true},
      {"not modeless", dlgCtrlAbovePlain | dlgCtrlStackNotify, mainInstance(), false},
      {"another program's", dlgCtrlModeless, otherInstance(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND dialog = open(c.flags, c.what, {0, 0}, c.instance);
    ASSERT_NE(dialog, nullptr);
    loop();
    ASSERT_EQ(focusId(), kFirstEdit);
    press(VK_TAB);
    int taken = loop();
    EXPECT_EQ(taken > 0, c.routed);
    EXPECT_EQ(focusId(), c.routed ? kSecondEdit : kFirstEdit);
    // Removes the dialog so that the next case starts with its own dialog alone and the focus in
    // that one.
    DestroyWindow(dialog);
  }
}

TEST_F(Routing, TheNewestDialogIsOfferedAMessageFirstAndTheOthersStillGetTheirOwn) {
  HWND older = open(dlgCtrlModeless, "Older", {0, 0});
  HWND newer = open(dlgCtrlModeless, "Newer", {400, 0});
  loop();
  // A message of the older dialog passes the newer one by.
  SetFocus(GetDlgItem(older, kFirstEdit));
  press(VK_TAB);
  EXPECT_GT(loop(), 0);
  EXPECT_EQ(focusId(), kSecondEdit);
  // Both dialogs use the same control ids, so the id alone would not show which of them moved its
  // focus.
  EXPECT_EQ(GetParent(GetFocus()), older);
  SetFocus(GetDlgItem(newer, kSecondEdit));
  clearLog();
  press(VK_RETURN);
  loop();
  EXPECT_EQ(commands(newer), std::vector<int>{IDOK});
  EXPECT_TRUE(commands(older).empty());
}

TEST_F(Routing, RegisteringAboveOthersRaisesTheWindowWithoutActivatingIt) {
  HWND a = topLevel("A", {0, 0, 100, 100});
  HWND b = topLevel("B", {120, 0, 220, 100});
  // Titles are listed from the top down: B was made last and so lies above A and is active.
  ASSERT_EQ(stacking(), "B A");
  ASSERT_EQ(GetActiveWindow(), b);
  EXPECT_TRUE(dlgCtrlRegisterDialog(mainInstance(), a, dlgCtrlModeless | dlgCtrlAbovePlain));
  EXPECT_EQ(stacking(), "A B");
  EXPECT_EQ(GetActiveWindow(), b);
  HWND c = topLevel("C", {240, 0, 340, 100});
  EXPECT_TRUE(dlgCtrlRegisterDialog(mainInstance(), c, dlgCtrlModeless));
  EXPECT_EQ(stacking(), "C A B") << "a plain registration stays where it is";
}

TEST_F(Routing, EntriesOfWindowsThatWentAwayAreDroppedAtTheNextDispatch) {
  HWND a = topLevel("A", {0, 0, 100, 100});
  HWND b = topLevel("B", {120, 0, 220, 100});
  HWND c = topLevel("C", {240, 0, 340, 100});
  for (HWND w : {a, b, c}) ASSERT_TRUE(dlgCtrlRegisterDialog(mainInstance(), w, dlgCtrlModeless));
  DestroyWindow(b);  // never unregistered
  EXPECT_EQ(registeredWindows(), (std::vector<HWND>{a, b, c}));
  // With other entries present, unregistering only empties the slot. The remaining windows keep
  // their index until a dispatch compacts the registry.
  EXPECT_EQ(dlgCtrlUnRegisterDialog(a), 2) << "a, and b whose slot stays until compaction";
  EXPECT_EQ(registeredWindows(), (std::vector<HWND>{nullptr, b, c})) << "an emptied slot";
  // Dispatching drops both kinds of dead slot, the null one left by a and the handle of the
  // destroyed b: three slots become one.
  loop();
  EXPECT_EQ(registeredWindows(), std::vector<HWND>{c});
  EXPECT_EQ(dlgCtrlUnRegisterDialog(c), 0);
  EXPECT_TRUE(registeredWindows().empty()) << "a registry of one entry becomes empty";
}

// The registry takes 63 entries. Being refused costs a dialog its keyboard routing but not its
// window, so the creation still succeeds.
TEST_F(Routing, AFullRegistryRefusesTheNextDialogWhichStillWorks) {
  std::vector<HWND> dialogs;
  for (int i = 0; i < 63; ++i) {
    std::string title = "D" + std::to_string(i);
    // Eight to a row in steps of 40 pixels: i = 62 goes to (240, 280).
    dialogs.push_back(open(dlgCtrlModeless, title.c_str(), {(i % 8) * 40, (i / 8) * 40}));
    ASSERT_NE(dialogs.back(), nullptr);
  }
  loop();
  ASSERT_EQ(registeredWindows(), dialogs);
  HWND extra = open(dlgCtrlModeless, "Extra", {600, 400});
  ASSERT_NE(extra, nullptr) << "made and shown";
  EXPECT_TRUE(IsWindowVisible(extra));
  EXPECT_EQ(registeredWindows().size(), 63u) << "refused silently";
  // Asked for directly, the refusal shows in the result; through open() nothing reports it.
  EXPECT_FALSE(dlgCtrlRegisterDialog(mainInstance(), extra, dlgCtrlModeless));
  loop();

  // Its controls answer the mouse; the keys it gets are not routed as a dialog's.
  clearLog();
  RECT ok{};
  GetWindowRect(GetDlgItem(extra, IDOK), &ok);
  platform::displayClick((ok.left + ok.right) / 2, (ok.top + ok.bottom) / 2);
  loop();
  EXPECT_EQ(commands(extra), std::vector<int>{IDOK});
  SetFocus(GetDlgItem(extra, kFirstEdit));
  press(VK_TAB);
  EXPECT_EQ(loop(), 0);
  EXPECT_EQ(focusId(), kFirstEdit);
  // The registered ones go on as before.
  SetFocus(GetDlgItem(dialogs[10], kFirstEdit));
  press(VK_TAB);
  EXPECT_GT(loop(), 0);
  EXPECT_EQ(focusId(), kSecondEdit);

  // A dialog that closes makes room, even before the next dispatch.
  SendMessageA(dialogs[0], WM_COMMAND, IDCANCEL, 0);
  // No loop() has run since the close, so registering must itself make use of the room: 62
  // remaining dialogs and this one give 63, with the new one at the back.
  HWND later = open(dlgCtrlModeless, "Later", {600, 100});
  EXPECT_EQ(registeredWindows().size(), 63u);
  EXPECT_EQ(registeredWindows().back(), later);
}

}  // namespace

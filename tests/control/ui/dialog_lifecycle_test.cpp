// Start and end of the dialog control per program instance and what closes dialogs (the last
// term of an instance, a reset that asks for it, closing a program's dialogs); the window icons
// and the minimised icon; the 3-D support's count and its wrappers without the 3-D library.
#include "controls_test_util.h"
#include "dialog_control_fixture.h"
#include "dialog_registry.h"
#include "library_frame.h"
#include "platform/gdi.h"

using namespace dlgctl;

namespace {

// Drives the dialog control through its counted start and end calls, then checks which dialogs got
// WM_CLOSE, which windows survive and what the registry still holds. The fixture has already
// started the control once for mainInstance(), so a dlgCtrlInit in a test comes on top of that
// use. Closing is checked in two stages: the WM_CLOSE record right after the call, the vanished
// window only after loop() has run the queued messages. Other tests read the instance table, ask
// dialogs for icons and count the uses of the 3-D support.
class Lifecycle : public DialogControlTest {
 protected:
  std::size_t closes(HWND dialog) const { return recordsOf(dialog, WM_CLOSE).size(); }
  // Counts slots, not live dialogs: an unregistered entry can stay as a null slot until the next
  // dispatch, so call loop() first when the number matters.
  static std::size_t registered() { return qz::dlg::dialogControl().entries.size(); }
};

TEST_F(Lifecycle, TheLastTermOfAnInstanceClosesItsDialogs) {
  ASSERT_TRUE(dlgCtrlInit(mainInstance()));  // the second use
  HWND dialog = open(dlgCtrlModeless, "D");
  loop();
  dlgCtrlTerm(mainInstance());
  loop();
  EXPECT_EQ(closes(dialog), 0u);
  EXPECT_TRUE(IsWindow(dialog)) << "one use left: the dialogs stay";
  dlgCtrlTerm(mainInstance());
  // Checked before loop(), so WM_CLOSE has to arrive during dlgCtrlTerm itself; a posted message
  // would not be in the log yet.
  EXPECT_EQ(closes(dialog), 1u);
  loop();
  EXPECT_EQ(commands(dialog), std::vector<int>{IDCANCEL}) << "the dialog's own way to close";
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(registered(), 0u);
  dlgCtrlTerm(mainInstance());  // one too many: nothing happens
  EXPECT_EQ(qz::dlg::dialogControl().totalCount, 0);
}

// Each instance has one use here, so a single dlgCtrlTerm(otherInstance()) is the last one for
// that instance while the total is still 1.
TEST_F(Lifecycle, AnInstanceEndsOnlyItsOwnDialogs) {
  ASSERT_TRUE(dlgCtrlInit(otherInstance()));
  HWND mine = open(dlgCtrlModeless, "Mine", {0, 0});
  HWND theirs = open(dlgCtrlModeless, "Theirs", {340, 0}, otherInstance());
  loop();
  dlgCtrlTerm(otherInstance());
  loop();
  EXPECT_FALSE(IsWindow(theirs));
  EXPECT_TRUE(IsWindow(mine));
  EXPECT_EQ(closes(mine), 0u);
}

TEST_F(Lifecycle, ResetClosesTheFlag4DialogsWhenAsked) {
  HWND closable = open(dlgCtrlModeless | dlgCtrlClosedOnReset, "Closable", {0, 0});
  HWND kept = open(dlgCtrlModeless, "Kept", {340, 0});
  loop();
  dlgCtrlReset(FALSE);
  loop();
  EXPECT_EQ(closes(closable), 0u);
  dlgCtrlReset(TRUE);
  EXPECT_EQ(closes(closable), 1u);
  EXPECT_EQ(closes(kept), 0u);
  // The entry leaves the registry during dlgCtrlReset, but the window is only expected to be gone
  // after loop(). A handle without an entry may therefore still be a window.
  DWORD flags = 0;
  EXPECT_FALSE(qz::dlg::registeredFlags(closable, &flags)) << "unregistered at once";
  loop();
  EXPECT_FALSE(IsWindow(closable));
  EXPECT_TRUE(IsWindow(kept));
}

TEST_F(Lifecycle, ClosingAProgramsDialogs) {
  // With one use in the process every registered dialog is closed, whatever its instance.
  HWND mine = open(dlgCtrlModeless, "Mine", {0, 0});
  HWND theirs = open(dlgCtrlModeless, "Theirs", {340, 0}, otherInstance());
  loop();
  // Closes dialogs without giving up the instance's use: that use still counts below, where a
  // second one brings the total to 2 and narrows the next call to mainInstance().
  dlgCtrlCloseDialogs(mainInstance());
  EXPECT_EQ(closes(mine), 1u);
  EXPECT_EQ(closes(theirs), 1u);
  loop();
  // With two, only the instance's own.
  ASSERT_TRUE(dlgCtrlInit(otherInstance()));
  // closes() counts by handle, so the second half needs new windows with no earlier WM_CLOSE in
  // the log.
  mine = open(dlgCtrlModeless, "Mine", {0, 0});
  theirs = open(dlgCtrlModeless, "Theirs", {340, 0}, otherInstance());
  loop();
  dlgCtrlCloseDialogs(mainInstance());
  EXPECT_EQ(closes(mine), 1u);
  EXPECT_EQ(closes(theirs), 0u);
  loop();
  EXPECT_FALSE(IsWindow(mine));
  EXPECT_TRUE(IsWindow(theirs));
}

// The table holds 49 instances: the fixture's at index 0, then instance(1) to instance(48).
// instance(49) finds no room and raises only the total, 1 + 49 = 50.
TEST_F(Lifecycle, AFullInstanceTableCountsANewcomerInTheTotalOnly) {
  const qz::dlg::DialogControl& dc = qz::dlg::dialogControl();
  // Made-up handles 0x10000 apart, 0x10010000 for i = 1. The control only has to tell them apart,
  // so no dialog is opened with them.
  auto instance = [](int i) {
    return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x10000000} + std::uintptr_t(i) * 0x10000);
  };
  for (int i = 1; i <= 49; ++i) ASSERT_TRUE(dlgCtrlInit(instance(i)));
  EXPECT_EQ(dc.instances.size(), 49u) << "the fixture's instance and 48 more";
  EXPECT_EQ(dc.totalCount, 50);
  EXPECT_EQ(dc.instances.back().instance, instance(48));
  // Not being in the table, this instance counts as a newcomer again: the call succeeds, the total
  // goes from 50 to 51 and the table stays as it is.
  ASSERT_TRUE(dlgCtrlInit(instance(49)));
  EXPECT_EQ(dc.instances.size(), 49u);
  EXPECT_EQ(dc.totalCount, 51);
  dlgCtrlTerm(instance(49));
  // The unlisted instance(49) took the total to 50 and left the table alone; this listed one takes
  // it to 49 and gives up its only use, so its row goes too.
  dlgCtrlTerm(instance(20));
  EXPECT_EQ(dc.instances.size(), 48u) << "the table keeps no gap";
  EXPECT_EQ(dc.totalCount, 49);
  // Rows behind the removed one move down by one: instance(21) was at index 21 and is now at 20.
  EXPECT_EQ(dc.instances[20].instance, instance(21));
}

TEST_F(Lifecycle, WindowIconsComeFromTheDialogWhileATaskBarRuns) {
  HICON big = gdiLoadSystemIcon(32512), small = gdiLoadSystemIcon(32516);
  // The request's wParam is 0 for the big icon and something else for the small one. Two different
  // pictures show that the right request was made for each.
  answer_ = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message != WM_QUERYDRAGICON) return 0;
    return reinterpret_cast<INT_PTR>(wParam == 0 ? big : small);
  };
  auto icon = [](HWND w, WPARAM which) {
    return reinterpret_cast<HICON>(SendMessageA(w, WM_GETICON, which, 0));
  };
  HWND without = open(dlgCtrlModeless, "Without", {0, 0});
  EXPECT_EQ(icon(without, ICON_BIG), nullptr) << "no task bar";

  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.hInstance = mainInstance();
  // The window class of the Windows task bar; a window of this class is what makes the control
  // believe that one is running.
  wc.lpszClassName = "Shell_TrayWnd";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND bar = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 740,
                             1024, 28, nullptr, nullptr, mainInstance(), nullptr);
  ASSERT_NE(bar, nullptr);
  // The presence of a task bar is a remembered display fact, so it has to be refreshed after the
  // window is made and before the dialogs are asked.
  qz::frameDisplayMetricsRefresh();
  HWND modeless = open(dlgCtrlModeless, "Modeless", {340, 0});
  HWND plain = open(dlgCtrlAbovePlain, "Plain", {680, 0});
  EXPECT_EQ(icon(modeless, ICON_BIG), big);
  EXPECT_EQ(icon(modeless, ICON_SMALL), small);
  EXPECT_EQ(icon(plain, ICON_BIG), nullptr) << "only modeless dialogs";
  // The window goes first because a class cannot be unregistered while a window of it exists. The
  // refresh comes last, or later tests would still see a task bar.
  DestroyWindow(bar);
  UnregisterClassA(wc.lpszClassName, mainInstance());
  qz::frameDisplayMetricsRefresh();
}

TEST_F(Lifecycle, AMinimisedModelessDialogPaintsItsIcon) {
  HICON picture = gdiLoadSystemIcon(32512);
  answer_ = [&](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
    return message == WM_QUERYDRAGICON ? reinterpret_cast<INT_PTR>(picture) : 0;
  };
  HWND dialog = open(dlgCtrlModeless, "Iconic");
  loop();
  ShowWindow(dialog, SW_MINIMIZE);
  // Minimising may paint by itself; clearing here leaves only the erase caused by InvalidateRect
  // to be counted.
  clearLog();
  InvalidateRect(dialog, nullptr, TRUE);
  loop();
  EXPECT_EQ(recordsOf(dialog, WM_ICONERASEBKGND).size(), 1u);
  // The icon's opaque pixels at the client area's top-left corner.
  int w = 0, h = 0;
  ASSERT_TRUE(gdiIconSizeOf(picture, &w, &h));
  std::vector<uint32_t> argb(static_cast<std::size_t>(w * h));
  ASSERT_TRUE(gdiIconArgb(picture, argb.data(), argb.size()));
  RECT client{};
  GetClientRect(dialog, &client);
  int checked = 0;
  for (int y = 0; y < std::min(h, int(client.bottom)); ++y)
    for (int x = 0; x < std::min(w, int(client.right)); ++x) {
      // Rows follow each other without padding: in a picture 32 wide, pixel (3, 2) is at 2 * 32 +
      // 3 = 67. The top byte is the opacity, which is masked off before the colours are compared.
      uint32_t p = argb[static_cast<std::size_t>(y * w + x)];
      // Where a control lies, the control paints over it.
      if ((p >> 24) != 0xFF || ChildWindowFromPoint(dialog, {x, y}) != dialog) continue;
      EXPECT_EQ(ctltest::clientPixel(dialog, x, y), p & 0xFFFFFF) << x << "," << y;
      ++checked;
    }
  // Without this the test would also pass if every pixel had been skipped as transparent or
  // covered.
  EXPECT_GT(checked, 20);
}

TEST_F(Lifecycle, The3dSupportCountsItsUsesAndAnswers0WithoutTheLibrary) {
  // The fixture's dlgCtrlInit started it once; a second instance does not start it again.
  ASSERT_TRUE(dlgCtrlInit(otherInstance()));
  EXPECT_TRUE(dlg3dInit(mainInstance())) << "no library in the system directory: no failure";
  EXPECT_EQ(dlg3dGetLibraryInstance(), nullptr);
  // The answer is the number of uses left: 1 from the fixture and 1 from dlg3dInit, less this one.
  EXPECT_EQ(dlg3dTerm(), 1);
  dlgCtrlTerm(otherInstance());
  EXPECT_TRUE(dlg3dInit(mainInstance()));
  EXPECT_EQ(dlg3dTerm(), 1) << "the dialog control's own use";
  dlgCtrlTerm(mainInstance());  // the last use ends the 3-D support
  EXPECT_EQ(dlg3dTerm(), 0);
  EXPECT_EQ(dlg3dTerm(), 0) << "never below 0";

  HWND dialog = open(dlgCtrlModeless, "Dialog");
  // A marker value: if dlg3dPaintFrame wrote a message result although it did nothing, 77 would be
  // gone.
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 77);
  EXPECT_FALSE(dlg3dSubclassDialog(dialog));
  EXPECT_FALSE(dlg3dSubclassControl(GetDlgItem(dialog, IDOK)));
  EXPECT_FALSE(dlg3dPaintFrame(dialog, WM_NCPAINT, 0, 0));
  EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 77) << "no result stored";
  EXPECT_EQ(dlg3dControlColor(dialog, WM_CTLCOLORDLG, 0, reinterpret_cast<LPARAM>(dialog)),
            nullptr);
  EXPECT_FALSE(dlg3dChangeColor());
}

}  // namespace

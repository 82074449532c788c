// Modal and modeless loops: results, the owner disabled and enabled again, idle messages,
// timers inside the loop, WM_QUIT, nesting, and a modeless dialog in the program's own loop.
#include "dialog_fixture.h"

using namespace dlgtest;

namespace {

// The dialog most tests here run. The edit has the first focus and OK is the default, so Enter
// gives IDOK and Escape gives IDCANCEL without any mouse input.
DialogTemplateView okCancel() {
  return makeTemplate({{kEdit, 10, "", 5, 5, 60, 12, WS_VISIBLE | WS_TABSTOP},
                       {kButton, IDOK, "OK", 5, 30, 40, 14, WS_VISIBLE | WS_TABSTOP | 1},
                       {kButton, IDCANCEL, "Cancel", 50, 30, 40, 14, WS_VISIBLE | WS_TABSTOP}});
}

// Ends the dialog with the command's id, as most dialog procedures do.
INT_PTR endOnCommand(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message != WM_COMMAND) return FALSE;
  // Any command other than IDOK ends the dialog with 200, a notification from the edit included.
  EndDialog(dialog, LOWORD(wParam) == IDOK ? 100 : 200);
  return TRUE;
}

INT_PTR modal(const DialogTemplateView& t, HWND owner, LPARAM param = 0) {
  // Blocks until the dialog has ended, so handlers and waiting keys must be set up before the
  // call. The param arrives as the lParam of WM_INITDIALOG.
  return DialogBoxIndirectParamA(wintest::testInstance(), &t, owner, scriptedProc, param);
}

}  // namespace

TEST_F(DialogTest, ModalLoopAnswersTheEndDialogResultForTheKeysPressed) {
  HWND owner = topLevel("owner", {10, 10, 400, 300}, WS_POPUP | WS_VISIBLE | WS_CAPTION);
  onDialog(endOnCommand);
  const struct {
    UINT key;
    INT_PTR result;
  } cases[] = {{VK_RETURN, 100}, {VK_ESCAPE, 200}};
  for (const auto& c : cases) {
    press(c.key);  // waiting before the loop starts, delivered inside it
    EXPECT_EQ(modal(okCancel(), owner), c.result);
    EXPECT_EQ(FindWindowA(kDialogClassName, nullptr), nullptr);  // destroyed
  }
}

TEST_F(DialogTest, TheOwnerIsDisabledDuringTheLoopAndEnabledAfter) {
  HWND owner = topLevel("owner", {10, 10, 400, 300}, WS_POPUP | WS_VISIBLE | WS_CAPTION);
  std::vector<bool> ownerEnabled;
  // The modal loop sends WM_ENTERIDLE to the owner when its queue is empty, with the dialog's
  // handle in lParam. This is the test's chance to look at both windows while the loop runs, and
  // to end it; without EndDialog here the loop would wait for ever.
  handle(owner, [&](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_ENTERIDLE) return std::nullopt;
    EXPECT_EQ(w, static_cast<WPARAM>(MSGF_DIALOGBOX));
    auto dialog = reinterpret_cast<HWND>(l);
    ownerEnabled.push_back(IsWindowEnabled(owner) != FALSE);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetActiveWindow(), dialog);
    EndDialog(dialog, 7);
    return 0;
  });
  EXPECT_EQ(modal(okCancel(), owner), 7);
  // One entry: the first idle message already ended the dialog.
  EXPECT_EQ(ownerEnabled, std::vector<bool>{false});
  EXPECT_TRUE(IsWindowEnabled(owner));
  // A disabled window cannot take the activation, so the owner has to be enabled again before the
  // dialog goes away.
  EXPECT_EQ(GetActiveWindow(), owner);
}

TEST_F(DialogTest, AnOwnerDisabledBeforeStaysDisabled) {
  HWND owner = topLevel("owner", {10, 10, 400, 300});
  EnableWindow(owner, FALSE);
  onDialog([](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
    // Posted and not sent, so the command is handled by the modal loop and not during creation.
    if (m == WM_INITDIALOG) PostMessageA(d, WM_COMMAND, IDOK, 0);
    return endOnCommand(d, m, m == WM_COMMAND ? IDOK : 0, 0);
  });
  EXPECT_EQ(modal(okCancel(), owner), 100);
  // The loop puts back the state it found and does not simply enable the owner.
  EXPECT_FALSE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, EndDialogDuringInitDialogNeverShowsTheDialog) {
  bool shown = false;
  onDialog([&](HWND d, UINT m, WPARAM w, LPARAM l) -> INT_PTR {
    // The lParam is the 55 given to modal(), so the result also shows that the parameter arrived.
    if (m == WM_INITDIALOG) EndDialog(d, l);
    // A nonzero wParam means that the window is being shown, not hidden.
    if (m == WM_SHOWWINDOW && w) shown = true;
    return FALSE;
  });
  EXPECT_EQ(modal(okCancel(), nullptr, 55), 55);
  EXPECT_FALSE(shown);
}

TEST_F(DialogTest, TimersRunInsideTheModalLoop) {
  int ticks = 0;
  onDialog([&](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) SetTimer(d, 9, 10, nullptr);
    // The count rises only for timer 9, because ++ticks comes last in the condition. The third
    // tick stops the timer before ending the dialog, so ticks stays at 3.
    if (m == WM_TIMER && w == 9 && ++ticks == 3) {
      KillTimer(d, 9);
      EndDialog(d, 42);
    }
    return FALSE;
  });
  EXPECT_EQ(modal(okCancel(), nullptr), 42);
  EXPECT_EQ(ticks, 3);
}

TEST_F(DialogTest, QuitEndsTheModalLoopAndIsPostedAgain) {
  onDialog([](HWND d, UINT m, WPARAM, LPARAM) -> INT_PTR {
    // WM_QUIT belongs to the program's outer loop. The modal loop stops with 0 and posts it again,
    // and the pump() below then finds the exit code 5.
    if (m == WM_INITDIALOG) PostQuitMessage(5);
    (void)d;
    return FALSE;
  });
  EXPECT_EQ(modal(okCancel(), nullptr), 0);
  EXPECT_EQ(pump(), std::optional<int>(5));
}

TEST_F(DialogTest, NestedModalDialogsEndInnerFirst) {
  HWND owner = topLevel("owner", {10, 10, 400, 300});
  std::vector<INT_PTR> results;
  // The outer dialog opens the inner one from a posted message, then ends with its answer + 1.
  HWND outer = nullptr;
  // One handler serves both dialogs; the lParam of WM_INITDIALOG tells them apart, 1 for the outer
  // and 2 for the inner.
  auto previous = [&](HWND d, UINT m, WPARAM, LPARAM l) -> INT_PTR {
    if (m == WM_INITDIALOG && l == 1) {
      outer = d;
      // Posting puts off the inner dialog until the outer one's loop is running and has disabled
      // the owner.
      PostMessageA(d, WM_USER, 0, 0);
    } else if (m == WM_INITDIALOG) {
      EndDialog(d, 22);
    } else if (m == WM_USER && d == outer) {
      EXPECT_FALSE(IsWindowEnabled(owner));
      // Returns 22 once the inner dialog is gone. Its owner is the outer dialog, which must be
      // enabled again by then; the outer one ends with 22 + 1 = 23.
      INT_PTR inner = modal(okCancel(), d, 2);
      results.push_back(inner);
      EXPECT_TRUE(IsWindowEnabled(d));
      EndDialog(d, inner + 1);
    }
    return FALSE;
  };
  onDialog(previous);
  EXPECT_EQ(modal(okCancel(), owner, 1), 23);
  EXPECT_EQ(results, std::vector<INT_PTR>{22});
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, ModelessDialogInTheProgramsLoop) {
  HWND dialog = modeless(okCancel());
  // Set after the dialog exists, so this handler sees only the messages of the loop below.
  onDialog([](HWND d, UINT m, WPARAM w, LPARAM) -> INT_PTR {
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) {
      // A modeless dialog is ended with DestroyWindow, since EndDialog is for modal ones; the quit
      // message then stops the program's own loop.
      DestroyWindow(d);
      PostQuitMessage(3);
      return TRUE;
    }
    return FALSE;
  });
  press(VK_TAB);
  press(VK_TAB);
  press(VK_ESCAPE);
  MSG msg;
  std::vector<int> focusAfterKeys;
  int exitCode = -1;
  // GetMessageA gives 0 for WM_QUIT and -1 for an error, and both must end the loop.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    // Escape destroys the dialog while messages may still follow, so the handle is checked before
    // each use. A handled message must not be dispatched again.
    if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) {
      // Recorded after the key took effect: Tab to OK, Tab to Cancel, then 0 because Escape
      // destroyed the dialog and its focus with it.
      if (msg.message == WM_KEYDOWN) focusAfterKeys.push_back(GetDlgCtrlID(GetFocus()));
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  exitCode = static_cast<int>(msg.wParam);
  EXPECT_EQ(exitCode, 3);
  EXPECT_EQ(focusAfterKeys, (std::vector<int>{IDOK, IDCANCEL, 0}));
  EXPECT_FALSE(IsWindow(dialog));
}

TEST_F(DialogTest, DialogBoxParamLoadsTheTemplateFromTheModule) {
  // A module without that template: -1, nothing shown.
  EXPECT_EQ(
      DialogBoxParamA(wintest::testInstance(), MAKEINTRESOURCEA(6300), nullptr, scriptedProc, 0),
      -1);
  // The two calls report a missing template differently: DialogBoxParamA with -1,
  // CreateDialogParamA with a null handle.
  EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(6300), nullptr, scriptedProc, 0), nullptr);
}

// The dialog-control tests' fixture.
#include "dialog_control_fixture.h"

#include "dialog_registry.h"

namespace dlgctl {

using dlgtest::kButton;
using dlgtest::kEdit;

HINSTANCE mainInstance() {
  return wintest::testInstance();
}

// A fixed number with no module loaded for it here, so it serves only to be told apart from
// mainInstance().
HINSTANCE otherInstance() {
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7E580000});
}

// The private store has to be open and initialized before dlgCtrlInit, and the dialog control
// first forgets what earlier tests registered.
void DialogControlTest::SetUp() {
  DialogTest::SetUp();
  openStore();
  initStore();
  qz::dlg::dialogControlForget();
  ASSERT_TRUE(dlgCtrlInit(mainInstance()));
  onDialog([this](HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) -> INT_PTR {
    if (message == WM_INITDIALOG) {
      // open() passes the flags as the creation parameter, which arrives here as lParam. A message
      // that comes before this one finds no entry and is passed on with flags 0 and a null
      // instance.
      flags_[dialog] = static_cast<DWORD>(lParam);
      instances_[dialog] = opening_;
    }
    dlgCtrlMessageHandler(instances_[dialog], dialog, message, wParam, lParam, flags_[dialog]);
    // Runs before answer_ is asked, so on Cancel the test's own handler gets a window that is
    // already destroyed.
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
    if (answer_)
      if (INT_PTR r = answer_(dialog, message, wParam, lParam)) return r;
    return message == WM_INITDIALOG;
  });
}

void DialogControlTest::TearDown() {
  qz::dlg::dialogControlForget();
  // Repeats until the count is used up, so that no initialization carries over into the next test.
  while (dlg3dTerm() > 0) {
  }
  closeStore();
  DialogTest::TearDown();
}

HWND DialogControlTest::open(DWORD flags, const char* title, POINT at, HINSTANCE instance) {
  DialogTemplateView t = dlgtest::makeTemplate(
      {
          {kEdit, kFirstEdit, "", 5, 5, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
          {kEdit, kSecondEdit, "", 5, 25, 80, 12, WS_VISIBLE | WS_TABSTOP | WS_GROUP},
          {kButton, IDOK, "OK", 100, 90, 40, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | 1},
          {kButton, IDCANCEL, "Cancel", 150, 90, 40, 14, WS_VISIBLE | WS_TABSTOP},
      },
      0, 8, title);
  // Must be set before the creation call, because WM_INITDIALOG arrives while that call is still
  // running and the handler reads opening_ then.
  opening_ = instance;
  HWND dialog = CreateDialogIndirectParamA(wintest::testInstance(), &t, nullptr,
                                           dlgtest::scriptedProc, static_cast<LPARAM>(flags));
  if (dialog == nullptr) return nullptr;
  // The zero width and height are ignored because of SWP_NOSIZE; the other flags leave stacking
  // and activation as creation made them.
  SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return dialog;
}

int DialogControlTest::loop() {
  int taken = 0;
  MSG msg;
  // The bound ends the loop even if handling messages keeps posting new ones.
  for (int n = 0; n < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (msg.message == WM_QUIT) continue;
    // The answer is kept until after the mouse report, so a mouse move is reported even when the
    // dialog control took the message.
    bool dialogs = dlgCtrlDispatch(mainInstance(), &msg);
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE)
      dlgCtrlSystemMouseMove(msg.hwnd, msg.pt.x, msg.pt.y, FALSE, TRUE);
    if (dialogs) {
      ++taken;
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return taken;
}

void DialogControlTest::setting(int id, int value) {
  ASSERT_EQ(registrySetInt(id, value), 1) << id;
  // The reset also stops a focus delay that is running, so a setting changed in the middle of a
  // wait cancels it.
  dlgCtrlReset(FALSE);
}

std::string DialogControlTest::stacking() {
  std::string out;
  char title[64];
  // Goes from the top down without checking visibility, so hidden windows are listed too. With C
  // in front of B and A the result is "C B A".
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    GetWindowTextA(h, title, sizeof title);
    out += (out.empty() ? "" : " ") + std::string(title);
  }
  return out;
}

void DialogControlTest::clickAt(HWND window, int x, int y, int button) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  platform::displayClick(p.x, p.y, button);
  // Handles the queued messages at once, so callers can check the effects of the click on return.
  loop();
}

void DialogControlTest::moveOnto(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  platform::displayMouseMove(p.x, p.y);
  loop();
}

}  // namespace dlgctl

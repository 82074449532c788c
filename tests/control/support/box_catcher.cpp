// Catches message boxes through a hook on the messages their dialogs answer.
#include "box_catcher.h"

#include "platform/dialog.h"
#include "platform/window.h"

namespace qztest {

namespace {

BoxCatcher* active = nullptr;  // the hook procedure's catcher: one at a time

}  // namespace

BoxCatcher::BoxCatcher() : hook_(SetWindowsHookExA(WH_CALLWNDPROCRET, onMessage, nullptr, 0)) {
  active = this;
}

BoxCatcher::~BoxCatcher() {
  UnhookWindowsHookEx(hook_);
  active = nullptr;
}

LRESULT BoxCatcher::onMessage(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
  CaughtBox box{};
  if (code == HC_ACTION && active != nullptr && call->message == WM_INITDIALOG &&
      platform::messageBoxShown(call->hwnd, &box.text, &box.style)) {
    char caption[512] = {};
    GetWindowTextA(call->hwnd, caption, sizeof caption);
    box.caption = caption;
    active->boxes_.push_back(box);
    PostMessageA(call->hwnd, WM_COMMAND, IDOK, 0);
  }
  return CallNextHookEx(active != nullptr ? active->hook_ : nullptr, code, wParam, lParam);
}

}  // namespace qztest

// The task bar as the display reports it, and the language bundle of the language resources.
#include "ui_env.h"

#include "platform/window.h"
#include "qzctrl.h"

namespace qz::ui {

HWND taskBarWindow() {
  return FindWindowA("Shell_TrayWnd", nullptr);
}

HINSTANCE languageInstance() {
  return localResourceGetInstance();
}

}  // namespace qz::ui

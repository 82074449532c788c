// The task bar as the display reports it, and the language bundle of the language resources.
#include "ui_env.h"

#include "platform/window.h"

// The language resources answer the loaded bundle; until they are linked in, no bundle is loaded.
extern "C" HINSTANCE localResourceGetInstance() __attribute__((weak));

namespace qz::ui {

HWND taskBarWindow() {
  return FindWindowA("Shell_TrayWnd", nullptr);
}

HINSTANCE languageInstance() {
  return localResourceGetInstance ? localResourceGetInstance() : nullptr;
}

}  // namespace qz::ui

// The task bar of the library's display facts, and the language bundle of the language resources.
#include "ui_env.h"

#include "library_frame.h"
#include "qzctrl.h"

namespace qz::ui {

HWND taskBarWindow() {
  return qz::frameDisplayMetrics().trayWindow;
}

HINSTANCE languageInstance() {
  return localResourceGetInstance();
}

}  // namespace qz::ui

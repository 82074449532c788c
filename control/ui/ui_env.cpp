// The task bar of the library's display facts, and the language bundle of the language resources.
#include "ui_env.h"

#include "library_frame.h"

// The language resources answer the loaded bundle; until they are linked in, no bundle is loaded.
extern "C" HINSTANCE localResourceGetInstance() __attribute__((weak));

namespace qz::ui {

HWND taskBarWindow() {
  return qz::frameDisplayMetrics().trayWindow;
}

HINSTANCE languageInstance() {
  return localResourceGetInstance ? localResourceGetInstance() : nullptr;
}

}  // namespace qz::ui

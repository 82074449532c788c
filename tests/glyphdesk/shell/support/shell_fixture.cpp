// Shared support of the shell tests: the language library the program would have loaded, and
// the pump of a program's message loop.
#include "shell_fixture.h"

#include "platform/module.h"
#include "platform/resource.h"

namespace {

HINSTANCE gLanguageLibrary = nullptr;

}  // namespace

// The control library's answer as the shell sees it: the bundle a test loaded.
extern "C" HINSTANCE localResourceGetInstance() {
  return gLanguageLibrary;
}

namespace shelltest {

LanguageLibrary::LanguageLibrary(const char* path)
    : module_(LoadLibraryA(path)), previous_(gLanguageLibrary) {
  gLanguageLibrary = module_;
}

LanguageLibrary::~LanguageLibrary() {
  gLanguageLibrary = previous_;
  if (module_ != nullptr) FreeLibrary(module_);
}

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    HWND active = GetActiveWindow();
    if (active != nullptr && IsDialogMessageA(active, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

HWND windowTitled(const std::string& title) {
  return FindWindowA(nullptr, title.c_str());
}

std::string textOf(HWND window) {
  char buffer[512] = "";
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

HINSTANCE programInstance() {
  return platform::moduleFromAddress(reinterpret_cast<const void*>(&programInstance));
}

}  // namespace shelltest

// Shared support of the shell tests: the language library the program would have loaded, and
// the pump of a program's message loop.
#pragma once

#include <string>

#include "platform/dialog.h"
#include "platform/window.h"

namespace shelltest {

// Makes the bundle at `path` the language library for the life of the object (the shell asks for
// it through localResourceGetInstance, which the test support answers).
class LanguageLibrary {
 public:
  explicit LanguageLibrary(const char* path);
  ~LanguageLibrary();
  LanguageLibrary(const LanguageLibrary&) = delete;
  LanguageLibrary& operator=(const LanguageLibrary&) = delete;
  HINSTANCE module() const { return module_; }

 private:
  HINSTANCE module_;
  HINSTANCE previous_;
};

// Takes every waiting message, offering each to the active dialog's IsDialogMessage first.
void pump();

// The top-level window with this title (null when there is none).
HWND windowTitled(const std::string& title);

// The text of a window.
std::string textOf(HWND window);

// The program instance the tests create their dialogs under.
HINSTANCE programInstance();

}  // namespace shelltest

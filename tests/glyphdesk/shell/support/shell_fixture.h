// Shared support of the shell tests: the language library the program would have loaded, and
// the pump of a program's message loop.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// The program instance the tests create their dialogs under: the program's own resources (its
// icon 55).
HINSTANCE programInstance();

// Steps run inside a modal dialog's loop, one per message the loop takes from the queue (each
// step posts the next), each with the window active at that moment; the input a step feeds is
// taken at once, before the next step. When the last step has run
// and a dialog is still active, the script ends it with -99 and notes that it had to.
class ModalScript {
 public:
  using Step = std::function<void(HWND active)>;
  explicit ModalScript(std::vector<Step> steps);
  ~ModalScript();
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;
  // Posts the first step: call right before opening the dialog.
  void start();
  size_t done() const { return next_; }
  bool forced() const { return forced_; }

 private:
  static LRESULT proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void runNext();
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool forced_ = false;
  HWND window_ = nullptr;
};

// A step that only lets the loop run once more (paints, posted commands).
inline void idle(HWND) {}

}  // namespace shelltest

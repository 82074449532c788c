// Start-up and termination of the program.
#include "glyphdesk/shell/program_main.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "compiler/core/core.h"
#include "glyphdesk/shell/about_box.h"
#include "glyphdesk/shell/main_window.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/report.h"
#include "platform/surface.h"
#include "qzctrl.h"
#include "qzctrl_ui.h"

namespace {

// Another copy's main window comes to the front.
bool raiseOtherCopy(const char* title) {
  // With a null class name, FindWindowA matches on the title alone, among top-level windows.
  HWND other = FindWindowA(nullptr, title);
  if (!other) return false;
  ShowWindow(other, SW_SHOWNORMAL);
  BringWindowToTop(other);
  SetForegroundWindow(other);
  return true;
}

// The main window's picture once everything waiting is drawn; then the window closes.
bool writeScreenshot(HINSTANCE instance, HWND window, const char* path) {
  UpdateWindow(window);
  pumpPendingMessages(instance);
  bool written = platform::displayWritePng(window, path);
  if (!written) std::fprintf(stderr, "glyphdesk: %s cannot be written\n", path);
  // The close is posted rather than sent, so it waits in the queue until runWindow reaches
  // messageLoopRun. It is posted after a failed write too, so that the program still ends.
  PostMessageA(window, WM_CLOSE, 0, 0);
  return written;
}

int runWindow(HINSTANCE instance, const ProgramOptions& options) {
  char title[132];
  reportFormat(title, sizeof title, textMainTitle);
  if (raiseOtherCopy(title)) return 0;
  // The record lives in this frame and so outlasts the message loop; its strings and bitmaps are
  // released on return, before programRun starts its terminations.
  ProgramState state;
  state.instance = instance;
  HWND window = mainWindowCreate(state);
  if (!window) {
    reportError(nullptr, textNoMainWindow);
    return 1;
  }
  // A failed picture does not skip the loop: the window still closes through it, and the failure
  // then replaces the loop's code with 1.
  bool pictured = !options.screenshot || writeScreenshot(instance, window, options.screenshot);
  int code = messageLoopRun(instance);
  return pictured ? code : 1;
}

}  // namespace

bool programOptionsParse(int argc, char** argv, ProgramOptions& options) {
  for (int i = 1; i < argc; ++i) {
    // An option without a file name, or with an empty one, falls through to the usage text. For
    // "--screenshot a.png", i is 1, argv[2] is taken and i becomes 2, which ends the loop; a
    // repeated option overwrites the earlier name.
    if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc && argv[i + 1][0] != '\0') {
      options.screenshot = argv[++i];
    } else {
      std::fprintf(stderr, "usage: glyphdesk [--screenshot FILE.png]\n");
      return false;
    }
  }
  return true;
}

int programRun(HINSTANCE instance, const ProgramOptions& options) {
  memInit();
  if (!qzCtrlInit(instance)) return 1;
  toolbarInit(instance);
  reportInit(instance);
  displayMetricsInit();
  int code = runWindow(instance, options);
  memTerm();
  reportTerm();
  toolbarTerm(instance);
  qzCtrlTerm(instance);
  return code;
}

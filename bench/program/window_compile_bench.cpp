// Compiling a directory's fonts through the main window, as the compile command does it (the
// progress window, the pumps between files, the summary, the target list and fonts.dir), on the
// headless display: the median of several runs in milliseconds, for bench/program/run.sh to set
// beside glyphdesk-cli. glyphdesk_window_compile_bench SOURCE-DIR TARGET-DIR [RUNS]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "glyphdesk/shell/about_box.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/message_box.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/report.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "qzctrl.h"
#include "qzctrl_ui.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

// Answers the summary as a person would, with Enter.
void answerBoxes(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = GetActiveWindow();
  if (box && GetDlgItem(box, messageBoxTextId)) platform::displayType(VK_RETURN);
}

void pump(HINSTANCE program) {
  pumpPendingMessages(program);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: glyphdesk_window_compile_bench SOURCE-DIR TARGET-DIR [RUNS]\n");
    return 2;
  }
  std::string source = argv[1], target = argv[2];
  int runs = argc > 3 ? std::atoi(argv[3]) : 5;
  setenv("QZ_DISPLAY", "headless", 1);
  HINSTANCE program = resourceOpenDirectory(glyphdeskResourceDirectory());
  memInit();
  if (!qzCtrlInit(program)) return 1;
  toolbarInit(program);
  reportInit(program);
  displayMetricsInit();
  if (chdir(target.c_str()) != 0) return 1;
  ProgramState state;
  state.instance = program;
  HWND window = mainWindowCreate(state);
  if (!window) return 1;
  pump(program);
  SetTimer(nullptr, 0, 5, answerBoxes);
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    fileListFill(window, idSourceList, idSourcePath, "*.bdf", source);
    state.sourceDirectory = source;
    SendMessageA(window, WM_COMMAND, cmdSelectAllSources, 0);
    auto start = std::chrono::steady_clock::now();
    SendMessageA(window, WM_COMMAND, cmdCompile, 0);
    auto end = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    pump(program);
  }
  std::sort(times.begin(), times.end());
  std::printf("window compile: %zu files, median %.1f ms of %d runs\n",
              static_cast<size_t>(SendDlgItemMessageA(window, idSourceList, LB_GETCOUNT, 0, 0)),
              times[times.size() / 2], runs);
  DestroyWindow(window);
  reportTerm();
  toolbarTerm(program);
  qzCtrlTerm(program);
  memTerm();
  return 0;
}

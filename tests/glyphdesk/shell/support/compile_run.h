// A compile run under the progress window as the program's compile command makes it: one font
// at a time with the compiler, the progress window updated before and after each, pending
// messages taken between files, and the run stopped by a cancel taken with them, so that the
// file being compiled when Cancel was pressed is the last one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "glyphdesk/shell/progress.h"

namespace shelltest {

struct CompileRun {
  int compiled = 0;
  int tooLarge = 0;
  int failed = 0;
  int handled = 0;  // files the run got to
  bool cancelled = false;
  std::vector<std::string> warnings;  // the compiler's warnings
};

// `afterFile` runs after each file (its number counted from 1) with the live record, before the
// pending messages are taken. `pump` takes them (the program's message pump).
CompileRun compileRun(HINSTANCE instance, HWND owner, const std::vector<std::string>& sources,
                      const std::string& target,
                      const std::function<void(int done, ProgressWindow* record)>& afterFile,
                      const std::function<void()>& pump);

}  // namespace shelltest

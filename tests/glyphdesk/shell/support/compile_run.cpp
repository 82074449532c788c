// A compile run under the progress window as the program's compile command makes it.
#include "compile_run.h"

#include "compiler/compile_driver.h"
#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "glyphdesk/shell/bundle_reporter.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/report.h"

namespace shelltest {

namespace {

// `data` is the CompileRun handed to progressCreate. Setting the flag interrupts nothing by
// itself: the loop reads it before starting a file, so the file in hand is still finished and
// counted.
void cancelRun(HWND, UINT, int, ProgressWindow*, void* data) {
  static_cast<CompileRun*>(data)->cancelled = true;
}

// The file the compiler writes for `source`.
std::string targetOf(const std::string& target, const std::string& source) {
  // A separator is added when `target` lacks one, so "." and "./" both give "./" followed by the
  // base name and ".fon".
  return target + (target.ends_with('/') ? "" : "/") + fontBaseName(source) + ".fon";
}

}  // namespace

CompileRun compileRun(HINSTANCE instance, HWND owner, const std::vector<std::string>& sources,
                      const std::string& target,
                      const std::function<void(int done, ProgressWindow* record)>& afterFile,
                      const std::function<void()>& pump) {
  // Declared before `record`, whose cancel callback holds its address, so it is still alive when
  // the record is destroyed.
  CompileRun run;
  char title[261], labelA[261], labelB[261], button[20];
  reportFormat(title, sizeof title, 16070);
  reportFormat(labelA, sizeof labelA, 16071);
  reportFormat(labelB, sizeof labelB, 16072);
  reportFormat(button, sizeof button, 16073);
  const char* captions[] = {button};
  int count = static_cast<int>(sources.size());
  ProgressOwner record(progressCreate(instance, owner, title, labelA, labelB, 0,
                                      static_cast<uint32_t>(count), cancelRun, &run, 1, captions));
  progressShow(record.get(), true);
  BundleReporter reporter(shellLanguageLibrary(),
                          [&run](const std::string& text) { run.warnings.push_back(text); });
  std::string lastSource, lastTarget;
  for (int i = 0; i < count && !run.cancelled; ++i) {
    lastSource = sources[static_cast<size_t>(i)];
    lastTarget = targetOf(target, lastSource);
    progressUpdate(record.get(), static_cast<uint32_t>(i), lastSource.c_str(), lastTarget.c_str(),
                   0, nullptr);
    const char* names[] = {"", lastSource.c_str()};
    // A new context for this file, its atoms freed right after the compile, so that none carry
    // over to the next source.
    RunContext context;
    int result = fontCompile(context, 2, names, target.c_str(), reporter);
    atomsFree(context);
    progressUpdate(record.get(), static_cast<uint32_t>(i + 1), lastSource.c_str(),
                   lastTarget.c_str(), 0, nullptr);
    run.handled = i + 1;
    if (result == resultSuccess) ++run.compiled;
    if (result == resultTooLarge) ++run.tooLarge;
    if (afterFile) afterFile(i + 1, record.get());
    // A write error ends the run, while other failures go on to the next source. By now the file
    // is counted in `handled` and `afterFile` has seen it; the pump is skipped.
    if (result == resultWriteError) break;
    if (pump) pump();  // a press of Cancel during this file is taken here
  }
  // This takes in sources the run never reached: 5 sources, 2 compiled and then a cancel give
  // failed 3 with handled 2.
  run.failed = count - run.compiled - run.tooLarge;
  progressUpdate(record.get(), static_cast<uint32_t>(run.handled), lastSource.c_str(),
                 lastTarget.c_str(), 0, nullptr);
  return run;
}

}  // namespace shelltest

// The compile command: the selected source fonts into the target directory under a progress
// window, the summary, and the target pane and its fonts.dir brought up to date.
#include <string>
#include <vector>

#include "fontdir/compile_run.h"
#include "fontdir/font_list_common.h"
#include "fontdir/font_list_ops.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/progress.h"
#include "glyphdesk/shell/report.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/file_system.h"

namespace {

// Runs the compile command from the selection to the refreshed target pane. The selection and both
// directories are copied into the run first, since messages are handled between files and the
// window's state can change meanwhile. The progress window's callback only sets the cancel flag in
// the program state; the observer hands that flag to the run, which stops at the next file
// boundary. While runActive is set, a second compile command returns at once.
enum : unsigned {
  textProgressTitle = 16070,
  textProgressSource = 16071,
  textProgressTarget = 16072,
  textProgressButton = 16073,
};

// The progress window follows the run; between files the windows stay alive.
class ProgressObserver : public CompileRunObserver {
 public:
  ProgressObserver(ProgramState& state, ProgressWindow* progress)
      : state_(state), progress_(progress) {}
  void fileStarting(size_t done, const std::string& source, const std::string& target) override {
    show(done, source, target);
  }
  void fileFinished(size_t done, const std::string& source, const std::string& target) override {
    show(done, source, target);
  }
  bool cancelled() override { return state_.cancelRun; }
  // Handling the waiting messages here is what lets a press of the progress button reach the
  // cancel flag between files.
  void betweenFiles() override { pumpPendingMessages(state_.instance); }
  // The last position and lines shown.
  void showLast(size_t done) { show(done, source_, target_); }

 private:
  // Keeps copies of both paths, so that the final update can repeat them with just a new position.
  void show(size_t done, const std::string& source, const std::string& target) {
    source_ = source;
    target_ = target;
    progressUpdate(progress_, static_cast<uint32_t>(done), source.c_str(), target.c_str(), 0,
                   nullptr);
  }
  ProgramState& state_;
  ProgressWindow* progress_;
  std::string source_;
  std::string target_;
};

// May run while a file is being handled, so it only leaves a mark; `data` is the program state
// given to progressCreate.
void cancelRequested(HWND, UINT, int, ProgressWindow*, void* data) {
  static_cast<ProgramState*>(data)->cancelRun = true;
}

std::string text(unsigned id, size_t size) {
  std::vector<char> buffer(size + 1);
  reportFormat(buffer.data(), buffer.size(), id);
  return buffer.data();
}

void showSummary(HWND mainWindow, const CompileCounts& counts) {
  for (const SummaryMessage& message : compileSummary(counts)) {
    if (!message.joined) {
      reportInfo(mainWindow, message.parts.front().id, message.parts.front().count);
      continue;
    }
    std::string joined;
    for (const SummaryPart& part : message.parts) {
      char piece[kReportTextMax + 1];
      reportFormat(piece, sizeof piece, part.id, part.count);
      joined += piece;
    }
    // The composed text goes through "%s", so a percent sign in it is not taken for a format.
    reportInfo(mainWindow, 0xFFFFFFFF, "%s", joined.c_str());
  }
}

}  // namespace

void compileSelectedFonts(HWND mainWindow) {
  ProgramState* state = programStateOf(mainWindow);
  // Messages handled during a run can bring this command again; without the test a second run
  // would start inside the first.
  if (!state || state->runActive) return;
  HWND sources = GetDlgItem(mainWindow, idSourceList);
  if (SendMessageA(sources, LB_GETSELCOUNT, 0, 0) <= 0) return;
  CompileRun run;
  run.names = listSelectedTexts(sources);
  if (run.names.empty()) return;
  run.sourceDirectory = state->sourceDirectory;
  run.targetDirectory = state->targetDirectory;
  // Cleared before the progress window exists, so a cancel left from an earlier run cannot stop
  // this one and a new one is not lost.
  state->cancelRun = false;
  std::string title = text(textProgressTitle, kReportTextMax);
  std::string labelA = text(textProgressSource, kReportTextMax);
  std::string labelB = text(textProgressTarget, kReportTextMax);
  std::string button = text(textProgressButton, 19);
  // The array points into `button`, which therefore has to stay unchanged and alive while the
  // captions are used.
  const char* captions[] = {button.c_str()};
  ProgressWindow* progress =
      progressCreate(state->instance, mainWindow, title.c_str(), labelA.c_str(), labelB.c_str(), 0,
                     static_cast<uint32_t>(run.names.size()), cancelRequested, state, 1, captions);
  progressShow(progress, true);
  state->runActive = true;
  ProgressObserver observer(*state, progress);
  BundleReporter reporter = reportCompilerReporter();
  compileRunExecute(run, observer, reporter);
  // After a cancel the bar stands at the files really handled, not at the number selected.
  observer.showLast(run.handled);
  progressDestroy(progress);
  // Cleared before the summary and the refresh, so commands are no longer turned away as if the
  // run were still going.
  state->runActive = false;
  showSummary(mainWindow, run.counts);
  SetCurrentDirectoryA(run.targetDirectory.c_str());
  // With nothing compiled the pane and its index are left as they are.
  if (run.counts.compiled > 0) {
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    fileListFill(mainWindow, idTargetList, idTargetPath, "*.fon", run.targetDirectory);
    indexRebuild(mainWindow, run.targetDirectory, false);
    SetCursor(previous);
  }
  // A close put off during the run is posted, not sent, so this routine returns before the message
  // is handled.
  if (state->closeAfterRun) PostMessageA(mainWindow, WM_CLOSE, 0, 0);
}

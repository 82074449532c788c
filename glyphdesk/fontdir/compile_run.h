// A compile run of the main window: the selected source files and both directories taken at the
// start and kept to the end, each file compiled on its own, the results counted, and the summary
// the user is shown.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "compiler/fon/fon.h"
#include "compiler/reporter.h"

struct CompileCounts {
  int selected = 0;
  int compiled = 0;
  int tooLarge = 0;
  int failed = 0;
};

struct CompileRun {
  std::vector<std::string> names;  // file names in the source directory, in order
  std::string sourceDirectory;
  std::string targetDirectory;
  CompileCounts counts;
  size_t handled = 0;  // files handled when the run ended
};

// What a run tells its caller and asks of it between files.
class CompileRunObserver {
 public:
  virtual ~CompileRunObserver() = default;
  // Before and after file number `done` (counted from 0): the source and the FON it becomes.
  virtual void fileStarting(size_t done, const std::string& source, const std::string& target) = 0;
  virtual void fileFinished(size_t done, const std::string& source, const std::string& target) = 0;
  // Asked after each file: true stops the run.
  virtual bool cancelled() = 0;
  // Between two files: the caller's windows stay alive.
  virtual void betweenFiles() = 0;
};

// The FON path a source file name compiles to in the target directory.
std::string compileTargetPath(const std::string& targetDirectory, const std::string& name);
// Compiles the run's files one at a time into its target directory, counting each result. A
// cancel (asked after each file and again after the caller's turn between files) or a write
// failure ends the run after the file in hand; every file not compiled (and not too large) then
// counts as failed. `faults` (tests) makes the compiler's allocations and file operations fail.
void compileRunExecute(CompileRun& run, CompileRunObserver& observer, Reporter& reporter,
                       FaultPlan* faults = nullptr);

// One message of the summary: a single text (one part, shown with its id's tag), or texts
// composed one after the other into one message (`joined`).
struct SummaryPart {
  unsigned id;
  int count;
};
struct SummaryMessage {
  std::vector<SummaryPart> parts;
  bool joined = false;
};
// The messages that sum a run up, in the order they are shown; none when nothing was counted.
std::vector<SummaryMessage> compileSummary(const CompileCounts& counts);

// Message ids of the summary.
enum : unsigned {
  messageCompiledOne = 16058,
  messageCompiledMany = 16059,
  messageTooLargeOne = 16063,
  messageTooLargeMany = 16064,
  messageFailedOne = 16067,
  messageFailedMany = 16068,
};

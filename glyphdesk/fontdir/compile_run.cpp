// The compile run over its snapshot and the summary of its counts.
#include "fontdir/compile_run.h"

#include "compiler/compile_driver.h"
#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "fontdir/path_join.h"

namespace {

// Compiles the files of a run one by one in a single compiler context, tallies each result code in
// the run's counts, and turns those counts into the messages of a summary. The observer is told
// before and after each file and asked about a cancel after it, then once more after the pause
// that precedes the next one. A run that breaks off has its failed count worked out anew from the
// totals. The summary reads nothing but the counts, so it is taken after the run has ended.
void count(CompileCounts& counts, int result) {
  if (result == resultSuccess) {
    ++counts.compiled;
  } else if (result == resultTooLarge) {
    ++counts.tooLarge;
  } else {
    ++counts.failed;
  }
}

SummaryMessage single(unsigned id, int count) {
  return SummaryMessage{{SummaryPart{id, count}}, false};
}

}  // namespace

std::string compileTargetPath(const std::string& targetDirectory, const std::string& name) {
  return pathJoin(targetDirectory, fontBaseName(name) + ".fon");
}

void compileRunExecute(CompileRun& run, CompileRunObserver& observer, Reporter& reporter,
                       FaultPlan* faults) {
  RunContext context(faults);
  run.counts = CompileCounts{static_cast<int>(run.names.size()), 0, 0, 0};
  run.handled = 0;
  for (size_t i = 0; i < run.names.size(); ++i) {
    std::string source = pathJoin(run.sourceDirectory, run.names[i]);
    std::string target = compileTargetPath(run.targetDirectory, run.names[i]);
    observer.fileStarting(i, source, target);
    const char* names[2] = {"", source.c_str()};
    int result = fontCompile(context, 2, names, run.targetDirectory.c_str(), reporter);
    // The context outlives the single file, so this follows each compile, a failed one too, before
    // the next file uses the context.
    atomsFree(context);
    observer.fileFinished(i + 1, source, target);
    count(run.counts, result);
    run.handled = i + 1;
    bool last = i + 1 == run.names.size();
    if (observer.cancelled() || result == resultWriteError) break;
    // A complete run leaves here with its counts as tallied; there is no pause after the last
    // file.
    if (last) return;
    // A cancel pressed while the file was compiled is seen here, before the next one starts.
    observer.betweenFiles();
    if (observer.cancelled()) break;
  }
  CompileCounts& c = run.counts;
  // Files that were never started count as failed too: with 5 selected, 2 compiled and 1 too large
  // when the run breaks off, this gives 5 - 2 - 1 = 2.
  c.failed = c.selected - c.compiled - c.tooLarge;
}

std::vector<SummaryMessage> compileSummary(const CompileCounts& counts) {
  std::vector<SummaryMessage> messages;
  if (counts.compiled == 0 && counts.tooLarge == 0 && counts.failed == 0) return messages;
  if (counts.selected == 1) {
    if (counts.compiled > 0) {
      messages.push_back(single(messageCompiledOne, counts.compiled));
    } else if (counts.tooLarge > 0) {
      messages.push_back(single(messageTooLargeOne, counts.tooLarge));
    } else {
      messages.push_back(single(messageFailedOne, counts.failed));
    }
    return messages;
  }
  if (counts.tooLarge > 0) {
    messages.push_back(
        single(counts.tooLarge == 1 ? messageTooLargeOne : messageTooLargeMany, counts.tooLarge));
  }
  // Compiled and failed counts share one message, after the one for large files: 3 compiled, 1 too
  // large and 1 failed give messageTooLargeOne, then a joined message of messageCompiledMany (3)
  // and messageFailedOne (1).
  SummaryMessage joined{{}, true};
  if (counts.compiled > 0) {
    joined.parts.push_back(
        {counts.compiled == 1 ? messageCompiledOne : messageCompiledMany, counts.compiled});
  }
  if (counts.failed > 0) {
    joined.parts.push_back(
        {counts.failed == 1 ? messageFailedOne : messageFailedMany, counts.failed});
  }
  if (!joined.parts.empty()) messages.push_back(joined);
  return messages;
}

// The compile and index commands. A compile prepares the files (read and converted into their FON
// images) on one or several threads and finishes them one by one in input order: the writing
// (one thread makes every file of the directory, which the file system would serialise anyway),
// the messages and the file's line, so that every run says and writes the same.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "compiler/compile_driver.h"
#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "fontdir/fonts_dir.h"
#include "tools/cli/cli.h"

namespace {

// String ids of the compile summary.
constexpr unsigned messageCompiledOne = 16058, messageCompiledMany = 16059;
constexpr unsigned messageTooLargeOne = 16063, messageTooLargeMany = 16064;
constexpr unsigned messageFailedOne = 16067, messageFailedMany = 16068;

// Files prepared ahead of the one being finished, and bytes of FON images they hold, beyond which
// no more files are taken (a few more can be held, one for each thread that took one before). A
// thread that waits for room goes on when there is room for a batch of files.
constexpr size_t maxAhead = 64, maxAheadBytes = size_t{64} << 20, roomBatch = 16;
// Preparing threads at most.
constexpr size_t maxThreads = 64;

struct CompileCounts {
  int compiled = 0, tooLarge = 0, failed = 0;
};

class ProgressLine {
 public:
  explicit ProgressLine(bool shown) : shown_(shown) {}
  ~ProgressLine() { clear(); }
  void show(size_t done, size_t total, const std::string& file) {
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", done + 1, total, terminalText(file).c_str());
    std::fflush(stderr);
    visible_ = true;
  }
  void clear() {
    if (!visible_) return;
    std::fputs("\r\033[K", stderr);
    std::fflush(stderr);
    visible_ = false;
  }

 private:
  bool shown_;
  bool visible_ = false;
};

// Why a file was not compiled, from the diagnostics its compile left (and, for a font too large,
// the codes that fit).
std::string failureReason(const ReaderDiagnostics& diagnostics, int result,
                          const std::string& output, const CodeRanges& fitting) {
  std::string why = cliReason(diagnostics.reason, diagnostics.systemError);
  switch (result) {
    case resultCannotOpen:
      return cliMessage(messageCannotOpen, why.c_str());
    case resultCannotCreate:
      return cliMessage(messageCannotCreate, output.c_str(), why.c_str());
    case resultTooLarge:
      return fitting.empty() ? cliMessage(messageTooLarge)
                             : cliMessage(messageTooLargeFitting, cliCodesText(fitting).c_str());
    case resultWriteError:
      return cliMessage(messageNotWritten, output.c_str(), why.c_str());
    default:
      return cliMessage(messageRejected);
  }
}

std::string outputPath(const std::string& directory, const std::string& baseName) {
  return directory + (directory.ends_with('/') ? "" : "/") + baseName + ".fon";
}

void printSummary(const CompileCounts& counts) {
  auto pick = [&](int count, unsigned one, unsigned many) {
    return count == 0 ? std::string() : cliMessage(count == 1 ? one : many, count);
  };
  if (counts.tooLarge > 0) {
    std::printf("%s\n", pick(counts.tooLarge, messageTooLargeOne, messageTooLargeMany).c_str());
  }
  std::string text = pick(counts.compiled, messageCompiledOne, messageCompiledMany) +
                     pick(counts.failed, messageFailedOne, messageFailedMany);
  if (!text.empty()) std::printf("%s\n", text.c_str());
}

// What preparing one input file left for finishing it.
struct FileJob {
  FontCompileStep step;
  ReaderDiagnostics diagnostics;
  std::vector<std::string> warnings;  // shown when the file is finished
  std::atomic<bool> ready = false;    // prepared, or left alone: the finishing may take it
};

// The files of one compile command and the finishing of each in input order.
class CompileCommand {
 public:
  explicit CompileCommand(const CompileOptions& options)
      : options_(options),
        jobs_(options.files.size()),
        line_(options.progress || (options.files.size() > 1 && isatty(STDERR_FILENO))) {
    runs_.push_back(std::make_unique<RunContext>());
  }

  int run(int threads);

 private:
  // Whether an earlier file of the run was written to `file`'s output name (a later one is
  // never compiled then).
  bool outputTaken(const std::string& file) const {
    std::lock_guard<std::mutex> hold(lock_);
    return written_.count(fontBaseName(file)) != 0;
  }
  void prepare(RunContext& run, size_t index);
  void finish(size_t index);
  void runSequentially();
  void runInParallel(size_t threads);
  void work(RunContext& run);
  // Whether a file may be taken now (`batch` 1), or a batch of them.
  bool roomAhead(size_t batch = 1) const {
    return stopped_ || (nextJob_ + batch <= done_ + maxAhead && heldBytes_ <= maxAheadBytes);
  }
  void waitForRoom();
  void madeRoom(size_t bytes);

  const CompileOptions& options_;
  // One run for each preparing thread; the images they made (in the jobs) go first.
  std::vector<std::unique_ptr<RunContext>> runs_;
  std::vector<FileJob> jobs_;
  ProgressLine line_;
  CompileCounts counts_;
  RunContext finishing_;  // the finishing thread's
  size_t finished_ = 0;   // files finished, in order
  // Between the finishing thread and the preparing ones.
  mutable std::mutex lock_;                     // guards `written_`
  std::map<std::string, std::string> written_;  // base name -> the source that made it
  std::atomic<bool> stopped_ = false;           // a write failed: the remaining files are not tried
  std::atomic<size_t> nextJob_ = 0;             // the next file to prepare
  std::atomic<size_t> done_ = 0;                // files finished (`finished_`, for the others)
  std::atomic<size_t> heldBytes_ = 0;           // bytes of the images prepared, not yet written
  std::atomic<int> waiting_ = 0;                // preparing threads waiting for room
  std::mutex roomLock_;
  std::condition_variable roomMade_;
};

void CompileCommand::prepare(RunContext& run, size_t index) {
  FileJob& job = jobs_[index];
  std::unique_ptr<Reporter> reporter = cliCollectingReporter(job.warnings);
  FontCompileOptions compile{options_.selectCodes ? &options_.codes : nullptr, true};
  job.step = fontCompilePrepare(run, options_.files[index].c_str(),
                                options_.outputDirectory.c_str(), *reporter, compile);
  job.diagnostics = run.diagnostics;
  atomsFree(run);
}

void CompileCommand::finish(size_t index) {
  FileJob& job = jobs_[index];
  const std::string& file = options_.files[index];
  std::string baseName = fontBaseName(file);
  std::string output = outputPath(options_.outputDirectory, baseName);
  std::string earlier;
  {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = written_.find(baseName);
    if (found != written_.end()) earlier = found->second;
  }

  int result;
  if (!earlier.empty()) {
    job.step.image.reset();
    line_.clear();
    cliReporter().warningText(
        cliMessage(messageSameOutputName, earlier.c_str(), file.c_str(), output.c_str()));
    finishing_.diagnostics = ReaderDiagnostics{};
    finishing_.diagnostics.reason = reasonSameOutput;
    result = resultCannotCreate;
  } else if (fontCompileWritesItsInput(job.step)) {
    // Refused as it would have been before reading: what the reading said is not shown.
    result = fontCompileRefuseOwnOutput(finishing_, job.step, cliReporter());
  } else {
    for (const std::string& warning : job.warnings) cliReporter().warningText(warning);
    finishing_.diagnostics = job.diagnostics;
    result = fontCompileCommit(finishing_, job.step, cliReporter());
  }
  line_.clear();
  if (result == resultSuccess) {
    ++counts_.compiled;
    std::lock_guard<std::mutex> hold(lock_);
    written_.emplace(baseName, file);
  }
  if (result == resultSuccess && !options_.quiet) {
    std::printf("compiled %s -> %s\n", terminalText(file).c_str(), terminalText(output).c_str());
  } else if (result != resultSuccess) {
    ++(result == resultTooLarge ? counts_.tooLarge : counts_.failed);
    std::printf(
        "not compiled %s: %s\n", terminalText(file).c_str(),
        terminalText(failureReason(finishing_.diagnostics, result, output, job.step.fittingCodes))
            .c_str());
  }
  std::fflush(stdout);
  if (result == resultWriteError) stopped_ = true;  // the disk is likely full: no more tries
}

void CompileCommand::runSequentially() {
  RunContext& run = *runs_.front();
  for (size_t i = 0; i < jobs_.size() && !stopped_; ++i) {
    line_.show(i, jobs_.size(), options_.files[i]);
    if (!outputTaken(options_.files[i])) prepare(run, i);
    finish(i);
    finished_ = i + 1;
  }
}

void CompileCommand::waitForRoom() {
  if (roomAhead()) return;
  std::unique_lock<std::mutex> hold(roomLock_);
  ++waiting_;
  roomMade_.wait(hold, [&] { return roomAhead(roomBatch); });
  --waiting_;
}

// The finishing thread wakes the waiting threads only when there are some and room was made.
void CompileCommand::madeRoom(size_t bytes) {
  heldBytes_ -= bytes;
  done_ = finished_;
  if (waiting_ > 0 && roomAhead(roomBatch)) {
    std::lock_guard<std::mutex> hold(roomLock_);
    roomMade_.notify_all();
  }
}

// A preparing thread: takes the next file while there is room ahead of the finishing thread;
// files whose name an earlier source took are left unprepared.
void CompileCommand::work(RunContext& run) {
  for (;;) {
    waitForRoom();
    size_t index = stopped_ ? jobs_.size() : nextJob_++;
    if (index >= jobs_.size()) return;
    if (!outputTaken(options_.files[index])) prepare(run, index);
    if (jobs_[index].step.image) heldBytes_ += jobs_[index].step.image->position();
    jobs_[index].ready = true;
    jobs_[index].ready.notify_one();
  }
}

// The preparing threads run ahead of the finishing one within a window of files and bytes, and
// wait only when it is full. Files are taken in input order, so the file the finishing thread
// waits for has always been taken. Up to `threads` of them: one more is started each time the
// finishing thread has to wait for its file, so that no more run than keep the writing busy
// (beyond that, threads only slow each other down).
void CompileCommand::runInParallel(size_t threads) {
  std::vector<std::thread> workers;
  auto startThread = [&] {
    if (workers.size() == threads) return;
    if (runs_.size() == workers.size()) runs_.push_back(std::make_unique<RunContext>());
    try {
      workers.emplace_back([this, &run = *runs_[workers.size()]] { work(run); });
    } catch (const std::system_error&) {
      threads = workers.size();  // the system has no more threads to give: those there do it
    }
  };
  startThread();
  if (workers.empty()) return runSequentially();
  for (size_t i = 0; i < jobs_.size() && !stopped_; ++i) {
    if (!jobs_[i].ready) {
      startThread();
      jobs_[i].ready.wait(false);
    }
    line_.show(i, jobs_.size(), options_.files[i]);
    size_t bytes = jobs_[i].step.image ? jobs_[i].step.image->position() : 0;
    finish(i);
    finished_ = i + 1;
    madeRoom(bytes);
  }
  stopped_ = stopped_ || finished_ < jobs_.size();
  madeRoom(0);  // the threads still waiting leave
  for (std::thread& worker : workers) worker.join();
}

int CompileCommand::run(int threads) {
  size_t wanted = std::min(static_cast<size_t>(std::max(threads, 1)), jobs_.size());
  if (wanted <= 1) {
    runSequentially();
  } else {
    runInParallel(std::min(wanted, maxThreads));
  }
  for (size_t left = finished_; left < jobs_.size(); ++left) {
    std::printf("not compiled %s: %s\n", terminalText(options_.files[left]).c_str(),
                cliMessage(messageNotTried).c_str());
  }
  counts_.failed += static_cast<int>(jobs_.size() - finished_);
  printSummary(counts_);
  if (options_.rebuildIndex && cliIndex(options_.outputDirectory, options_.jobs) != exitSuccess)
    return exitFailure;
  return counts_.compiled == static_cast<int>(jobs_.size()) ? exitSuccess : exitFailure;
}

}  // namespace

int cliCompile(const CompileOptions& options) {
  (void)cliReporter();  // the bundle is loaded before a thread asks for texts
  CompileCommand command(options);
  return command.run(options.jobs);
}

int cliIndex(const std::string& directory, int threads) {
  int entries = 0;
  FontsDirFailure failure;
  if (!fontsDirRebuild(directory, &entries, &failure, nullptr, threads)) {
    const char* path = failure.path.c_str();
    const char* why = std::strerror(failure.systemError);
    unsigned id = failure.step == FontsDirFailure::Step::listing   ? messageCannotList
                  : failure.step == FontsDirFailure::Step::reading ? messageCannotRead
                                                                   : messageIndexNotWritten;
    cliError(cliMessage(id, path, why));
    return exitFailure;
  }
  std::printf("%s/fonts.dir: %d %s\n", terminalText(directory).c_str(), entries,
              entries == 1 ? "entry" : "entries");
  return exitSuccess;
}

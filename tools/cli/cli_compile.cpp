// The compile and index commands.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "glyphdesk/compiler/atom_table.h"
#include "glyphdesk/compiler/compile_driver.h"
#include "glyphdesk/compiler/fon_builder.h"
#include "glyphdesk/fontdir/fonts_dir.h"
#include "tools/cli/cli.h"

namespace {

// String ids of the compile summary.
constexpr unsigned messageCompiledOne = 16058, messageCompiledMany = 16059;
constexpr unsigned messageTooLargeOne = 16063, messageTooLargeMany = 16064;
constexpr unsigned messageFailedOne = 16067, messageFailedMany = 16068;

// Each file ends up in exactly one of these: files never tried are added to `failed` after the
// loop, so the three sum to the number of files given.
struct CompileCounts {
  int compiled = 0, tooLarge = 0, failed = 0;
};

// A status line on stderr that is overwritten in place. It has to be cleared before anything else
// is printed, or on a shared terminal that output would be appended to it; the destructor clears
// what is left.
class ProgressLine {
 public:
  explicit ProgressLine(bool shown) : shown_(shown) {}
  ~ProgressLine() { clear(); }
  void show(size_t done, size_t total, const std::string& file) {
    if (!shown_) return;
    // The carriage return and erase sequence wipe the previous text, and no newline follows, so
    // the next call lands on the same row. `done` counts finished files: 0 of 3 shows as [1/3].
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

// Why a file was not compiled, from the diagnostics its compile left.
std::string failureReason(int result, const std::string& output) {
  // The diagnostics are shared state describing the latest compile, so this has to run before the
  // next file is started.
  const ReaderDiagnostics& diagnostics = readerDiagnostics();
  std::string why = cliReason(diagnostics.reason, diagnostics.systemError);
  switch (result) {
    case resultCannotOpen:
      return cliMessage(messageCannotOpen, why.c_str());
    case resultCannotCreate:
      return cliMessage(messageCannotCreate, output.c_str(), why.c_str());
    case resultTooLarge:
      return cliMessage(messageTooLarge);
    case resultWriteError:
      return cliMessage(messageNotWritten, output.c_str(), why.c_str());
    default:
      return cliMessage(messageRejected);
  }
}

// Gives "./a.fon" for "." and "/tmp/a.fon" for "/tmp/", without doubling the slash.
std::string outputPath(const std::string& directory, const std::string& baseName) {
  return directory + (directory.ends_with('/') ? "" : "/") + baseName + ".fon";
}

void printSummary(const CompileCounts& counts) {
  // A count of 0 yields no text, 1 the singular message and anything else the plural.
  auto pick = [&](int count, unsigned one, unsigned many) {
    return count == 0 ? std::string() : cliMessage(count == 1 ? one : many, count);
  };
  if (counts.tooLarge > 0) {
    std::printf("%s\n", pick(counts.tooLarge, messageTooLargeOne, messageTooLargeMany).c_str());
  }
  // The two texts are joined with nothing between them, so any space has to come from the messages
  // themselves.
  std::string text = pick(counts.compiled, messageCompiledOne, messageCompiledMany) +
                     pick(counts.failed, messageFailedOne, messageFailedMany);
  if (!text.empty()) std::printf("%s\n", text.c_str());
}

}  // namespace

int cliCompile(const CompileOptions& options) {
  // Without the option, the line appears only for several files and a terminal on stderr.
  bool progress = options.progress || (options.files.size() > 1 && isatty(STDERR_FILENO));
  ProgressLine line(progress);
  CompileCounts counts;
  std::map<std::string, std::string> written;  // base name → the source that made it
  size_t handled = 0;
  for (; handled < options.files.size(); ++handled) {
    const std::string& file = options.files[handled];
    line.show(handled, options.files.size(), file);
    std::string baseName = fontBaseName(file);
    std::string output = outputPath(options.outputDirectory, baseName);
    auto earlier = written.find(baseName);
    int result;
    // A second source with the same base name would overwrite the FON just made, as with a/x.bdf
    // and b/x.pcf, so it is refused before compiling.
    if (earlier != written.end()) {
      line.clear();
      cliReporter().warningText(
          cliMessage(messageSameOutputName, earlier->second.c_str(), file.c_str(), output.c_str()));
      // Reset first, so that failureReason reports this clash and not a system error left by an
      // earlier file.
      readerDiagnostics() = ReaderDiagnostics{};
      readerDiagnostics().reason = reasonSameOutput;
      result = resultCannotCreate;
    } else {
      // Laid out like an argument vector: slot 0 is a placeholder and the font is in slot 1, hence
      // the count of 2.
      const char* names[] = {"", file.c_str()};
      result = fontCompile(2, names, options.outputDirectory.c_str(), cliReporter());
      atomsFree();
    }
    line.clear();
    if (result == resultSuccess) {
      ++counts.compiled;
      // Only a success claims the name, so after a failed source another with the same base name
      // is still compiled.
      written.emplace(baseName, file);
      if (!options.quiet) {
        std::printf("compiled %s -> %s\n", terminalText(file).c_str(),
                    terminalText(output).c_str());
      }
    } else {
      ++(result == resultTooLarge ? counts.tooLarge : counts.failed);
      std::printf("not compiled %s: %s\n", terminalText(file).c_str(),
                  terminalText(failureReason(result, output)).c_str());
    }
    std::fflush(stdout);
    if (result == resultWriteError) {
      // The break skips the loop's own increment, and without this the failed file would be listed
      // again as not tried.
      ++handled;
      break;  // the disk is likely full: the remaining files are not tried
    }
  }
  for (size_t left = handled; left < options.files.size(); ++left) {
    std::printf("not compiled %s: %s\n", terminalText(options.files[left]).c_str(),
                cliMessage(messageNotTried).c_str());
  }
  // With five files and a write error on the second, `handled` is 2, so three untried files join
  // the one already counted.
  counts.failed += static_cast<int>(options.files.size() - handled);
  printSummary(counts);
  // The index is rebuilt even when some files failed, and its own failure makes the whole command
  // fail.
  if (options.rebuildIndex && cliIndex(options.outputDirectory) != exitSuccess) return exitFailure;
  return counts.compiled == static_cast<int>(options.files.size()) ? exitSuccess : exitFailure;
}

int cliIndex(const std::string& directory) {
  int entries = 0;
  FontsDirFailure failure;
  if (!fontsDirRebuild(directory, &entries, &failure)) {
    const char* path = failure.path.c_str();
    const char* why = std::strerror(failure.systemError);
    // A failure in any step other than listing or reading is reported as the index not being
    // written.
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

// glyphdesk-cli: compiles X bitmap fonts into FON files, rebuilds fonts.dir, shows FON contents
// and draws them.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "tools/cli/cli.h"

namespace {

// Turns the command line into an options structure or plain arguments and hands them to the
// function that does the work. main sets up the process and calls dispatch, which picks a parser
// by argv[1]; each parser reads the words from argv[2] on and returns the command's exit status. A
// usage error returns before the command starts, so a bad option late in the line leaves no work
// half done.
constexpr char usageText[] =
    "Usage: glyphdesk-cli COMMAND [OPTIONS] ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  compile [-o DIR] [-j N] [--codes RANGES] [--index] [--progress] [-q] FILE...\n"
    "        Compile BDF or PCF fonts (also compressed: .Z, .gz) into DIR/NAME.fon\n"
    "        (default DIR: the current directory). -j N reads and converts N files\n"
    "        at once (default: the number of processors; the output is the same);\n"
    "        --codes 0x20-0x7E,0xA0-0x24F compiles only the characters of these codes\n"
    "        (a font too large for a FON file is told the ranges that fit);\n"
    "        --index rebuilds DIR/fonts.dir afterwards; --progress shows a progress\n"
    "        line even when stderr is not a terminal; -q prints only problems and\n"
    "        the summary.\n"
    "  index [-j N] [--] DIR\n"
    "        Rebuild DIR/fonts.dir from the FON, PCF and BDF files in DIR, reading\n"
    "        N files at once (default: the number of processors).\n"
    "  info [--json] [--] FILE.fon\n"
    "        Show the X font name, rows, code range, FNT version, face names and the\n"
    "        X font properties stored in a FON file.\n"
    "  preview [-o OUT.png] [--row N | --text TEXT] FILE.fon\n"
    "        Draw the font's characters as the preview window shows them into a PNG\n"
    "        file (default: NAME.png in the current directory): every row under the\n"
    "        X font name, row N alone (numbered as the window numbers them: from 1 when\n"
    "        the rows start at 0), or the UTF-8 TEXT set in the font.\n"
    "\n"
    "Options: --help, --version.\n"
    "Exit status: 0 success, 1 a file failed, 2 usage error.\n";

// Returns the status so that a parser can report and leave in one statement.
int usageError(const std::string& text) {
  cliError(text);
  std::fputs("Try 'glyphdesk-cli --help'.\n", stderr);
  return exitUsage;
}

// A thread count of 1 to 1024 written in decimal.
bool parseJobs(std::string_view text, int& jobs) {
  // Four digits at most keep the sum far from overflow. `jobs` is written only on success, so a
  // refused count leaves the default in place.
  if (text.empty() || text.size() > 4) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 1024) return false;
  jobs = value;
  return true;
}

int onlineProcessors() {
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when the number is unknown, which becomes one thread. The cap is the limit
  // parseJobs sets for typed counts.
  return count < 1 ? 1 : static_cast<int>(std::min<long>(count, 1024));
}

constexpr char jobsUsage[] = "option -j needs a number of threads from 1 to 1024";

// When argv[i] is -j N, -jN, --jobs N or --jobs=N: true, with `i` at its last word and `valid`
// whether it gives a thread count (then in `jobs`).
bool jobsOption(int argc, char** argv, int& i, int& jobs, bool& valid) {
  std::string_view arg = argv[i];
  // Anything longer that begins with -j is claimed as well, so -jobs is reported as a bad thread
  // count and not as an unknown option.
  if (arg != "-j" && arg != "--jobs" && !arg.starts_with("--jobs=") &&
      !(arg.starts_with("-j") && arg.size() > 2)) {
    return false;
  }
  // The order matters: "--jobs=8" loses seven characters and "-j8" two, while plain "--jobs" is
  // also longer than two but has no j in second place, so it moves on to the next word. With no
  // word left the count is empty and parseJobs refuses it.
  std::string_view count = arg.starts_with("--jobs=")        ? arg.substr(7)
                           : arg.size() > 2 && arg[1] == 'j' ? arg.substr(2)
                           : ++i < argc                      ? std::string_view(argv[i])
                                                             : std::string_view();
  valid = parseJobs(count, jobs);
  return true;
}

int parseCompile(int argc, char** argv) {
  CompileOptions options;
  options.jobs = onlineProcessors();
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    // jobsOption moves `i` onto a separate count word, so the loop's increment then goes past it.
    if (bool valid = false; jobsOption(argc, argv, i, options.jobs, valid)) {
      if (!valid) return usageError(jobsUsage);
    } else if (arg == "--codes" || arg.starts_with("--codes=")) {
      // Longer than seven characters means the form with an equals sign. "--codes=" alone gives
      // empty ranges, which are refused.
      std::string_view ranges = arg.size() > 7 ? arg.substr(8)
                                : ++i < argc   ? std::string_view(argv[i])
                                               : std::string_view();
      options.selectCodes = true;
      // A repeated --codes replaces the earlier ranges, because cliParseCodes clears the list
      // first.
      if (!cliParseCodes(ranges, options.codes)) {
        return usageError("option --codes needs ranges of codes such as 0x20-0x7E,0xA0-0x24F");
      }
    } else if (arg == "-o" || arg == "--output") {
      // The count is tested first because argv[argc] is null. An empty directory is refused since
      // outputPath would turn it into a path at the root, such as /a.fon.
      if (++i == argc || argv[i][0] == '\0') {
        return usageError("option " + std::string(arg) + " needs a directory");
      }
      options.outputDirectory = argv[i];
    } else if (arg == "--index") {
      options.rebuildIndex = true;
    } else if (arg == "--progress") {
      options.progress = true;
    } else if (arg == "-q" || arg == "--quiet") {
      options.quiet = true;
    } else if (arg == "--") {
      // Every word after -- is a file, even one that begins with a minus.
      for (++i; i < argc; ++i) options.files.emplace_back(argv[i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + std::string(arg));
    } else {
      options.files.emplace_back(arg);
    }
  }
  if (options.files.empty()) return usageError("compile needs at least one font file");
  return cliCompile(options);
}

int parseIndex(int argc, char** argv) {
  int jobs = onlineProcessors();
  std::string directory;
  bool options = true, given = false;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    // After --, `options` is false and jobsOption is not called at all, so it cannot claim a
    // directory named -j or move `i`.
    if (bool valid = false; options && jobsOption(argc, argv, i, jobs, valid)) {
      if (!valid) return usageError(jobsUsage);
    } else if (options && arg == "--") {
      options = false;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + std::string(arg));
    } else if (given || arg.empty()) {
      return usageError("index takes one directory");
    } else {
      directory = arg;
      given = true;
    }
  }
  if (!given) return usageError("index takes one directory");
  return cliIndex(directory, jobs);
}

int parseInfo(int argc, char** argv) {
  bool json = false;
  std::string path;
  bool options = true;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--json") {
      json = true;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + std::string(arg));
    } else if (!path.empty()) {
      // An empty `path` doubles as "not given yet", so an empty argument ends in the error below
      // the loop.
      return usageError("info takes one FON file");
    } else {
      path = arg;
    }
  }
  if (path.empty()) return usageError("info needs a FON file");
  return cliInfo(path, json);
}

// A row number: decimal digits only, 1 to 65536.
bool parseRow(const char* text, int& row) {
  // Five characters are enough for 65536 and keep atoi within the range of int. Leading zeros
  // count towards the five.
  if (*text == '\0' || std::strlen(text) > 5) return false;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  row = std::atoi(text);
  return row >= 1 && row <= 65536;
}

int parsePreview(int argc, char** argv) {
  PreviewOptions options;
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-o" || arg == "--output" || arg == "--row" || arg == "--text") {
      // The next word is the value whatever it looks like, so "--text --row" draws the text --row.
      // `arg` still refers to the option after `i` has moved.
      if (++i == argc) return usageError("option " + std::string(arg) + " needs a value");
      if (arg == "--row") {
        if (!parseRow(argv[i], options.row)) return usageError("--row takes a row number");
        options.hasRow = true;
      } else if (arg == "--text") {
        options.text = argv[i];
        // The flag tells an empty sample text from no --text at all.
        options.hasText = true;
      } else {
        options.output = argv[i];
      }
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usageError("unknown option " + std::string(arg));
    } else if (!options.file.empty()) {
      return usageError("preview takes one FON file");
    } else {
      options.file = arg;
    }
  }
  if (options.file.empty()) return usageError("preview needs a FON file");
  if (options.hasRow && options.hasText) return usageError("--row and --text go separately");
  return cliPreview(options);
}

int dispatch(int argc, char** argv) {
  // argv[1] exists only from two arguments on, so this comes before it is read.
  if (argc < 2) return usageError("no command given");
  std::string_view command = argv[1];
  // Help that was asked for goes to stdout with success, unlike the hint in usageError.
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(usageText, stdout);
    return exitSuccess;
  }
  if (command == "--version") {
    std::printf("glyphdesk-cli %s\n", GD_VERSION);
    return exitSuccess;
  }
  if (command == "compile") return parseCompile(argc, argv);
  if (command == "index") return parseIndex(argc, argv);
  if (command == "info") return parseInfo(argc, argv);
  if (command == "preview") return parsePreview(argc, argv);
  return usageError("unknown command " + std::string(command));
}

}  // namespace

int main(int argc, char** argv) {
  memInit();
  tempFilesRemoveOnSignals();
  // Comes before dispatch because even a usage error prints text made safe for the terminal.
  cliTerminalInit();
  // The commands return their status instead of exiting, so memTerm runs after failures too.
  int status = dispatch(argc, argv);
  memTerm();
  return status;
}

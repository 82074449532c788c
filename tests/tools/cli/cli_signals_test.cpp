// glyphdesk-cli interrupted at random moments: SIGINT, SIGTERM and SIGHUP leave no temporary file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cli_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// Starts the tool with `arguments` (its output discarded); answers its process id.
pid_t start(const std::vector<std::string>& arguments) {
  std::vector<char*> argv{const_cast<char*>(GD_CLI_PATH)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    freopen("/dev/null", "w", stdout);
    freopen("/dev/null", "w", stderr);
    execv(GD_CLI_PATH, argv.data());
    _exit(127);
  }
  return pid;
}

int waitFor(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// How long a run takes when nothing stops it.
Clock::duration timeOf(const std::vector<std::string>& arguments) {
  Clock::time_point begin = Clock::now();
  int status = waitFor(start(arguments));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  return Clock::now() - begin;
}

// Runs `arguments` again and again, each time sending `signal` after a random part of a whole
// run's time; answers how many runs the signal ended.
int interruptRuns(const std::vector<std::string>& arguments, int signal,
                  const std::filesystem::path& watched, std::mt19937& random) {
  auto whole = std::chrono::duration_cast<std::chrono::microseconds>(timeOf(arguments));
  std::uniform_int_distribution<long> moment(0, whole.count());
  int interrupted = 0;
  for (int run = 0; run < 12; ++run) {
    long delay = moment(random);
    pid_t pid = start(arguments);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(pid, signal);
    int status = waitFor(pid);
    SCOPED_TRACE(arguments[0] + " signal " + std::to_string(signal) + " after " +
                 std::to_string(delay) + " us of " + std::to_string(whole.count()));
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal);
      ++interrupted;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(hiddenFiles(watched), std::vector<std::string>{});
  }
  return interrupted;
}

// A font of 480 glyphs of 32 x 32 pixels: writing its FON file takes a good part of its compile.
std::string largeFont() {
  std::string rows;
  for (int row = 0; row < 32; ++row) rows += row % 2 ? "FFFFFFFF\n" : "81818181\n";
  std::string text =
      "STARTFONT 2.1\nFONT -Test-Large-Medium-R-Normal--32-320-75-75-C-320-ISO10646-1\n"
      "SIZE 32 75 75\nFONTBOUNDINGBOX 32 32 0 -4\nSTARTPROPERTIES 2\nFONT_ASCENT 28\n"
      "FONT_DESCENT 4\nENDPROPERTIES\nCHARS 480\n";
  for (int code = 32; code < 512; ++code) {
    text += "STARTCHAR g" + std::to_string(code) + "\nENCODING " + std::to_string(code) +
            "\nSWIDTH 500 0\nDWIDTH 32 0\nBBX 32 32 0 -4\nBITMAP\n" + rows + "ENDCHAR\n";
  }
  return text + "ENDFONT\n";
}

}  // namespace

TEST(CliSignals, InterruptedRunsLeaveNoTemporaryFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "in");
  std::filesystem::create_directory(dir.path() / "out");
  // The index reads many small fonts; the compile writes a few large ones.
  std::vector<std::string> compile{"compile", "-q", "-o", (dir.path() / "out").string()};
  for (int i = 0; i < 1500; ++i) {
    std::string name = (dir.path() / "in" / ("f" + std::to_string(i) + ".bdf")).string();
    writeText(name, i < 60 ? largeFont() : std::string(bdfFont));
    if (i < 60) compile.push_back(name);
  }
  std::vector<std::string> index{"index", (dir.path() / "in").string()};
  std::random_device seed;
  unsigned first = seed();
  std::mt19937 random(first);
  SCOPED_TRACE("seed " + std::to_string(first));
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    EXPECT_GT(interruptRuns(index, signal, dir.path() / "in", random), 0);
    EXPECT_GT(interruptRuns(compile, signal, dir.path() / "out", random), 0);
  }
}

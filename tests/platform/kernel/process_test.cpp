// Child processes and the search path: arguments reach the child as they are, programs in the
// current directory are not found, children are reaped, descriptors stay ours, exit codes and
// the error codes of programs that cannot be started.
#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // The old value is copied before setenv runs, because the pointer from getenv may not stay valid
  // afterwards. Only the pointer to the name is kept, so the name must outlive the object, as a
  // literal does.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  // A variable that was not set before is removed, not left empty. Two objects for the same name
  // must end in reverse order, as they do when declared in one scope; otherwise the older value
  // would not come back last.
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_, old_.c_str(), 1);
    else
      ::unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string old_;
};

// Runs in another directory for the life of the object.
class ScopedDirectory {
 public:
  explicit ScopedDirectory(const std::string& path) : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path);
  }
  // When declared after a TempDir, this object is destroyed first, so the process is back in its
  // old directory before the TempDir is destroyed.
  ~ScopedDirectory() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

void writeProgram(const std::string& path, const std::string& text, mode_t mode) {
  // The unnamed stream closes at the end of this statement. That matters because Linux refuses to
  // execute a file that is still open for writing. The chmod afterwards sets the exact mode,
  // whatever the umask is.
  std::ofstream(path) << text;
  ::chmod(path.c_str(), mode);
}

std::string readText(const std::string& path) {
  // A file that cannot be opened gives an empty string, which the loop waiting for a child's id
  // relies on.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Starts a program and waits for its exit code; -1 when it cannot be started.
long long runToEnd(const char* program, std::vector<const char*> arguments) {
  // The vector is a copy, so the closing null pointer can be added here and callers list only the
  // real arguments.
  arguments.push_back(nullptr);
  PROCESS_INFORMATION info{};
  if (!platform::processCreate(program, arguments.data(), &info)) return -1;
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_TRUE(CloseHandle(info.hProcess));
  // The DWORD is widened to long long, so even an exit code of 0xFFFFFFFF stays distinct from the
  // -1 for a failed start.
  return code;
}

bool processGone(DWORD pid) {
  // A zombie still has its /proc entry, so this turns true only after the process has been reaped,
  // not as soon as it ends.
  return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

TEST(Process, ArgumentsReachTheChildAsTheyAre) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "dir with \"blanks\"");
  // The program itself lies at a path with blanks and a quote; it writes each argument it got
  // followed by a NUL into the file its first argument names.
  std::string program = (dir.path() / "dir with \"blanks\"" / "-write args").string();
  // The script shifts the output name away and printf repeats its format for each remaining
  // argument. The NUL after each one keeps the boundaries visible, even for an empty argument.
  writeProgram(program, "#!/bin/sh\nout=$1\nshift\nprintf '%s\\0' \"$@\" > \"$out\"\n", 0755);
  std::string out = dir.file("args");
  // Each entry would change if the arguments passed through a shell or were joined and split
  // again: blanks, quotes, an empty string, operators, expansions, backslashes and a byte that is
  // not valid UTF-8.
  const std::vector<std::string> arguments = {
      "-dir with \"blanks\" and caf\xC3\xA9/\xFF file",
      "-n",
      "",
      "a;b|c && d > e",
      "$HOME `id` *",
      "back\\slash 'single'",
  };
  std::vector<const char*> argv = {program.c_str(), out.c_str()};
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  EXPECT_EQ(runToEnd(program.c_str(), argv), 0);
  std::string expected;
  // The empty argument adds a lone NUL, so dropping it would make the texts differ.
  for (const std::string& a : arguments) expected += a + '\0';
  EXPECT_EQ(readText(out), expected);
}

TEST(Process, ProgramsInTheCurrentDirectoryAreNotFound) {
  TempDir dir;
  std::string planted = dir.file("qz-planted-tool");
  writeProgram(planted, "#!/bin/sh\nexit 0\n", 0755);
  ScopedDirectory inside(dir.path().string());
  // Empty, "." and relative entries all stand for the current directory; none is searched.
  ScopedEnv path("PATH", "/usr/bin::.:./:relative:/bin");
  // The file exists and is executable, so only the refusal to search the current directory can
  // make this fail.
  EXPECT_FALSE(platform::processCreate("qz-planted-tool", nullptr, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  char found[512];
  EXPECT_EQ(SearchPathA(nullptr, "qz-planted-tool", nullptr, sizeof found, found, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A search list given by the caller follows the same rule as PATH: a "." entry finds nothing.
  EXPECT_EQ(SearchPathA(".", "qz-planted-tool", nullptr, sizeof found, found, nullptr), 0u);
  // Named with its directory, it is what the caller asked for.
  EXPECT_EQ(runToEnd("./qz-planted-tool", {"./qz-planted-tool"}), 0);
  // Through an absolute entry of the path it is found.
  ScopedEnv absolute("PATH", "/usr/bin:" + dir.path().string());
  EXPECT_EQ(runToEnd("qz-planted-tool", {"qz-planted-tool"}), 0);
}

TEST(Process, SearchPathAnswersFullPaths) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "bin");
  std::string bin = (dir.path() / "bin").string();
  writeProgram(bin + "/notes.txt", "plain", 0644);
  writeProgram(bin + "/editor.exe", "", 0755);
  // The relative entry is there to be passed over. The trailing slash must not show up doubled in
  // the results, which are compared with single-slash paths.
  std::string list = "relative:" + bin + "/";
  char buffer[512];
  char* part = nullptr;
  // The default extension is meant for names without one. On success the result is the length
  // without the terminator, and part points at the file name inside the buffer.
  DWORD n = SearchPathA(list.c_str(), "notes.txt", ".exe", sizeof buffer, buffer, &part);
  EXPECT_EQ(std::string(buffer), bin + "/notes.txt") << "a name with an extension keeps it";
  EXPECT_EQ(n, std::string(buffer).size());
  EXPECT_STREQ(part, "notes.txt");
  EXPECT_GT(SearchPathA(list.c_str(), "editor", ".exe", sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(std::string(buffer), bin + "/editor.exe");
  std::string full = bin + "/editor.exe";
  // Five bytes cannot hold the path, so the answer counts the terminator as well: the length plus
  // 1, where a successful call returns the length alone.
  EXPECT_EQ(SearchPathA(list.c_str(), "editor.exe", nullptr, 5, buffer, nullptr), full.size() + 1)
      << "the size needed";
  std::string backslashed = full;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  // Backslashes count as separators, and a full path is found without any search list.
  EXPECT_EQ(SearchPathA(nullptr, backslashed.c_str(), nullptr, sizeof buffer, buffer, nullptr),
            full.size());
  EXPECT_EQ(SearchPathA(list.c_str(), "bin", nullptr, sizeof buffer, buffer, nullptr), 0u)
      << "a directory is not a file";
  {
    ScopedDirectory inside(dir.path().string());
    // A name with a directory part is resolved against the current directory, unlike a bare name,
    // and the answer is still a full path.
    EXPECT_GT(SearchPathA(nullptr, "bin/notes.txt", nullptr, sizeof buffer, buffer, nullptr), 0u);
    EXPECT_EQ(std::string(buffer), bin + "/notes.txt");
  }
  EXPECT_EQ(SearchPathA(list.c_str(), "", nullptr, sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Process, ChildrenAreReapedOthersAreLeftAlone) {
  pid_t own = ::fork();  // a child of the test's own, which the layer must not take
  // The delay keeps this child alive while the layer starts and reaps its own, so its end falls
  // into the time the layer is at work.
  if (own == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::_exit(7);
  }
  PROCESS_INFORMATION kept{};
  ASSERT_TRUE(platform::processCreate("/bin/true", nullptr, &kept));
  EXPECT_EQ(kept.hThread, nullptr);
  EXPECT_EQ(WaitForSingleObject(kept.hProcess, 20000), WAIT_OBJECT_0);
  // Checked while the handle is still open: reaping must not wait for CloseHandle.
  EXPECT_TRUE(processGone(kept.dwProcessId)) << "reaped once it ended";
  EXPECT_TRUE(CloseHandle(kept.hProcess));

  // Without a handle kept, the layer reaps it all the same: its id disappears.
  TempDir dir;
  std::string idFile = dir.file("id");
  // With sh -c, the first argument after the command becomes $0, so the shell writes its own
  // process id into that file.
  const char* argv[] = {"sh", "-c", "echo $$ > \"$0\"", idFile.c_str(), nullptr};
  ASSERT_TRUE(platform::processCreate("/bin/sh", argv, nullptr));
  DWORD pid = 0;
  // Polls for at most about 2000 * 5 ms = 10 s, so a child that never writes fails the test
  // instead of hanging it.
  for (int i = 0; i < 2000 && pid == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::string text = readText(idFile);
    // Only text ending in a newline is parsed, because the file may be seen while it is still
    // empty or half written.
    if (!text.empty() && text.back() == '\n') pid = static_cast<DWORD>(std::stoul(text));
  }
  ASSERT_NE(pid, 0u);
  bool gone = false;
  for (int i = 0; i < 2000 && !gone; ++i) {
    gone = processGone(pid);
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(gone) << "no zombie is left";

  int status = 0;
  // Had the layer waited for any child at all, this status would be gone and waitpid would fail.
  ASSERT_EQ(::waitpid(own, &status, 0), own) << "the test's own child is still its to reap";
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(Process, ExitCodesAndWaits) {
  EXPECT_EQ(runToEnd("/bin/sh", {"sh", "-c", "exit 3"}), 3);
  PROCESS_INFORMATION info{};
  const char* argv[] = {"sleep", "30", nullptr};
  ASSERT_TRUE(platform::processCreate("sleep", argv, &info)) << "found on the search path";
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, 50), WAIT_TIMEOUT);
  ::kill(static_cast<pid_t>(info.dwProcessId), SIGTERM);
  EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
  EXPECT_TRUE(GetExitCodeProcess(info.hProcess, &code));
  // Death by a signal is reported the way shells do it: SIGTERM is 15, so the code is 143.
  EXPECT_EQ(code, 128u + SIGTERM);
  EXPECT_TRUE(CloseHandle(info.hProcess));
  EXPECT_FALSE(GetExitCodeProcess(info.hProcess, &code));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Process, ChildKeepsStandardDescriptorsOnly) {
  int stray = ::open("/dev/null", O_RDONLY);  // not close-on-exec
  ASSERT_GE(stray, 0);
  // dup2 leaves close-on-exec off on the new descriptor, so 40 would survive into the child unless
  // the layer closes it. The fixed number lets the script look for it by name.
  ASSERT_EQ(::dup2(stray, 40), 40);
  EXPECT_EQ(runToEnd("/bin/sh", {"sh", "-c", "[ -e /proc/self/fd/40 ]"}), 1) << "not passed on";
  EXPECT_EQ(runToEnd("/bin/sh", {"sh", "-c",
                                 "[ -e /proc/self/fd/0 ] && [ -e /proc/self/fd/1 ] "
                                 "&& [ -e /proc/self/fd/2 ]"}),
            0);
  ::close(40);
  ::close(stray);
  // Signals the caller ignores or blocks are at their defaults in the child.
  ::signal(SIGTERM, SIG_IGN);
  // An ignored signal stays ignored across exec. Without a reset the shell would survive its own
  // kill and exit with 0 instead of 143.
  EXPECT_EQ(runToEnd("/bin/sh", {"sh", "-c", "kill -TERM $$; exit 0"}), 128u + SIGTERM);
  ::signal(SIGTERM, SIG_DFL);
}

// One row of the table below: the label for the trace, the name to start and the last-error code
// expected. The name is a std::string so that composed paths live as long as the table.
struct StartFailure {
  const char* what;
  std::string program;
  DWORD error;
};

TEST(Process, ProgramsThatCannotStartAnswerTheirErrorCodes) {
  TempDir dir;
  writeProgram(dir.file("plain.txt"), "#!/bin/sh\nexit 0\n", 0644);
  // Executable on purpose, so that the start gets past the permission check and fails on the
  // content alone.
  writeProgram(dir.file("garbage"), "\x01\x02\x03 not a program\n", 0755);
  ScopedEnv path("PATH", dir.path().string());
  const StartFailure cases[] = {
      {"missing file", dir.file("missing"), ERROR_FILE_NOT_FOUND},
      {"missing directory", dir.file("missing/tool"), ERROR_FILE_NOT_FOUND},
      {"missing bare name", "qz-no-such-program", ERROR_FILE_NOT_FOUND},
      {"not a directory", dir.file("plain.txt/tool"), ERROR_PATH_NOT_FOUND},
      {"not executable", dir.file("plain.txt"), ERROR_ACCESS_DENIED},
      {"not executable on the path", "plain.txt", ERROR_ACCESS_DENIED},
      {"a directory", dir.path().string(), ERROR_ACCESS_DENIED},
      {"no program format", dir.file("garbage"), ERROR_BAD_FORMAT},
      {"empty name", "", ERROR_INVALID_PARAMETER},
  };
  for (const StartFailure& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each row, so that a code left by the row before cannot pass for this one's.
    SetLastError(0);
    PROCESS_INFORMATION info{};
    EXPECT_FALSE(platform::processCreate(c.program.c_str(), nullptr, &info));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(info.hProcess, nullptr);
  }
}

TEST(Process, NoMemoryToStartAChild) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the sanitizer's allocator needs address space of its own";
#endif
  // In a child of the test's own, limited to the memory it already has.
  pid_t pid = ::fork();
  if (pid == 0) {
    rlimit limit{};
    std::ifstream statm("/proc/self/statm");
    // The first field of statm is the total size in pages. With 5000 pages of 4096 bytes the limit
    // becomes 20480000 bytes, just what is mapped already, so further address space is refused.
    // The hard limit is lowered too, which is why this happens in a forked child.
    unsigned long pages = 0;
    statm >> pages;
    limit.rlim_cur = limit.rlim_max = pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE));
    ::setrlimit(RLIMIT_AS, &limit);
    const char* argv[] = {"true", nullptr};
    BOOL started = platform::processCreate("/bin/true", argv, nullptr);
    ::_exit(!started && GetLastError() == static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

// Xvfb sessions, child programs and xdotool for the X display's tests and benchmark.
#include "x11_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

// Runs child processes over pipes and builds an X session from them. A Child is spawned with its
// standard input and output on pipes; readSome moves raw output into buffer_, and waitLine cuts
// whole lines from it into seen. Session starts the X server first, reads the display number from
// its first output line, then hands that number as DISPLAY to the window manager and to each
// xdotool run. Started pids also go into a process-wide table, which a signal handler walks to
// kill them.
extern char** environ;

namespace x11test {

namespace {

constexpr int kStartMs = 10000;
constexpr int kToolMs = 10000;

// The result points into strings, which must stay alive and unchanged while it is used. The null
// at the end is what posix_spawn needs to find the end of argv and envp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> p;
  for (std::string& s : strings) p.push_back(s.data());
  p.push_back(nullptr);
  return p;
}

// This process's environment with the entries of extra put over it.
std::vector<std::string> environment(const std::vector<std::string>& extra) {
  std::vector<std::string> vars;
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    bool replaced = false;
    // The comparison runs up to and including the '=', so an extra DISPLAY=:5 replaces DISPLAY=:0
    // but leaves DISPLAYX=1 alone.
    for (const std::string& x : extra)
      replaced = replaced || v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) vars.push_back(v);
  }
  vars.insert(vars.end(), extra.begin(), extra.end());
  return vars;
}

// The children alive, for the signal handler: a run stopped from outside takes its X server and
// programs with it.
constexpr int kMaxChildren = 16;
// Zero marks a free slot. The type is one that a signal handler may read while normal code is
// writing.
volatile sig_atomic_t children[kMaxChildren] = {};

// Makes only async-signal-safe calls. _exit runs no destructors, so Child::stop gets no turn and
// the children are killed outright here.
void stopChildren(int) {
  for (int i = 0; i < kMaxChildren; ++i)
    if (children[i] > 0) kill(static_cast<pid_t>(children[i]), SIGKILL);
  _exit(1);
}

// Takes the first free slot, or clears the pid's slot once the child is reaped: the system may
// then give that pid to another process, which the handler must not kill.
void remember(pid_t pid, bool alive) {
  static bool installed = false;
  if (!installed) {
    installed = true;
    for (int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, stopChildren);
  }
  for (int i = 0; i < kMaxChildren; ++i) {
    if (alive && children[i] == 0) {
      children[i] = pid;
      return;
    }
    if (!alive && children[i] == pid) children[i] = 0;
  }
}

}  // namespace

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool waitFor(const std::function<bool()>& cond, int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  for (;;) {
    // The condition is tested before the clock, so a timeout of 0 still tests it once.
    if (cond()) return true;
    if (nowMs() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string candidate = all.substr(start, end - start) + "/" + name;
    // Empty entries are skipped: "/a::/b" tries /a, passes over the empty entry at index 3, then
    // tries /b.
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

Child::~Child() {
  stop();
}

bool Child::start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  bool quiet) {
  int fds[2], input[2];
  // Close-on-exec keeps these ends out of every spawned program; the dup2 copies made below do not
  // carry the flag. A stray write end held by another child would keep the end of output from ever
  // showing.
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  if (pipe2(input, O_CLOEXEC) != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = environment(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto a = pointers(args);
  auto v = pointers(vars);
  int r = posix_spawn(&pid_, a[0], &actions, nullptr, a.data(), v.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  ::close(input[0]);
  // These ends are kept even when the spawn failed; stop() closes them.
  out_ = fds[0];
  in_ = input[1];
  if (r != 0) pid_ = -1;
  if (r == 0) remember(pid_, true);
  return r == 0;
}

bool Child::send(const std::string& line) {
  static const bool quiet = signal(SIGPIPE, SIG_IGN) != SIG_ERR;  // a child gone is a failed write
  std::string text = line + "\n";
  return quiet && in_ >= 0 &&
         write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

// False means either a timeout, with out_ still open, or the end of output or an error, with out_
// closed and set to -1. waitLine tells the two apart by out_.
bool Child::readSome(int timeoutMs) {
  if (out_ < 0) return false;
  pollfd p{out_, POLLIN, 0};
  // poll also wakes on a hang-up, and read then returns 0.
  if (poll(&p, 1, timeoutMs) <= 0) return false;
  char chunk[4096];
  ssize_t n = read(out_, chunk, sizeof chunk);
  if (n <= 0) {
    ::close(out_);
    out_ = -1;
    return false;
  }
  buffer_.append(chunk, static_cast<std::size_t>(n));
  return true;
}

// Buffered lines are used up before the pipe is read, so they are found even after the child
// closed its output. An empty prefix matches any line, and the matching line goes into seen as
// well.
bool Child::waitLine(const std::string& prefix, std::string* line, int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  for (;;) {
    std::size_t end;
    while ((end = buffer_.find('\n')) != std::string::npos) {
      std::string l = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      seen.push_back(l);
      if (l.compare(0, prefix.size(), prefix) == 0) {
        if (line) *line = l;
        return true;
      }
    }
    long long left = deadline - nowMs();
    if (left <= 0 || (!readSome(static_cast<int>(left)) && out_ < 0)) return false;
  }
}

// A child ended by a signal gives 128. Reaping resets pid_, so a second call returns -1, as it
// does when no child was started.
int Child::waitExit(int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  while (pid_ > 0) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      remember(pid_, false);
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    if (nowMs() >= deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return -1;
}

void Child::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // waitExit resets pid_ when it reaps, so a pid still positive here belongs to a child that
    // outlasted SIGTERM.
    if (waitExit(3000) < 0 && pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      remember(pid_, false);
    }
    pid_ = -1;
  }
  if (out_ >= 0) ::close(out_);
  if (in_ >= 0) ::close(in_);
  out_ = -1;
  in_ = -1;
}

Session::~Session() {
  // The manager is a client of the server, so it ends while the server still runs.
  manager_.stop();
  server_.stop();
}

bool Session::start(bool windowManager, std::string* why, bool withXdotool) {
  std::string xvfb = findProgram("Xvfb");
  // The comma expression stores the reason and yields false; why must not be null.
  if (xvfb.empty()) return *why = "Xvfb is not installed (Debian package xvfb)", false;
  if (withXdotool && findProgram("xdotool").empty())
    return *why = "xdotool is not installed (Debian package xdotool)", false;
  if (windowManager && findProgram("openbox").empty())
    return *why = "openbox is not installed (Debian package openbox)", false;
  // -displayfd 1: the server writes the number it took to its standard output.
  if (!server_.start(
          {xvfb, "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
          {}, true))
    return *why = "Xvfb could not be run", false;
  std::string line;
  if (!server_.waitLine("", &line, kStartMs) || line.empty())
    return *why = "Xvfb did not start", false;
  number_ = std::atoi(line.c_str());
  return !windowManager || startWindowManager(why);
}

bool Session::startWindowManager(std::string* why) {
  std::string wm = findProgram("openbox");
  if (wm.empty()) return *why = "openbox is not installed (Debian package openbox)", false;
  // Openbox runs its start-up command once it manages the screen.
  if (!manager_.start({wm, "--sm-disable", "--startup", "/bin/echo openbox-ready"},
                      {"DISPLAY=" + display()}, true))
    return *why = "openbox could not be run", false;
  if (manager_.waitLine("openbox-ready", nullptr, kStartMs)) return true;
  return *why = "openbox did not take the screen", false;
}

bool Session::xdotool(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv{findProgram("xdotool")};
  argv.insert(argv.end(), args.begin(), args.end());
  Child tool;
  if (!tool.start(argv, {"DISPLAY=" + display()})) return false;
  // waitLine fails both at the end of output and on a timeout. waitExit settles which: a tool
  // still running gives -1, hence false.
  std::string all;
  while (tool.waitLine("", nullptr, kToolMs)) all += tool.seen.back() + "\n";
  if (out) *out = all;
  return tool.waitExit(kToolMs) == 0;
}

// Searches at least once, even with a timeout of 0. The title becomes part of a regular
// expression, and of several matches the first is returned.
std::string Session::windowNamed(const std::string& title, int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  do {
    std::string out;
    if (xdotool({"search", "--onlyvisible", "--name", "^" + title + "$"}, &out) && !out.empty())
      return out.substr(0, out.find('\n'));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (nowMs() < deadline);
  return {};
}

}  // namespace x11test

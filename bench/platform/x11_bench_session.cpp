// Xvfb, openbox and the measured program as children of the X display benchmark.
#include "x11_bench_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

// Starts programs as children joined by pipes and builds a private X display from them.
// Session::start finds the programs on PATH, runs Xvfb through Child, reads the display number
// from its output and only then starts openbox with that number in DISPLAY. Child::start records
// each new pid in the children array, which the signal handler shares, and stop clears it again
// after the reap. waitLine gets its data through readSome, which gathers partial lines in buffer_.
extern char** environ;

namespace x11bench {

namespace {

constexpr int kStartMs = 10000;

// The result points into strings, which must outlive the spawn unchanged; the closing null marks
// the end of argv and of the environment.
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
    // Names are compared up to and including the '=', so DISPLAY=:5 displaces DISPLAY=:0 but
    // leaves DISPLAYS=1 alone.
    for (const std::string& x : extra)
      replaced = replaced || v.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) vars.push_back(v);
  }
  vars.insert(vars.end(), extra.begin(), extra.end());
  return vars;
}

// The children alive, for the signal handler: a benchmark stopped from outside takes its X
// server and programs with it.
constexpr int kMaxChildren = 8;
// Zero marks a free slot. A signal handler may read a volatile sig_atomic_t even if it interrupts
// the code that writes it.
volatile sig_atomic_t children[kMaxChildren] = {};

void stopChildren(int) {
  for (int i = 0; i < kMaxChildren; ++i)
    if (children[i] > 0) kill(static_cast<pid_t>(children[i]), SIGKILL);
  // _exit and not exit, because destructors and atexit handlers must not run inside a signal
  // handler.
  _exit(1);
}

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

bool reap(pid_t pid, int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  for (;;) {
    // WNOHANG turns the wait into a poll that can give up; a child already gone is collected even
    // with a timeout of 0.
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    if (nowMs() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace

long long nowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string all = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= all.size();) {
    std::size_t end = all.find(':', start);
    if (end == std::string::npos) end = all.size();
    std::string candidate = all.substr(start, end - start) + "/" + name;
    // Empty parts of PATH are skipped: in "/a::/b" the middle one has end equal to start and would
    // give "/name".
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
  int out[2], in[2];
  // Close-on-exec keeps these ends out of other spawned programs; a stray copy of the write end
  // would hold off end of file. The dup2 copies made below do not carry the flag.
  if (pipe2(out, O_CLOEXEC) != 0) return false;
  if (pipe2(in, O_CLOEXEC) != 0) {
    ::close(out[0]);
    ::close(out[1]);
    return false;
  }
  std::vector<std::string> args = argv;
  std::vector<std::string> vars = environment(env);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  auto a = pointers(args);
  auto v = pointers(vars);
  int r = posix_spawn(&pid_, a[0], &actions, nullptr, a.data(), v.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(in[0]);
  out_ = out[0];
  in_ = in[1];
  // The pid is unspecified after a failed spawn; -1 keeps stop from signalling it, while the pipe
  // ends remain for stop to close.
  if (r != 0) pid_ = -1;
  if (r == 0) remember(pid_, true);
  return r == 0;
}

bool Child::readSome(int timeoutMs) {
  if (out_ < 0) return false;
  pollfd p{out_, POLLIN, 0};
  // A timeout returns false with out_ still open, whereas end of output sets it to -1; waitLine
  // tells the two apart by that.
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

bool Child::waitLine(const std::string& prefix, std::string* line, int timeoutMs) {
  long long deadline = nowMs() + timeoutMs;
  for (;;) {
    std::size_t end;
    // Lines that do not match are dropped, so waits must follow the order in which the child
    // prints. Text after the last newline stays in buffer_ for the next read.
    while ((end = buffer_.find('\n')) != std::string::npos) {
      std::string l = buffer_.substr(0, end);
      buffer_.erase(0, end + 1);
      if (l.compare(0, prefix.size(), prefix) == 0) {
        if (line) *line = l;
        return true;
      }
    }
    long long left = deadline - nowMs();
    if (left <= 0 || (!readSome(static_cast<int>(left)) && out_ < 0)) return false;
  }
}

bool Child::send(const std::string& line) {
  std::string text = line + "\n";
  return in_ >= 0 && write(in_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void Child::stop() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!reap(pid_, 3000)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    remember(pid_, false);
    pid_ = -1;
  }
  if (out_ >= 0) ::close(out_);
  out_ = -1;
}

// The failure returns use the comma operator: the reason is stored, then false is returned, so why
// must not be null. A server already started keeps running after a later failure until the Session
// is destroyed; manager_ is declared after server_ and is therefore stopped first.
bool Session::start(bool windowManager, std::string* why) {
  std::string xvfb = findProgram("Xvfb");
  if (xvfb.empty()) return *why = "Xvfb is not installed (Debian package xvfb)", false;
  std::string wm = findProgram("openbox");
  if (windowManager && wm.empty())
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
  if (!windowManager) return true;
  // Openbox runs its start-up command once it manages the screen.
  if (!manager_.start({wm, "--sm-disable", "--startup", "/bin/echo openbox-ready"},
                      {"DISPLAY=" + display()}, true))
    return *why = "openbox could not be run", false;
  if (manager_.waitLine("openbox-ready", nullptr, kStartMs)) return true;
  return *why = "openbox did not take the screen", false;
}

}  // namespace x11bench

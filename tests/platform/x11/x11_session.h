// Support for the X display's tests and benchmark: an Xvfb of their own, an optional window
// manager, child programs whose output lines are awaited with deadlines, and xdotool.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace x11test {

// Milliseconds of a steady clock.
long long nowMs();
// Polls cond until it holds (true) or timeoutMs have passed (false).
bool waitFor(const std::function<bool()>& cond, int timeoutMs);
// The program's full path on PATH; empty when it is not installed.
std::string findProgram(const std::string& name);

// A child process with its standard input and output on pipes; killed and reaped when it goes,
// and also when this process is stopped by SIGINT, SIGTERM or SIGHUP.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();
  // env: extra NAME=VALUE entries over this process's environment; quiet: its standard error to
  // /dev/null.
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             bool quiet = false);
  // Writes a line to the child's standard input.
  bool send(const std::string& line);
  // The next output line starting with prefix (earlier lines are kept in seen); false when none
  // came within timeoutMs.
  bool waitLine(const std::string& prefix, std::string* line, int timeoutMs);
  // The exit status; -1 when it did not end within timeoutMs.
  int waitExit(int timeoutMs);
  void stop();
  std::vector<std::string> seen;

 private:
  bool readSome(int timeoutMs);
  pid_t pid_ = -1;
  int out_ = -1;
  int in_ = -1;
  std::string buffer_;
};

// Xvfb on a free display number it picks itself (-displayfd), and a window manager on request.
class Session {
 public:
  ~Session();
  // False with the reason when Xvfb, the window manager or (when asked for) xdotool is missing,
  // or the server or the manager does not start.
  bool start(bool windowManager, std::string* why, bool withXdotool = true);
  // Starts the window manager on a session started without one.
  bool startWindowManager(std::string* why);
  std::string display() const { return ":" + std::to_string(number_); }
  std::vector<std::string> env() const { return {"DISPLAY=" + display(), "QZ_DISPLAY=x11"}; }
  // Runs xdotool with args; its output in out. False when it fails or hangs.
  bool xdotool(const std::vector<std::string>& args, std::string* out = nullptr);
  // The X window whose name is title, polled for up to timeoutMs; empty when none shows.
  std::string windowNamed(const std::string& title, int timeoutMs);

 private:
  Child server_;
  Child manager_;
  int number_ = -1;
};

}  // namespace x11test

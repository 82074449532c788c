// The benchmark's own X server: a private Xvfb (and openbox on request) and the measured program
// as a child whose standard input and output are pipes.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace x11bench {

long long nowMs();
// The program's full path on PATH; empty when it is not installed.
std::string findProgram(const std::string& name);

// A child process; killed and reaped when it goes.
class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child();
  // env: extra NAME=VALUE entries over this process's environment; quiet: standard error to
  // /dev/null (the X server's notes on display numbers it could not take).
  bool start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             bool quiet = false);
  // The next output line starting with prefix; false when none came within timeoutMs.
  bool waitLine(const std::string& prefix, std::string* line, int timeoutMs);
  // Writes one line to the child's standard input.
  bool send(const std::string& line);
  void stop();

 private:
  bool readSome(int timeoutMs);
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffer_;
};

// Xvfb on a display number it picks itself (-displayfd), and openbox on request.
class Session {
 public:
  // False with the reason when Xvfb (or openbox) is missing or does not start.
  bool start(bool windowManager, std::string* why);
  std::string display() const { return ":" + std::to_string(number_); }
  std::vector<std::string> env() const { return {"DISPLAY=" + display(), "QZ_DISPLAY=x11"}; }

 private:
  Child server_;
  Child manager_;
  int number_ = -1;
};

}  // namespace x11bench

// Support of the kernel tests: forked child processes, a gate between processes, objects of the
// test's own (QZ_OBJECT_SUFFIX) and the names of the system's shared memory objects.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace kerneltest {

// Gives the test process kernel objects of its own.
inline void privateObjectNames() {
  ::setenv("QZ_OBJECT_SUFFIX", ("test" + std::to_string(::getpid())).c_str(), 1);
}

// Runs body in a forked child, which exits with its answer (never returning into the test).
inline pid_t forkChild(const std::function<int()>& body) {
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

// The exit code of a child (-1 when it did not exit normally).
inline int exitCode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// One-byte signals between processes over a pipe.
class Gate {
 public:
  Gate() {
    if (::pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Gate() {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;
  bool open(int count = 1) {
    for (int i = 0; i < count; ++i)
      if (::write(fds_[1], "g", 1) != 1) return false;
    return true;
  }
  bool pass() {
    char c = 0;
    return ::read(fds_[0], &c, 1) == 1;
  }

 private:
  int fds_[2];
};

// The names under /dev/shm that hold `part`.
inline std::vector<std::string> shmNamesWith(const std::string& part) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir("/dev/shm")) {
    while (dirent* e = ::readdir(dir))
      if (std::string(e->d_name).find(part) != std::string::npos) names.push_back(e->d_name);
    ::closedir(dir);
  }
  return names;
}

}  // namespace kerneltest

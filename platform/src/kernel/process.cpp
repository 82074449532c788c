// Child processes: started with posix_spawn from an argument vector, reaped by a thread of
// their own that waits for their id, and waited on through their handles.
#include "platform/process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "kernel/kernel_objects.h"
#include "kernel/search_path.h"

extern char** environ;

namespace platform::kernel {
namespace {

struct Process : KernelObject {
  static constexpr ObjectKind kKind = ObjectKind::process;
  explicit Process(pid_t id) : KernelObject(kKind), pid(id) {}
  DWORD wait(DWORD milliseconds) override {
    std::unique_lock<std::mutex> hold(lock);
    auto over = [this] { return ended; };
    if (milliseconds == INFINITE)
      done.wait(hold, over);
    else
      done.wait_for(hold, std::chrono::milliseconds(milliseconds), over);
    return ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
  }

  const pid_t pid;
  std::mutex lock;
  std::condition_variable done;
  bool ended = false;
  DWORD exitCode = STILL_ACTIVE;
};

// Waits for the child's end and records its exit code; reaping it leaves no zombie.
void reap(const std::shared_ptr<Process>& process) {
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(process->pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  DWORD code = ~static_cast<DWORD>(0);
  if (got == process->pid)
    code = WIFEXITED(status) ? static_cast<DWORD>(WEXITSTATUS(status))
                             : 128 + static_cast<DWORD>(WTERMSIG(status));
  std::lock_guard<std::mutex> hold(process->lock);
  process->exitCode = code;
  process->ended = true;
  process->done.notify_all();
}

// An executable regular file: taken; a regular file that is not: unusable.
Found executableFile(const std::string& path) {
  if (regularFile(path) != Found::taken) return Found::absent;
  return ::access(path.c_str(), X_OK) == 0 ? Found::taken : Found::unusable;
}

// The file to run: a path as it stands, a bare name from the search path; empty with the last
// error set when there is none.
std::string programFile(const char* program) {
  std::string name(program);
  if (name.find('/') != std::string::npos) return name;
  DWORD error = ERROR_FILE_NOT_FOUND;
  std::string found = searchDirectories(nullptr, name, executableFile, &error);
  if (found.empty()) SetLastError(error);
  return found;
}

// Starts the child: no descriptors but 0, 1 and 2, no signals blocked, every signal at its
// default. 0 or the errno of the failure (of the exec too: posix_spawn reports it).
int spawn(const std::string& file, const char* const* arguments, pid_t* pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return ENOMEM;
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return ENOMEM;
  }
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  int rc = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (rc == 0) rc = posix_spawnattr_setsigmask(&attributes, &none);
  if (rc == 0) rc = posix_spawnattr_setsigdefault(&attributes, &all);
  if (rc == 0)
    rc = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (rc == 0)
    rc = posix_spawn(pid, file.c_str(), &actions, &attributes, const_cast<char* const*>(arguments),
                     environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

BOOL platform::processCreate(const char* program, const char* const* arguments,
                             PROCESS_INFORMATION* information) {
  if (information != nullptr) *information = PROCESS_INFORMATION{};
  if (program == nullptr || *program == '\0') return failWith(ERROR_INVALID_PARAMETER);
  std::string file = programFile(program);
  if (file.empty()) return FALSE;
  const char* alone[] = {program, nullptr};
  pid_t pid = 0;
  int rc = spawn(file, arguments != nullptr ? arguments : alone, &pid);
  if (rc != 0) return failWith(errorFromErrno(rc));
  auto process = std::make_shared<Process>(pid);
  try {
    std::thread(reap, process).detach();
  } catch (const std::system_error&) {
    reap(process);  // no thread to wait for it: wait here rather than leave a zombie
  }
  if (information != nullptr) {
    information->hProcess = handleAdd(process);
    information->dwProcessId = static_cast<DWORD>(pid);
  }
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL GetExitCodeProcess(HANDLE process, DWORD* exitCode) {
  std::shared_ptr<Process> found = handleGet<Process>(process);
  if (found == nullptr) return FALSE;
  if (exitCode == nullptr) return platform::failWith(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> hold(found->lock);
  *exitCode = found->exitCode;
  return TRUE;
}

// The record of the run's temporary files and the signal handler that removes them.
//
// The record is the one process-wide table a signal handler can reach: fixed slots whose state
// changes atomically. Threads record and forget paths one at a time under a lock; the handler
// takes no lock and allocates nothing: it claims each recorded slot with one atomic change, after
// which no thread touches that slot again, and removes its file. A path is written only in a
// slot that is not yet recorded, so the handler never sees one half written.
#include "temp_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

enum SlotState : int { slotFree, slotFilling, slotRecorded, slotRemoving };

constexpr int slotCount = 64;
constexpr size_t pathCapacity = 4096;

struct Slot {
  std::atomic<int> state{slotFree};
  char path[pathCapacity] = {};
};

constinit Slot slots[slotCount];  // in zeroed memory: untouched until used
std::mutex recording;  // between threads; never taken by the handler
// Set by the handler before it removes the files: a path recorded afterwards is refused, and a
// file created afterwards is removed by its creator, so a file is removed by one or the other.
std::atomic<bool> interrupted{false};
// Threads between recording a path and having created its file (with the signals blocked): the
// handler lets them finish that step before it removes the files.
std::atomic<int> creating{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

constexpr int handledSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t handledSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : handledSignals) sigaddset(&set, signal);
  return set;
}

// Keeps the handled signals from this thread while it records and creates one file.
class CreationGuard {
 public:
  CreationGuard() {
    sigset_t set = handledSet();
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
    creating.fetch_add(1);
  }
  ~CreationGuard() {
    creating.fetch_sub(1);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  CreationGuard(const CreationGuard&) = delete;
  CreationGuard& operator=(const CreationGuard&) = delete;

 private:
  sigset_t previous_;
};

void removeRecorded(int signal) {
  int error = errno;  // the interrupted code's, given back when the handler returns
  interrupted.store(true);
  timespec pause{0, 1000000};
  for (int waited = 0; creating.load() > 0 && waited < 1000; ++waited) nanosleep(&pause, nullptr);
  for (Slot& slot : slots) {
    int expected = slotRecorded;
    if (slot.state.compare_exchange_strong(expected, slotRemoving)) ::unlink(slot.path);
  }
  // The signal again, now with its default action: it ends the process once the handler returns.
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  errno = error;
}

// Twelve hexadecimal digits from the system's random source.
bool randomSuffix(char (&suffix)[13]) {
  uint8_t bytes[6];
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return false;
  for (int i = 0; i < 6; ++i) std::snprintf(suffix + 2 * i, 3, "%02x", bytes[i]);
  return true;
}

// Gives the new file at `fd` the permissions, and where the process may the owner and group, of
// the regular file `replaced` (not of what a symbolic link there points to); a new file keeps
// what its creation gave it (0666 less the umask).
void keepMetadataOf(const std::string& replaced, int fd) {
  struct stat status {};
  if (::lstat(replaced.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
  if (::fchown(fd, status.st_uid, status.st_gid) != 0) {
    (void)!::fchown(fd, static_cast<uid_t>(-1), status.st_gid);  // the group alone, if it may
  }
  ::fchmod(fd, status.st_mode & 0777);
}

}  // namespace

bool tempFileRecord(const std::string& path) {
  if (path.size() >= pathCapacity) {
    errno = ENAMETOOLONG;
    return false;
  }
  std::lock_guard<std::mutex> lock(recording);
  for (Slot& slot : slots) {
    if (slot.state.load() != slotFree) continue;
    slot.state.store(slotFilling);
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.state.store(slotRecorded);
    if (!interrupted.load()) return true;
    int expected = slotRecorded;  // the handler is removing the files: this one is not made
    slot.state.compare_exchange_strong(expected, slotFree);
    errno = EINTR;
    return false;
  }
  errno = EMFILE;
  return false;
}

void tempFileForget(const std::string& path) {
  std::lock_guard<std::mutex> lock(recording);
  for (Slot& slot : slots) {
    if (slot.state.load() != slotRecorded || path != slot.path) continue;
    // A slot the handler has claimed stays taken: the process is ending.
    int expected = slotRecorded;
    slot.state.compare_exchange_strong(expected, slotFree);
    return;
  }
}

int tempFilesRecorded() {
  std::lock_guard<std::mutex> lock(recording);
  int recorded = 0;
  for (const Slot& slot : slots) recorded += slot.state.load() == slotRecorded ? 1 : 0;
  return recorded;
}

int tempFileCreate(const std::string& directory, const std::string& name, std::string& path) {
  CreationGuard guard;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[13];
    if (!randomSuffix(suffix)) return -1;
    std::string candidate = directory + "/." + name + "." + suffix + ".tmp";
    if (!tempFileRecord(candidate)) return -1;
    int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    int error = errno;
    if (fd >= 0 && interrupted.load()) {  // the handler may have looked before the file existed
      ::close(fd);
      ::unlink(candidate.c_str());
      fd = -1;
      error = EINTR;
    }
    if (fd >= 0) {
      keepMetadataOf(directory + "/" + name, fd);
      path = candidate;
      return fd;
    }
    tempFileForget(candidate);
    errno = error;
    if (error != EEXIST) return -1;
  }
  return -1;
}

void tempFilesRemoveOnSignals() {
  struct sigaction action {};
  action.sa_handler = removeRecorded;
  action.sa_mask = handledSet();
  for (int signal : handledSignals) {
    struct sigaction previous {};
    if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    sigaction(signal, &action, nullptr);
  }
}

// Named shared memory objects of the user: created exclusively, sized and filled under an
// exclusive lock, joined under a shared lock, unlinked by the last process that holds one.
#include "kernel/shared_object.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/errors.h"
#include "platform/files.h"

namespace platform::kernel {
namespace {

using Clock = std::chrono::steady_clock;

// How long an opener waits for a creator to make the object ready.
constexpr std::chrono::milliseconds kReadyWait{2000};
constexpr size_t kSystemNameMax = 240;
constexpr int kRacesMax = 100;

void pause() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Whether the name still links the object open on fd (a remover may have unlinked it).
bool stillLinked(const std::string& name, int fd) {
  struct stat mine {};
  struct stat linked {};
  if (::fstat(fd, &mine) != 0) return false;
  platform::FileDescriptor other(::shm_open(name.c_str(), O_RDONLY | O_CLOEXEC, 0));
  return other.get() >= 0 && ::fstat(other.get(), &linked) == 0 && linked.st_dev == mine.st_dev &&
         linked.st_ino == mine.st_ino;
}

// Unlinks the name when no other process holds the object. The caller's shared lock on fd is
// given up either way (flock changes a lock by dropping it first).
bool unlinkIfUnused(const std::string& name, int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  if (stillLinked(name, fd)) ::shm_unlink(name.c_str());
  ::flock(fd, LOCK_UN);
  return true;
}

bool lockShared(int fd, Clock::time_point deadline) {
  for (;;) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (Clock::now() >= deadline) {
      errno = ETIMEDOUT;
      return false;
    }
    pause();
  }
}

// The user's own, and open to no one else.
bool ownedByUser(const struct stat& st) {
  return st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

enum class Step { ready, retry, gone, failed };

Step failStep(DWORD error) {
  SetLastError(error);
  return Step::failed;
}

// The creator's part: size and fill the new object under the exclusive lock, then share it.
Step make(int fd, const std::string& name, const SharedOpen& how) {
  bool made = ::flock(fd, LOCK_EX) == 0 && ::fchmod(fd, 0600) == 0 &&
              ::ftruncate(fd, static_cast<off_t>(how.size)) == 0 && (!how.fill || how.fill(fd));
  if (!made) {
    DWORD error = errorFromErrno(errno);
    ::shm_unlink(name.c_str());
    return failStep(error);
  }
  if (::flock(fd, LOCK_SH) != 0) return failStep(errorFromErrno(errno));
  return Step::ready;
}

// An opener's part: wait for the shared lock on a sized object of the user's own.
Step join(int fd, const std::string& name, const SharedOpen& how, Clock::time_point deadline) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return failStep(errorFromErrno(errno));
  if (!ownedByUser(st)) return failStep(ERROR_ACCESS_DENIED);
  if (!lockShared(fd, deadline) || ::fstat(fd, &st) != 0) return failStep(errorFromErrno(errno));
  if (st.st_size == 0 && Clock::now() < deadline) {  // its creator is still making it
    ::flock(fd, LOCK_UN);
    pause();
    return Step::retry;
  }
  // One that no other process holds was left by processes that ended (or by a creator that died
  // before it was ready): it is gone.
  if (unlinkIfUnused(name, fd)) return Step::gone;
  if (!lockShared(fd, deadline) || ::fstat(fd, &st) != 0) return failStep(errorFromErrno(errno));
  if (st.st_size == 0) return failStep(ERROR_TIMEOUT);
  if (static_cast<size_t>(st.st_size) < how.size) return failStep(ERROR_INVALID_PARAMETER);
  return Step::ready;
}

// The object's descriptor: made anew (`made`) or opened; -1 with errno set.
int openOrMake(const char* name, const SharedOpen& how, bool& made) {
  made = false;
  if (how.create) {
    int fd = ::shm_open(name, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) {
      made = fd >= 0;
      return fd;
    }
  }
  return ::shm_open(name, (how.writable ? O_RDWR : O_RDONLY) | O_CLOEXEC, 0);
}

}  // namespace

std::string sharedObjectName(SharedKind kind, const char* name) {
  std::string out = "/qz-" + std::to_string(::geteuid()) + "-";
  out += kind == SharedKind::mapping ? "map-" : "mutex-";
  out += percentEncoded(name, "");
  const char* suffix = std::getenv("QZ_OBJECT_SUFFIX");
  if (suffix != nullptr && *suffix != '\0') {
    out += '-';
    out += percentEncoded(suffix, "");
  }
  return out.size() > kSystemNameMax ? std::string() : out;
}

SharedObject::SharedObject(int fd, std::string systemName, size_t size)
    : fd_(fd), name_(std::move(systemName)), size_(size), process_(::getpid()) {}

SharedObject::~SharedObject() {
  // A forked child's copy shares the parent's lock: it only closes its descriptor.
  if (::getpid() == process_) unlinkIfUnused(name_, fd_);
  ::close(fd_);
}

std::shared_ptr<SharedObject> sharedObjectOpen(const std::string& systemName, const SharedOpen& how,
                                               bool* existed) {
  const char* name = systemName.c_str();
  Clock::time_point deadline = Clock::now() + kReadyWait;
  // Races with other processes that remove the object meanwhile start over, a bounded number
  // of times; waiting for a creator is bounded by the deadline.
  for (int race = 0;; ++race) {
    if (race > kRacesMax) {
      SetLastError(ERROR_BUSY);
      return nullptr;
    }
    bool made = false;
    int raw = openOrMake(name, how, made);
    if (raw < 0 && errno == ENOENT && how.create) continue;  // removed meanwhile
    if (raw < 0) {
      failWithErrno();
      return nullptr;
    }
    FileDescriptor fd(raw);
    Step step = made ? make(fd.get(), systemName, how) : join(fd.get(), systemName, how, deadline);
    if (step == Step::failed) return nullptr;
    if (step == Step::gone && !how.create) {
      SetLastError(ERROR_FILE_NOT_FOUND);
      return nullptr;
    }
    if (step == Step::retry) --race;  // a wait for the creator, bounded by the deadline
    if (step == Step::gone) deadline = Clock::now() + kReadyWait;
    if (step != Step::ready || !stillLinked(systemName, fd.get())) continue;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
      failWithErrno();
      return nullptr;
    }
    if (existed != nullptr) *existed = !made;
    return std::make_shared<SharedObject>(fd.release(), systemName,
                                          static_cast<size_t>(st.st_size));
  }
}

}  // namespace platform::kernel

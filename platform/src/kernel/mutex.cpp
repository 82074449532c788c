// Named mutexes: a robust, recursive, process-shared pthread mutex in a shared memory object of
// the user's.
#include <pthread.h>
#include <sys/mman.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

#include "kernel/kernel_objects.h"
#include "kernel/shared_object.h"
#include "platform/sync.h"

namespace platform::kernel {
namespace {

constexpr std::uint32_t kMutexMagic = 0x584D5A51;  // "QZMX"

// The shared object's contents; only processes of one build share it, so the layout is the
// host's. magic and size tell an object of another layout.
struct MutexBlock {
  std::uint32_t magic;
  std::uint32_t size;
  pthread_mutex_t mutex;
};

MutexBlock* mapBlock(int fd) {
  void* p = ::mmap(nullptr, sizeof(MutexBlock), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  return p == MAP_FAILED ? nullptr : static_cast<MutexBlock*>(p);
}

// Fills a new object: the mutex, robust, recursive and shared between processes.
bool fillBlock(int fd) {
  MutexBlock* block = mapBlock(fd);
  if (block == nullptr) return false;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
  pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  int rc = pthread_mutex_init(&block->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  block->size = sizeof(MutexBlock);
  block->magic = kMutexMagic;
  ::munmap(block, sizeof(MutexBlock));
  errno = rc;
  return rc == 0;
}

struct Mutex : KernelObject {
  static constexpr ObjectKind kKind = ObjectKind::mutex;
  Mutex(std::shared_ptr<SharedObject> shared, MutexBlock* mapped)
      : KernelObject(kKind), object(std::move(shared)), block(mapped) {}
  // A mapping whose mutex a thread of ours may still hold stays: the system finds the mutex
  // through it to tell the others when that thread ends.
  ~Mutex() override {
    if (holds.load() == 0) ::munmap(block, sizeof(MutexBlock));
  }
  DWORD wait(DWORD milliseconds) override;

  std::shared_ptr<SharedObject> object;
  MutexBlock* block;
  std::atomic<long> holds{0};  // taken through this handle and not yet released
};

int lockWithin(pthread_mutex_t* mutex, DWORD milliseconds) {
  if (milliseconds == INFINITE) return pthread_mutex_lock(mutex);
  if (milliseconds == 0) return pthread_mutex_trylock(mutex);
  timespec until{};
  clock_gettime(CLOCK_MONOTONIC, &until);
  until.tv_sec += static_cast<time_t>(milliseconds / 1000);
  until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  if (until.tv_nsec >= 1000000000L) {
    until.tv_sec += 1;
    until.tv_nsec -= 1000000000L;
  }
  return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &until);
}

DWORD Mutex::wait(DWORD milliseconds) {
  int rc = lockWithin(&block->mutex, milliseconds);
  if (rc == 0 || rc == EOWNERDEAD) {
    if (rc == EOWNERDEAD) pthread_mutex_consistent(&block->mutex);
    holds.fetch_add(1);
    return rc == 0 ? WAIT_OBJECT_0 : WAIT_ABANDONED;
  }
  if (rc == ETIMEDOUT || rc == EBUSY) return WAIT_TIMEOUT;
  SetLastError(rc == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE openMutex(const char* name, bool create, bool initialOwner) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string systemName = sharedObjectName(SharedKind::mutex, name);
  if (systemName.empty()) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  SharedOpen how;
  how.create = create;
  how.writable = true;  // taking a mutex writes it
  how.size = sizeof(MutexBlock);
  how.fill = fillBlock;
  bool existed = false;
  std::shared_ptr<SharedObject> object = sharedObjectOpen(systemName, how, &existed);
  if (object == nullptr) return nullptr;
  MutexBlock* block = mapBlock(object->fd());
  if (block == nullptr) {
    platform::failWithErrno();
    return nullptr;
  }
  if (block->magic != kMutexMagic || block->size != sizeof(MutexBlock)) {
    ::munmap(block, sizeof(MutexBlock));
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto mutex = std::make_shared<Mutex>(std::move(object), block);
  if (!existed && initialOwner) mutex->wait(INFINITE);
  HANDLE handle = handleAdd(std::move(mutex));
  SetLastError(existed && create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, const char* name) {
  return openMutex(name, true, initialOwner != FALSE);
}

HANDLE OpenMutexA(DWORD, BOOL, const char* name) {
  return openMutex(name, false, false);
}

BOOL ReleaseMutex(HANDLE mutex) {
  std::shared_ptr<Mutex> found = handleGet<Mutex>(mutex);
  if (found == nullptr) return FALSE;
  if (pthread_mutex_unlock(&found->block->mutex) != 0) return platform::failWith(ERROR_NOT_OWNER);
  found->holds.fetch_sub(1);
  return TRUE;
}

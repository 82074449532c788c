// Named POSIX shared memory objects of the user, as the file mappings and mutexes keep them.
//
// Every process that has an object open holds a shared flock on it; its creator holds the lock
// exclusively while it sizes and fills it, so an opener that gets the shared lock and finds the
// object sized finds it ready. An object no process holds is gone, as a kernel object without
// handles is: the last process to release it unlinks its name, and one that a process left
// behind when it died is replaced by the next creator (and not found by openers).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/types.h"

namespace platform::kernel {

// The kinds of named objects; each has its own names.
enum class SharedKind { mapping, mutex };

// The system name of the object `name` of the kind for this user: the user id, the kind, the
// name with every byte outside [A-Za-z0-9._-] as "%XX", and the value of QZ_OBJECT_SUFFIX
// (escaped alike) after a "-" when it is set. Empty when it grows too long.
std::string sharedObjectName(SharedKind kind, const char* name);

// One process's hold of an object: the descriptor and its shared lock. Releasing the last hold
// anywhere unlinks the name.
class SharedObject {
 public:
  SharedObject(int fd, std::string systemName, size_t size);
  ~SharedObject();
  SharedObject(const SharedObject&) = delete;
  SharedObject& operator=(const SharedObject&) = delete;
  int fd() const { return fd_; }
  size_t size() const { return size_; }

 private:
  int fd_;
  std::string name_;
  size_t size_;
  pid_t process_;  // the process that opened it
};

struct SharedOpen {
  bool create = false;    // make it when there is none
  bool writable = false;  // open it for writing (a creator always may)
  size_t size = 0;        // the size a creator gives it; an existing one must be at least this
  // Fills a new object (its descriptor, sized and zero-filled) before anyone else may use it;
  // false gives up the creation.
  std::function<bool(int fd)> fill;
};

// Opens (and with `create` makes) the object of system name `systemName`. Null with the last
// error set when it fails: ERROR_FILE_NOT_FOUND when there is none to open, ERROR_ACCESS_DENIED
// when the object there is not the user's own (another user's, or open to others), ERROR_TIMEOUT
// when its creator did not make it ready within a bounded wait. `existed` tells whether it was
// there before.
std::shared_ptr<SharedObject> sharedObjectOpen(const std::string& systemName, const SharedOpen& how,
                                               bool* existed);

}  // namespace platform::kernel

// Named file mappings over the user's shared memory objects, their views, interlocked counts.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <mutex>

#include "kernel/kernel_objects.h"
#include "kernel/shared_object.h"
#include "platform/shared_memory.h"

namespace platform::kernel {
namespace {

// Offers named shared memory through mapping handles and views, plus atomic counters. Creating or
// opening a mapping turns the name into a system name, opens the shared object and wraps it in a
// handle. Mapping a view takes the object from the handle and records the view in a process-wide
// table, which unmapping needs to find the length. Handle and views each share ownership of the
// object, so a view stays usable after its handle is closed.
struct FileMapping : KernelObject {
  static constexpr ObjectKind kKind = ObjectKind::fileMapping;
  FileMapping(std::shared_ptr<SharedObject> shared, bool canWrite)
      : KernelObject(kKind), object(std::move(shared)), writable(canWrite) {}
  std::shared_ptr<SharedObject> object;
  bool writable;
};

// The views of this process, by start address; each keeps its object.
struct View {
  std::size_t length;
  std::shared_ptr<SharedObject> object;
};

// The lock guards the table, which all threads of the process share.
struct Views {
  std::mutex lock;
  std::map<const void*, View> live;
};

Views& views() {
  static Views v;
  return v;
}

// Common path of create and open. A name is required: null and empty ones are refused.
HANDLE openMapping(const char* name, const SharedOpen& how) {
  if (name == nullptr || *name == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string systemName = sharedObjectName(SharedKind::mapping, name);
  if (systemName.empty()) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return nullptr;
  }
  bool existed = false;
  std::shared_ptr<SharedObject> object = sharedObjectOpen(systemName, how, &existed);
  if (object == nullptr) return nullptr;
  HANDLE handle = handleAdd(std::make_shared<FileMapping>(std::move(object), how.writable));
  // Set last, on success too: a creator learns only from ERROR_ALREADY_EXISTS that it got an
  // existing object.
  SetLastError(existed && how.create ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

std::string platform::fileMappingSystemName(const char* name) {
  return name == nullptr ? std::string() : sharedObjectName(SharedKind::mapping, name);
}

HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh,
                          DWORD sizeLow, const char* name) {
  // Only the low byte holds the page protection; flags above it are ignored.
  DWORD page = protect & 0xFF;
  std::uint64_t size = (static_cast<std::uint64_t>(sizeHigh) << 32) | sizeLow;
  // Only memory without a file behind it is supported, so the file must be INVALID_HANDLE_VALUE
  // and a size must be given.
  if (file != INVALID_HANDLE_VALUE || (page != PAGE_READONLY && page != PAGE_READWRITE) ||
      size == 0 || size > SIZE_MAX / 2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  SharedOpen how;
  how.create = true;
  how.writable = page == PAGE_READWRITE;
  how.size = static_cast<std::size_t>(size);
  return openMapping(name, how);
}

HANDLE OpenFileMappingA(DWORD access, BOOL, const char* name) {
  SharedOpen how;
  how.writable = (access & FILE_MAP_WRITE) != 0;
  return openMapping(name, how);
}

void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                    std::size_t bytes) {
  std::shared_ptr<FileMapping> found = handleGet<FileMapping>(mapping);
  if (found == nullptr) return nullptr;
  bool write = (access & FILE_MAP_WRITE) != 0;
  if (write && !found->writable) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  std::uint64_t offset = (static_cast<std::uint64_t>(offsetHigh) << 32) | offsetLow;
  std::size_t size = found->object->size();
  std::uint64_t page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  // The offset is compared with the size first, so the subtraction cannot wrap. With 8192 bytes
  // and 4096-byte pages, offset 4096 allows at most 4096 bytes.
  if (offset % page != 0 || offset >= size || bytes > size - offset) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // Zero bytes asks for everything from the offset to the end.
  std::size_t length = bytes != 0 ? bytes : size - static_cast<std::size_t>(offset);
  void* view = ::mmap(nullptr, length, PROT_READ | (write ? PROT_WRITE : 0), MAP_SHARED,
                      found->object->fd(), static_cast<off_t>(offset));
  if (view == MAP_FAILED) {
    platform::failWithErrno();
    return nullptr;
  }
  Views& v = views();
  std::lock_guard<std::mutex> hold(v.lock);
  v.live.emplace(view, View{length, found->object});
  return view;
}

// Takes exactly the address that MapViewOfFile returned; an address inside a view is not found.
BOOL UnmapViewOfFile(const void* view) {
  // Declared before the lock guard, so it is destroyed after it, and closing the object does not
  // hold up other threads.
  std::shared_ptr<SharedObject> released;  // let go after the lock
  Views& v = views();
  std::lock_guard<std::mutex> hold(v.lock);
  auto it = v.live.find(view);
  if (it == v.live.end()) return platform::failWith(ERROR_INVALID_PARAMETER);
  ::munmap(const_cast<void*>(view), it->second.length);
  released = std::move(it->second.object);
  // Erased under the same lock as the unmapping: another thread may be given this address at once,
  // and its emplace would not replace an old entry.
  v.live.erase(it);
  return TRUE;
}

// Returns the new value, not the old one.
LONG InterlockedIncrement(LONG volatile* addend) {
  return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

// Also returns the new value, so exactly one thread sees a shared count reach 0.
LONG InterlockedDecrement(LONG volatile* addend) {
  return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}

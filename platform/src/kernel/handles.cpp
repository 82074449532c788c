// The kernel object handle table: numbered handles over shared object records, CloseHandle and
// WaitForSingleObject.
#include <cstdint>
#include <map>
#include <mutex>

#include "kernel/kernel_objects.h"

namespace platform::kernel {
namespace {

// Maps handle numbers to shared objects under one mutex. Lookups return a shared reference, so an
// object stays alive while a caller uses it, even if another thread closes its handle meanwhile.
struct HandleTable {
  std::mutex lock;
  std::map<std::uintptr_t, std::shared_ptr<KernelObject>> open;
  // Numbers run 0x10000, 0x10004 and so on and are not reused, so a stale handle does not reach a
  // newer object.
  std::uintptr_t next = 0x10000;
};

HandleTable& table() {
  static HandleTable t;
  return t;
}

}  // namespace

DWORD KernelObject::wait(DWORD) {
  SetLastError(ERROR_INVALID_HANDLE);
  return WAIT_FAILED;
}

HANDLE handleAdd(std::shared_ptr<KernelObject> object) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  std::uintptr_t id = t.next;
  t.next += 4;
  t.open.emplace(id, std::move(object));
  return reinterpret_cast<HANDLE>(id);
}

std::shared_ptr<KernelObject> handleObject(HANDLE handle) {
  HandleTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.open.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.open.end() ? nullptr : it->second;
}

bool handleRemove(HANDLE handle, ObjectKind kind) {
  // Declared before the guard and therefore destroyed after it, so an object's destructor does not
  // run with the table locked.
  std::shared_ptr<KernelObject> released;  // released after the lock, outside the table
  HandleTable& t = table();
  std::lock_guard<std::mutex> hold(t.lock);
  auto it = t.open.find(reinterpret_cast<std::uintptr_t>(handle));
  if (it == t.open.end() || it->second->kind != kind) return false;
  released = std::move(it->second);
  t.open.erase(it);
  return true;
}

}  // namespace platform::kernel

using namespace platform::kernel;

BOOL CloseHandle(HANDLE object) {
  std::shared_ptr<KernelObject> found = handleObject(object);
  // Searches are refused here; FindClose ends them.
  if (found == nullptr || found->kind == ObjectKind::search || !handleRemove(object, found->kind))
    return platform::failWith(ERROR_INVALID_HANDLE);
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds) {
  std::shared_ptr<KernelObject> found = handleObject(object);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return WAIT_FAILED;
  }
  // The table is not locked during the wait, so a long one does not block other handle calls.
  return found->wait(milliseconds);
}

// The table of kernel object handles, shared by the file mappings, mutexes, processes and
// directory searches of the kernel family.
#pragma once

#include <memory>

#include "platform/handle.h"

namespace platform::kernel {

enum class ObjectKind { fileMapping, mutex, process, search };

// A kernel object; each kind derives its own record and names its kind in kKind.
struct KernelObject {
  explicit KernelObject(ObjectKind k) : kind(k) {}
  virtual ~KernelObject() = default;
  KernelObject(const KernelObject&) = delete;
  KernelObject& operator=(const KernelObject&) = delete;
  // Waits for the object (WaitForSingleObject's answers); objects that cannot be waited on
  // answer WAIT_FAILED.
  virtual DWORD wait(DWORD milliseconds);
  const ObjectKind kind;
};

// A new handle for the object; handles are numbers never handed out twice.
HANDLE handleAdd(std::shared_ptr<KernelObject> object);
// The object of an open handle, whatever its kind; null for a handle that is not open.
std::shared_ptr<KernelObject> handleObject(HANDLE handle);
// Takes the handle out of the table when it is open and of kind `kind`; the object is released
// when no one else holds it. False for any other handle.
bool handleRemove(HANDLE handle, ObjectKind kind);

// The object of an open handle of type T (T::kKind); null for any other handle, with the last
// error set to ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> handleGet(HANDLE handle) {
  std::shared_ptr<KernelObject> object = handleObject(handle);
  if (object == nullptr || object->kind != T::kKind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return std::static_pointer_cast<T>(object);
}

}  // namespace platform::kernel

// Kernel object handles (file mappings, mutexes, processes): closing them and waiting on them.
#pragma once

#include <cstdint>

#include "platform/errors.h"
#include "platform/types.h"

using HANDLE = void*;
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(~static_cast<std::uintptr_t>(0)))

// Security of a new object: ignored here (objects are the user's own, handles never inherited).
struct SECURITY_ATTRIBUTES {
  DWORD nLength;
  void* lpSecurityDescriptor;
  BOOL bInheritHandle;
};
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_ABANDONED = 0x00000080;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// Closes a handle of any kernel object except a directory search (FindClose); the object ends
// in this process with its last handle (a file mapping with its last view too). FALSE with
// ERROR_INVALID_HANDLE for a handle that is not open.
BOOL CloseHandle(HANDLE object);

// Waits up to `milliseconds` (INFINITE: without limit) for a mutex (WAIT_OBJECT_0 when the
// calling thread owns it, WAIT_ABANDONED when its holder ended without releasing it: the caller
// owns it then and the data it guards may be half written) or a process (WAIT_OBJECT_0 when it
// has ended). WAIT_TIMEOUT when the time passed; WAIT_FAILED with the last error set for a
// handle that cannot be waited on.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);

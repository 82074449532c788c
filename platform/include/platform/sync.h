// Named mutexes between the processes of the user.
#pragma once

#include "platform/handle.h"

constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// The named mutex `name` (required), made when there is none (last error ERROR_ALREADY_EXISTS
// when it was there; `initialOwner` then counts for nothing). A new one is taken for the calling
// thread right after it is made when `initialOwner` is set. Names are per user as those of the
// file mappings are (shared_memory.h), in a name space of their own.
//
// The mutex is robust: WaitForSingleObject takes it (recursively for its owner thread); when
// its owner ended without releasing it, the next waiter gets it with WAIT_ABANDONED. It lives
// while some process holds a handle of it.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, const char* name);
// The existing mutex `name`; null with ERROR_FILE_NOT_FOUND when no process has it.
HANDLE OpenMutexA(DWORD access, BOOL inheritHandle, const char* name);
// Releases one hold of the calling thread; FALSE with ERROR_NOT_OWNER when it holds none.
BOOL ReleaseMutex(HANDLE mutex);

// Named shared memory between the processes of the user, and interlocked counts in it.
#pragma once

#include <cstddef>
#include <string>

#include "platform/handle.h"

constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;

constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// A named block of memory shared by the user's processes. `file` must be INVALID_HANDLE_VALUE
// (memory only), `name` is required, the size (sizeHigh:sizeLow) above 0. A new block is
// zero-filled; an existing one (last error ERROR_ALREADY_EXISTS) is answered as it is and must
// be at least that large. The caller never clears an existing block: others are attached to it.
//
// Names are per user: the user id is part of the system object's name, and the value of the
// environment variable QZ_OBJECT_SUFFIX is added to every name, so a test gets objects of its
// own. An object there that is not the user's own, or is open to others, is never used
// (ERROR_ACCESS_DENIED). A block lives while some process holds a handle or a view of it; the
// last one to let go removes it, and the next CreateFileMappingA makes a new, zeroed one.
HANDLE CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect,
                          DWORD sizeHigh, DWORD sizeLow, const char* name);
// Opens the existing block `name` (FILE_MAP_READ, FILE_MAP_WRITE or FILE_MAP_ALL_ACCESS); null
// with ERROR_FILE_NOT_FOUND when there is none. A block still being made by its creator is
// waited for (at most two seconds, then ERROR_TIMEOUT).
HANDLE OpenFileMappingA(DWORD access, BOOL inheritHandle, const char* name);
// Maps `bytes` of the block from `offset` (a multiple of the page size; bytes 0: to its end)
// for reading, or for reading and writing with FILE_MAP_WRITE. The view keeps the block after
// its handle is closed.
void* MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                    std::size_t bytes);
// Unmaps a view MapViewOfFile answered (its start address).
BOOL UnmapViewOfFile(const void* view);

// Atomic counts on a 32-bit word, also between processes sharing it; each answers the new value.
LONG InterlockedIncrement(LONG volatile* addend);
LONG InterlockedDecrement(LONG volatile* addend);

namespace platform {

// The name of the system's shared memory object (under /dev/shm) of the block `name` for this
// user: "/qz-<uid>-map-<name>" with bytes outside [A-Za-z0-9._-] as "%XX", then "-<suffix>"
// with QZ_OBJECT_SUFFIX when it is set. Empty for a name too long for the system.
std::string fileMappingSystemName(const char* name);

}  // namespace platform

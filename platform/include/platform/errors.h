// The calling thread's last-error code, as failing platform calls leave it, and the codes it
// takes.
#pragma once

#include <string>

#include "platform/types.h"

constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_WRITE_PROTECT = 19;
constexpr LONG ERROR_GEN_FAILURE = 31;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_CANT_RESOLVE_FILENAME = 1921;  // a symbolic link where a file must be

DWORD GetLastError();
void SetLastError(DWORD code);

namespace platform {

// The last-error code for an errno value.
DWORD errorCodeOf(int error);

// Records a failed file operation: the last-error code from errno and, in debug builds, a line
// on standard error naming the operation, the file and the reason. errno stays as it was.
void fileOperationFailed(const char* operation, const std::string& path);

}  // namespace platform

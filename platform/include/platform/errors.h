// Error codes of the platform layer and the calling thread's last error.
#pragma once

#include <string>

#include "platform/types.h"

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG NO_ERROR = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_BAD_FORMAT = 11;  // not a program this system can run
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_NO_MORE_FILES = 18;
constexpr LONG ERROR_WRITE_PROTECT = 19;
constexpr LONG ERROR_SHARING_VIOLATION = 32;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_DISK_FULL = 112;
constexpr LONG ERROR_INSUFFICIENT_BUFFER = 122;
constexpr LONG ERROR_MOD_NOT_FOUND = 126;
constexpr LONG ERROR_DIR_NOT_EMPTY = 145;
constexpr LONG ERROR_BUSY = 170;
constexpr LONG ERROR_ALREADY_EXISTS = 183;
constexpr LONG ERROR_FILENAME_EXCED_RANGE = 206;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_DIRECTORY = 267;
constexpr LONG ERROR_NOT_OWNER = 288;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr LONG ERROR_INVALID_INDEX = 1413;
constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_RESOURCE_TYPE_NOT_FOUND = 1813;
constexpr LONG ERROR_TIMEOUT = 1460;
constexpr LONG ERROR_CANT_RESOLVE_FILENAME = 1921;  // a symbolic link where a file must be
constexpr LONG ERROR_NOT_CONNECTED = 2250;

// The last error the calling thread's calls set (each thread has its own).
DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

// The error code of a system errno value (ERROR_ACCESS_DENIED for EACCES and EPERM, ...);
// ERROR_INVALID_PARAMETER for one without a closer code.
DWORD errorFromErrno(int error);
// Sets the last error from errno and answers FALSE, for the failure paths of BOOL calls.
BOOL failWithErrno();
// Sets the last error and answers FALSE.
BOOL failWith(DWORD error);
// Records a failed file operation: the last error from errno and, in debug builds, a line on
// standard error naming the operation, the file and the reason. errno stays as it was.
void fileOperationFailed(const char* operation, const std::string& path);

}  // namespace platform

// The per-thread last-error code and the record of failed file operations.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/errors.h"

namespace {

// Keeps a separate last-error code for each thread and derives it from errno when a file operation
// fails.
thread_local DWORD lastError = 0;

}  // namespace

DWORD GetLastError() {
  return lastError;
}

void SetLastError(DWORD code) {
  lastError = code;
}

namespace platform {

DWORD errorCodeOf(int error) {
  switch (error) {
    case 0:
      return 0;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOMEM:
      return ERROR_OUTOFMEMORY;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    default:
      // Unlisted errors get a general code, so a nonzero errno does not look like success.
      return ERROR_GEN_FAILURE;
  }
}

void fileOperationFailed(const char* operation, const std::string& path) {
  // Saved first because printing may change errno, and restored at the end so that callers can
  // still examine the cause.
  int error = errno;
  SetLastError(errorCodeOf(error));
#ifndef NDEBUG
  std::fprintf(stderr, "%s %s: %s\n", operation, path.c_str(), std::strerror(error));
#else
  (void)operation;
  (void)path;
#endif
  errno = error;
}

}  // namespace platform

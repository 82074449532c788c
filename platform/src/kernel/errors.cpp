// The calling thread's last error and the error codes of errno values.
#include "platform/errors.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Holds one error code per thread and translates errno values into such codes. The fail helpers
// set the code and return FALSE, so a caller can report and leave in one statement. Success does
// not clear the code by itself.
thread_local DWORD lastError = ERROR_SUCCESS;

}  // namespace

DWORD GetLastError() {
  return lastError;
}

void SetLastError(DWORD error) {
  lastError = error;
}

namespace platform {

// Several errno values share one code, so the translation cannot be reversed; values not listed
// become ERROR_INVALID_PARAMETER.
DWORD errorFromErrno(int error) {
  switch (error) {
    case 0:
      return ERROR_SUCCESS;
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case ELOOP:
      return ERROR_CANT_RESOLVE_FILENAME;
    case EROFS:
      return ERROR_WRITE_PROTECT;
    case EACCES:
    case EPERM:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case EBADF:
      return ERROR_INVALID_HANDLE;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    case ENOEXEC:
      return ERROR_BAD_FORMAT;
    case EEXIST:
      return ERROR_ALREADY_EXISTS;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
      return ERROR_DIR_NOT_EMPTY;
    case EBUSY:
    case ETXTBSY:
      return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ETIMEDOUT:
      return ERROR_TIMEOUT;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

// Must follow the failed call directly, before anything else can change errno.
BOOL failWithErrno() {
  SetLastError(errorFromErrno(errno));
  return FALSE;
}

BOOL failWith(DWORD error) {
  SetLastError(error);
  return FALSE;
}

void fileOperationFailed(const char* operation, const std::string& path) {
  // Saved first because the printing below may change errno; it is put back at the end for callers
  // that still read it.
  int error = errno;
  SetLastError(errorFromErrno(error));
#ifndef NDEBUG
  std::fprintf(stderr, "%s %s: %s\n", operation, path.c_str(), std::strerror(error));
#else
  (void)operation;
  (void)path;
#endif
  errno = error;
}

}  // namespace platform

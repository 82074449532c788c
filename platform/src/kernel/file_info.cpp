// File attributes, times and sizes; deleting files; the current, temporary and system
// directories.
#include "kernel/file_info.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"

namespace platform::kernel {

namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr std::uint64_t kEpochDifference = 11644473600ull;

// The last part of a path ("/" for the root).
std::string lastPart(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  // Trailing slashes are gone by now, so "/home/user/" gives "user"; the root is the one path that
  // still ends in a slash.
  size_t slash = path.rfind('/');
  return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

// The layer's own directories that stand for the system's.
constexpr char kWindowsDirectory[] = "/var/lib/velmora/windows";
constexpr char kSystemDirectory[] = "/var/lib/velmora/windows/system";

}  // namespace

DWORD fileAttributes(const struct stat& st, const std::string& name) {
  DWORD attributes = 0;
  if (S_ISDIR(st.st_mode))
    attributes |= FILE_ATTRIBUTE_DIRECTORY;
  else if (!S_ISREG(st.st_mode))
    attributes |= FILE_ATTRIBUTE_SYSTEM;
  // Read-only reflects the owner's write bit alone, not whether this process may write.
  // Directories do not get it.
  if (!S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR)) attributes |= FILE_ATTRIBUTE_READONLY;
  // Names with a leading dot are hidden, except "." (ruled out by the length) and "..".
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
  // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it stands in when nothing else was set.
  return attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
}

// Converts to 100-nanosecond ticks since 1601; 1970-01-01 becomes 116444736000000000.
FILETIME fileTime(const struct timespec& t) {
  std::uint64_t ticks = 0;
  // Times before 1601 become 0. Negative seconds after that are fine, because the unsigned sum
  // wraps back: -1 gives 11644473599 seconds.
  if (t.tv_sec >= -static_cast<std::int64_t>(kEpochDifference))
    ticks = (static_cast<std::uint64_t>(t.tv_sec) + kEpochDifference) * 10000000ull +
            static_cast<std::uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

DWORD answerText(const std::string& text, char* buffer, DWORD size) {
  // A length equal to size does not fit, as the NUL needs room too. For "/tmp/" a size of 5
  // answers 6, and a size of 6 copies and answers 5.
  if (buffer == nullptr || text.size() >= size) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

}  // namespace platform::kernel

using namespace platform::kernel;

DWORD GetFileAttributesA(const char* path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return INVALID_FILE_ATTRIBUTES;
  return data.dwFileAttributes;
}

BOOL GetFileAttributesExA(const char* path, GET_FILEEX_INFO_LEVELS level, void* information) {
  if (path == nullptr || *path == '\0' || level != GetFileExInfoStandard || information == nullptr)
    return platform::failWith(ERROR_INVALID_PARAMETER);
  std::string native = platform::pathWithSlashes(path);
  struct stat st {};
  // Follows symbolic links, so the record describes the target, while the hidden attribute comes
  // from the name given.
  if (::stat(native.c_str(), &st) != 0) return platform::failWithErrno();
  auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
  data->dwFileAttributes = fileAttributes(st, lastPart(native));
  data->ftCreationTime = fileTime(st.st_ctim);
  data->ftLastAccessTime = fileTime(st.st_atim);
  data->ftLastWriteTime = fileTime(st.st_mtim);
  // Directories report size 0 instead of the file system's own figure.
  std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  return TRUE;
}

BOOL DeleteFileA(const char* path) {
  if (path == nullptr || *path == '\0') return platform::failWith(ERROR_INVALID_PARAMETER);
  std::string native = platform::pathWithSlashes(path);
  struct stat st {};
  // Looks at a link itself, so a link to a directory can be deleted and its target is left alone.
  if (::lstat(native.c_str(), &st) != 0) return platform::failWithErrno();
  // Checked beforehand so that directories give the same error whatever errno unlink would choose
  // for them.
  if (S_ISDIR(st.st_mode)) return platform::failWith(ERROR_ACCESS_DENIED);
  if (::unlink(native.c_str()) != 0) return platform::failWithErrno();
  return TRUE;
}

DWORD GetCurrentDirectoryA(DWORD size, char* buffer) {
  std::string cwd = platform::currentDirectory();
  if (cwd.empty()) {
    platform::failWithErrno();
    // Zero can only mean failure, since answerText returns at least 1 for a text that is not
    // empty.
    return 0;
  }
  return answerText(cwd, buffer, size);
}

BOOL SetCurrentDirectoryA(const char* path) {
  if (path == nullptr || *path == '\0') return platform::failWith(ERROR_INVALID_PARAMETER);
  if (::chdir(platform::pathWithSlashes(path).c_str()) == 0) return TRUE;
  // ENOTDIR gets its own code here in place of the general translation, ERROR_PATH_NOT_FOUND.
  return errno == ENOTDIR ? platform::failWith(ERROR_DIRECTORY) : platform::failWithErrno();
}

DWORD GetTempPathA(DWORD size, char* buffer) {
  const char* tmp = std::getenv("TMPDIR");
  struct stat st {};
  std::string path = "/tmp/";
  // TMPDIR counts only if it is absolute and names an existing directory; otherwise /tmp/ is
  // answered. Either way the result ends in a slash, so a file name can be appended directly.
  if (tmp != nullptr && tmp[0] == '/' && ::stat(tmp, &st) == 0 && S_ISDIR(st.st_mode)) {
    path = tmp;
    if (path.back() != '/') path += '/';
  }
  return answerText(path, buffer, size);
}

UINT GetWindowsDirectoryA(char* buffer, UINT size) {
  return answerText(kWindowsDirectory, buffer, size);
}

UINT GetSystemDirectoryA(char* buffer, UINT size) {
  return answerText(kSystemDirectory, buffer, size);
}

// The search path: files in the absolute directories of $PATH (or of a given list), and
// SearchPathA over them.
#include "kernel/search_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/process.h"

namespace platform::kernel {
namespace {

// Whether the last part of the path names an extension (a dot after its first character).
bool hasExtension(const std::string& path) {
  size_t slash = path.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t dot = path.rfind('.');
  // The dot must come after the first character of the last part: "a.txt" has an extension, while
  // ".profile" and "dir.d/file" have none.
  return dot != std::string::npos && dot > start;
}

}  // namespace

Found regularFile(const std::string& path) {
  // stat follows symbolic links, so a link to a regular file counts as taken; any error counts as
  // absent.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? Found::taken : Found::absent;
}

std::string searchDirectories(const char* directories, const std::string& name,
                              const std::function<Found(const std::string&)>& judge, DWORD* error) {
  const char* list = directories != nullptr ? directories : std::getenv("PATH");
  *error = ERROR_FILE_NOT_FOUND;
  if (list == nullptr || name.empty()) return {};
  for (const char* entry = list;;) {
    const char* end = std::strchr(entry, ':');
    std::string directory(entry,
                          end != nullptr ? static_cast<size_t>(end - entry) : std::strlen(entry));
    // Empty and relative entries are skipped, so the current directory is never searched through
    // them.
    if (!directory.empty() && directory[0] == '/') {
      std::string candidate = directory + (directory.back() == '/' ? "" : "/") + name;
      Found found = judge(candidate);
      if (found == Found::taken) return candidate;
      // The search goes on after an unusable file; the error matters only if no later directory
      // has one that is taken.
      if (found == Found::unusable) *error = ERROR_ACCESS_DENIED;
    }
    if (end == nullptr) return {};
    entry = end + 1;
  }
}

}  // namespace platform::kernel

using namespace platform::kernel;

DWORD SearchPathA(const char* path, const char* fileName, const char* extension, DWORD size,
                  char* buffer, char** filePart) {
  if (fileName == nullptr || *fileName == '\0') {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = platform::pathWithSlashes(fileName);
  // Added before the slash test, so it applies to both branches: "tool" with ".exe" becomes
  // "tool.exe", while "tool.cfg" stays.
  if (extension != nullptr && !hasExtension(name)) name += extension;
  std::string found;
  DWORD error = ERROR_FILE_NOT_FOUND;
  // A name containing a slash bypasses the directory list and is checked at just one place,
  // relative to the current directory unless it is absolute.
  if (name.find('/') == std::string::npos) {
    found = searchDirectories(path, name, regularFile, &error);
  } else {
    found = name[0] == '/' ? name : platform::currentDirectory() + "/" + name;
    if (regularFile(found) != Found::taken) found.clear();
  }
  if (found.empty()) {
    SetLastError(error == ERROR_ACCESS_DENIED ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // When the buffer is null or too small, the result is the size needed including the terminator,
  // and nothing is copied. "/usr/bin/ls" has 11 characters, so size 11 returns 12, while size 12
  // copies it and returns 11.
  if (buffer == nullptr || found.size() >= size) return static_cast<DWORD>(found.size() + 1);
  std::memcpy(buffer, found.c_str(), found.size() + 1);
  // The found path holds at least one '/', so rfind succeeds and filePart points at the last
  // component inside the caller's buffer.
  if (filePart != nullptr) *filePart = buffer + found.rfind('/') + 1;
  SetLastError(ERROR_SUCCESS);
  return static_cast<DWORD>(found.size());
}

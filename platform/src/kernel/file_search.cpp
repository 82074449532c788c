// Directory searches by pattern (FindFirstFileA and its kin) and the pattern match the
// directory listings share.
#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "kernel/file_info.h"
#include "kernel/kernel_objects.h"
#include "platform/files.h"

namespace platform::kernel {
namespace {

// Walks one directory and hands back, one at a time, the entries whose names match a pattern.
// FindFirstFileA splits its argument into directory and pattern, opens the directory and puts a
// Search in the handle table. FindNextFileA looks that object up and continues from the directory
// stream's current position, so the position is shared by everyone using the handle. FindClose
// drops the table's reference, and the stream closes with the last one.
bool lowerEqual(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

struct Search : KernelObject {
  static constexpr ObjectKind kKind = ObjectKind::search;
  Search(DIR* opened, std::string in, std::string match)
      : KernelObject(kKind), dir(opened), directory(std::move(in)), pattern(std::move(match)) {}
  ~Search() override { ::closedir(dir); }
  // The next entry that matches, filled in; false after the last.
  bool next(WIN32_FIND_DATAA& data);

  DIR* dir;
  std::string directory;  // with a trailing '/', or empty for the current one
  std::string pattern;
};

bool Search::next(WIN32_FIND_DATAA& data) {
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    // The length check leaves room for the terminating NUL that the memcpy below also copies.
    if (name.size() >= MAX_PATH || !wildcardMatch(pattern.c_str(), name.c_str())) continue;
    std::string path = directory + name;
    struct stat st {};
    // stat describes a link's target; lstat steps in for a dangling link, so that it is still
    // listed. An entry that vanished since readdir fails both and is skipped.
    if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) continue;
    data = WIN32_FIND_DATAA{};
    data.dwFileAttributes = fileAttributes(st, name);
    data.ftCreationTime = fileTime(st.st_ctim);
    data.ftLastAccessTime = fileTime(st.st_atim);
    data.ftLastWriteTime = fileTime(st.st_mtim);
    // The size is split into two 32-bit halves: 0x140000000 bytes gives high 1 and low 0x40000000.
    std::uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data.nFileSizeLow = static_cast<DWORD>(size);
    std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
    return true;
  }
  return false;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform::kernel;

// Greedy match that backtracks only to the latest '*'. With "a*bc" and "abbc", the star first
// takes nothing, 'c' fails against the second 'b', so the star takes one character and "bc" then
// matches.
bool platform::wildcardMatch(const char* pattern, const char* name) {
  // Taken as "everything", so names without a dot match too.
  if (std::strcmp(pattern, "*.*") == 0) return true;
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == '?' || (*pattern && lowerEqual(*pattern, *name))) {
      ++pattern;
      ++name;
    } else if (star) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

HANDLE FindFirstFileA(const char* fileName, WIN32_FIND_DATAA* data) {
  if (fileName == nullptr || *fileName == '\0' || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string spec = platform::pathWithSlashes(fileName);
  size_t slash = spec.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : spec.substr(0, slash + 1);
  std::string pattern = slash == std::string::npos ? spec : spec.substr(slash + 1);
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                     : platform::errorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  // From here the Search owns the stream, so the failure return below closes it as well.
  auto search = std::make_shared<Search>(dir, directory, pattern);
  // A path ending in a slash leaves no pattern and finds nothing.
  if (pattern.empty() || !search->next(*data)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return handleAdd(std::move(search));
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data) {
  std::shared_ptr<Search> found = handleGet<Search>(search);
  if (found == nullptr) return FALSE;
  if (data == nullptr) return platform::failWith(ERROR_INVALID_PARAMETER);
  if (!found->next(*data)) return platform::failWith(ERROR_NO_MORE_FILES);
  return TRUE;
}

BOOL FindClose(HANDLE search) {
  if (!handleRemove(search, ObjectKind::search)) return platform::failWith(ERROR_INVALID_HANDLE);
  return TRUE;
}

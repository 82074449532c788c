// The version check: the file version in the fixed part of a module's version record.
#include "version_check.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "frame_state.h"
#include "platform/dialog.h"
#include "platform/module.h"
#include "platform/version.h"

namespace {

// Module paths here may be longer than the 260 characters of the version functions' callers.
constexpr DWORD kFileNameSize = PATH_MAX;

// The more significant word of the file's version (major << 16 | minor), false without one.
bool fileVersion(const char* file, DWORD& version) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file, &handle);
  if (size == 0) return false;
  std::vector<char> record(size + 1);
  if (!GetFileVersionInfoA(file, handle, size, record.data())) return false;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueA(record.data(), "\\", &value, &length) || value == nullptr ||
      length < sizeof(VS_FIXEDFILEINFO))
    return false;
  version = static_cast<const VS_FIXEDFILEINFO*>(value)->dwFileVersionMS;
  return true;
}

void tooOldBox(const char* file, DWORD found, WORD major, WORD minor) {
  char versions[80];
  std::snprintf(versions, sizeof versions, "\n\nFound: Ver. %d.%d\nRequired: Ver. %d.%d +",
                static_cast<int>(found >> 16), static_cast<int>(found & 0xFFFFu), major, minor);
  const std::string text = std::string("Error: ") + file + versions;
  MessageBoxA(nullptr, text.c_str(), "", MB_OK | MB_ICONERROR);
}

}  // namespace

namespace qz {

int checkModuleVersion(HMODULE module, WORD major, WORD minor) {
  if (!frameRegistered()) return 0;
  char file[kFileNameSize];
  const DWORD length = GetModuleFileNameA(module, file, kFileNameSize);
  if (length == 0 || length >= kFileNameSize - 1) return 0;  // no module, or a name cut short
  DWORD found = 0;
  if (!fileVersion(file, found)) return 0;
  if (found >= (static_cast<DWORD>(major) << 16 | minor)) return 1;
  tooOldBox(file, found, major, minor);
  return 0;
}

}  // namespace qz

// The help viewer: file:// URLs of HTML help files at their context anchors, handed to the
// desktop's opener as a child process.
#include "platform/help.h"

#include <string>

#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

// The file's absolute path, '\' read as '/'; empty when the current directory is unknown.
std::string absolutePath(const char* file) {
  std::string path = platform::pathWithSlashes(file);
  if (path[0] == '/') return path;
  std::string cwd = platform::currentDirectory();
  return cwd.empty() ? std::string() : cwd + "/" + path;
}

// The context number for `window` from a help-id list; false for an empty list.
bool contextFromList(HWND window, ULONG_PTR list, DWORD* context) {
  const auto* pairs = reinterpret_cast<const DWORD*>(list);
  if (pairs == nullptr || pairs[0] == 0) return false;
  DWORD id = window != nullptr ? static_cast<DWORD>(GetWindowLongPtrA(window, GWLP_ID)) : 0;
  *context = pairs[1];
  for (const DWORD* pair = pairs; pair[0] != 0; pair += 2) {
    if (pair[0] == id) {
      *context = pair[1];
      break;
    }
  }
  return true;
}

}  // namespace

BOOL WinHelpA(HWND window, const char* helpFile, UINT command, ULONG_PTR data) {
  if (command == HELP_QUIT) return TRUE;
  std::string anchor;
  DWORD context = 0;
  if (command == HELP_CONTEXT) {
    anchor = "#ctx-" + std::to_string(static_cast<DWORD>(data));
  } else if (command == HELP_WM_HELP || command == HELP_CONTEXTMENU) {
    if (!contextFromList(window, data, &context))
      return platform::failWith(ERROR_INVALID_PARAMETER);
    anchor = "#ctx-" + std::to_string(context);
  } else if (command != HELP_CONTENTS && command != HELP_FINDER) {
    return platform::failWith(ERROR_INVALID_PARAMETER);
  }
  if (helpFile == nullptr || *helpFile == '\0') return platform::failWith(ERROR_FILE_NOT_FOUND);
  std::string path = absolutePath(helpFile);
  DWORD attributes = path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return platform::failWith(ERROR_FILE_NOT_FOUND);
  std::string url = "file://" + platform::percentEncoded(path, "~/") + anchor;
  const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
  return platform::processCreate("xdg-open", arguments, nullptr);
}

// The help viewer: file:// URLs of HTML help files at their context anchors, handed to the
// desktop's opener as a child process.
#include "platform/help.h"

#include <cstdio>
#include <string>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/window.h"

namespace {

std::string absolutePath(const char* file) {
  std::string path(file);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  if (path[0] == '/') return path;
  char cwd[4096];
  DWORD n = GetCurrentDirectoryA(sizeof cwd, cwd);
  return n > 0 && n < sizeof cwd ? std::string(cwd) + "/" + path : std::string();
}

// The path as a URL's path: every byte but the unreserved ones and '/' as "%XX".
std::string urlPath(const std::string& path) {
  std::string out;
  for (unsigned char c : path) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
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
  std::string url = "file://" + urlPath(path) + anchor;
  const char* arguments[] = {"xdg-open", url.c_str(), nullptr};
  return platform::processCreate("xdg-open", arguments, nullptr);
}

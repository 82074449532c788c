// Module file names: the running executable and the shared objects loaded into the process.
#pragma once

#include <string>

#include "platform/files.h"

// Full path of the module: null names the executable; otherwise a handle LoadLibraryA or
// resourceOpenDirectory issued (the file it loaded; the executable for a directory inside the
// program), or a handle of a shared object loaded through the dynamic loader. The path is cut
// to size - 1 characters; the result is the count copied, 0 with an empty buffer for a handle
// that names no loaded module.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

namespace platform {

// The handle of the loaded module that holds address (the executable's for its own code), or
// null. The handle stays valid while the module stays loaded.
HMODULE moduleFromAddress(const void* address);

// The file of a live handle the module loader issued; false for any other handle.
bool moduleLoaderPath(HMODULE module, std::string& path);

// Where a program finds what ships with it. In the build tree everything lies beside the
// executable; installed (the executable in prefix/bin, with prefix/share/glyphdesk present), the
// program directory (qz.ini, help/) is prefix/share/glyphdesk and the language bundles lie in
// prefix/lib/glyphdesk. Directories end in '/'; empty when the executable is unknown.
struct InstallLayout {
  bool installed = false;
  std::string executableDirectory;
  std::string programDirectory;
  std::string bundleDirectory;
};
InstallLayout installLayout();

// The user's own directory of the product's files: $XDG_DATA_HOME/glyphdesk/ (else
// ~/.local/share/glyphdesk/), made with mode 0700 when missing; empty when there is no home.
std::string userDataDirectory();

}  // namespace platform

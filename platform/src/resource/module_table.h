// The table of loaded modules behind module handles (internal to the resource family).
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/resource.h"

// What a module handle stands for.
struct HINSTANCE__ {
  void* library = nullptr;  // the dlopen handle; null for a directory inside the program
  const QzResourceDirectory* directory = nullptr;  // null when the module has no resources
  int references = 0;
  std::string path;  // the module's file (the executable's for a directory inside the program)
};

// The lock over the table; every use of a handle holds it.
std::mutex& moduleTableLock();
// True when `module` is a live handle (the lock held).
bool moduleIsLive(HINSTANCE module);

// The modules loaded from the file `path` (a resolved path; the lock held).
std::vector<HINSTANCE> modulesOfFile(const std::string& path);

// The entry (kind, id) of a well-formed directory, or null.
const QzResourceEntry* directoryFind(const QzResourceDirectory* directory, uint32_t kind,
                                     uint32_t id);

// True when `directory` is well formed: magic, version, entries sorted without repeats, and
// every string terminated after its bytes with no NUL inside.
bool resourceDirectoryValid(const QzResourceDirectory* directory);

// The directory of the running executable, with a trailing '/'; empty when unknown.
std::string executableDirectory();

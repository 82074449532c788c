// Module file names: the running executable and the shared objects loaded into the process.
#pragma once

#include "platform/files.h"


// Full path of the module: null names the executable; otherwise a handle of a loaded shared
// object (as the module loader hands it out). The path is cut to size - 1 characters; the result
// is the count copied, 0 on failure.
DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size);

namespace platform {

// The handle of the loaded module that holds address (the executable's for its own code), or
// null. The handle stays valid while the module stays loaded.
HMODULE moduleFromAddress(const void* address);

}  // namespace platform

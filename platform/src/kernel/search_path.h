// Looking for files in the absolute directories of a search path (the kernel family's own).
#pragma once

#include <functional>
#include <string>

#include "platform/types.h"

namespace platform::kernel {

// How a file found in a directory of the path counts: taken, passed over as unusable (told as
// ERROR_ACCESS_DENIED when nothing else is found), or not there.
enum class Found { taken, unusable, absent };

// The first file `name` in the absolute directories of `directories` (':'-separated; null:
// $PATH) that `judge` takes; empty with *error set (ERROR_FILE_NOT_FOUND or, when only
// unusable ones were seen, ERROR_ACCESS_DENIED) when there is none.
std::string searchDirectories(const char* directories, const std::string& name,
                              const std::function<Found(const std::string&)>& judge, DWORD* error);

// A regular file: taken; anything else: absent.
Found regularFile(const std::string& path);

}  // namespace platform::kernel

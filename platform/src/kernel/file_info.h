// What the kernel's file calls share: paths with either separator, and a file's status as the
// attributes, times and size of the find and attribute records.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/file_system.h"

namespace platform::kernel {

// The attributes of a file of that status and name (its last part).
DWORD fileAttributes(const struct stat& st, const std::string& name);
FILETIME fileTime(const struct timespec& t);

// Copies text into buffer when it fits (answering its length), else answers the size needed
// with the NUL: the length rule of the calls that answer a directory.
DWORD answerText(const std::string& text, char* buffer, DWORD size);

}  // namespace platform::kernel

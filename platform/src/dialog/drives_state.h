// The drives as the dialog family reads them from the mount table.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace platform::dlg {

struct Drive {
  char letter;         // 'c' ..
  std::string path;    // the mount point
  UINT type;           // DRIVE_*
  std::string source;  // what is mounted (a device, or the remote name)
};

std::vector<Drive> drivesList();
std::optional<Drive> driveByLetter(char letter);
char driveLetterOf(const char* path);  // "x:..." gives 'x', else 0

}  // namespace platform::dlg

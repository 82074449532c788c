// The version check of a module loaded at run time against the version its user requires.
#pragma once

#include "platform/types.h"

namespace qz {

// 1 when `module`'s file version is at least major.minor; 0 when it is older (after an error
// box naming the file, the found and the required version), has no version record, or no
// initialisation of the library is in effect.
int checkModuleVersion(HMODULE module, WORD major, WORD minor);

}  // namespace qz

// The calling thread's last error code: the calls that fail with a reason set it (and leave it
// alone when they succeed), GetLastError reads it.
#pragma once

#include "platform/types.h"

DWORD GetLastError();
void SetLastError(DWORD code);

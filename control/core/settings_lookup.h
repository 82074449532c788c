// The layered lookup of the settings store: built-in default, master file with its locks, user
// store.
#pragma once

#include <string>

namespace qz {

// The lock value of a keyword in the master file's section "Security" (0 while the master file
// is not a layer of its own).
int keywordLock(const char* name);

// Current value of an integer keyword; 0 for ids without keyword.
int lookupInt(int id);

// Current value of a string keyword into buffer (kValueBuffer characters); the result is the
// length the store reports.
int lookupString(int id, char* buffer);
std::string lookupString(int id);

}  // namespace qz

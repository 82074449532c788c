// The store's registry method: registry names, key paths and the four profile-shaped operations.
#pragma once

#include <string>

#include "creg.h"

namespace qz {

// A name that stands for a registry key rather than a file.
bool isRegistryName(const char* name);

// The key path of a registry name and section (null: none); may change the key's root.
std::string buildKeyPath(CRegistryKey& key, const char* section, const char* name);

DWORD regGetProfileString(const char* section, const char* key, const char* defaultValue,
                          char* buffer, DWORD size, const char* name);
int regGetProfileInt(const char* section, const char* key, int defaultValue, const char* name);
BOOL regWriteProfileString(const char* section, const char* key, const char* value,
                           const char* name);
BOOL regWriteProfileInt(const char* section, const char* key, int value, const char* name);

}  // namespace qz

// One SQLite database per registry tree: opening, schema, and the key and value statements.
#pragma once

#include <string>

#include "platform/registry.h"

namespace platform::reg {

// A value as stored: its type and its bytes.
struct StoredValue {
  DWORD type = REG_NONE;
  std::string data;
};

// Every call answers a registry error code; "not found" is ERROR_FILE_NOT_FOUND and only that.
// The callers hold the registry lock of registry.cpp.
LONG treeWritable(RegistryTree tree);
// Read scopes nest; while one is open, the reads of each tree run in one read transaction,
// ended by the last leave or by the tree's next write.
void readScopeEnter();
void readScopeLeave();
LONG keyExists(RegistryTree tree, const std::string& path);
LONG keyCreate(RegistryTree tree, const std::string& path, bool& created);
LONG valueQuery(RegistryTree tree, const std::string& path, const std::string& name,
                StoredValue& out);
LONG valueSet(RegistryTree tree, const std::string& path, const std::string& name,
              const StoredValue& value);
LONG valueDelete(RegistryTree tree, const std::string& path, const std::string& name);
LONG keyDelete(RegistryTree tree, const std::string& path);

}  // namespace platform::reg

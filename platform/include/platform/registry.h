// The registry: per-user, default-user and machine trees of keys with string and number values.
#pragma once

#include <cstdint>

#include "platform/errors.h"
#include "platform/files.h"

struct HKEY__;
using HKEY = HKEY__*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

#define HKEY_LOCAL_MACHINE (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000002u)))
#define HKEY_CURRENT_USER (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u)))
#define HKEY_USERS (reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000003u)))

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// Opens an existing key below key (a tree or an open key); ERROR_FILE_NOT_FOUND when it is not
// there; ERROR_ACCESS_DENIED when write access is asked of a tree the caller cannot write.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, REGSAM access, PHKEY result);

// Opens the key below key, creating it and its missing parents.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* keyClass, DWORD options,
                     REGSAM access, void* security, PHKEY result, DWORD* disposition);

// Reads a value: type and size in bytes; with data, ERROR_MORE_DATA when it does not fit (size
// then tells the size needed). A null or empty name is the key's default value.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* size);

// Writes a value; durable when the call returns.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD size);

// Deletes a key without subkeys, with its values.
LONG RegDeleteKeyA(HKEY key, const char* subKey);
LONG RegDeleteValueA(HKEY key, const char* valueName);
LONG RegCloseKey(HKEY key);

namespace platform {

// Where each tree lives. The environment variables QZ_REGISTRY_CURRENT_USER, QZ_REGISTRY_USERS
// and QZ_REGISTRY_LOCAL_MACHINE name the database files instead (tests use their own).
enum class RegistryTree { currentUser, users, localMachine };
std::string registryDatabasePath(RegistryTree tree);

// While one lives, this process reads each tree in one read transaction: the reads of one
// lookup see one state of the tree, and the locking work is done once per tree. A write ends
// the tree's transaction first; the last scope to go ends them all, so nothing read is kept
// beyond it. Scopes nest.
class RegistryReadScope {
 public:
  RegistryReadScope();
  ~RegistryReadScope();
  RegistryReadScope(const RegistryReadScope&) = delete;
  RegistryReadScope& operator=(const RegistryReadScope&) = delete;
};

}  // namespace platform

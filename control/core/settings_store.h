// The settings store's process state, its two storage methods and the users directory.
#pragma once

#include <string>

#include "platform/module.h"

namespace qz {

constexpr size_t kNameLimit = 260;   // registry name and paths, without the terminating zero
constexpr DWORD kValueBuffer = 261;  // caller buffers for string values
constexpr DWORD kReadSize = 260;     // size handed to the store's string reads

// The four store operations, with the profile functions' shapes; target is a file or a
// registry name.
struct StoreOps {
  DWORD(*readString)
  (const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
   const char* target);
  int (*readInt)(const char* section, const char* key, int defaultValue, const char* target);
  BOOL (*writeString)(const char* section, const char* key, const char* value, const char* target);
  BOOL (*writeInt)(const char* section, const char* key, int value, const char* target);
};

struct StoreState {
  int initCount = 0;
  bool created = false;
  std::string programDir;  // with a trailing "/"
  std::string masterPath;
  std::string registryName;
  bool iniMethod = false;
  bool targetIsMaster = false;
  bool masterDistinct = false;
  bool masterMode = false;
};

StoreState& store();
const StoreOps& storeOps();
const StoreOps& iniOps();
const StoreOps& registryOps();
// The target of the store operations: the registry name, or the master file.
const char* storeTarget();

void selectIniMethod();
void selectRegistryMethod();
// Normalises and sets the registry name, then re-points the history lists and host database.
void setRegistryName(const char* name);
// A path as the store takes it: "/" begins an absolute one; others lie below base.
std::string resolveBelow(const std::string& base, const char* name);
void repointStores();

// The directory of a module's file, with a trailing "/" (null: the executable).
std::string directoryOfModule(HINSTANCE module);
// The program directory of a program module: its directory, or the installed program directory
// (platform/module.h) when the module is the installed executable.
std::string programDirectoryOf(HINSTANCE module);
// The program directory, from the executable when the store was not initialised yet.
const std::string& programDirectory();
// The users directory with its trailing "/".
std::string resolveUsersPath();

// Copies text into a caller buffer of kValueBuffer characters, cut to kReadSize - 1.
int copyToValueBuffer(const std::string& text, char* buffer);

// Forgets the whole store state (tests start each case from a fresh process state).
void settingsStoreReset();

}  // namespace qz

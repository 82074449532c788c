// Settings store state: initialisation, the registry name and its normalisation, the storage
// methods, and the users directory.
#include "settings_store.h"

#include <strings.h>

#include <cstring>

#include "guard.h"
#include "platform/module.h"
#include "platform/profile.h"
#include "qzctrl.h"
#include "registry_profile.h"

namespace qz {
namespace {

// Holds the process-wide state of the settings store and derives from it which operations and
// which target a caller uses. registryInit fills it once, in an order where later steps read what
// earlier ones set. storeOps and storeTarget look at the state on each call, so a changed method
// or target counts from the next call on. A new registry name goes through setRegistryName, which
// also makes the host database and the history lists follow it.
StoreState state;

DWORD iniReadString(const char* section, const char* key, const char* defaultValue, char* buffer,
                    DWORD size, const char* target) {
  return GetPrivateProfileStringA(section, key, defaultValue, buffer, size, target);
}

int iniReadInt(const char* section, const char* key, int defaultValue, const char* target) {
  return static_cast<int>(GetPrivateProfileIntA(section, key, defaultValue, target));
}

// The master file is the site's and readable by all; user stores are private to the user.
BOOL iniWriteString(const char* section, const char* key, const char* value, const char* target) {
  // The match is by exact text, so a target spelled differently from masterPath gets the private
  // mode.
  bool master = target != nullptr && state.masterPath == target;
  return platform::profileWriteString(section, key, value, target, master ? 0644 : 0600);
}

BOOL iniWriteInt(const char* section, const char* key, int value, const char* target) {
  std::string text = std::to_string(value);
  return iniWriteString(section, key, text.c_str(), target);
}

const StoreOps kIniOps{iniReadString, iniReadInt, iniWriteString, iniWriteInt};
const StoreOps kRegistryOps{regGetProfileString, regGetProfileInt, regWriteProfileString,
                            regWriteProfileInt};

}  // namespace

std::string directoryOfModule(HINSTANCE module) {
  char path[4096];
  DWORD n = GetModuleFileNameA(module, path, sizeof(path));
  // A length that fills the buffer may be a cut path, so it is treated like a failure and gives
  // "/".
  if (n == 0 || n >= sizeof(path) - 1) return "/";
  std::string dir = platform::pathDirectoryOf(path);
  return dir.empty() ? "/" : dir;
}

std::string programDirectoryOf(HINSTANCE module) {
  std::string dir = directoryOfModule(module);
  platform::InstallLayout layout = platform::installLayout();
  // Only a module in the installed executable's directory is redirected; a module elsewhere keeps
  // its own directory.
  return layout.installed && dir == layout.executableDirectory ? layout.programDirectory : dir;
}

namespace {

std::string slashes(std::string s) {
  for (char& c : s) {
    if (c == '\\') c = '/';
  }
  return s;
}

}  // namespace

StoreState& store() {
  return state;
}
const StoreOps& iniOps() {
  return kIniOps;
}
const StoreOps& registryOps() {
  return kRegistryOps;
}
const StoreOps& storeOps() {
  return state.iniMethod ? kIniOps : kRegistryOps;
}

// The pointer belongs to the state's string and is valid only until that string changes, for
// instance through setRegistryName.
const char* storeTarget() {
  return state.targetIsMaster ? state.masterPath.c_str() : state.registryName.c_str();
}

void selectIniMethod() {
  state.iniMethod = true;
}
void selectRegistryMethod() {
  state.iniMethod = false;
}

const std::string& programDirectory() {
  // The first answer is kept. registryInit sets programDir from its own module, and then the
  // executable is not asked.
  if (state.programDir.empty()) state.programDir = programDirectoryOf(nullptr);
  return state.programDir;
}

// Backslashes are turned first, so "\x" counts as absolute and becomes "/x". With base "/q/",
// "a\b" gives "/q/a/b". No separator is inserted, so base must end in "/"; a null name gives base
// itself.
std::string resolveBelow(const std::string& base, const char* name) {
  std::string n = slashes(name != nullptr ? name : "");
  return !n.empty() && n[0] == '/' ? n : base + n;
}

void setRegistryName(const char* name) {
  std::string n(name != nullptr ? name : "");
  if (n.size() > kNameLimit) n.resize(kNameLimit);
  if (state.iniMethod) {
    n = resolveBelow(programDirectory(), n.c_str());
  } else {
    if (!n.empty() && n.front() == '\\') n.erase(0, 1);
    // Emptiness is tested again because a lone "\" is already gone after the step above, and
    // back() needs a character.
    if (!n.empty() && n.back() == '\\') n.pop_back();
  }
  // The second cut is needed because resolveBelow may have put the program directory in front.
  if (n.size() > kNameLimit) n.resize(kNameLimit);
  state.registryName = n;
  // The name must be stored before this call, since resolveUsersPath reads it to find the new
  // default file.
  repointStores();
}

// On a loaded database, hdbInit with a null path and no reload rereads only when the default file
// has moved, and hdbTerm takes back the use just counted. On an unloaded one the pair loads and
// clears again.
void repointStores() {
  hdbInit(nullptr, 0);
  hdbTerm();
  historyInit(nullptr);
  historyTerm();
}

std::string resolveUsersPath() {
  std::string base;
  if (state.iniMethod) base = platform::pathDirectoryOf(state.registryName);
  if (base.empty() && platform::installLayout().installed) {
    // Nothing is written below the installation: the user's own directory instead.
    base = platform::userDataDirectory();
  }
  if (base.empty()) {
    std::string user = programDirectory() + "user/";
    base = platform::directoryExists(user) ? user : programDirectory();
  }
  char value[kValueBuffer];
  // The read names registryName instead of storeTarget(), so the master file is not asked even
  // while it is the target.
  storeOps().readString("Server", "UsersPath", base.c_str(), value, kReadSize,
                        state.registryName.c_str());
  if (value[0] == '\0') return base;
  // A relative setting lies below base: "lists" with base "/q/" gives "/q/lists", and the next
  // line adds the closing "/".
  std::string path = resolveBelow(base, value);
  if (path.back() != '/') path += '/';
  return path;
}

int copyToValueBuffer(const std::string& text, char* buffer) {
  if (buffer == nullptr) return 0;
  // At most 259 characters and the zero are written, which fits a kValueBuffer buffer.
  size_t n = text.size() < kReadSize - 1 ? text.size() : kReadSize - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

void settingsStoreReset() {
  state = StoreState();
}

}  // namespace qz

using qz::store;

extern "C" int registryInit(HINSTANCE program, const char* registryName) {
  return qz::guarded(0, [&] {
    qz::StoreState& s = store();
    ++s.initCount;
    // Later calls only raise the count; their arguments are ignored, even after registryTerm has
    // brought the count back to 0.
    if (s.created) return 1;
    s.created = true;
    // Method and program directory come before the name: setRegistryName normalises by the method,
    // and its search for the users directory may need the program directory.
    qz::selectRegistryMethod();
    s.programDir = qz::programDirectoryOf(program);
    qz::setRegistryName(registryName != nullptr && registryName[0] != '\0' ? registryName
                                                                           : "config");
    s.masterPath = s.programDir + "qz.ini";
    // When the registry name is the master file itself, apart from case, the master file is no
    // separate layer.
    s.masterDistinct = ::strcasecmp(s.registryName.c_str(), s.masterPath.c_str()) != 0;
    return 1;
  });
}

// Lowers the count, not below 0, and returns what is left. The settings state itself stays as it
// is.
extern "C" int registryTerm(void) {
  qz::StoreState& s = store();
  if (s.initCount > 0) --s.initCount;
  return s.initCount;
}

// Writes up to 260 characters and a zero, so the buffer needs 261.
extern "C" int registryGetRegistryName(char* buffer) {
  if (buffer == nullptr) return 0;
  const std::string& name = store().registryName;
  size_t n = name.size() < qz::kNameLimit ? name.size() : qz::kNameLimit;
  std::memcpy(buffer, name.data(), n);
  buffer[n] = '\0';
  return 1;
}

extern "C" int registrySetRegistryName(const char* name) {
  return qz::guarded(0, [&] {
    qz::setRegistryName(name);
    return 1;
  });
}

extern "C" int registryIsIniMethod(void) {
  return store().iniMethod ? 1 : 0;
}

// Registry keys: handles over the trees, key path rules, access checks and the value calls.
#include "platform/registry.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "registry_db.h"

namespace platform {
namespace {

// Turns registry handles into a tree and a path, then hands the work to the database layer in reg.
// A call takes registryMutex, resolves its handle, joins the sub key if it takes one and calls
// reg; the calls that check access use the mask stored when the handle was made. The mutex guards
// the handle table and also the connections and read scopes of reg, which have no lock of their
// own. A handle holds no database state, so it stays in the table even when its key has been
// deleted.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxPathLength = 2048;
constexpr size_t kMaxValueNameLength = 16383;

// What a handle stands for. The path has no leading backslash, and the empty path is the root of
// the tree.
struct OpenKey {
  RegistryTree tree;
  std::string path;
  REGSAM access;
};

// Not recursive: helpers that need it expect the caller to hold it and must not lock it again.
std::mutex registryMutex;
std::map<std::uintptr_t, OpenKey> openKeys;
// Only counts up, so the number of a closed handle is not given to another key: the first is
// 0x1000, the next 0x1001.
std::uintptr_t nextHandle = 0x1000;

// Leaves `tree` as it was when the answer is false. It reads no shared state, so RegCloseKey can
// call it before locking.
bool predefinedTree(HKEY key, RegistryTree& tree) {
  if (key == HKEY_CURRENT_USER)
    tree = RegistryTree::currentUser;
  else if (key == HKEY_USERS)
    tree = RegistryTree::users;
  else if (key == HKEY_LOCAL_MACHINE)
    tree = RegistryTree::localMachine;
  else
    return false;
  return true;
}

// The tree and path of a key handle; predefined keys are the roots of their trees.
bool resolve(HKEY key, OpenKey& out) {
  RegistryTree tree{};
  if (predefinedTree(key, tree)) {
    // Predefined keys pass the access checks on handles; whether their tree can be written is then
    // up to the database layer.
    out = OpenKey{tree, std::string(), KEY_ALL_ACCESS};
    return true;
  }
  auto it = openKeys.find(reinterpret_cast<std::uintptr_t>(key));
  if (it == openKeys.end()) return false;
  out = it->second;
  return true;
}

// Joins a sub key below a path: components separated by backslashes, empty ones dropped.
LONG joinPath(const std::string& base, const char* subKey, std::string& out) {
  // A null or empty sub key names the base key itself.
  out = base;
  if (subKey == nullptr) return ERROR_SUCCESS;
  std::string_view rest(subKey);
  while (!rest.empty()) {
    size_t cut = rest.find('\\');
    std::string_view part = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    if (part.empty()) continue;
    // On this error `out` holds the parts joined so far, so callers must not use it.
    if (part.size() > kMaxKeyNameLength) return ERROR_INVALID_PARAMETER;
    if (!out.empty()) out += '\\';
    out.append(part);
  }
  // The limit counts the whole path from the tree's root, base included; exactly 2048 characters
  // still pass.
  return out.size() > kMaxPathLength ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
}

// Either bit counts as write access; the two are not told apart.
bool wantsWrite(REGSAM access) {
  return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

HKEY newHandle(RegistryTree tree, std::string path, REGSAM access) {
  std::uintptr_t id = nextHandle++;
  openKeys[id] = OpenKey{tree, std::move(path), access};
  return reinterpret_cast<HKEY>(id);
}

// A null name means the unnamed value, which is stored under the empty name.
std::string valueNameOf(const char* name) {
  return name == nullptr ? std::string() : name;
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  passwd* pw = ::getpwuid(::getuid());
  return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

}  // namespace

std::string registryDatabasePath(RegistryTree tree) {
  // Indexed by the value of RegistryTree, so the order must follow that enumeration.
  static const char* const kEnv[] = {"QZ_REGISTRY_CURRENT_USER", "QZ_REGISTRY_USERS",
                                     "QZ_REGISTRY_LOCAL_MACHINE"};
  const char* over = std::getenv(kEnv[static_cast<int>(tree)]);
  // A relative override is ignored and the default place is used.
  if (over != nullptr && over[0] == '/') return over;
  if (tree == RegistryTree::users) return "/var/lib/velmora/registry/default-user.db";
  if (tree == RegistryTree::localMachine) return "/var/lib/velmora/registry/machine.db";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base =
      config != nullptr && config[0] == '/' ? std::string(config) : homeDirectory() + "/.config";
  // An empty result means the tree has no place; connect and treeWritable answer it with
  // ERROR_REGISTRY_IO_FAILED.
  return base.size() > 1 ? base + "/velmora/registry.db" : std::string();
}

// The lock is held only while the count changes, not for the life of the scope. Calls from other
// threads can run in between, and their reads join the same transactions.
RegistryReadScope::RegistryReadScope() {
  std::lock_guard<std::mutex> guard(registryMutex);
  reg::readScopeEnter();
}

RegistryReadScope::~RegistryReadScope() {
  std::lock_guard<std::mutex> guard(registryMutex);
  reg::readScopeLeave();
}

}  // namespace platform

using platform::OpenKey;
namespace reg = platform::reg;

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> guard(platform::registryMutex);
  OpenKey base;
  if (!platform::resolve(key, base)) return ERROR_INVALID_HANDLE;
  std::string path;
  LONG rc = platform::joinPath(base.path, subKey, path);
  if (rc != ERROR_SUCCESS) return rc;
  // The root of a tree passes even when its database does not exist yet.
  rc = reg::keyExists(base.tree, path);
  if (rc != ERROR_SUCCESS) return rc;
  // Only asks whether a write could work; no file is made here. As the existence check comes
  // first, a missing key answers ERROR_FILE_NOT_FOUND even in a tree that cannot be written.
  if (platform::wantsWrite(access) && reg::treeWritable(base.tree) != ERROR_SUCCESS)
    return ERROR_ACCESS_DENIED;
  *result = platform::newHandle(base.tree, path, access);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, char*, DWORD, REGSAM access, void*,
                     PHKEY result, DWORD* disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> guard(platform::registryMutex);
  OpenKey base;
  if (!platform::resolve(key, base)) return ERROR_INVALID_HANDLE;
  if (!platform::wantsWrite(base.access) && !base.path.empty()) return ERROR_ACCESS_DENIED;
  std::string path;
  LONG rc = platform::joinPath(base.path, subKey, path);
  if (rc != ERROR_SUCCESS) return rc;
  bool created = false;
  // Makes missing parent keys too, but `created` speaks of the last component alone.
  rc = reg::keyCreate(base.tree, path, created);
  if (rc != ERROR_SUCCESS) return rc;
  if (disposition != nullptr)
    *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = platform::newHandle(base.tree, path, access);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD*, DWORD* type, BYTE* data,
                      DWORD* size) {
  if (data != nullptr && size == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(platform::registryMutex);
  OpenKey k;
  if (!platform::resolve(key, k)) return ERROR_INVALID_HANDLE;
  reg::StoredValue v;
  LONG rc = reg::valueQuery(k.tree, k.path, platform::valueNameOf(valueName), v);
  if (rc != ERROR_SUCCESS) return rc;
  // Set before the size check, so the caller learns the type with ERROR_MORE_DATA too.
  if (type != nullptr) *type = v.type;
  if (size == nullptr) return ERROR_SUCCESS;
  // The capacity must be saved before *size is overwritten with the stored size. With 4 bytes
  // stored and room for 2, the caller gets *size 4, ERROR_MORE_DATA and an untouched buffer.
  DWORD room = *size;
  *size = static_cast<DWORD>(v.data.size());
  if (data == nullptr) return ERROR_SUCCESS;
  if (v.data.size() > room) return ERROR_MORE_DATA;
  std::memcpy(data, v.data.data(), v.data.size());
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD size) {
  if (data == nullptr && size != 0) return ERROR_INVALID_PARAMETER;
  std::string name = platform::valueNameOf(valueName);
  if (name.size() > platform::kMaxValueNameLength) return ERROR_INVALID_PARAMETER;
  if (type == REG_DWORD && size != 4) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(platform::registryMutex);
  OpenKey k;
  if (!platform::resolve(key, k)) return ERROR_INVALID_HANDLE;
  if (!platform::wantsWrite(k.access)) return ERROR_ACCESS_DENIED;
  reg::StoredValue v{type, std::string(reinterpret_cast<const char*>(data), size)};
  return reg::valueSet(k.tree, k.path, name, v);
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
  std::lock_guard<std::mutex> guard(platform::registryMutex);
  OpenKey base;
  if (!platform::resolve(key, base)) return ERROR_INVALID_HANDLE;
  std::string path;
  LONG rc = platform::joinPath(base.path, subKey, path);
  if (rc != ERROR_SUCCESS) return rc;
  // A sub key that is null, empty or only backslashes leaves the path equal to the base, so the
  // handle's own key is to go and the handle needs write access. The root of a tree is refused by
  // keyDelete.
  if (path == base.path && !base.path.empty() && !platform::wantsWrite(base.access))
    return ERROR_ACCESS_DENIED;
  return reg::keyDelete(base.tree, path);
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  std::lock_guard<std::mutex> guard(platform::registryMutex);
  OpenKey k;
  if (!platform::resolve(key, k)) return ERROR_INVALID_HANDLE;
  if (!platform::wantsWrite(k.access)) return ERROR_ACCESS_DENIED;
  return reg::valueDelete(k.tree, k.path, platform::valueNameOf(valueName));
}

LONG RegCloseKey(HKEY key) {
  platform::RegistryTree tree{};
  // Predefined keys are not in the table, so closing them does nothing and may be repeated; a
  // second close of another handle answers ERROR_INVALID_HANDLE.
  if (platform::predefinedTree(key, tree)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> guard(platform::registryMutex);
  return platform::openKeys.erase(reinterpret_cast<std::uintptr_t>(key)) > 0 ? ERROR_SUCCESS
                                                                             : ERROR_INVALID_HANDLE;
}

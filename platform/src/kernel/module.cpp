// Module file names through the module loader's table, the dynamic loader's link map and
// /proc/self/exe.
#include "platform/module.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

std::string executablePath() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<size_t>(n));
}

// The dynamic loader's entry for a handle it issued, or null: the handle is only compared with
// the loaded objects, never followed, so a stale or foreign handle answers null.
const link_map* loadedObject(const void* handle) {
  void* self = ::dlopen(nullptr, RTLD_LAZY);
  link_map* map = nullptr;
  if (self == nullptr || ::dlinfo(self, RTLD_DI_LINKMAP, &map) != 0) return nullptr;
  for (; map != nullptr; map = map->l_next) {
    if (static_cast<const void*>(map) == handle) return map;
  }
  return nullptr;
}

std::string modulePath(HMODULE module) {
  if (module == nullptr) return executablePath();
  std::string loaded;
  if (platform::moduleLoaderPath(module, loaded)) return loaded;
  const link_map* map = loadedObject(module);
  if (map == nullptr) return {};
  if (map->l_name == nullptr || map->l_name[0] == '\0') return executablePath();
  char resolved[PATH_MAX];
  if (::realpath(map->l_name, resolved) != nullptr) return resolved;
  return map->l_name;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  std::string path = modulePath(module);
  if (path.empty()) {
    buffer[0] = '\0';
    return 0;
  }
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

namespace platform {

HMODULE moduleFromAddress(const void* address) {
  Dl_info info{};
  if (address == nullptr || ::dladdr(address, &info) == 0 || info.dli_fname == nullptr)
    return nullptr;
  void* handle = nullptr;
  void* self = ::dlopen(nullptr, RTLD_LAZY);
  link_map* selfMap = nullptr;
  if (self != nullptr && ::dlinfo(self, RTLD_DI_LINKMAP, &selfMap) == 0 && selfMap != nullptr &&
      reinterpret_cast<void*>(selfMap->l_addr) == info.dli_fbase) {
    return reinterpret_cast<HMODULE>(self);
  }
  handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
  if (handle == nullptr) return reinterpret_cast<HMODULE>(self);
  ::dlclose(handle);  // RTLD_NOLOAD took a reference; the module stays loaded regardless
  return reinterpret_cast<HMODULE>(handle);
}

}  // namespace platform

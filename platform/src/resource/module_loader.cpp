// Loading and releasing modules (shared objects through dlopen) and their resource directories.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "module_table.h"
#include "platform/module.h"

namespace {

// Every live module; handles are the addresses of these records.
std::vector<std::unique_ptr<HINSTANCE__>>& modules() {
  // Vector growth moves the unique_ptrs but not the records, so handles stay valid. Callers hold
  // moduleTableLock() while they use the table.
  static std::vector<std::unique_ptr<HINSTANCE__>> table;
  return table;
}

// A name with a directory part is a path (either separator); a bare name lies in the program's
// bundle directory (beside the executable in the build tree).
std::string modulePath(const char* name) {
  std::string path = platform::pathWithSlashes(name);
  if (path.find('/') != std::string::npos) return path;
  std::string directory = platform::installLayout().bundleDirectory;
  // An empty answer makes LoadLibraryA fail; the bare name is not looked for elsewhere.
  return directory.empty() ? std::string() : directory + path;
}

// The directory a loaded library exports; `valid` false when it is there but malformed.
const QzResourceDirectory* libraryDirectory(void* library, bool& valid) {
  valid = true;
  void* symbol = dlsym(library, QZ_RESOURCE_DIRECTORY_SYMBOL);
  // A library without the symbol is fine: it loads as a module without resources, with `valid`
  // still true.
  if (symbol == nullptr) return nullptr;
  QzResourceDirectoryFn entry;
  // Copied bytewise because C++ does not guarantee a cast from an object pointer to a function
  // pointer.
  std::memcpy(&entry, &symbol, sizeof entry);
  const QzResourceDirectory* directory = entry();
  valid = resourceDirectoryValid(directory);
  return directory;
}

HINSTANCE findModule(void* library, const QzResourceDirectory* directory) {
  for (const auto& module : modules()) {
    // With a library the dlopen handle decides; without one the resource directory's address does.
    if (library != nullptr ? module->library == library : module->directory == directory)
      return module.get();
  }
  return nullptr;
}

std::string resolvedPath(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string executablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
  // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
  // may be incomplete and counts as a failure.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer) return {};
  return std::string(buffer, static_cast<size_t>(length));
}

// The caller holds the table lock and has found no record yet; the new one starts with a single
// reference.
HINSTANCE addModule(void* library, const QzResourceDirectory* directory, std::string path) {
  auto module = std::make_unique<HINSTANCE__>();
  module->library = library;
  module->directory = directory;
  module->references = 1;
  module->path = std::move(path);
  modules().push_back(std::move(module));
  return modules().back().get();
}

}  // namespace

// Not recursive: moduleIsLive and modulesOfFile do not lock, so their callers must hold it.
std::mutex& moduleTableLock() {
  static std::mutex lock;
  return lock;
}

bool moduleIsLive(HINSTANCE module) {
  if (module == nullptr) return false;
  for (const auto& live : modules()) {
    // Compares addresses and does not read through `module`, so a stale or made-up handle may be
    // asked about.
    if (live.get() == module) return true;
  }
  return false;
}

std::vector<HINSTANCE> modulesOfFile(const std::string& path) {
  std::vector<HINSTANCE> found;
  for (const auto& module : modules()) {
    // An exact text match; libraries are stored with their realpath, so a path through a symbolic
    // link does not find them.
    if (module->path == path) found.push_back(module.get());
  }
  return found;
}

std::string executableDirectory() {
  std::string path = executablePath();
  size_t slash = path.rfind('/');
  // Keeps the trailing slash, so file names can be appended directly.
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

HMODULE LoadLibraryA(const char* name) {
  if (name == nullptr || *name == '\0') return nullptr;
  std::string path = modulePath(name);
  if (path.empty() || access(path.c_str(), F_OK) != 0) return nullptr;
  // Runs the library's initialisers, so it stays outside the lock: one that loads a module itself
  // would otherwise deadlock.
  void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  std::lock_guard<std::mutex> hold(moduleTableLock());
  // dlopen gives the same handle for a library that is already loaded, even by another path, so it
  // is found here.
  if (HINSTANCE known = findModule(library, nullptr)) {
    dlclose(library);  // the table keeps one dlopen reference per module
    ++known->references;
    return known;
  }
  bool valid = true;
  const QzResourceDirectory* directory = libraryDirectory(library, valid);
  if (!valid) {
    dlclose(library);
    return nullptr;
  }
  return addModule(library, directory, resolvedPath(path));
}

BOOL FreeLibrary(HMODULE module) {
  std::lock_guard<std::mutex> hold(moduleTableLock());
  // Modules made by resourceOpenDirectory have no library and cannot be freed.
  if (!moduleIsLive(module) || module->library == nullptr) return 0;
  if (--module->references > 0) return 1;
  // Saved because erasing the table entry destroys the record that `module` points to.
  void* library = module->library;
  auto& table = modules();
  for (auto it = table.begin(); it != table.end(); ++it) {
    if (it->get() == module) {
      table.erase(it);
      break;
    }
  }
  dlclose(library);
  return 1;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (name == nullptr) return nullptr;
  std::lock_guard<std::mutex> hold(moduleTableLock());
  if (!moduleIsLive(module) || module->library == nullptr) return nullptr;
  // An unknown name gives null, which the copy below passes on as a null function.
  void* symbol = dlsym(module->library, name);
  FARPROC function = nullptr;
  static_assert(sizeof function == sizeof symbol);
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

HINSTANCE resourceOpenDirectory(const QzResourceDirectory* directory) {
  if (directory == nullptr || !resourceDirectoryValid(directory)) return nullptr;
  std::lock_guard<std::mutex> hold(moduleTableLock());
  // Opening the same directory again returns the same handle and does not raise its reference
  // count.
  if (HINSTANCE known = findModule(nullptr, directory)) return known;
  return addModule(nullptr, directory, executablePath());
}

namespace platform {

bool moduleLoaderPath(HMODULE module, std::string& path) {
  std::lock_guard<std::mutex> hold(moduleTableLock());
  if (!moduleIsLive(module)) return false;
  // Copied under the lock, so the caller's string outlives the module.
  path = module->path;
  return true;
}

}  // namespace platform

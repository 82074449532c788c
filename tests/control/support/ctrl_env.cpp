// Private directories, registry databases and module copies for the qzctrl tests.
#include "ctrl_env.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "qzctrl.h"
#include "settings_store.h"
#include "stores/stores.h"

namespace qztest {

// Binary mode keeps "\r\n" as it is, so comparisons are byte for byte. A file that cannot be
// opened reads as "", the same as an empty one.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

int fileMode(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return -1;
  // Keeps only the nine permission bits, dropping the file type, so that results compare directly
  // with values such as 0600.
  return static_cast<int>(st.st_mode & 0777);
}

std::string moduleFile(HINSTANCE module) {
  char path[PATH_MAX];
  return GetModuleFileNameA(module, path, sizeof path) > 0 ? path : "";
}

void PrivateStore::openStore() {
  // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the X's.
  char templ[] = "/tmp/qzctrl-test-XXXXXX";
  ASSERT_NE(::mkdtemp(templ), nullptr);
  root_ = std::string(templ) + "/";
  progDir_ = root_ + "prog/";
  master_ = progDir_ + "qz.ini";
  std::filesystem::create_directories(progDir_);
  std::filesystem::create_directories(root_ + "home");
  // Each test loads its own copy, so the path of the module lies in this test's program directory.
  std::filesystem::copy_file(QZ_TEST_MODULE, progDir_ + "program.so");
  void* module = ::dlopen((progDir_ + "program.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << ::dlerror();
  program_ = reinterpret_cast<HINSTANCE>(module);
  ::setenv("HOME", (root_ + "home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (root_ + "home/.config").c_str(), 1);
  ::setenv("QZ_REGISTRY_CURRENT_USER", (root_ + "reg/user/registry.db").c_str(), 1);
  ::setenv("QZ_REGISTRY_USERS", (root_ + "reg/system/default-user.db").c_str(), 1);
  ::setenv("QZ_REGISTRY_LOCAL_MACHINE", (root_ + "reg/system/machine.db").c_str(), 1);
  // The keyboard of the locale, on the headless display: the keymap defaults are known.
  ::setenv("QZ_DISPLAY", "headless", 1);
  ::setenv("LC_ALL", "C", 1);
  // Done after the environment is set, so that state left by an earlier test is dropped before the
  // new paths come into use.
  qz::settingsStoreReset();
  qz::historyStoreReset();
  qz::hdbStoreReset();
}

void PrivateStore::closeStore() {
  if (program_ != nullptr) ::dlclose(reinterpret_cast<void*>(program_));
  std::error_code ignored;
  // The error code overload keeps cleanup from throwing. root_ is still empty if the directory
  // could not be made, and then nothing is removed.
  if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
}

void PrivateStore::initStore(const char* registryName) {
  // A failed ASSERT leaves only this function; the calling SetUp() runs on unless it checks for
  // the failure.
  ASSERT_EQ(registryInit(program_, registryName), 1);
}

}  // namespace qztest

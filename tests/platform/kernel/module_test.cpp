// Module file names of the executable and of loaded shared objects.
#include "platform/module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace {

TEST(ModuleFileName, ExecutableAndItsOwnCode) {
  char buffer[PATH_MAX];
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(n, 0);
  exe[n] = '\0';
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof(buffer)), static_cast<DWORD>(n));
  EXPECT_STREQ(buffer, exe);
  HMODULE self = platform::moduleFromAddress(reinterpret_cast<const void*>(&GetModuleFileNameA));
  ASSERT_NE(self, nullptr);
  GetModuleFileNameA(self, buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, exe);
}

TEST(ModuleFileName, LoadedLibrary) {
  void* lib = ::dlopen("libsqlite3.so.0", RTLD_NOW);
  ASSERT_NE(lib, nullptr);
  char buffer[PATH_MAX];
  ASSERT_GT(GetModuleFileNameA(reinterpret_cast<HMODULE>(lib), buffer, sizeof(buffer)), 0u);
  std::string path = buffer;
  EXPECT_EQ(path[0], '/');
  EXPECT_NE(path.find("libsqlite3.so"), std::string::npos);
  void* symbol = ::dlsym(lib, "sqlite3_libversion");
  HMODULE owner = platform::moduleFromAddress(symbol);
  char again[PATH_MAX];
  GetModuleFileNameA(owner, again, sizeof(again));
  EXPECT_EQ(path, again);
  char small[5];
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(lib), small, sizeof(small)), 4u);
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(lib), nullptr, 10), 0u);
  EXPECT_EQ(platform::moduleFromAddress(nullptr), nullptr);
  ::dlclose(lib);
}

}  // namespace

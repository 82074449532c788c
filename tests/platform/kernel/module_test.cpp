// Module file names of the executable, of loaded shared objects and of module loader handles.
#include "platform/module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "platform/resource.h"

namespace {

// The address of this empty function stands for code inside the test executable. The tests obtain
// module handles from addresses, from dlopen, from the layer's own loader and from a resource
// directory, and check which file GetModuleFileNameA names for each. The link /proc/self/exe gives
// the reference path for the program, which a null handle also means.
void codeOfTheExecutable() {}

TEST(ModuleFileName, ExecutableAndItsOwnCode) {
  char buffer[PATH_MAX];
  char exe[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", exe, sizeof(exe) - 1);
  ASSERT_GT(n, 0);
  // readlink writes no terminator, which is why one byte was held back above.
  exe[n] = '\0';
  EXPECT_EQ(GetModuleFileNameA(nullptr, buffer, sizeof(buffer)), static_cast<DWORD>(n));
  EXPECT_STREQ(buffer, exe);
  HMODULE self = platform::moduleFromAddress(reinterpret_cast<const void*>(&codeOfTheExecutable));
  ASSERT_NE(self, nullptr);
  GetModuleFileNameA(self, buffer, sizeof(buffer));
  EXPECT_STREQ(buffer, exe);
}

TEST(ModuleFileName, TheLayerLivesInItsOwnLibrary) {
  HMODULE layer = platform::moduleFromAddress(reinterpret_cast<const void*>(&GetModuleFileNameA));
  ASSERT_NE(layer, nullptr);
  // If the layer were linked into the executable, both addresses would give the same module.
  EXPECT_NE(layer,
            platform::moduleFromAddress(reinterpret_cast<const void*>(&codeOfTheExecutable)));
  char buffer[PATH_MAX];
  ASSERT_GT(GetModuleFileNameA(layer, buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(std::filesystem::path(buffer).filename(), "libqzplatform.so");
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
  // The way back from a symbol's address must lead to the same file as the dlopen handle.
  HMODULE owner = platform::moduleFromAddress(symbol);
  char again[PATH_MAX];
  GetModuleFileNameA(owner, again, sizeof(again));
  EXPECT_EQ(path, again);
  char small[5];
  // Five bytes hold four characters and the terminator. The answer is the count that fitted, not
  // the size needed.
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(lib), small, sizeof(small)), 4u);
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(lib), nullptr, 10), 0u);
  EXPECT_EQ(platform::moduleFromAddress(nullptr), nullptr);
  ::dlclose(lib);
}

std::string fileNameOf(HMODULE module) {
  char buffer[PATH_MAX];
  DWORD n = GetModuleFileNameA(module, buffer, sizeof(buffer));
  EXPECT_EQ(n, std::string(buffer).size());
  return buffer;
}

TEST(ModuleFileName, LoaderHandlesAnswerTheirFile) {
  std::string path = std::filesystem::canonical(PLATFORM_TEST_MODULE).string();
  HMODULE module = LoadLibraryA(path.c_str());
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(fileNameOf(module), path);
  EXPECT_NE(GetProcAddress(module, "platformTestModuleMarker"), nullptr);
  std::string backslashed = path;
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  // Loading the same file again, even with backslashes, gives the same handle and adds a
  // reference, so two FreeLibrary calls are needed.
  HMODULE again = LoadLibraryA(backslashed.c_str());
  EXPECT_EQ(again, module);
  EXPECT_EQ(fileNameOf(again), path);
  char small[6];
  EXPECT_EQ(GetModuleFileNameA(module, small, sizeof(small)), 5u);
  EXPECT_EQ(std::string(small), path.substr(0, 5));
  EXPECT_EQ(FreeLibrary(again), 1);
  EXPECT_EQ(fileNameOf(module), path) << "one reference is left";
  EXPECT_EQ(FreeLibrary(module), 1);
}

// This handle comes from a resource directory and not from a loader, yet it must name the same
// file as the null handle.
TEST(ModuleFileName, ProgramDirectoryHandleIsTheExecutable) {
  static const QzResourceDirectory directory{kQzResourceMagic, kQzResourceVersion, 0, nullptr};
  HINSTANCE module = resourceOpenDirectory(&directory);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(fileNameOf(module), fileNameOf(nullptr));
}

TEST(ModuleFileName, UnknownHandlesAnswerNothing) {
  int notAModule = 0;
  // The buffer starts with text in it, so the empty string below proves that a failed call clears
  // it.
  char buffer[PATH_MAX] = "junk";
  EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&notAModule), buffer, sizeof(buffer)), 0u);
  EXPECT_STREQ(buffer, "");
}

}  // namespace

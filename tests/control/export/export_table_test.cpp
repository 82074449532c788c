// The export table: unique ordinals, every ordinal resolving to its function in libqzctrl.so,
// and nothing else exported.
#include "export_table.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

class Library {
 public:
  Library() : handle_(::dlopen(QZCTRL_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  void* get() const { return handle_; }

 private:
  void* handle_;
};

TEST(ExportTable, OrdinalsAndNamesAreUnique) {
  std::set<int> ordinals;
  std::set<std::string> names;
  for (const qz::ExportEntry& e : qz::kExportTable) {
    EXPECT_TRUE(ordinals.insert(e.ordinal).second) << "ordinal " << e.ordinal;
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    EXPECT_GT(e.ordinal, 0);
  }
}

TEST(ExportTable, EveryOrdinalResolvesToItsFunctionInTheLibrary) {
  Library lib;
  ASSERT_NE(lib.get(), nullptr) << ::dlerror();
  for (const qz::ExportEntry& e : qz::kExportTable) {
    void* symbol = ::dlsym(lib.get(), e.name);
    ASSERT_NE(symbol, nullptr) << e.name;
    EXPECT_EQ(symbol, e.function) << e.name;
    EXPECT_EQ(qz::exportByOrdinal(e.ordinal), symbol) << e.ordinal;
  }
  EXPECT_EQ(qz::exportByOrdinal(1), nullptr);
  EXPECT_EQ(qz::exportByOrdinal(130), nullptr);
}

TEST(ExportTable, FixedOrdinalsOfTheStoresAndWindowServices) {
  struct Row {
    int ordinal;
    const char* name;
  };
  const Row rows[] = {{4, "registryInit"},
                      {8, "registryGetInt"},
                      {10, "registryGetString"},
                      {44, "registryRestart"},
                      {91, "registryMasterSettings"},
                      {92, "hdbInit"},
                      {105, "historyInit"},
                      {112, "historyAddHistoryString"},
                      {124, "registryConvertFromIni"},
                      {127, "registryGetKeywordName"},
                      {129, "registrySetFileMapping"},
                      {131, "registryPasswordInit"},
                      {56, "fieldListInit"},
                      {57, "fieldListTerm"},
                      {58, "fieldListSetFormat"},
                      {59, "fieldListAddItem"},
                      {60, "fieldListInsertItem"},
                      {61, "fieldListRemoveItem"},
                      {62, "fieldListSelectItem"},
                      {63, "fieldListGetItem"},
                      {64, "fieldListUpdateItem"},
                      {65, "toolbarInit"},
                      {66, "toolbarTerm"},
                      {67, "CreateToolbar"},
                      {68, "ToolbarWndProc"}};
  for (const Row& r : rows) {
    const qz::ExportEntry* found = nullptr;
    for (const qz::ExportEntry& e : qz::kExportTable) {
      if (e.ordinal == r.ordinal) found = &e;
    }
    ASSERT_NE(found, nullptr) << r.ordinal;
    EXPECT_STREQ(found->name, r.name);
  }
}

TEST(ExportTable, InternalFunctionsAreHidden) {
  Library lib;
  ASSERT_NE(lib.get(), nullptr);
  for (const char* name : {"localResourceGetLanguage", "GetPrivateProfileStringA", "RegOpenKeyExA",
                           "_ZN2qz9lookupIntEi", "qzTestModuleMarker"}) {
    EXPECT_EQ(::dlsym(lib.get(), name), nullptr) << name;
  }
}

TEST(ExportTable, DynamicSymbolsAreExactlyTheTable) {
  std::string command = std::string("nm -D --defined-only ") + QZCTRL_LIBRARY + " 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::set<std::string> exported;
  char line[512];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    char address[64], kind[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", address, kind, name) == 3) exported.insert(name);
  }
  int status = ::pclose(pipe);
  if (status != 0 || exported.empty()) GTEST_SKIP() << "nm (binutils) is not available";
  std::set<std::string> table;
  for (const qz::ExportEntry& e : qz::kExportTable) table.insert(e.name);
  EXPECT_EQ(exported, table);
}

}  // namespace

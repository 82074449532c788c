// The export table: unique ordinals, every ordinal resolving to its function in libqzctrl.so,
// and nothing else exported; the platform layer's functions are defined once, in
// libqzplatform.so, and libqzctrl.so imports them.
#include "export_table.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace {

// Holds one dlopen handle for the length of a test. A failed load leaves it null, so each test
// asserts get() before it looks anything up.
class Library {
 public:
  // RTLD_NOW binds every undefined function during the load, so a missing import shows here as a
  // null handle and not at some later call. RTLD_LOCAL keeps the symbols out of the global scope;
  // the tests reach them through the handle.
  Library() : handle_(::dlopen(QZCTRL_LIBRARY, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    // A failed load has no handle to give back.
    if (handle_ != nullptr) ::dlclose(handle_);
  }
  void* get() const { return handle_; }

 private:
  void* handle_;
};

// The dynamic symbols of a library as nm lists them (demangled: C++ names with their
// parameters), defined or undefined ones.
std::multiset<std::string> dynamicSymbols(const char* library, bool defined, bool demangled) {
  // For defined, demangled symbols the options come out as "-D --defined-only -C", followed by the
  // library's path.
  std::string command = std::string(GD_NM) + " -D " +
                        (defined ? "--defined-only " : "--undefined-only ") +
                        (demangled ? "-C " : "") + library;
  FILE* pipe = ::popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr) << command;
  std::multiset<std::string> symbols;
  // The ASSERT macros return without a value and so can't be used in a function that returns a
  // set; the failure is recorded above and an empty set goes back.
  if (pipe == nullptr) return symbols;
  char line[4096];
  while (std::fgets(line, sizeof(line), pipe) != nullptr) {
    // "ADDRESS KIND NAME" for defined symbols, "KIND NAME" for undefined ones.
    std::string text(line);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    size_t kind = text.find_first_not_of(' ');
    // In "0000000000001139 T qzCtrlInit" the first space is at 16, so kind is 17, name becomes 18
    // and the symbol starts at 19. An undefined symbol has blanks for its address, and skipping
    // them already lands on the kind. Without any space, npos + 1 wraps to 0, but name is then
    // npos and the line is dropped.
    if (defined) kind = text.find(' ', kind) + 1;
    size_t name = text.find(' ', kind);
    if (kind == std::string::npos || name == std::string::npos) continue;
    // Takes the whole rest of the line, because demangled parameter lists contain spaces
    // themselves.
    symbols.insert(text.substr(name + 1));
  }
  // pclose gives the exit status of the command, so a missing tool or an unreadable library fails
  // here.
  EXPECT_EQ(::pclose(pipe), 0) << command;
  // An empty list would let the checks that expect a count of 0 pass without having looked at
  // anything.
  EXPECT_FALSE(symbols.empty()) << command;
  return symbols;
}

// How many of the symbols are the function `name` (a demangled name followed by its parameters).
size_t countFunction(const std::multiset<std::string>& symbols, const std::string& name) {
  size_t n = 0;
  // rfind from position 0 tests for a prefix. The added "(" keeps a longer name that merely begins
  // with this one from counting, and each overload counts separately.
  for (const std::string& s : symbols) n += s.rfind(name + "(", 0) == 0 ? 1 : 0;
  return n;
}

TEST(ExportTable, OrdinalsAndNamesAreUnique) {
  std::set<int> ordinals;
  std::set<std::string> names;
  for (const qz::ExportEntry& e : qz::kExportTable) {
    // insert answers false in second for a value already present, which is how a duplicate shows.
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
    // Equal addresses also mean that the table and the handle refer to the same loaded copy of the
    // library.
    EXPECT_EQ(symbol, e.function) << e.name;
    EXPECT_EQ(qz::exportByOrdinal(e.ordinal), symbol) << e.ordinal;
  }
  // Numbers without an entry give null: 47 is a gap between used ordinals, 0 is below the valid
  // range and 1000 is above it.
  EXPECT_EQ(qz::exportByOrdinal(47), nullptr);
  EXPECT_EQ(qz::exportByOrdinal(0), nullptr);
  EXPECT_EQ(qz::exportByOrdinal(1000), nullptr);
}

// Pins number and name together, since a caller that imports by ordinal would silently get another
// function after a renumbering. The table may hold more entries than these rows.
TEST(ExportTable, FixedOrdinalsOfTheStoresAndWindowServices) {
  struct Row {
    int ordinal;
    const char* name;
  };
  const Row rows[] = {{1, "qzCtrlInit"},
                      {2, "qzCtrlTerm"},
                      {3, "qzCtrlReset"},
                      {88, "qzCtrlInitForZephra"},
                      {104, "qzCtrlTermForZephra"},
                      {4, "registryInit"},
                      {8, "registryGetInt"},
                      {10, "registryGetString"},
                      {12, "localResourceInit"},
                      {13, "localResourceTerm"},
                      {14, "localResourceGetInstance"},
                      {15, "localResourceGetKeyboard"},
                      {16, "localResourceGetLanguage"},
                      {17, "localResourceGetName"},
                      {18, "localResourceSetName"},
                      {89, "localResourceInitForZephra"},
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
                      {68, "ToolbarWndProc"},
                      {38, "panInit"},
                      {39, "panTerm"},
                      {40, "panReset"},
                      {41, "panCheckPosition"},
                      {42, "msgHookGeometryHook"},
                      {43, "msgHookMouseHook"},
                      {45, "systemMessageHookProc"},
                      {46, "systemMouseHookProc"},
                      {49, "msgHookGetWindowPos"},
                      {50, "msgHookInit"},
                      {51, "msgHookTerm"},
                      {90, "qzCtrlGetInstance"},
                      {115, "panInhibit"},
                      {116, "panReenable"},
                      {121, "postVirtualKeyEvent"},
                      {122, "msgHookMouseTimer"},
                      {130, "dumpHooks"}};
  for (const Row& r : rows) {
    const qz::ExportEntry* found = nullptr;
    for (const qz::ExportEntry& e : qz::kExportTable) {
      if (e.ordinal == r.ordinal) found = &e;
    }
    // Has to stop the test, as the next check dereferences found.
    ASSERT_NE(found, nullptr) << r.ordinal;
    EXPECT_STREQ(found->name, r.name);
  }
}

TEST(ExportTable, InternalFunctionsAreHidden) {
  Library lib;
  ASSERT_NE(lib.get(), nullptr);
  // dlsym wants names as the symbol table spells them, so the functions in namespace qz appear in
  // mangled form.
  for (const char* name : {"_ZN2qz14keymapFileNameEv", "GetPrivateProfileStringA", "RegOpenKeyExA",
                           "_ZN2qz9lookupIntEi", "qzTestModuleMarker"}) {
    EXPECT_EQ(::dlsym(lib.get(), name), nullptr) << name;
  }
}

TEST(ExportTable, DynamicSymbolsAreExactlyTheTable) {
  std::multiset<std::string> exported = dynamicSymbols(QZCTRL_LIBRARY, true, false);
  std::multiset<std::string> table;
  for (const qz::ExportEntry& e : qz::kExportTable) table.insert(e.name);
  // Comparing whole multisets fails both for an export the table lacks and for an entry the
  // library doesn't export. Names stay mangled here, so a C++ function that slips out appears as
  // an extra one.
  EXPECT_EQ(exported, table);
}

TEST(ExportTable, LayerFunctionsAreDefinedOnceInTheLayersLibraryOnly) {
  std::multiset<std::string> layer = dynamicSymbols(QZPLATFORM_LIBRARY, true, true);
  std::multiset<std::string> ctrl = dynamicSymbols(QZCTRL_LIBRARY, true, true);
  for (const char* name : {"CreateWindowExA", "RegisterClassA", "SendMessageA", "GetMessageA",
                           "LoadLibraryA", "LoadStringA", "CreateSolidBrush", "DialogBoxParamA",
                           "RegOpenKeyExA", "GetPrivateProfileStringA"}) {
    EXPECT_EQ(countFunction(layer, name), 1u) << name;
    EXPECT_EQ(countFunction(ctrl, name), 0u) << name;
  }
  // What libqzctrl.so calls of the layer it imports from it.
  std::multiset<std::string> imported = dynamicSymbols(QZCTRL_LIBRARY, false, true);
  // The zero counts above can't tell an import from a hidden copy linked into the library, because
  // neither is listed as defined. An undefined entry shows that the function really comes from
  // outside.
  for (const char* name : {"RegOpenKeyExA", "GetPrivateProfileStringA", "GetModuleFileNameA"}) {
    EXPECT_EQ(countFunction(imported, name), 1u) << name;
  }
}

}  // namespace

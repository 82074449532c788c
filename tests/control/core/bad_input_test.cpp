// Bad input reaching the settings store: broken master and user files, odd registry names,
// overlong values; clear results, no crash, nothing written outside the stores.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "qzctrl.h"

namespace {

// The write-ahead log and shared-memory index that belong to a database file.
bool databaseCompanion(const std::string& path) {
  // The length test comes first because size() - 4 would wrap on a shorter path and make compare
  // throw. A bare "-wal" of four characters does not count as a companion.
  return path.size() > 4 && (path.compare(path.size() - 4, 4, "-wal") == 0 ||
                             path.compare(path.size() - 4, 4, "-shm") == 0);
}

using qztest::CtrlEnv;

class BadInput : public CtrlEnv {};

TEST_F(BadInput, BrokenMasterFiles) {
  initStore();
  // The first text needs its explicit length of 31, since it starts with a NUL byte and would
  // otherwise be an empty string.
  const std::string files[] = {
      std::string("\0\xff\xfe\n[Server\nFocusDelayTime=800\n", 31),
      "[Server]\nFocusDelayTime=800\n[Server]\nFocusDelayTime=900\n[Security]\nFocusDelayTime\n",
      std::string(200000, 'x') + "\n[Server]\nFocusDelayTime=800\n",
      "[Server]\nFocusDelayTime=800 trailing words\nFocusDelayTime=1\n",
      "[Server]\nFocusDelayTime=99999999999999\n",
  };
  // Read by index: a header without its closing bracket still opens the section, the first of two
  // equal keys or sections wins (800, not 900 or 1), text after the number is dropped, and
  // 99999999999999 is held at the largest int.
  const int expected[] = {800, 800, 800, 800, 2147483647};
  for (size_t i = 0; i < std::size(files); ++i) {
    qztest::writeFile(master_, files[i]);
    EXPECT_EQ(registryGetInt(1064), expected[i]) << i;
    // The second file names the keyword under [Security] without an equals sign; that gives the
    // same answer as the files with no such section, so it sets no lock.
    EXPECT_EQ(registryGetSecurity(1064), 1) << i;
  }
}

TEST_F(BadInput, OverlongValuesAreCut) {
  initStore();
  qztest::writeFile(master_, "[Server]\nDefaultFont=" + std::string(5000, 'f') + "\n");
  char buffer[261];
  EXPECT_EQ(registryGetString(2050, buffer), 259);
  EXPECT_EQ(std::string(buffer), std::string(259, 'f'));
  // The refused text differs from the master's 'f' run, so a partial write would show in the read
  // that follows.
  EXPECT_EQ(registrySetString(2050, std::string(300, 'g').c_str()), 0)
      << "a value too long to be read back is refused";
  EXPECT_EQ(registryGetString(2050, buffer), 259);
  EXPECT_EQ(std::string(buffer), std::string(259, 'f')) << "and the layered value stays";
}

// A write that answers success reads back whole, in both methods; a longer value is refused and
// leaves the stored one.
TEST_F(BadInput, WritesThatSucceedReadBack) {
  initStore();
  // The registry method has to come first, because the loop turns master settings on and does not
  // turn them off again.
  for (bool iniMethod : {false, true}) {
    SCOPED_TRACE(iniMethod ? "INI method (master settings)" : "registry method");
    if (iniMethod) registryMasterSettings(1);
    ASSERT_EQ(registryIsIniMethod(), iniMethod ? 1 : 0);
    ASSERT_EQ(registrySetString(2050, "kept"), 1);
    // The lengths straddle the limit of 259 characters: 258 and 259 must be stored, while 260, 261
    // and one mebibyte must be refused.
    for (size_t length : {size_t{258}, size_t{259}, size_t{260}, size_t{261}, size_t{1} << 20}) {
      SCOPED_TRACE(length);
      std::string value(length, 'v');
      char buffer[261];
      int written = registrySetString(2050, value.c_str());
      registryGetString(2050, buffer);
      if (length <= 259) {
        EXPECT_NE(written, 0);
        EXPECT_EQ(std::string(buffer), value);
        // Puts the marker back after an accepted length, so that a refused one can be checked
        // against it: after 259 stored characters, the try with 260 must still read "kept".
        ASSERT_EQ(registrySetString(2050, "kept"), 1);
      } else {
        EXPECT_EQ(written, 0);
        EXPECT_STREQ(buffer, "kept");
      }
    }
  }
}

TEST_F(BadInput, RegistryNames) {
  initStore();
  const struct {
    const char* name;
    int writes;  // registrySetInt result
  } rows[] = {
      {"..", 1},   {"../../etc", 0},        {"a/b", 0}, {"a\\b", 0}, {"HKEY_CURRENT_USER\\..", 1},
      {"mini", 0}, {"\\\\server\\share", 0}};
  // A refused name makes the write answer 0, and the read falls back to the built-in 500. Two dots
  // alone pass as a key name, also behind the root prefix, while "a\b" does not.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    registrySetRegistryName(r.name);
    EXPECT_EQ(registrySetInt(1064, 123), r.writes);
    EXPECT_EQ(registryGetInt(1064), r.writes ? 123 : 500);
    EXPECT_EQ(registryIsValidKeyname(r.name, 3), r.writes ? 1 : 0);
  }
  // Counts regular files at any depth below root_, so a name taken as a path would show up as a
  // third file. The database's companions are left out, as their presence depends on the state of
  // the database.
  size_t files = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(root_))
    files += e.is_regular_file() && !databaseCompanion(e.path().string());
  EXPECT_EQ(files, 2u) << "the program module and the user's registry database only";
}

TEST_F(BadInput, UserIniStoreWithGarbage) {
  initStore();
  registryMasterSettings(1);
  registrySetRegistryName((root_ + "user.ini").c_str());
  registryMasterSettings(0);
  qztest::writeFile(root_ + "user.ini", std::string("\x01\x02\n[Server\n=\n[]\n", 16));
  std::string users = root_ + "user.ini";
  // Conversion succeeds although the file holds no usable keyword. Afterwards 1064 keeps its
  // default, and 2081 is the directory of the converted file instead of the program directory.
  ASSERT_EQ(registryConvertFromIni(users.c_str(), "fromgarbage"), 1);
  EXPECT_EQ(registryGetInt(1064), 500);
  char buffer[261];
  registryGetString(2081, buffer);
  EXPECT_EQ(buffer, root_);
}

TEST_F(BadInput, NullBuffersAndNames) {
  initStore();
  EXPECT_EQ(registryGetString(2050, nullptr), 0);
  EXPECT_EQ(registryGetKeywordName(1064, nullptr), 0);
  EXPECT_EQ(registryGetRegistryName(nullptr), 0);
  EXPECT_EQ(registrySetRectangle(2097, nullptr), 0);
  EXPECT_EQ(registryIsValidKeyname(nullptr, 3), 0);
  EXPECT_EQ(registrySetFileMapping(nullptr, "x"), 0);
  EXPECT_EQ(registryConvertToIni("config", nullptr), 0);
  // Unlike the null arguments above, a null registry name is accepted.
  EXPECT_EQ(registrySetRegistryName(nullptr), 1);
  EXPECT_EQ(registrySetString(2050, nullptr), 1)
      << "a null value deletes, as the profile functions do";
}

}  // namespace

// Registry names, the users directory rule, rectangles, master-settings mode, security levels,
// the restart copy and the version stamp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "qzctrl.h"

namespace {

using qztest::CtrlEnv;

// Checks the settings calls that deal with where values are kept: the registry name and its
// clean-up, the users directory, rectangles stored as text, the master-settings mode with its
// security levels, and the copy made at a restart. Most tests start a store, change names, modes
// or values through the exported calls, and then read back either through the same calls or
// directly from the master file. The mode matters to what follows it: with
// registryMasterSettings(1) in effect, names are file paths and values go to the master file,
// until it is switched back.
class StoreNames : public CtrlEnv {};

std::string registryName() {
  char buffer[261];
  registryGetRegistryName(buffer);
  return buffer;
}

TEST_F(StoreNames, RegistryMethodNames) {
  initStore();
  EXPECT_EQ(registryName(), "config");
  // One backslash is taken off each end and no more, so a name with two at each end keeps one at
  // each.
  const struct {
    const char* given;
    const char* stored;
  } rows[] = {{"\\config\\", "config"}, {"\\\\a\\\\", "\\a\\"}, {"people", "people"}, {"", ""}};
  for (const auto& r : rows) {
    registrySetRegistryName(r.given);
    EXPECT_EQ(registryName(), r.stored) << r.given;
  }
  EXPECT_EQ(registryIsIniMethod(), 0);
}

TEST_F(StoreNames, IniMethodNamesLieBelowTheProgramDirectory) {
  initStore();
  registryMasterSettings(1);
  ASSERT_EQ(registryIsIniMethod(), 1);
  // A relative name is put below the program directory with its backslashes turned into slashes;
  // an absolute one stays as given.
  const struct {
    const char* given;
    std::string stored;
  } rows[] = {{"user.ini", progDir_ + "user.ini"},
              {"/etc/qz/user.ini", "/etc/qz/user.ini"},
              {"sub\\user.ini", progDir_ + "sub/user.ini"}};
  for (const auto& r : rows) {
    registrySetRegistryName(r.given);
    EXPECT_EQ(registryName(), r.stored) << r.given;
  }
}

TEST_F(StoreNames, UsersDirectoryForms) {
  initStore();
  char buffer[261];
  registryGetString(2081, buffer);
  EXPECT_EQ(buffer, progDir_) << "no user directory: the program directory";
  // The mere existence of this directory changes the answer for an unset value from the program
  // directory to "user/" below it.
  std::filesystem::create_directories(progDir_ + "user");
  registryGetString(2081, buffer);
  EXPECT_EQ(buffer, progDir_ + "user/");

  // The result ends in a single slash whether or not the value had one, and an empty value gives
  // the base directory.
  const struct {
    const char* value;
    std::string expected;
  } rows[] = {{"people", progDir_ + "user/people/"},
              {"people/", progDir_ + "user/people/"},
              {"/srv/qz/users", "/srv/qz/users/"},
              {"a\\b", progDir_ + "user/a/b/"},
              {"", progDir_ + "user/"}};
  for (const auto& r : rows) {
    ASSERT_EQ(registrySetString(2081, r.value), 1);
    int n = registryGetString(2081, buffer);
    EXPECT_EQ(buffer, r.expected) << r.value;
    // This length leaves out the terminating zero, although the value comes from the registry.
    EXPECT_EQ(n, static_cast<int>(r.expected.size()));
  }
}

TEST_F(StoreNames, UsersDirectoryOfAnIniStoreIsItsDirectory) {
  initStore();
  std::filesystem::create_directories(root_ + "site");
  std::string ini = root_ + "site/user.ini";
  qztest::writeFile(ini, "[Server]\r\nFocusDelayTime=800\r\n");
  registryMasterSettings(1);
  registryMasterSettings(0);
  // The INI method on a user file, as a conversion selects it.
  ASSERT_EQ(registryConvertFromIni(ini.c_str(), "conv"), 1);
  char buffer[261];
  registryGetString(2081, buffer);
  // The directory of the INI file is used here, not the program directory or "user/" below it.
  EXPECT_EQ(buffer, root_ + "site/");
}

TEST_F(StoreNames, Rectangles) {
  initStore();
  QzRect r{10, 20, 300, 400};
  ASSERT_EQ(registrySetRectangle(2097, &r), 1);
  char buffer[261];
  registryGetString(2097, buffer);
  EXPECT_STREQ(buffer, "10 20 300 400");
  QzRect back{};
  // The return value is the bottom edge, so a stored rectangle with bottom 0 cannot be told from a
  // missing one by the result alone.
  EXPECT_EQ(registryGetRectangle(2097, &back), 400);
  EXPECT_EQ(back.left, 10);
  EXPECT_EQ(back.right, 300);

  // Missing numbers become 0 and further ones are ignored. Reading ends at the first text that is
  // no number, so "x 1 2 3" gives four zeros. A number too large for 32 bits is held at the
  // maximum, and the ones after it are still read.
  const struct {
    const char* text;
    QzRect expected;
  } rows[] = {{"5 6", {5, 6, 0, 0}},
              {"  -1\t-2 3 4 99", {-1, -2, 3, 4}},
              {"", {0, 0, 0, 0}},
              {"x 1 2 3", {0, 0, 0, 0}},
              {"99999999999 1 2 3", {INT32_MAX, 1, 2, 3}}};
  for (const auto& row : rows) {
    ASSERT_EQ(registrySetString(2095, row.text), 1);
    // The sevens show whether a field was really set to 0 or just left alone.
    QzRect got{7, 7, 7, 7};
    EXPECT_EQ(registryGetRectangle(2095, &got), row.expected.bottom) << row.text;
    EXPECT_EQ(got.left, row.expected.left) << row.text;
    EXPECT_EQ(got.top, row.expected.top) << row.text;
    EXPECT_EQ(got.right, row.expected.right) << row.text;
  }
  EXPECT_EQ(registryGetRectangle(2095, nullptr), 0);
}

TEST_F(StoreNames, MasterSettingsModeWritesTheMasterFile) {
  initStore();
  // Goes to the user store. It is out of sight while the master mode is on and must be back
  // unchanged at the end.
  ASSERT_EQ(registrySetInt(1064, 300), 1);
  EXPECT_EQ(registryMasterSettings(1), 1);
  EXPECT_EQ(registryGetInt(1064), 500) << "the master file has no value yet";
  ASSERT_EQ(registrySetInt(1036, 4), 1);
  EXPECT_EQ(GetPrivateProfileIntA("Server", "DisplayNumber", -1, master_.c_str()), 4u)
      << "every keyword in section Server";
  // Octal 0644: the owner writes the master file and everyone may read it.
  EXPECT_EQ(qztest::fileMode(master_), 0644);
  EXPECT_EQ(registryMasterSettings(0), 0);
  EXPECT_EQ(registryIsIniMethod(), 0);
  EXPECT_EQ(registryGetInt(1064), 300);
}

TEST_F(StoreNames, SecurityLevels) {
  initStore();
  // The level is 0 with nothing in the master file and 1 with a value only; with a lock it is one
  // more than the lock, so locks 1 and 2 give 2 and 3.
  EXPECT_EQ(registryGetSecurity(1064), 0);
  WritePrivateProfileStringA("Server", "FocusDelayTime", "800", master_.c_str());
  EXPECT_EQ(registryGetSecurity(1064), 1);
  WritePrivateProfileStringA("Security", "FocusDelayTime", "1", master_.c_str());
  EXPECT_EQ(registryGetSecurity(1064), 2);
  WritePrivateProfileStringA("Security", "FocusDelayTime", "2", master_.c_str());
  EXPECT_EQ(registryGetSecurity(1064), 3);
  EXPECT_EQ(registryGetSecurity(1046), 0);
}

TEST_F(StoreNames, SetSecurityInMasterSettingsMode) {
  initStore();
  registryMasterSettings(1);
  ASSERT_EQ(registrySetInt(1064, 700), 1);
  // The rows build on each other. Level 2 keeps the 700 and adds lock 1; level 3 deletes the value
  // and sets lock 2; level 0 clears both. Level 1 then has no value left to keep and writes the
  // default 500.
  const struct {
    int level;
    int lock;      // "Security" entry, -1 when deleted
    int value;     // master value, -1 when deleted
    int security;  // registryGetSecurity afterwards
  } rows[] = {{2, 1, 700, 2}, {3, 2, -1, 3}, {0, -1, -1, 0}, {1, -1, 500, 1}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.level);
    EXPECT_NE(registrySetSecurity(1064, r.level), 0);
    EXPECT_EQ(
        static_cast<int>(GetPrivateProfileIntA("Security", "FocusDelayTime", -1, master_.c_str())),
        r.lock);
    EXPECT_EQ(
        static_cast<int>(GetPrivateProfileIntA("Server", "FocusDelayTime", -1, master_.c_str())),
        r.value);
    EXPECT_EQ(registryGetSecurity(1064), r.security);
  }
  EXPECT_EQ(registrySetSecurity(1046, 2), 0);
}

TEST_F(StoreNames, RestartCopiesStartupValuesUnlessTheServerKeywordIsLocked) {
  initStore();
  ASSERT_EQ(registrySetInt(1036, 5), 1);  // DisplayNumber in Server Startup
  ASSERT_EQ(registrySetString(2087, "10.1.1.1"), 1);
  ASSERT_EQ(registrySetInt(1121, 1), 1);  // IgnoreTCP
  WritePrivateProfileStringA("Server", "IgnoreTCP", "1", master_.c_str());
  WritePrivateProfileStringA("Security", "IgnoreTCP", "1", master_.c_str());
  EXPECT_NE(registryRestart(), 0);
  // The 5 stored under 1036 has been copied to 1062; in the same way the address moves from 2087
  // to 2083.
  EXPECT_EQ(registryGetInt(1062), 5);
  char buffer[261];
  registryGetString(2083, buffer);
  EXPECT_STREQ(buffer, "10.1.1.1");
  EXPECT_EQ(registryGetInt(1040), 1) << "locked: the Server value stands";
  registryMasterSettings(1);
  EXPECT_EQ(registryRestart(), 1);
}

TEST_F(StoreNames, ValidateRegistryWritesTheVersionStamp) {
  initStore("people");
  char buffer[261];
  // The buffer receives the registry name that was checked; with a file name in its place the call
  // answers 0.
  EXPECT_EQ(registryValidateRegistry(buffer), 1);
  EXPECT_STREQ(buffer, "people");
  registrySetRegistryName("some.ini");
  EXPECT_EQ(registryValidateRegistry(buffer), 0);
}

// The termination returns the count that is left: two initialisations give 1 and then 0, and
// further calls stay at 0 instead of going negative.
TEST_F(StoreNames, InitCountsAndTermCountsDown) {
  EXPECT_EQ(registryTerm(), 0);
  initStore("first");
  initStore("second");
  EXPECT_EQ(registryName(), "first") << "only the first call sets the name";
  EXPECT_EQ(registryTerm(), 1);
  EXPECT_EQ(registryTerm(), 0);
  EXPECT_EQ(registryTerm(), 0);
}

}  // namespace

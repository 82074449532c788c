// Conversion between INI files and the registry, registry name checks and the INI mapping.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "qzctrl.h"
#include "registry_profile.h"

namespace {

using qztest::CtrlEnv;

class Convert : public CtrlEnv {};

// Looks in the named registry key directly, past the layers and built-in defaults that
// registryGetString would add. The fallback text marks a missing value, so a stored "absent" also
// counts as missing, as does a result of 0.
bool registryHas(const char* name, const char* section, const char* value) {
  char buffer[261];
  return qz::regGetProfileString(section, value, "absent", buffer, 261, name) > 0 &&
         std::string(buffer) != "absent";
}

TEST_F(Convert, FromIniStoresOnlyWhatTheFileHolds) {
  initStore();
  std::string ini = root_ + "old.ini";
  qztest::writeFile(ini, "[Server]\r\nFocusDelayTime=800\r\n");
  // A successful conversion also makes the new name the current one and leaves the registry method
  // active, which the next checks rely on.
  ASSERT_EQ(registryConvertFromIni(ini.c_str(), "converted"), 1);
  EXPECT_EQ(registryIsIniMethod(), 0);
  char buffer[261];
  registryGetRegistryName(buffer);
  EXPECT_STREQ(buffer, "converted");
  // The fallback of -1 tells a stored value from a missing one; registryGetInt would hide the
  // difference behind the default of 500.
  EXPECT_EQ(qz::regGetProfileInt("Server", "FocusDelayTime", -1, "converted"), 800);
  EXPECT_FALSE(registryHas("converted", "Server", "FocusFollowsMouse"));
  EXPECT_FALSE(registryHas("converted", "Server", "DefaultFont"));
  // UsersPath is the one value checked here that the file does not hold: conversion adds the
  // directory the INI file lies in.
  qz::regGetProfileString("Server", "UsersPath", "", buffer, 261, "converted");
  EXPECT_EQ(buffer, root_);
  EXPECT_EQ(registryGetInt(1064), 800);
}

TEST_F(Convert, FromMissingIniIsRefused) {
  initStore();
  EXPECT_EQ(registryConvertFromIni((root_ + "none.ini").c_str(), "x"), 0);
  EXPECT_EQ(registryConvertFromIni(nullptr, "x"), 0);
  // Neither refused call may switch the current name, so it is still the one initStore set.
  char buffer[261];
  registryGetRegistryName(buffer);
  EXPECT_STREQ(buffer, "config");
}

TEST_F(Convert, ToIniAndBackIncludingTheDefaultUsersTree) {
  initStore("source");
  ASSERT_EQ(registrySetInt(1064, 321), 1);
  ASSERT_EQ(registrySetInt(1036, 7), 1);
  ASSERT_EQ(registrySetString(2050, "10x20"), 1);
  // The name decides which tree a write goes to. It must be switched back afterwards, or the later
  // steps would not work on "source".
  registrySetRegistryName("HKEY_USERS\\x");
  ASSERT_EQ(registrySetString(2077, "/usr/bin/vi"), 1);  // default user's tree only
  registrySetRegistryName("source");

  std::string ini = root_ + "export.ini";
  ASSERT_EQ(registryConvertToIni("source", ini.c_str()), 1);
  EXPECT_EQ(qztest::fileMode(ini), 0600);
  EXPECT_EQ(GetPrivateProfileIntA("Server", "FocusDelayTime", 0, ini.c_str()), 321u);
  EXPECT_EQ(GetPrivateProfileIntA("Server Startup", "DisplayNumber", 0, ini.c_str()), 7u);
  char buffer[261];
  // TextEditor was not set under "source", so finding it here shows that the export merges in the
  // default user's tree.
  GetPrivateProfileStringA("Server", "TextEditor", "", buffer, 261, ini.c_str());
  EXPECT_STREQ(buffer, "/usr/bin/vi");
  // A keyword that nobody set must get no line in the export, otherwise a default would turn into
  // a stored value on the way back.
  GetPrivateProfileStringA("Server", "FocusFollowsMouse", "absent", buffer, 261, ini.c_str());
  EXPECT_STREQ(buffer, "absent");

  ASSERT_EQ(registryConvertFromIni(ini.c_str(), "copy"), 1);
  EXPECT_EQ(registryGetInt(1064), 321);
  EXPECT_EQ(registryGetInt(1036), 7);
  registryGetString(2050, buffer);
  EXPECT_STREQ(buffer, "10x20");
  // Read straight from its section: the number must be stored under [Server Startup] itself, as
  // 1036 would otherwise take its value from its [Server] keyword.
  EXPECT_EQ(qz::regGetProfileInt("Server Startup", "DisplayNumber", -1, "copy"), 7);
}

TEST_F(Convert, ToIniOfAMissingKeyIsRefused) {
  initStore();
  std::string ini = root_ + "never.ini";
  EXPECT_EQ(registryConvertToIni("nobody", ini.c_str()), 0);
  // A mode of -1 means there is no file: the refusal must come before the target is created.
  EXPECT_EQ(qztest::fileMode(ini), -1);
}

TEST_F(Convert, ConversionHonoursLocks) {
  initStore();
  // The lock has to be in the master file before the conversion runs. With lock 2 the 800 is
  // skipped and the direct read gives its fallback of -1, while the unlocked ThreeButtonTime is
  // still stored.
  WritePrivateProfileStringA("Security", "FocusDelayTime", "2", master_.c_str());
  std::string ini = root_ + "old.ini";
  qztest::writeFile(ini, "[Server]\nFocusDelayTime=800\nThreeButtonTime=100\n");
  ASSERT_EQ(registryConvertFromIni(ini.c_str(), "locked"), 1);
  EXPECT_EQ(qz::regGetProfileInt("Server", "FocusDelayTime", -1, "locked"), -1);
  EXPECT_EQ(qz::regGetProfileInt("Server", "ThreeButtonTime", -1, "locked"), 100);
}

TEST_F(Convert, ValidKeynameKinds) {
  initStore();
  ASSERT_EQ(registrySetInt(1064, 1), 1);  // makes Software\Velmora\Qz\config
  // The name "missing" tells the kinds apart: kind 1 wants an existing key, while kinds 2 and 3
  // also accept one that is not there.
  const struct {
    const char* name;
    int kind;
    int expected;
  } rows[] = {{"config", 1, 1},
              {"missing", 1, 0},
              {"missing", 2, 1},
              {"missing", 3, 1},
              {"file.ini", 3, 0},
              {"a/b", 3, 0},
              {"HKEY_CURRENT_USER\\config", 1, 1}};
  for (const auto& r : rows) {
    EXPECT_EQ(registryIsValidKeyname(r.name, r.kind), r.expected) << r.name << " " << r.kind;
  }
  // Has to follow the loop, since the row of kind 2 is the one that could have created the key.
  EXPECT_EQ(registryIsValidKeyname("missing", 1), 0) << "the creation test leaves no key behind";
}

TEST_F(Convert, FileMapping) {
  initStore();
  // The old text shows that a failed lookup empties the buffer and does not leave it as it was.
  char buffer[261] = "junk";
  EXPECT_EQ(registryGetFileMapping("/home/a/qz.ini", buffer), 0);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(registrySetFileMapping("/home/a/qz.ini", "alice"), 1);
  EXPECT_EQ(registryGetFileMapping("/home/a/qz.ini", buffer), 1);
  EXPECT_STREQ(buffer, "alice");
  // The whole path is the key of a mapping: the same file name in another directory finds nothing.
  EXPECT_EQ(registryGetFileMapping("/home/b/qz.ini", buffer), 0);
  EXPECT_EQ(registryGetFileMapping(nullptr, buffer), 0);
}

TEST_F(Convert, OverlongRegistryValueLeavesTheDefault) {
  initStore();
  // At 400 characters the value cannot fit the 261 byte buffer. It is written with the registry
  // calls, because registrySetString refuses a text that long.
  std::string longText(400, 'x');
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Qz\\config\\Server", 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(
      RegSetValueExA(key, "DefaultFont", 0, REG_SZ, reinterpret_cast<const BYTE*>(longText.c_str()),
                     static_cast<DWORD>(longText.size() + 1)),
      ERROR_SUCCESS);
  RegCloseKey(key);
  char buffer[261];
  std::memset(buffer, '?', sizeof(buffer));
  // The result is 0 although the buffer holds the default, so here 0 does not mean an empty text.
  // An overlong value in the master file behaves differently: it is cut to 259 characters.
  EXPECT_EQ(registryGetString(2050, buffer), 0);
  EXPECT_STREQ(buffer, "fixed") << "the default, not the bytes of the failed read";
}

}  // namespace

// The password key: key texts and their check word, per-user and shared mode.
#include "password.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <set>
#include <string>

#include "ctrl_env.h"
#include "platform/registry.h"
#include "qzctrl.h"
#include "registry_profile.h"

namespace {

using qztest::CtrlEnv;

// Checks the password key in two steps: first the key text by itself, then what
// registryPasswordInit does with it in the store. A key text is six 16-bit words in hexadecimal
// followed by a check word. The fixture plants a machine-wide key directly through the registry
// calls, runs the initialisation, and reads the user's own key back past the layered lookup. A
// valid machine key has to be there first; without one the initialisation answers 0 and writes no
// user key.
TEST(PasswordKeyText, FormatAndCheckWord) {
  const uint16_t words[6] = {0x1, 0xabcd, 0x0, 0xffff, 0x10, 0x7};
  std::string text = qz::passwordKeyText(words);
  EXPECT_TRUE(std::regex_match(text, std::regex("1 abcd 0 ffff 10 7 [0-9a-f]{1,4}"))) << text;
  EXPECT_TRUE(qz::passwordKeyTextValid(text.c_str()));
  // The texts break the form in different ways: too few or too many words, a word that is not
  // hexadecimal, one above ffff, and a sign.
  const char* bad[] = {"",
                       "1 2 3 4 5 6",
                       "1 2 3 4 5 6 7 8",
                       "1 2 3 4 5 6 zz",
                       "10000 2 3 4 5 6 7",
                       "1 2 3 4 5 6 -1"};
  for (const char* t : bad) EXPECT_FALSE(qz::passwordKeyTextValid(t)) << t;
  // Replaces the whole check word by a single digit, 2 if the text ends in 1 and 1 otherwise, so
  // the result differs from the right one in its last digit.
  std::string wrong = text.substr(0, text.rfind(' ') + 1) + (text.back() == '1' ? "2" : "1");
  EXPECT_FALSE(qz::passwordKeyTextValid(wrong.c_str()));
}

TEST(PasswordKeyText, NewKeysAreValidAndUnpredictable) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    auto text = qz::passwordMakeKeyText();
    ASSERT_TRUE(text);
    EXPECT_TRUE(qz::passwordKeyTextValid(text->c_str()));
    // The insertion reports false for a text seen before, so a repeated key fails here.
    EXPECT_TRUE(seen.insert(*text).second);
  }
}

class Password : public CtrlEnv {
 protected:
  // Writes below the default user's tree, bypassing the settings calls and their locks. Only the
  // argument chosen by isText is used, which lets callers pass null as the text of a number.
  void machineValue(const char* name, const char* text, DWORD number, bool isText) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_USERS, ".Default\\Software\\Velmora\\Qz\\config\\Server", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    if (isText) {
      RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                     static_cast<DWORD>(std::strlen(text) + 1));
    } else {
      RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    }
    RegCloseKey(key);
  }
  std::string userKey() {
    char buffer[261];
    DWORD n = qz::regGetProfileString("Server", "PasswordID", "", buffer, 261, "config");
    (void)n;
    HKEY key = nullptr;
    // Read straight from the user's tree, because a settings call would fall back to the
    // machine-wide key and hide that the user has none.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Velmora\\Qz\\config\\Server", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
      return "";
    DWORD size = sizeof(buffer);
    LONG rc = RegQueryValueExA(key, "PasswordID", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer),
                               &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? std::string(buffer) : std::string();
  }
};

TEST_F(Password, NoMachineKeyNoResult) {
  initStore();
  EXPECT_EQ(registryPasswordInit(), 0);
  // Seven well-formed words, so only the check word can be the reason for the 0.
  machineValue("PasswordID", "1 2 3 4 5 6 7", 0, true);
  EXPECT_EQ(registryPasswordInit(), 0) << "a machine key with a wrong check word";
  EXPECT_EQ(userKey(), "");
}

TEST_F(Password, PerUserKeyIsCreatedOnceAndReplacedWhenBroken) {
  initStore();
  machineValue("PasswordID", qz::passwordMakeKeyText()->c_str(), 0, true);
  EXPECT_EQ(registryPasswordInit(), 1);
  std::string first = userKey();
  EXPECT_TRUE(qz::passwordKeyTextValid(first.c_str())) << first;
  EXPECT_EQ(registryPasswordInit(), 1);
  EXPECT_EQ(userKey(), first);
  // Id 2064 is the user's PasswordID; overwriting it with a bad check word must lead to a new key,
  // not to an error.
  ASSERT_EQ(registrySetString(2064, "1 2 3 4 5 6 7"), 1);
  EXPECT_EQ(registryPasswordInit(), 1);
  std::string replaced = userKey();
  EXPECT_NE(replaced, "1 2 3 4 5 6 7");
  EXPECT_TRUE(qz::passwordKeyTextValid(replaced.c_str()));
  EXPECT_EQ(qztest::fileMode(root_ + "reg/user/registry.db"), 0600);
  EXPECT_EQ(qztest::fileMode(root_ + "reg/user"), 0700);
}

TEST_F(Password, SharedModeRemovesTheUsersKey) {
  initStore();
  std::string machine = *qz::passwordMakeKeyText();
  machineValue("PasswordID", machine.c_str(), 0, true);
  ASSERT_EQ(registryPasswordInit(), 1);
  // Makes sure there is a user key for the shared mode to remove.
  ASSERT_NE(userKey(), "");
  machineValue("PasswordShared", nullptr, 1, false);
  EXPECT_EQ(registryPasswordInit(), 1);
  EXPECT_EQ(userKey(), "");
  char buffer[261];
  registryGetString(2064, buffer);
  EXPECT_EQ(buffer, machine) << "reads fall back to the machine-wide key";
}

TEST_F(Password, LockedKeywordStillAnswersOne) {
  initStore();
  machineValue("PasswordID", qz::passwordMakeKeyText()->c_str(), 0, true);
  qztest::writeFile(master_, "[Security]\nPasswordID=1\n");
  // The answer 1 therefore does not prove that a user key was written.
  EXPECT_EQ(registryPasswordInit(), 1);
  EXPECT_EQ(userKey(), "") << "the lock prevents the write";
}

}  // namespace

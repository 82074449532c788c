// The layered lookup: built-in default, master file with its "Security" locks, user store.
#include <gtest/gtest.h>

#include <string>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "qzctrl.h"

namespace {

using qztest::CtrlEnv;

// Checks how a numbered setting gets its value from three layers: the built-in default, the master
// file over it, and the user store over both. An entry in the master file's "Security" section
// changes this by shutting out the user store or the master value too, and it refuses writes. The
// tests write the master file directly through the profile calls and the user store through the
// settings calls, then compare reads and write results. Each read looks at the files again, so the
// order of the writes alone decides what is seen.
class Layers : public CtrlEnv {};

struct LayerCase {
  const char* name;
  const char* master;  // value of FocusDelayTime in the master file, or null
  int user;            // user store value, or -1 for none
  const char* lock;    // lock value in "Security", or null
  int expected;        // registryGetInt(1064)
  int setResult;       // registrySetInt(1064, 300): 1 when written, else the lock
};

// With 800 in the master file and 300 from the user, lock 1 gives 800 and lock 2 gives the default
// 500. Lock 1 without a master value also ends at 500, because the user's 300 stays shut out. Lock
// 0 counts as none, and 7 reads like 1 but is handed back as 7 by the refused write.
const LayerCase kLayerCases[] = {
    {"nothing stored", nullptr, -1, nullptr, 500, 1},
    {"master value", "800", -1, nullptr, 800, 1},
    {"user over master", "800", 300, nullptr, 300, 1},
    {"lock 1 enforces master", "800", 300, "1", 800, 1},
    {"lock 2 enforces default", "800", 300, "2", 500, 2},
    {"lock 1 without master value", nullptr, 300, "1", 500, 1},
    {"lock 0 is no lock", "800", 300, "0", 300, 1},
    {"other lock keeps user out", "800", 300, "7", 800, 7},
};

TEST_F(Layers, FocusDelayTimeThroughTheLayers) {
  for (const LayerCase& c : kLayerCases) {
    SCOPED_TRACE(c.name);
    SetUp();
    initStore();
    if (c.master) WritePrivateProfileStringA("Server", "FocusDelayTime", c.master, master_.c_str());
    // The user value has to be stored before the lock is written, since the lock would refuse it.
    if (c.user >= 0) {
      ASSERT_EQ(registrySetInt(1064, c.user), 1);
    }
    if (c.lock) WritePrivateProfileStringA("Security", "FocusDelayTime", c.lock, master_.c_str());
    EXPECT_EQ(registryGetInt(1064), c.expected);
    EXPECT_EQ(registrySetInt(1064, 300), c.setResult);
    if (c.lock && c.user < 0) {
      // A refused write leaves nothing in the user store.
      WritePrivateProfileStringA("Security", "FocusDelayTime", nullptr, master_.c_str());
      EXPECT_EQ(registryGetInt(1064), c.master ? 800 : 500);
    }
    TearDown();
  }
  // The loop ended with TearDown, and the test framework calls it once more after the body, so an
  // environment has to be in place again.
  SetUp();
}

TEST_F(Layers, StringsThroughTheLayers) {
  initStore();
  char buffer[261];
  EXPECT_EQ(registryGetString(2050, buffer), 5);
  EXPECT_STREQ(buffer, "fixed");
  // Without a user value the master's text is returned, and its length 4 leaves out the
  // terminating zero.
  WritePrivateProfileStringA("Server", "DefaultFont", "9x15", master_.c_str());
  EXPECT_EQ(registryGetString(2050, buffer), 4);
  EXPECT_STREQ(buffer, "9x15");
  ASSERT_EQ(registrySetString(2050, "6x13"), 1);
  EXPECT_EQ(registryGetString(2050, buffer), 5) << "a registry value counts its terminating zero";
  EXPECT_STREQ(buffer, "6x13");
  WritePrivateProfileStringA("Security", "DefaultFont", "2", master_.c_str());
  registryGetString(2050, buffer);
  EXPECT_STREQ(buffer, "fixed");
  // A refused write answers with the lock's value, here 2.
  EXPECT_EQ(registrySetString(2050, "x"), 2);
}

TEST_F(Layers, EmptyDefaultGivesZeroLength) {
  initStore();
  char buffer[261] = "junk";
  EXPECT_EQ(registryGetString(2048, buffer), 0);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Layers, IdsWithoutKeyword) {
  initStore();
  char buffer[261] = "junk";
  // Ids on both sides of the range limits, negative and very large ones, and some inside the
  // ranges that have no keyword. Reads give 0 or an empty text, and writes answer 0.
  for (int id : {1046, 1023, 1178, 2047 + 1 + 4, 2052, 2103, 3071, 3072, -5, 100000}) {
    SCOPED_TRACE(id);
    if (id < 2048 || id > 3071) {
      EXPECT_EQ(registryGetInt(id), 0);
    }
    EXPECT_EQ(registrySetInt(id, 5), 0);
    EXPECT_EQ(registrySetString(id, "x"), 0);
    EXPECT_EQ(registryGetString(id, buffer), 0);
    EXPECT_STREQ(buffer, "");
  }
}

TEST_F(Layers, EachReadGoesToTheFileAnew) {
  initStore();
  WritePrivateProfileStringA("Server", "ThreeButtonTime", "100", master_.c_str());
  EXPECT_EQ(registryGetInt(1125), 100);
  // A cached first read would still give 100 afterwards.
  WritePrivateProfileStringA("Server", "ThreeButtonTime", "120", master_.c_str());
  EXPECT_EQ(registryGetInt(1125), 120);
}

TEST_F(Layers, MasterFileSameAsRegistryNameIsNoLayer) {
  // A registry name equal to the master file: the master file and its locks are not read.
  initStore(master_.c_str());
  WritePrivateProfileStringA("Server", "FocusDelayTime", "800", master_.c_str());
  WritePrivateProfileStringA("Security", "FocusDelayTime", "1", master_.c_str());
  // The lock and the 800 are both in the file, yet the level is 0 and the value is the default, so
  // neither was read.
  EXPECT_EQ(registryGetSecurity(1064), 0);
  EXPECT_EQ(registryGetInt(1064), 500);
}

TEST_F(Layers, DefaultUserTreeIsTheFallback) {
  initStore();
  // Under this name, writes go to the default user's tree. The 2 stored there shows through under
  // "config" until the user has a value of their own, the 4 below.
  ASSERT_EQ(registrySetRegistryName("HKEY_USERS\\anything"), 1);
  ASSERT_EQ(registrySetInt(1062, 2), 1);
  ASSERT_EQ(registrySetRegistryName("config"), 1);
  EXPECT_EQ(registryGetInt(1062), 2);
  ASSERT_EQ(registrySetInt(1062, 4), 1);
  EXPECT_EQ(registryGetInt(1062), 4);
}

TEST_F(Layers, FileNameAsRegistryNameReadsDefaultsAndRefusesWrites) {
  initStore();
  // A file name outside the INI method leaves no usable user store: reads end at the default and
  // writes answer 0.
  ASSERT_EQ(registrySetRegistryName("user.ini"), 1);
  EXPECT_EQ(registryGetInt(1064), 500);
  EXPECT_EQ(registrySetInt(1064, 1), 0);
  EXPECT_EQ(registrySetString(2050, "x"), 0);
}

}  // namespace

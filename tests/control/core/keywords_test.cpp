// Keyword tables: names and sections by id, Server Startup copies, computed defaults and the
// special integer rules.
#include "keywords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "ctrl_env.h"
#include "platform/input.h"
#include "platform/profile.h"
#include "qzctrl.h"

namespace {

using qztest::CtrlEnv;

TEST(KeywordTables, SizesAndRanges) {
  EXPECT_EQ(qz::intKeywordsEnd() - qz::intKeywordsBegin(), 143);
  EXPECT_EQ(qz::stringKeywordsEnd() - qz::stringKeywordsBegin(), 47);
  // Carried from the integer loop into the string loop without a reset, so the checks also prove
  // that the string ids lie above the integer ids. Ids must rise strictly, but gaps are allowed:
  // 1046 has no keyword.
  int last = 0;
  for (const qz::IntKeyword* k = qz::intKeywordsBegin(); k != qz::intKeywordsEnd(); ++k) {
    EXPECT_GT(k->id, last);
    last = k->id;
    // Compares addresses: the lookup must return the table's own row, which also rules out a
    // second row with the same id.
    EXPECT_EQ(qz::intKeyword(k->id), k);
    EXPECT_EQ(k->startup, std::string(qz::keywordSection(k->id, false)) == "Server Startup");
  }
  EXPECT_EQ(last, 1177);
  for (const qz::StringKeyword* k = qz::stringKeywordsBegin(); k != qz::stringKeywordsEnd(); ++k) {
    EXPECT_GT(k->id, last);
    last = k->id;
    EXPECT_EQ(qz::stringKeyword(k->id), k);
    EXPECT_EQ(k->startup, std::string(qz::keywordSection(k->id, false)) == "Server Startup");
  }
  EXPECT_EQ(last, 2102);
}

// A startup copy and its source share one name and differ in their section. Integer rows keep the
// source's id in value, string rows in copyOf; a wrong id there would give the copy some other
// keyword's default.
TEST(KeywordTables, StartupCopiesRepeatTheirServerKeyword) {
  for (const qz::IntKeyword* k = qz::intKeywordsBegin(); k != qz::intKeywordsEnd(); ++k) {
    if (k->kind != qz::IntDefault::copyOf) continue;
    ASSERT_NE(qz::intKeyword(k->value), nullptr);
    EXPECT_STREQ(qz::intKeyword(k->value)->name, k->name);
    EXPECT_TRUE(k->startup);
  }
  for (const qz::StringKeyword* k = qz::stringKeywordsBegin(); k != qz::stringKeywordsEnd(); ++k) {
    if (k->kind != qz::StrDefault::copyOf) continue;
    ASSERT_NE(qz::stringKeyword(k->copyOf), nullptr);
    EXPECT_STREQ(qz::stringKeyword(k->copyOf)->name, k->name);
  }
}

// The expected texts for one id in both modes. In master-settings mode a startup keyword is named
// under [Server], so 1036 and 1062 get the same text there.
struct NameCase {
  int id;
  const char* normal;  // registryGetKeywordName text, empty for none
  const char* master;  // in master-settings mode
};

// The rows with empty texts are ids without a keyword: 1046 and 2052 are gaps inside the ranges,
// 1023 lies just below the first row's id, and 3071 and 3072 lie above the last string id, 2102.
const NameCase kNameCases[] = {
    {1024, "[Server] AdvertiseMSBByteOrder", "[Server] AdvertiseMSBByteOrder"},
    {1036, "[Server Startup] DisplayNumber", "[Server] DisplayNumber"},
    {1042, "[Server Startup] IgnoreSPX", "[Server] IgnoreSPX"},
    {1062, "[Server] DisplayNumber", "[Server] DisplayNumber"},
    {1177, "[Server] PerfTune15", "[Server] PerfTune15"},
    {2062, "[Server Startup] Logfile", "[Server] Logfile"},
    {2087, "[Server Startup] IPaddress", "[Server] IPaddress"},
    {2091, "[Server Startup] SPXXserverName", "[Server] SPXXserverName"},
    {2102, "[Server] Language", "[Server] Language"},
    {1046, "", ""},
    {1023, "", ""},
    {2052, "", ""},
    {3071, "", ""},
    {3072, "", ""},
};

class Keywords : public CtrlEnv {};

TEST_F(Keywords, KeywordNameTexts) {
  initStore();
  char buffer[261];
  // The buffer is shared by the rows, so an unknown id has to clear it: 1046 comes right after
  // 2102, whose text would otherwise still be there.
  for (const NameCase& c : kNameCases) {
    EXPECT_EQ(registryGetKeywordName(c.id, buffer), c.normal[0] ? 1 : 0) << c.id;
    EXPECT_STREQ(buffer, c.normal);
  }
  registryMasterSettings(1);
  for (const NameCase& c : kNameCases) {
    registryGetKeywordName(c.id, buffer);
    EXPECT_STREQ(buffer, c.master) << c.id;
  }
}

// A startup keyword, the [Server] keyword it copies, and the value to store in the latter.
struct StartupCase {
  int startup;
  int server;
  int serverValue;
};

const StartupCase kStartupCases[] = {
    {1033, 1048, 0}, {1034, 1049, 1}, {1035, 1050, 7}, {1036, 1062, 3}, {1037, 1070, 0},
    {1038, 1075, 1}, {1039, 1076, 5}, {1040, 1121, 1}, {1041, 1122, 9},
};

TEST_F(Keywords, StartupKeywordsFollowTheirServerKeyword) {
  initStore();
  EXPECT_EQ(registryGetInt(1036), 0);
  // For 1036 and 1062: both read 0 at first, storing 3 in 1062 makes 1036 read 3, and storing 13
  // in 1036 makes it read 13 while 1062 stays at 3. Following therefore works in one direction and
  // ends once the startup keyword has its own value.
  for (const StartupCase& c : kStartupCases) {
    SCOPED_TRACE(c.startup);
    EXPECT_EQ(registryGetInt(c.startup), registryGetInt(c.server));
    ASSERT_EQ(registrySetInt(c.server, c.serverValue), 1);
    EXPECT_EQ(registryGetInt(c.startup), c.serverValue);
    ASSERT_EQ(registrySetInt(c.startup, c.serverValue + 10), 1);
    EXPECT_EQ(registryGetInt(c.startup), c.serverValue + 10);
    EXPECT_EQ(registryGetInt(c.server), c.serverValue);
  }
  char a[261], b[261];
  // The same rule for strings: 2087 has no value of its own and takes the one of 2083. The two log
  // file keywords below are both unset and must agree on the default.
  ASSERT_EQ(registrySetString(2083, "10.0.0.1"), 1);
  registryGetString(2087, a);
  EXPECT_STREQ(a, "10.0.0.1");
  registryGetString(2061, a);
  registryGetString(2062, b);
  EXPECT_STREQ(a, b);
}

// One combination of the layers that 1037 is read through. Null and -1 leave a layer unset, so a
// user value under test must not be negative.
struct StartupLayerCase {
  const char* name;
  const char* masterServer;   // [Server] AutodetectIPAddress in the master file, or null
  const char* masterStartup;  // [Server Startup] AutodetectIPAddress there, or null
  const char* lock;           // [Security] AutodetectIPAddress (both keywords), or null
  int userServer;             // 1070 in the user store, or -1
  int userStartup;            // 1037 in the user store, or -1
  int expected;               // registryGetInt(1037)
};

// Each layer has its own number, so the result names the layer that answered: 8 own user value, 9
// master startup, 6 user Server, 4 master Server, 1 built in. That is also their order without a
// lock. Lock 1 takes out both user values, leaving 9 or else 4, and lock 2 leaves just the
// built-in 1.
const StartupLayerCase kStartupLayerCases[] = {
    {"built-in default", nullptr, nullptr, nullptr, -1, -1, 1},
    {"master Server value", "4", nullptr, nullptr, -1, -1, 4},
    {"user Server value", "4", nullptr, nullptr, 6, -1, 6},
    {"own user value", "4", nullptr, nullptr, 6, 8, 8},
    {"lock 1 without startup value", "4", nullptr, "1", 6, 8, 4},
    {"lock 1 with startup value", "4", "9", "1", 6, 8, 9},
    {"lock 2", "4", "9", "2", 6, 8, 1},
    {"master startup value under user", "4", "9", nullptr, 6, 8, 8},
    {"master startup value alone", "4", "9", nullptr, 6, -1, 9},
};

TEST_F(Keywords, StartupKeywordsThroughMasterFileAndLocks) {
  for (const StartupLayerCase& c : kStartupLayerCases) {
    SCOPED_TRACE(c.name);
    // Each row needs fresh stores, or values of the row before would answer for layers this row
    // leaves unset.
    SetUp();
    initStore();
    const char* key = "AutodetectIPAddress";
    if (c.masterServer) WritePrivateProfileStringA("Server", key, c.masterServer, master_.c_str());
    if (c.masterStartup)
      WritePrivateProfileStringA("Server Startup", key, c.masterStartup, master_.c_str());
    if (c.userServer >= 0) {
      ASSERT_EQ(registrySetInt(1070, c.userServer), 1);
    }
    if (c.userStartup >= 0) {
      ASSERT_EQ(registrySetInt(1037, c.userStartup), 1);
    }
    // The lock is written last, so the user values are already stored when it takes effect and the
    // read has something to pass over.
    if (c.lock) WritePrivateProfileStringA("Security", key, c.lock, master_.c_str());
    EXPECT_EQ(registryGetInt(1037), c.expected);
    TearDown();
  }
  // Leaves an environment in place for the TearDown that the test framework runs after the body.
  SetUp();
}

TEST_F(Keywords, FixedIntegersIgnoreEveryLayer) {
  initStore();
  // The write itself succeeds; it is the read that ignores the stored value. A result of 1 from
  // registrySetInt is thus no proof that the value will be used.
  ASSERT_EQ(registrySetInt(1119, 0), 1);
  EXPECT_EQ(registryGetInt(1119), 1);
  ASSERT_EQ(registrySetInt(1128, 5), 1);
  EXPECT_EQ(registryGetInt(1128), 0);
  WritePrivateProfileStringA("Server", "IgnoreSPX", "0", master_.c_str());
  EXPECT_EQ(registryGetInt(1119), 1);
  EXPECT_EQ(registryGetInt(1042), 1) << "the startup copy's default is 1119's value";
  // Only the startup section reaches 1042. The [Server] entry written before is ignored because
  // 1119, which supplies the default, is fixed.
  WritePrivateProfileStringA("Server Startup", "IgnoreSPX", "0", master_.c_str());
  EXPECT_EQ(registryGetInt(1042), 0) << "the startup copy is layered";
}

TEST_F(Keywords, ComputedIntegerDefaults) {
  initStore();
  EXPECT_EQ(registryGetInt(1042), 1);
  EXPECT_EQ(registryGetInt(1160), 64);
  EXPECT_EQ(registryGetInt(1176), 2147483647);
  // On a display of unknown size just the relation can be checked, which takes for granted that it
  // is wider than high.
  EXPECT_GT(registryGetInt(1079), 0);
  EXPECT_GT(registryGetInt(1080), registryGetInt(1079));
  // The numbers match the size in millimetres, rounded to the nearest: 768 / 96 * 25.4 = 203.2
  // gives 203, and 1024 / 96 * 25.4 = 270.9 gives 271.
  if (std::string(platform::displayBackendName()) == "headless") {  // 1024 x 768 at 96 dpi
    EXPECT_EQ(registryGetInt(1079), 203);
    EXPECT_EQ(registryGetInt(1080), 271);
  }
  EXPECT_EQ(registryGetInt(1064), 500);
  EXPECT_EQ(registryGetInt(1168), 32000);
}

TEST_F(Keywords, ComputedStringDefaults) {
  initStore();
  struct Row {
    int id;
    std::string expected;
  };
  const std::string u = progDir_;  // no user directory below the program directory
  // The directory comes with its closing separator, so names are simply appended and 2101 and 2081
  // are the bare directory. The value of 2058 follows the keyboard of the locale, so its row needs
  // one that leads to us.kmp, such as C.
  const Row rows[] = {
      {2051, progDir_ + "fonts"},
      {2061, u + "logfile.txt"},
      {2062, u + "logfile.txt"},
      {2074, u + "rgb.txt"},
      {2075, u + "qzclp"},
      {2082, u + "xhosts"},
      {2092, u + "xrdb.txt"},
      {2101, u},
      {2058, u + "us.kmp"},
      {2059, u + "us.kmp"},
      {2060, u + "us.kmp"},
      {2081, u},
      {2063, "PRIMARY CLIPBOARD CUT_BUFFER0"},
      {2076, "0 0 0 0 0"},
      {2097, "0 0 0 0"},
      {2102, "enu"},
      {2070, "Velmora"},
      {2085, "0.0"},
  };
  char buffer[261];
  for (const Row& r : rows) {
    int n = registryGetString(r.id, buffer);
    EXPECT_EQ(buffer, r.expected) << r.id;
    // The result is the length of the text without its terminator.
    EXPECT_EQ(n, static_cast<int>(r.expected.size())) << r.id;
  }
}

TEST_F(Keywords, EmptyKeymapYieldsTheDefaultOthersDoNot) {
  initStore();
  ASSERT_EQ(registrySetString(2058, ""), 1);
  ASSERT_EQ(registrySetString(2059, ""), 1);
  char buffer[261];
  // An empty 2058 counts as unset when read, while an empty 2059 is a value like any other. The
  // two keymap settings cannot share one fallback rule.
  registryGetString(2058, buffer);
  EXPECT_EQ(std::string(buffer), progDir_ + "us.kmp");
  registryGetString(2059, buffer);
  EXPECT_STREQ(buffer, "");
}

TEST_F(Keywords, HelpFile) {
  initStore();
  char buffer[261];
  // The default language "enu" leads to qzus.html, not to a file named after the suffix as with
  // the other languages below.
  std::string english = progDir_ + "help/qzus.html";
  EXPECT_EQ(registryGetString(2055, buffer), static_cast<int>(english.size()));
  EXPECT_EQ(buffer, english) << "the English file, whether or not it exists";

  ASSERT_EQ(registrySetString(2055, (root_ + "missing.hlp").c_str()), 1);
  registryGetString(2055, buffer);
  EXPECT_EQ(buffer, english) << "a stored file that is missing is ignored";

  qztest::writeFile(root_ + "mine.hlp", "x");
  // The blanks and the tab around the path must be trimmed before the file is looked for; with
  // them the path would name no file and the English one would be returned.
  ASSERT_EQ(registrySetString(2055, ("  " + root_ + "mine.hlp\t").c_str()), 1);
  registryGetString(2055, buffer);
  EXPECT_EQ(buffer, root_ + "mine.hlp");

  // The stored path has to be emptied first, as it would win over the file chosen by language.
  ASSERT_EQ(registrySetString(2055, ""), 1);
  ASSERT_EQ(registrySetString(2102, "DEU"), 1);
  std::filesystem::create_directories(progDir_ + "help");
  qztest::writeFile(progDir_ + "help/qzdeu.html", "x");
  registryGetString(2055, buffer);
  EXPECT_EQ(buffer, progDir_ + "help/qzdeu.html") << "the suffix names the file lowercased";
  // Both the directory and the file are made so that the joined path really leads to an existing
  // file. The English result then shows that the setting itself is rejected, not that its file was
  // missing.
  std::filesystem::create_directories(progDir_ + "help/qzx");
  qztest::writeFile(progDir_ + "qz.html", "x");  // help/qzx/../../qz.html
  ASSERT_EQ(registrySetString(2102, "x/../../qz"), 1);
  registryGetString(2055, buffer);
  EXPECT_EQ(buffer, english) << "a setting that is no suffix names no other file";
  // This one is a proper suffix, so here it is the missing file that brings back the English one.
  ASSERT_EQ(registrySetString(2102, "jpn"), 1);
  registryGetString(2055, buffer);
  EXPECT_EQ(buffer, english) << "no Japanese help file: the English one";
}

}  // namespace

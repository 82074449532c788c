// Keyboard detection: layout names and Japanese subtypes to keyboard numbers and keymap files
// through the tables, the X keyboard layouts through their layout ids, and the detected
// keyboard of the locale on the headless display.
#include "keyboard_detect.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ctrl_env.h"
#include "platform/keyboard.h"
#include "qzctrl.h"

namespace {

constexpr int kEnhanced = 4;
constexpr int kJapanese = 7;

TEST(KeyboardDetect, LayoutNamesThroughTheKeyboardTable) {
  const struct {
    const char* name;
    int number;
    const char* keymap;
  } rows[] = {
      {"00000809", 1, "british.kmp"},
      {"00000C0A", 22, "latin.kmp"},  // a Spanish variant skips row 18 for row 19
      {"00000c0a", 22, "latin.kmp"},
      {"0000040A", 28, "spanish.kmp"},
      {"00000409", 32, "us.kmp"},  // before the Dvorak row
      {"00010409", 32, "us.kmp"},  // only the low 16 bits count
      {"0000080C", 0, "belgian.kmp"},
      {"00000813", 0, "belgian.kmp"},
      {"00000407", 8, "german.kmp"},
      {"00000807", 31, "swisgerm.kmp"},
      {"0000100C", 30, "swisfren.kmp"},
      {"00000C0C", 7, "frencad.kmp"},
      {"00000414", 25, "norwegia.kmp"},  // the row of every Norwegian sublanguage
      {"00000814", 25, "norwegia.kmp"},
      {"00000408", 9, "greek.kmp"},
      {"00000C07", 32, "us.kmp"},  // Austrian German: no row has both sublanguage bits
      {"00000416", 32, "us.kmp"},  // Brazilian Portuguese: not row 16's
      {"00000000", 32, "us.kmp"},
      {"", 32, "us.kmp"},
      {"zz", 32, "us.kmp"},
  };
  for (const auto& r : rows) {
    const int number = qz::keyboardNumber(kEnhanced, 0, r.name);
    EXPECT_EQ(number, r.number) << r.name;
    EXPECT_STREQ(qz::keymapOfKeyboard(number), r.keymap) << r.name;
  }
  EXPECT_EQ(qz::keyboardNumber(kEnhanced, 0, nullptr), 32) << "no layout name";
}

TEST(KeyboardDetect, JapaneseKeyboardsByTheirSubtype) {
  const struct {
    int subtype;
    int number;
    const char* keymap;
  } rows[] = {
      {0x0000, 14, "jp101.kmp"}, {0x0001, 16, "jpax.kmp"},  {0x000D, 16, "jpax.kmp"},
      {0x0003, 13, "jp002.kmp"}, {0x0004, 12, "jp001.kmp"}, {0x000B, 19, "jp31.kmp"},
      {0x000C, 19, "jp31.kmp"},  {0x0002, 15, "jp106.kmp"}, {0x0400, 20, "jp98.kmp"},
      {0x0D07, 20, "jp98.kmp"},  {0x0500, 17, "jpfm.kmp"},  {0x0501, 18, "jpoasys.kmp"},
      {0x0502, 15, "jp106.kmp"}, {0x0700, 15, "jp106.kmp"},
  };
  for (const auto& r : rows) {
    const int number = qz::keyboardNumber(kJapanese, r.subtype, "00000809");
    EXPECT_EQ(number, r.number) << std::hex << r.subtype;
    EXPECT_STREQ(qz::keymapOfKeyboard(number), r.keymap) << std::hex << r.subtype;
  }
}

TEST(KeyboardDetect, KeymapTableEnds) {
  EXPECT_STREQ(qz::keymapOfKeyboard(0), "belgian.kmp");
  EXPECT_STREQ(qz::keymapOfKeyboard(33), "dvorak.kmp");
  EXPECT_STREQ(qz::keymapOfKeyboard(34), "us.kmp");
  EXPECT_STREQ(qz::keymapOfKeyboard(-1), "us.kmp");
}

// The X layouts a user picks, as the platform names their layout ids.
TEST(KeyboardDetect, XLayoutsToKeymaps) {
  const struct {
    const char* layout;
    const char* variant;
    const char* keymap;
  } rows[] = {
      {"us", "", "us.kmp"},         {"us", "dvorak", "us.kmp"}, {"de", "", "german.kmp"},
      {"fr", "", "french.kmp"},     {"es", "", "spanish.kmp"},  {"latam", "", "latin.kmp"},
      {"it", "", "italian.kmp"},    {"gb", "", "british.kmp"},  {"ch", "", "swisgerm.kmp"},
      {"ch", "fr", "swisfren.kmp"}, {"be", "", "belgian.kmp"},  {"ca", "", "frencad.kmp"},
      {"nl", "", "dutch.kmp"},      {"dk", "", "danish.kmp"},   {"no", "", "norwegia.kmp"},
      {"se", "", "swedish.kmp"},    {"fi", "", "finland.kmp"},  {"is", "", "iceland.kmp"},
      {"pt", "", "portugal.kmp"},   {"gr", "", "greek.kmp"},    {"cz", "", "czech.kmp"},
      {"sk", "", "slovak.kmp"},     {"at", "", "us.kmp"},       {"br", "", "us.kmp"},
  };
  for (const auto& r : rows) {
    const DWORD id = platform::keyboardLayoutId(r.layout, r.variant);
    ASSERT_NE(id, 0u) << r.layout << " " << r.variant;
    char name[KL_NAMELENGTH];
    std::snprintf(name, sizeof name, "%08X", id);
    EXPECT_STREQ(qz::keymapOfKeyboard(qz::keyboardNumber(kEnhanced, 0, name)), r.keymap)
        << r.layout << " " << r.variant << " " << name;
  }
}

// The headless display tells the locale's keyboard; the keymap settings default to its file.
using DetectedKeyboard = qztest::CtrlEnv;

TEST_F(DetectedKeyboard, TheLocalesKeyboardAndItsKeymapDefault) {
  initStore();
  const struct {
    const char* locale;
    int number;
    const char* keymap;
  } rows[] = {
      {"C", 32, "us.kmp"},
      {"de_DE.UTF-8", 8, "german.kmp"},
      {"en_GB.UTF-8", 1, "british.kmp"},
      {"fr_CH", 30, "swisfren.kmp"},
      {"es_MX.UTF-8", 22, "latin.kmp"},
      {"ja_JP.UTF-8", 14, "jp101.kmp"},
  };
  for (const auto& r : rows) {
    ::setenv("LC_ALL", r.locale, 1);
    EXPECT_EQ(localResourceGetKeyboard(), r.number) << r.locale;
    char buffer[261];
    registryGetString(2058, buffer);
    EXPECT_EQ(buffer, progDir_ + r.keymap) << r.locale;
  }
}

}  // namespace

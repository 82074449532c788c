// Keyboard facts without an X display: the table of X layouts and their layout ids, and the
// layout the locale suggests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/keyboard.h"

namespace {

// Checks two lookups against tables of expected answers. The first test passes X layout and
// variant names straight to platform::keyboardLayoutId. The second puts locale variables into the
// process environment and then asks the Win32 keyboard calls what they make of them. Its fixture
// selects the headless display before the first of those calls.
struct LayoutCase {
  const char* layout;
  const char* variant;
  // 0 is the expected answer for a layout the table does not know, the empty name included.
  DWORD id;
};

TEST(KeyboardLayouts, XLayoutsHaveTheirIds) {
  // Variants matter only where they have an id of their own: "us" with "dvorak" gives 0x00010409,
  // while "de" with "nodeadkeys" keeps the 0x00000407 of plain "de".
  const LayoutCase cases[] = {
      {"us", "", 0x00000409},
      {"us", "dvorak", 0x00010409},
      {"us", "intl", 0x00020409},
      {"gb", "", 0x00000809},
      {"de", "", 0x00000407},
      {"de", "nodeadkeys", 0x00000407},
      {"ch", "", 0x00000807},
      {"ch", "fr", 0x0000100C},
      {"ch", "de_nodeadkeys", 0x00000807},
      {"at", "", 0x00000C07},
      {"fr", "", 0x0000040C},
      {"be", "", 0x0000080C},
      {"ca", "", 0x00001009},
      {"ca", "fr-legacy", 0x00000C0C},
      {"es", "", 0x0000040A},
      {"latam", "", 0x0000080A},
      {"it", "", 0x00000410},
      {"nl", "", 0x00000413},
      {"dk", "", 0x00000406},
      {"no", "", 0x00000414},
      {"se", "", 0x0000041D},
      {"fi", "", 0x0000040B},
      {"is", "", 0x0000040F},
      {"pt", "", 0x00000816},
      {"br", "", 0x00000416},
      {"gr", "", 0x00000408},
      {"cz", "", 0x00000405},
      {"sk", "", 0x0000041B},
      {"jp", "", 0x00000411},
      {"xx", "", 0},
      {"", "", 0},
  };
  for (const LayoutCase& c : cases)
    EXPECT_EQ(platform::keyboardLayoutId(c.layout, c.variant), c.id)
        << c.layout << " " << c.variant;
}

// The environment of one case: the locale variables (null: unset), and what the calls answer.
struct LocaleCase {
  const char* all;
  const char* ctype;
  const char* lang;
  const char* name;
  int type;
};

class KeyboardWithoutDisplay : public testing::Test {
 protected:
  static void SetUpTestSuite() { ::setenv("QZ_DISPLAY", "headless", 1); }
  // Null has to unset the variable, since a row tells an absent variable from an empty one.
  static void set(const char* variable, const char* value) {
    if (value != nullptr)
      ::setenv(variable, value, 1);
    else
      ::unsetenv(variable);
  }
};

TEST_F(KeyboardWithoutDisplay, TheLocaleTellsTheLayout) {
  const LocaleCase cases[] = {
      {"de_DE.UTF-8", "fr_FR", "it_IT", "00000407", 4},  // LC_ALL first
      {nullptr, "fr_CH.UTF-8", "it_IT", "0000100C", 4},  // then LC_CTYPE
      {nullptr, nullptr, "pt_BR", "00000416", 4},        // then LANG
      {"", "", "de_AT@euro", "00000C07", 4},             // empty ones are not set
      {nullptr, nullptr, "es_MX.UTF-8", "0000080A", 4},
      {nullptr, nullptr, "es_ES", "0000040A", 4},
      {nullptr, nullptr, "en_GB.ISO-8859-1", "00000809", 4},
      {nullptr, nullptr, "en_CA", "00000409", 4},
      {nullptr, nullptr, "fr_CA", "00001009", 4},
      {nullptr, nullptr, "nb_NO", "00000414", 4},
      {nullptr, nullptr, "ja_JP.UTF-8", "00000411", 7},
      {nullptr, nullptr, "C.UTF-8", "00000409", 4},
      {nullptr, nullptr, "xx_YY", "00000409", 4},
      {nullptr, nullptr, nullptr, "00000409", 4},
  };
  // All three variables are written or unset in each pass, so no row sees a value of the row
  // before. The layout must follow the environment as it is at each call.
  for (const LocaleCase& c : cases) {
    set("LC_ALL", c.all);
    set("LC_CTYPE", c.ctype);
    set("LANG", c.lang);
    // Eight characters and the terminator, as long as a layout name, so an answer left unwritten
    // or cut short shows in the comparison.
    char name[KL_NAMELENGTH] = "garbage!";
    ASSERT_TRUE(GetKeyboardLayoutNameA(name));
    EXPECT_STREQ(name, c.name) << (c.lang ? c.lang : "(no LANG)");
    EXPECT_EQ(GetKeyboardType(0), c.type);
    EXPECT_EQ(GetKeyboardType(1), 0);
    EXPECT_EQ(GetKeyboardType(2), 12);
  }
  EXPECT_FALSE(GetKeyboardLayoutNameA(nullptr));
}

}  // namespace

// The keyboard calls under Xvfb answer the X server's layout (set with setxkbmap), whatever the
// locale says; the test process itself is the X client.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/keyboard.h"
#include "x11_session.h"

namespace {

struct XLayout {
  const char* layout;
  const char* variant;
  const char* name;
  int type;
};

TEST(X11Keyboard, LayoutOfTheServer) {
  std::string setxkbmap = x11test::findProgram("setxkbmap");
  if (setxkbmap.empty()) GTEST_SKIP() << "setxkbmap (Debian package x11-xkb-utils) is missing";
  x11test::Session session;
  std::string why;
  if (!session.start(false, &why, false)) GTEST_SKIP() << why;
  ::setenv("DISPLAY", session.display().c_str(), 1);
  ::setenv("QZ_DISPLAY", "x11", 1);
  ::setenv("LC_ALL", "fr_FR.UTF-8", 1);  // the server's layout counts, not the locale's
  const XLayout cases[] = {
      {"us", "", "00000409", 4},           {"de", "", "00000407", 4},
      {"de", "nodeadkeys", "00000407", 4}, {"ch", "fr", "0000100C", 4},
      {"us", "dvorak", "00010409", 4},     {"de,us", ",", "00000407", 4},  // the first of two
      {"gb", "", "00000809", 4},           {"jp", "", "00000411", 7},
  };
  for (const XLayout& c : cases) {
    SCOPED_TRACE(std::string(c.layout) + " " + c.variant);
    x11test::Child tool;
    ASSERT_TRUE(
        tool.start({setxkbmap, "-layout", c.layout, "-variant", c.variant}, session.env(), true));
    ASSERT_EQ(tool.waitExit(20000), 0);
    char name[KL_NAMELENGTH];
    ASSERT_TRUE(GetKeyboardLayoutNameA(name));
    EXPECT_STREQ(name, c.name);
    EXPECT_EQ(GetKeyboardType(0), c.type);
  }
}

}  // namespace

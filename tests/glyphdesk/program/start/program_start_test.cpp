// The program's start on the headless display: without its language bundle the control
// library's box tells the missing file, and the program ends with 1 without showing anything of
// its own (no box of its own, no window).
#include <gtest/gtest.h>

#include <string>

#include "browser_fixture.h"
#include "glyphdesk/shell/program_main.h"
#include "platform/input.h"
#include "support/shell_fixture.h"

namespace browsertest {
namespace {

TEST(ProgramStart, AMissingBundleIsToldAndTheProgramEndsWithOne) {
  // This test's directory holds no bundle: the control library cannot load one.
  setenv("QZ_DISPLAY", "headless", 1);
  BoxAnswers boxes({VK_RETURN, VK_RETURN});
  ProgramOptions options;
  EXPECT_EQ(programRun(programPictures(), options), 1);
  ASSERT_EQ(boxes.texts.size(), 1u) << "one box, the library's";
  // The system's box under the program file's name.
  EXPECT_TRUE(boxes.texts[0].ends_with("/program_start_test")) << boxes.texts[0];
  EXPECT_EQ(FindWindowA(nullptr, "Glyphdesk - X Font Compiler"), nullptr);
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
    EXPECT_FALSE(IsWindowVisible(w)) << "a window is left: " << shelltest::textOf(w);
  }
}

}  // namespace
}  // namespace browsertest

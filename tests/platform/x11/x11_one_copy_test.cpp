// The one-copy test on the X display: one_copy_test run on an Xvfb of its own, without and with
// a window manager.
#include <gtest/gtest.h>

#include <string>

#include "x11_fixture.h"

namespace {

class X11OneCopy : public ::testing::TestWithParam<bool> {};

TEST_P(X11OneCopy, LibraryAndProgramShareOneLayerOnTheXDisplay) {
  x11test::Session session;
  std::string why;
  if (!session.start(GetParam(), &why, false)) GTEST_SKIP() << why;
  x11test::Child test;
  ASSERT_TRUE(test.start({GD_ONE_COPY_TEST}, session.env()));
  while (test.waitLine("", nullptr, x11test::kWaitMs)) {
  }
  int status = test.waitExit(x11test::kWaitMs);
  std::string output;
  for (const std::string& line : test.seen) output += line + "\n";
  EXPECT_EQ(status, 0) << output;
  EXPECT_NE(output.find("[  PASSED  ]"), std::string::npos) << output;
  EXPECT_EQ(output.find("[  SKIPPED ]"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Session, X11OneCopy, ::testing::Bool(), x11test::sessionName);

}  // namespace

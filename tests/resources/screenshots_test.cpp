// The screenshots of every dialog in tests/data/screens/<language> against what the current build
// shows: platform-demo writes them again on the headless display and every pixel must be equal.
// A picture that differs is left in the build's directory as actual-<language>-<name>.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_test_image.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs platform-demo for `language` into `dir` headless; its exit status, -1 when it could not run.
int runDemo(const std::string& language, const std::string& dir) {
  std::vector<std::string> args = {GD_PLATFORM_DEMO, "--language", language, dir};
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = {"QZ_DISPLAY=headless"};
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string_view(*e).substr(0, 11) != "QZ_DISPLAY=") env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::set<std::string> pngsIn(const fs::path& dir) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".png") names.insert(e.path().filename().string());
  return names;
}

class Screenshots : public testing::TestWithParam<const char*> {};

TEST_P(Screenshots, MatchTheCurrentBuild) {
  std::string language = GetParam();
  fs::path expectedDir = fs::path(GD_TEST_DATA) / "screens" / language;
  TempDir actualDir;
  ASSERT_EQ(runDemo(language, actualDir.path().string()), 0);
  std::set<std::string> expected = pngsIn(expectedDir);
  EXPECT_EQ(pngsIn(actualDir.path()), expected) << "the same pictures as in " << expectedDir;
  EXPECT_GE(expected.size(), 6u) << "every dialog and the open menu";
  for (const std::string& name : expected) {
    gditest::Image want, got;
    ASSERT_TRUE(gditest::readPng((expectedDir / name).string(), want)) << name;
    ASSERT_TRUE(gditest::readPng((actualDir.path() / name).string(), got)) << name;
    std::string difference = gditest::describeDifference(want, got);
    if (!difference.empty()) gditest::writePng("actual-" + language + "-" + name, got);
    EXPECT_EQ(difference, "") << language << "/" << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, testing::Values("us", "deu"));

}  // namespace

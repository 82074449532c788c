// The library frame across real processes that load libqzctrl.so, with shared objects of the
// test's own names: the attach count of the shared block, what a killed process leaves, blocks
// that are refused, and each process's own hooks. The detach of a program still in use, in this
// process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "frame_state.h"
#include "library_frame.h"
#include "platform/shared_memory.h"
#include "x11_session.h"

namespace {

using x11test::Child;

constexpr int kWaitMs = 10000;

class FrameProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    suffix_ = std::string("frame-") + info->name() + "-" + std::to_string(::getpid());
    ::setenv("QZ_OBJECT_SUFFIX", suffix_.c_str(), 1);
    shmPath_ = "/dev/shm" + platform::fileMappingSystemName(qz::kSharedBlockName);
  }
  void TearDown() override {
    ::shm_unlink(platform::fileMappingSystemName(qz::kSharedBlockName).c_str());
    ::unsetenv("QZ_OBJECT_SUFFIX");
  }
  // Starts a probe (its standard error joined to its output) and answers its first count line.
  std::string start(Child& probe) {
    std::string quoted = std::string("exec '") + QZ_FRAME_PROBE + "' 2>&1";
    EXPECT_TRUE(probe.start({"/bin/sh", "-c", quoted}, {"QZ_OBJECT_SUFFIX=" + suffix_}));
    std::string line;
    EXPECT_TRUE(probe.waitLine("count", &line, kWaitMs));
    return line;
  }
  static std::string ask(Child& probe, const std::string& command, const std::string& answer) {
    std::string line;
    EXPECT_TRUE(probe.send(command));
    EXPECT_TRUE(probe.waitLine(answer, &line, kWaitMs)) << command;
    return line;
  }
  static void quit(Child& probe) {
    probe.send("quit");
    EXPECT_EQ(probe.waitExit(kWaitMs), 0);
  }
  int mode() const {
    struct stat st {};
    return ::stat(shmPath_.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }
  std::string suffix_;
  std::string shmPath_;
};

TEST_F(FrameProcesses, TheFirstProcessFindsTheBlockZeroedWithCountOneASecondSeesTwo) {
  ASSERT_EQ(mode(), -1) << "no block before the first process";
  Child first;
  EXPECT_EQ(start(first), "count 1 zero");
  EXPECT_EQ(mode(), 0600) << "the user's own, open to no one else";
  std::string instance = ask(first, "instance", "instance");
  EXPECT_EQ(instance.substr(instance.rfind('/') + 1), "libqzctrl.so") << "qzCtrlGetInstance";
  Child second;
  EXPECT_EQ(start(second), "count 2 zero");
  EXPECT_EQ(ask(first, "count", "count"), "count 2 zero");
  quit(second);
  EXPECT_EQ(ask(first, "count", "count"), "count 1 zero") << "the detach counts out";
  quit(first);
  EXPECT_EQ(mode(), -1) << "the detach that brings the count to 0 removes the block";
}

TEST_F(FrameProcesses, AKilledProcessLeavesTheCountButTheBlockStaysUsable) {
  Child first, killed;
  start(first);
  EXPECT_EQ(start(killed), "count 2 zero");
  killed.stop();  // ends without its termination
  EXPECT_EQ(ask(first, "count", "count"), "count 2 zero") << "one too high, as it is kept";
  Child third;
  EXPECT_EQ(start(third), "count 3 zero");
  EXPECT_EQ(mode(), 0600);
  quit(first);
  quit(third);
  EXPECT_EQ(mode(), -1) << "the last holder removes it although the count says 1";
  Child next;
  EXPECT_EQ(start(next), "count 1 zero") << "the next process starts afresh";
  next.stop();
  Child after;
  EXPECT_EQ(start(after), "count 1 zero") << "the only holder killed: a fresh block again";
  quit(after);
}

// Objects already under the block's name: one open to others, or one a live process holds that
// is too small, is never used (the library runs without a block and says so); one that no
// process holds any more was left by processes that ended and is replaced by a fresh block.
TEST_F(FrameProcesses, ABlockOpenToOthersOrTooSmallIsNeverUsedOneLeftBehindIsReplaced) {
  struct Row {
    const char* what;
    mode_t mode;
    off_t size;
    bool held;
    const char* ready;
    const char* count;
  };
  const Row rows[] = {
      {"readable by others", 0644, 52, false, "ready hooks 0", "count none"},
      {"readable by others, held", 0644, 52, true, "ready hooks 0", "count none"},
      {"too small, held", 0600, 8, true, "ready hooks 0", "count none"},
      {"too small, left behind", 0600, 8, false, "ready hooks 1", "count 1 zero"},
      {"count 5 left behind", 0600, 52, false, "ready hooks 1", "count 1 zero"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::string name = platform::fileMappingSystemName(qz::kSharedBlockName);
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchmod(fd, r.mode), 0);
    ASSERT_EQ(::ftruncate(fd, r.size), 0);
    unsigned char five[4] = {5, 0, 0, 0};
    ASSERT_EQ(::pwrite(fd, five, 4, 0), 4);
    if (r.held) {
      ASSERT_EQ(::flock(fd, LOCK_SH), 0);  // as a live process holds it
    }
    Child probe;
    std::string quoted = std::string("exec '") + QZ_FRAME_PROBE + "' 2>&1";
    ASSERT_TRUE(probe.start({"/bin/sh", "-c", quoted}, {"QZ_OBJECT_SUFFIX=" + suffix_}));
    std::string line;
    ASSERT_TRUE(probe.waitLine("ready", &line, kWaitMs));
    EXPECT_EQ(line, r.ready);
    ASSERT_TRUE(probe.waitLine("count", &line, kWaitMs));
    EXPECT_EQ(line, r.count);
    bool refused = std::string(r.ready) == "ready hooks 0";
    bool told = false;
    for (const std::string& l : probe.seen)
      told = told || l.find("\"geometrysharedmap\" cannot be created") != std::string::npos;
    EXPECT_EQ(told, refused) << "a refusal is said on standard error";
    quit(probe);
    unsigned char now[4] = {};
    ASSERT_EQ(::pread(fd, now, 4, 0), 4);
    if (refused) {
      EXPECT_EQ(now[0], 5) << "the refused object is left alone";
    }
    ::close(fd);
    ::shm_unlink(name.c_str());
  }
}

TEST_F(FrameProcesses, TwoProcessesEachHaveTheirOwnHooks) {
  Child first, second;
  start(first);
  start(second);
  EXPECT_EQ(ask(first, "hook", "hook"), "hook users 1");
  EXPECT_EQ(ask(second, "hook", "hook"), "hook users 1") << "users are counted per process";
  EXPECT_EQ(ask(first, "move 70 80", "moved"), "moved told 1 at 70 80");
  EXPECT_EQ(ask(second, "move 90 100", "moved"), "moved told 1 at 90 100");
  EXPECT_EQ(ask(first, "hook", "hook"), "hook users 2");
  EXPECT_EQ(ask(second, "move 10 20", "moved"), "moved told 1 at 10 20");
  quit(first);
  quit(second);
}

// A program that ends while an initialisation is in effect: nothing is released, the count
// stays and the block stays mapped for the hooks; a forked child that exits counts nothing out.
// In this process, with a block of its own.
TEST(FrameDetach, AProgramStillInUseReleasesNothing) {
  qz::frameDetach();
  ::setenv("QZ_OBJECT_SUFFIX", ("frame-detach-" + std::to_string(::getpid())).c_str(), 1);
  qz::frameAttach();
  qz::SharedBlock* block = qz::frameSharedBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->attachCount, 1);
  pid_t child = ::fork();
  if (child == 0) std::exit(0);  // a forked child's exit runs the unload: it counts nothing out
  ASSERT_GT(child, 0);
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(block->attachCount, 1) << "the forked child never attached";
  qz::frameState().useCount = 1;
  qz::frameDetach();
  EXPECT_EQ(qz::frameSharedBlock(), block);
  EXPECT_EQ(block->attachCount, 1);
  qz::frameState().useCount = 0;
  qz::frameDetach();
  EXPECT_EQ(qz::frameSharedBlock(), nullptr);
  std::string path = "/dev/shm" + platform::fileMappingSystemName(qz::kSharedBlockName);
  struct stat st {};
  EXPECT_NE(::stat(path.c_str(), &st), 0) << "the last holder removed it";
  ::unsetenv("QZ_OBJECT_SUFFIX");
  qz::frameAttach();
  EXPECT_NE(qz::frameSharedBlock(), nullptr);
}

}  // namespace

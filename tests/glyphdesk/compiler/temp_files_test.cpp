// The record of temporary files: several threads at once, a full table, and removal on a signal
// while threads create, rename and remove files.
#include "glyphdesk/compiler/temp_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

namespace {

std::vector<std::string> temporaries(const std::filesystem::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

// Creates temporary files and renames or removes them, forever.
[[noreturn]] void churn(const std::string& directory, int thread) {
  for (long i = 0;; ++i) {
    std::string path;
    int fd = tempFileCreate(directory, "t" + std::to_string(thread) + ".fon", path);
    if (fd < 0) continue;
    (void)!write(fd, "font", 4);
    close(fd);
    std::string final = directory + "/t" + std::to_string(thread) + ".fon";
    if (i % 2 == 0 && rename(path.c_str(), final.c_str()) == 0) {
      tempFileForget(path);
    } else {
      unlink(path.c_str());
      tempFileForget(path);
    }
  }
}

}  // namespace

TEST(TempFiles, ThreadsRecordAndForgetWithoutLosingSlots) {
  std::vector<std::thread> threads;
  std::atomic<int> refused{0};
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &refused] {
      for (int i = 0; i < 2000; ++i) {
        std::string path = "/nowhere/" + std::to_string(t) + "-" + std::to_string(i);
        if (!tempFileRecord(path)) ++refused;
        tempFileForget(path);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(tempFilesRecorded(), 0);

  std::vector<std::string> held;
  while (tempFileRecord("/nowhere/held-" + std::to_string(held.size()))) {
    held.push_back("/nowhere/held-" + std::to_string(held.size()));
  }
  EXPECT_EQ(errno, EMFILE);
  EXPECT_GE(held.size(), 16u);
  for (const std::string& path : held) tempFileForget(path);
  EXPECT_EQ(tempFilesRecorded(), 0);
  EXPECT_FALSE(tempFileRecord(std::string(5000, 'x')));  // too long for a slot
}

// A child process churns temporary files in four threads; the signal, at a random moment,
// removes every file it recorded and ends it as the signal does.
TEST(TempFiles, SignalRemovesWhatThreadsRecordedAndEndsTheProcess) {
  TempDir dir;
  std::random_device seed;
  std::mt19937 random(seed());
  std::uniform_int_distribution<int> moment(1000, 20000);
  for (int run = 0; run < 20; ++run) {
    int signal = std::vector<int>{SIGINT, SIGTERM, SIGHUP}[static_cast<size_t>(run % 3)];
    pid_t pid = fork();
    if (pid == 0) {
      tempFilesRemoveOnSignals();
      for (int t = 1; t < 4; ++t) std::thread(churn, dir.path().string(), t).detach();
      churn(dir.path().string(), 0);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{}) << "signal " << signal;
  }
}

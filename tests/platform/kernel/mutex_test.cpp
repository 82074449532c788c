// Named mutexes between processes: mutual exclusion of two processes, a holder killed while it
// holds the mutex, a live holder and the timeout, recursion, lifetime, other users' mutexes.
#include <gtest/gtest.h>
#include <signal.h>

#include <thread>

#include "platform/shared_memory.h"
#include "platform/sync.h"
#include "support/kernel_test_support.h"

namespace {

using namespace kerneltest;

// Lets real processes compete for named mutexes: forked children take or hold one while the test
// body acts as the other party and judges by wait results, last-error codes and the children's
// exit codes. Gates put the two sides in order, so a check starts only after the child has
// reported that it is ready. The fixture calls privateObjectNames before each test and looks for
// leftover names after it, so a test has to close what it opens.
constexpr int kRounds = 1000;
constexpr uid_t kNobody = 65534;

class Mutex : public ::testing::Test {
 protected:
  void SetUp() override { privateObjectNames(); }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT has ended the test body early, so handles skipped
    // that way can add a second failure here.
    EXPECT_TRUE(shmNamesWith(std::getenv("QZ_OBJECT_SUFFIX")).empty()) << "an object was left";
  }
};

// Each round takes the mutex, counts itself inside (word 1: more than one inside is an overlap),
// adds one to the shared total (word 0) in two steps with a pause between, and releases it.
int guardedRounds(Gate& go) {
  // Neither child asks for ownership here, so whichever comes first merely creates the mutex and
  // the first wait in the loop decides who enters.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "QZdeferMsgMutex");
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "total");
  auto* words =
      mapping ? static_cast<LONG*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0)) : nullptr;
  // The gate comes after both objects are open, so the two loops start together. Each failure has
  // its own exit code, 10 to 14, which is how the parent learns the step that failed.
  if (mutex == nullptr || words == nullptr || !go.pass()) return 10;
  for (int round = 0; round < kRounds; ++round) {
    if (WaitForSingleObject(mutex, INFINITE) != WAIT_OBJECT_0) return 11;
    if (InterlockedIncrement(&words[1]) != 1) return 12;
    // Reading, pausing and writing back separately makes an overlap cost a count: if both
    // processes read 5, both write 6 and one round is lost.
    LONG seen = words[0];
    ::usleep(20);
    words[0] = seen + 1;
    // Has to come before the release. Otherwise the other process could enter, count 2 and report
    // an overlap although the mutex worked.
    InterlockedDecrement(&words[1]);
    if (!ReleaseMutex(mutex)) return 13;
  }
  return UnmapViewOfFile(words) && CloseHandle(mapping) && CloseHandle(mutex) ? 0 : 14;
}

TEST_F(Mutex, TwoProcessesTakeTurns) {
  // Created before the fork because the children only open it by name. Its 8 bytes are the two
  // LONG words, which the test needs to start at 0.
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8, "total");
  ASSERT_NE(mapping, nullptr);
  auto* total = static_cast<const LONG*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(total, nullptr);
  Gate go;
  pid_t one = forkChild([&] { return guardedRounds(go); });
  pid_t two = forkChild([&] { return guardedRounds(go); });
  ASSERT_TRUE(go.open(2));
  EXPECT_EQ(exitCode(one), 0);
  EXPECT_EQ(exitCode(two), 0);
  EXPECT_EQ(*total, 2 * kRounds) << "no two rounds overlapped";
  EXPECT_TRUE(UnmapViewOfFile(total));
  EXPECT_TRUE(CloseHandle(mapping));
}

// A child that takes the mutex, says so and keeps it until it is killed.
pid_t holderChild(Gate& holding) {
  return forkChild([&] {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, "held");
    // Ownership asked for at creation is granted only when the mutex is new, so an existing one
    // counts as a failure and the gate stays closed.
    if (mutex == nullptr || GetLastError() == ERROR_ALREADY_EXISTS) return 1;
    holding.open();
    for (;;) ::pause();
  });
}

TEST_F(Mutex, HolderKilledWhileAnotherWaitsGivesItAbandoned) {
  Gate holding;
  pid_t holder = holderChild(holding);
  ASSERT_TRUE(holding.pass());
  HANDLE mutex = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "held");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(WaitForSingleObject(mutex, 200), WAIT_TIMEOUT) << "a live holder keeps it";
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_TIMEOUT);
  // The kill comes 100 ms later from another thread, so that this one is normally blocked in the
  // wait by then. The case is waking a waiter, not finding a dead owner on entry.
  std::thread killer([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ::kill(holder, SIGKILL);
  });
  EXPECT_EQ(WaitForSingleObject(mutex, 20000), WAIT_ABANDONED) << "the waiter gets it";
  killer.join();
  EXPECT_EQ(exitCode(holder), -1);
  // An abandoned wait still grants ownership, so it needs its release. The next take is an
  // ordinary one: the abandonment is reported once.
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0) << "made whole again";
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(Mutex, HolderKilledBeforeTheWaitGivesItAbandoned) {
  Gate holding;
  pid_t holder = holderChild(holding);
  ASSERT_TRUE(holding.pass());
  // This handle is taken before the kill, so the mutex outlives the child that made it.
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "held");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  ::kill(holder, SIGKILL);
  // The child's end is collected first, so the poll below cannot meet a holder that is still
  // dying.
  EXPECT_EQ(exitCode(holder), -1);
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_ABANDONED);
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(Mutex, OwnerTakesItAgainOthersCannotReleaseIt) {
  HANDLE mutex = CreateMutexA(nullptr, FALSE, "recursive");
  ASSERT_NE(mutex, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_FALSE(ReleaseMutex(mutex));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
  // INFINITE is deliberate: the owner's second take must return at once, and a mutex without
  // recursion would hang here.
  EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
  // Ownership belongs to the thread, not to the process, so a second thread using the same handle
  // can neither take nor release it.
  std::thread other([mutex] {
    EXPECT_EQ(WaitForSingleObject(mutex, 50), WAIT_TIMEOUT);
    EXPECT_FALSE(ReleaseMutex(mutex));
  });
  other.join();
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_TRUE(ReleaseMutex(mutex));
  EXPECT_FALSE(ReleaseMutex(mutex)) << "two takes, two releases";
  EXPECT_TRUE(CloseHandle(mutex));
}

TEST_F(Mutex, LivesWhileSomeProcessHoldsAHandle) {
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "QZdeferMsgMutex"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE created = CreateMutexA(nullptr, FALSE, "QZdeferMsgMutex");
  ASSERT_NE(created, nullptr);
  pid_t child = forkChild([] {
    HANDLE opened = OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "QZdeferMsgMutex");
    if (opened == nullptr || WaitForSingleObject(opened, 1000) != WAIT_OBJECT_0) return 1;
    return ReleaseMutex(opened) && CloseHandle(opened) ? 0 : 2;
  });
  EXPECT_EQ(exitCode(child), 0);
  // The child has already closed its own handle, so this is the last one and the name must vanish
  // with it.
  EXPECT_TRUE(CloseHandle(created));
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "QZdeferMsgMutex"), nullptr)
      << "gone with the last handle";
  EXPECT_EQ(CreateMutexA(nullptr, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Mutex, AnotherUsersMutexIsNeverOpened) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  Gate ready, finish;
  pid_t other = forkChild([&] {
    // The group changes first, because after setuid the process no longer has the right to change
    // it.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 1;
    HANDLE theirs = CreateMutexA(nullptr, TRUE, "QZdeferMsgMutex");
    if (theirs == nullptr) return 2;
    ready.open();
    // Keeps the mutex owned until the parent has finished its checks.
    finish.pass();
    return ReleaseMutex(theirs) && CloseHandle(theirs) ? 0 : 3;
  });
  ASSERT_TRUE(ready.pass());
  EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, FALSE, "QZdeferMsgMutex"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE ours = CreateMutexA(nullptr, FALSE, "QZdeferMsgMutex");
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "a mutex of our own";
  EXPECT_EQ(WaitForSingleObject(ours, 0), WAIT_OBJECT_0) << "theirs, held, is not ours";
  EXPECT_TRUE(ReleaseMutex(ours));
  EXPECT_TRUE(CloseHandle(ours));
  finish.open();
  EXPECT_EQ(exitCode(other), 0);
}

}  // namespace

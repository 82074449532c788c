// Named shared memory between processes: zero-filled blocks, attach counts kept by two processes
// at once, objects left by a killed process, blocks still being made, other users' objects.
#include "platform/shared_memory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cstring>

#include "support/kernel_test_support.h"

namespace {

using namespace kerneltest;

// Drives named file mappings from both ends: the test process and children forked from it attach
// to the same name and compare what they see in the mapped words. SetUp puts the process id into
// the object suffix before a name is built, and children inherit it through the environment, so
// both sides reach the same object. Gates order the steps between processes, and a child reports
// through its exit code, because a failed expectation recorded in the child would be lost with it.
// TearDown looks for objects that still carry the suffix, so each test must let its blocks go
// first.
constexpr DWORD kBlockSize = 52;  // thirteen 32-bit words
// Rounds of each child; two children bring the running total in word 1 to 2000.
constexpr int kRounds = 1000;
// Serves as both user id and group id of the child that gives up root.
constexpr uid_t kNobody = 65534;

// One process's attachment to a block.
struct Attached {
  // The handle and the view hold the block independently; closing one does not end the other.
  HANDLE mapping = nullptr;
  LONG* words = nullptr;
  bool existed = false;
  // Creates the block or joins the one already under that name, then maps it.
  bool attach(const char* name) {
    mapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockSize, name);
    if (mapping == nullptr) return false;
    // Must be read before the next call, which may overwrite the last error: success alone does
    // not tell a new block from a joined one.
    existed = GetLastError() == ERROR_ALREADY_EXISTS;
    // Offset 0 with length 0 maps the block from its start to its end.
    words = static_cast<LONG*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    return words != nullptr;
  }
  // True only when both the view and the handle were given up.
  bool detach() { return UnmapViewOfFile(words) && CloseHandle(mapping); }
};

class SharedMemory : public ::testing::Test {
 protected:
  // Has to come before the first name is built, since the suffix is part of every system name.
  void SetUp() override { privateObjectNames(); }
  void TearDown() override {
    EXPECT_TRUE(shmNamesWith(std::getenv("QZ_OBJECT_SUFFIX")).empty()) << "an object was left";
  }
  // A shared memory object made by hand at the system name of block `name`.
  static int rawObject(const char* name, mode_t mode, off_t size) {
    std::string systemName = platform::fileMappingSystemName(name);
    // O_EXCL makes this fail if the name is taken, so the caller knows the object is its own.
    int fd = ::shm_open(systemName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    // The umask trims the mode given to shm_open (077 would turn 0644 into 0600), so fchmod sets
    // it exactly. A size of 0 leaves the object as a creator has it before sizing.
    if (fd < 0 || ::fchmod(fd, mode) != 0 || ::ftruncate(fd, size) != 0) return -1;
    return fd;
  }
};

// Word 0 serves as the attach count and goes 1, 2, 1 as the child comes and goes; words 5 and 6
// carry data one way each.
TEST_F(SharedMemory, FirstProcessFindsZeroesTheNextItsData) {
  Attached first;
  ASSERT_TRUE(first.attach("geometry"));
  EXPECT_FALSE(first.existed);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(first.words[i], 0) << "word " << i;
  EXPECT_EQ(InterlockedIncrement(&first.words[0]), 1);
  first.words[5] = 4242;
  pid_t child = forkChild([] {
    Attached second;
    if (!second.attach("geometry") || !second.existed) return 1;
    if (InterlockedIncrement(&second.words[0]) != 2 || second.words[5] != 4242) return 2;
    second.words[6] = 77;
    // Counts itself out before detaching, so the parent finds its own 1 again.
    InterlockedDecrement(&second.words[0]);
    return second.detach() ? 0 : 3;
  });
  EXPECT_EQ(exitCode(child), 0);
  EXPECT_EQ(first.words[0], 1);
  EXPECT_EQ(first.words[6], 77);
  ASSERT_TRUE(first.detach());
  // The last one gone, the block is gone: no one opens it, the next creator starts from zero.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "geometry"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Attached again;
  ASSERT_TRUE(again.attach("geometry"));
  EXPECT_FALSE(again.existed);
  // Word 5 held 4242 in the block before, so a zero here shows that the old memory was not reused.
  EXPECT_EQ(again.words[5], 0);
  EXPECT_TRUE(again.detach());
}

// Each round attaches, counts itself in, counts one round, counts itself out and detaches.
int attachRounds(Gate& go, LONG low, LONG high) {
  // Both children block here until the parent opens the gate, so their rounds overlap. Each
  // failure has its own exit code, 10 to 14, naming the step.
  if (!go.pass()) return 10;
  for (int round = 0; round < kRounds; ++round) {
    Attached a;
    if (!a.attach("counting")) return 11;
    LONG in = InterlockedIncrement(&a.words[0]);
    // The count includes this process. With a holder outside, it is 2 alone and 3 with the other
    // child; without one, 1 or 2.
    if (in < low || in > high) return 12;
    InterlockedIncrement(&a.words[1]);
    // Whoever stays is at least low - 1: the holder's 1 when low is 2, nobody when low is 1.
    if (InterlockedDecrement(&a.words[0]) < low - 1) return 13;
    if (!a.detach()) return 14;
  }
  return 0;
}

TEST_F(SharedMemory, TwoProcessesAttachCountAndDetachExactly) {
  Attached holder;  // keeps the block across the rounds
  ASSERT_TRUE(holder.attach("counting"));
  // The holder counts as one, which is why the children expect 2 to 3.
  InterlockedIncrement(&holder.words[0]);
  Gate go;
  pid_t one = forkChild([&] { return attachRounds(go, 2, 3); });
  pid_t two = forkChild([&] { return attachRounds(go, 2, 3); });
  // One byte for each child, as every pass takes one byte out of the pipe.
  ASSERT_TRUE(go.open(2));
  EXPECT_EQ(exitCode(one), 0);
  EXPECT_EQ(exitCode(two), 0);
  EXPECT_EQ(holder.words[0], 1) << "every attach was matched by its detach";
  EXPECT_EQ(holder.words[1], 2 * kRounds) << "every round was counted once";
  EXPECT_TRUE(holder.detach());
}

TEST_F(SharedMemory, BlocksMadeAndRemovedByTwoProcessesAtOnce) {
  // No one holds the block between rounds: it is made, shared and removed over and over, and
  // a process never sees more attached than there are processes, nor a block half made.
  Gate go;
  // With no holder a fresh block starts at 0, so the first one in reads 1. A count surviving from
  // a removed block could lift this to 3 and end the child with code 12.
  pid_t one = forkChild([&] { return attachRounds(go, 1, 2); });
  pid_t two = forkChild([&] { return attachRounds(go, 1, 2); });
  ASSERT_TRUE(go.open(2));
  EXPECT_EQ(exitCode(one), 0);
  EXPECT_EQ(exitCode(two), 0);
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "counting"), nullptr);
}

TEST_F(SharedMemory, BlockOfAKilledProcessIsMadeAnew) {
  Gate ready;
  pid_t child = forkChild([&] {
    Attached a;
    if (!a.attach("left")) return 1;
    InterlockedIncrement(&a.words[0]);
    // Signalled only after the count went up, so the kill hits a process that is attached and
    // counted.
    ready.open();
    ::pause();
    return 0;
  });
  ASSERT_TRUE(ready.pass());
  ::kill(child, SIGKILL);
  // -1 because a signal ended it. The wait also makes sure that the child's descriptors and
  // mappings are closed before the next attach.
  EXPECT_EQ(exitCode(child), -1);
  std::string systemName = platform::fileMappingSystemName("left");
  // The system name starts with a slash, which the directory entries under /dev/shm do not have.
  EXPECT_EQ(shmNamesWith(systemName.substr(1)).size(), 1u) << "the killed process left it";
  Attached next;
  ASSERT_TRUE(next.attach("left"));
  EXPECT_FALSE(next.existed) << "a block no process holds is gone";
  EXPECT_EQ(next.words[0], 0) << "its count of one too many is gone with it";
  EXPECT_TRUE(next.detach());
}

TEST_F(SharedMemory, OpenerWaitsForTheCreatorToMakeIt) {
  Gate created, finish;
  pid_t creator = forkChild([&] {
    // A creator as the layer is one: exclusive while it sizes and fills, then shared.
    int fd = rawObject("slow", 0600, 0);
    // The lock is taken before the gate opens, so the parent cannot find the object unlocked and
    // empty.
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) return 1;
    created.open();
    ::usleep(300 * 1000);
    // The 300 ms pause gives the parent time to be inside its open while the object is still empty
    // and locked.
    LONG marker = 42;
    if (::ftruncate(fd, kBlockSize) != 0 || ::pwrite(fd, &marker, sizeof marker, 0) != 4) return 2;
    // Size and marker are in place before the lock is turned into a shared one; an opener let in
    // any earlier could miss the 42.
    if (::flock(fd, LOCK_SH) != 0) return 3;
    finish.pass();
    ::shm_unlink(platform::fileMappingSystemName("slow").c_str());
    return 0;
  });
  ASSERT_TRUE(created.pass());
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "slow");
  ASSERT_NE(mapping, nullptr) << GetLastError();
  auto* words = static_cast<const LONG*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 42) << "mapped only once it was made";
  EXPECT_TRUE(UnmapViewOfFile(words));
  EXPECT_TRUE(CloseHandle(mapping));
  finish.open();
  // Reaping the creator also means its unlink has run before TearDown lists the names.
  EXPECT_EQ(exitCode(creator), 0);
}

TEST_F(SharedMemory, ObjectOfACreatorThatDiedBeforeSizingItIsReplaced) {
  int fd = rawObject("unsized", 0600, 0);
  ASSERT_GE(fd, 0);
  ::close(fd);  // no one holds it and it was never sized
  Attached a;
  ASSERT_TRUE(a.attach("unsized")) << "after the bounded wait";
  // An object was there, yet it counts as new because it never became a block.
  EXPECT_FALSE(a.existed);
  EXPECT_TRUE(a.detach());
}

TEST_F(SharedMemory, ViewsHandlesAndBadArguments) {
  Attached a;
  ASSERT_TRUE(a.attach("views"));
  // The last of the thirteen words, bytes 48 to 51.
  a.words[12] = 9;
  void* second = MapViewOfFile(a.mapping, FILE_MAP_READ, 0, 0, 4);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(CloseHandle(a.mapping));
  EXPECT_EQ(a.words[12], 9) << "a view keeps the block after its handle is closed";
  HANDLE reader = OpenFileMappingA(FILE_MAP_READ, FALSE, "views");
  ASSERT_NE(reader, nullptr) << "the views keep it for others too";
  // Cleared so that the code checked below comes from the refused view and not from an earlier
  // call.
  SetLastError(0);
  EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_WRITE, 0, 0, 0), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // 53 bytes asked of a block of 52.
  EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_READ, 0, 0, kBlockSize + 1), nullptr);
  EXPECT_EQ(MapViewOfFile(reader, FILE_MAP_READ, 0, 4, 0), nullptr) << "offset within a page";
  // A mapping handle is valid here but is nothing one can wait for.
  EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_FAILED);
  EXPECT_TRUE(CloseHandle(reader));
  EXPECT_FALSE(CloseHandle(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_TRUE(UnmapViewOfFile(second));
  EXPECT_FALSE(UnmapViewOfFile(second));
  EXPECT_TRUE(UnmapViewOfFile(a.words));
  // The order above matters: both handles and the second view went first, so a.words was the last
  // hold on the block.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "views"), nullptr) << "the last view let go";

  HANDLE notMemory = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(3));
  // Each row spoils one argument and keeps the others valid, so a refusal can be put down to that
  // argument.
  struct Bad {
    HANDLE file;
    DWORD protect;
    DWORD size;
    const char* name;
  } bad[] = {
      {notMemory, PAGE_READWRITE, 52, "x"},
      {INVALID_HANDLE_VALUE, 0x40, 52, "x"},
      {INVALID_HANDLE_VALUE, PAGE_READWRITE, 0, "x"},
      {INVALID_HANDLE_VALUE, PAGE_READWRITE, 52, nullptr},
      {INVALID_HANDLE_VALUE, PAGE_READWRITE, 52, ""},
  };
  for (const Bad& b : bad) {
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(b.file, nullptr, b.protect, 0, b.size, b.name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  // An existing block smaller than asked for is not answered.
  Attached small;
  ASSERT_TRUE(small.attach("small"));
  // 8192 exceeds the block even if its 52 bytes were rounded up to a page of 4096.
  EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 8192, "small"),
            nullptr);
  EXPECT_TRUE(small.detach());
}

TEST_F(SharedMemory, NamesArePerUserAndEscaped) {
  // A backslash becomes %5C and a slash %2F, leaving the leading slash as the only one in the
  // system name.
  std::string name = platform::fileMappingSystemName("Local\\geometry/map");
  std::string expected = "/qz-" + std::to_string(::geteuid()) + "-map-Local%5Cgeometry%2Fmap-" +
                         std::getenv("QZ_OBJECT_SUFFIX");
  EXPECT_EQ(name, expected);
  // 300 characters are past the 255 bytes a Linux file name may have, and the name is not
  // shortened to fit.
  EXPECT_EQ(platform::fileMappingSystemName(std::string(300, 'a').c_str()), "");
}

TEST_F(SharedMemory, ObjectOpenToOthersIsRefused) {
  int fd = rawObject("open", 0644, kBlockSize);
  ASSERT_GE(fd, 0);
  // flock conflicts between separate opens even within one process, so a layer that waited for the
  // lock before looking at the mode would hang here.
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);  // refused at once, not waited for
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "open"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockSize, "open"),
      nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  ::shm_unlink(platform::fileMappingSystemName("open").c_str());
  ::close(fd);
}

TEST_F(SharedMemory, AnotherUsersObjectIsNeverOpened) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
  // Built before the fork: after setuid the child would get a name with its own user id in it.
  std::string squatName = platform::fileMappingSystemName("squat");  // ours, as root
  Gate ready, finish;
  pid_t other = forkChild([&] {
    // The group goes first, because without root the process may no longer change it.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return 1;
    Attached theirs;
    if (!theirs.attach("shared")) return 2;
    theirs.words[0] = 1234;
    // An object of theirs put where ours would be, open to everyone.
    int fd = ::shm_open(squatName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
    // Sized and then locked as shared, so it looks like a finished block and is not turned away as
    // one still being made.
    if (fd < 0 || ::fchmod(fd, 0666) != 0 || ::ftruncate(fd, kBlockSize) != 0) return 3;
    if (::flock(fd, LOCK_SH) != 0) return 4;
    ready.open();
    finish.pass();
    ::shm_unlink(squatName.c_str());
    return theirs.detach() ? 0 : 5;
  });
  ASSERT_TRUE(ready.pass());
  // Root could read the other user's file, but the name built here holds user id 0 and leads
  // elsewhere.
  EXPECT_EQ(OpenFileMappingA(FILE_MAP_READ, FALSE, "shared"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  Attached ours;
  ASSERT_TRUE(ours.attach("shared"));
  EXPECT_FALSE(ours.existed);
  EXPECT_EQ(ours.words[0], 0);
  EXPECT_TRUE(ours.detach());
  // Here the object does sit at our name; it is neither joined nor replaced.
  EXPECT_EQ(
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, kBlockSize, "squat"),
      nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  // Must precede the wait below, since the child stays in finish.pass() until then.
  finish.open();
  EXPECT_EQ(exitCode(other), 0);
}

}  // namespace

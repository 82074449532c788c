// Crash safety: a writer killed at random points leaves the INI file and the registry database
// as they were before or after one whole write, over many kills.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <random>
#include <string>

#include "ctrl_env.h"
#include "platform/profile.h"
#include "platform/registry.h"

namespace {

using qztest::CtrlEnv;

constexpr int kKills = 40;
constexpr int kKeys = 10;

class CrashSafety : public CtrlEnv {
 protected:
  // Writes ever larger counters: ten INI keys in one replacement, then one registry value;
  // reports each finished write on the pipe.
  [[noreturn]] void writer(int base, int reportFd) {
    for (int n = base + 1;; ++n) {
      platform::ProfileEditor f(ini_.c_str(), 0600);
      if (!f.ok()) ::_exit(3);
      for (int k = 0; k < kKeys; ++k)
        f.write("Counters", ("k" + std::to_string(k)).c_str(), std::to_string(n).c_str());
      if (!f.commit()) ::_exit(4);
      int msg[2] = {'i', n};
      if (::write(reportFd, msg, sizeof(msg)) != sizeof(msg)) ::_exit(5);
      HKEY key = nullptr;
      if (RegCreateKeyExA(HKEY_CURRENT_USER, "Crash", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                          nullptr) != ERROR_SUCCESS)
        ::_exit(6);
      DWORD v = static_cast<DWORD>(n);
      if (RegSetValueExA(key, "counter", 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) !=
          ERROR_SUCCESS)
        ::_exit(7);
      RegCloseKey(key);
      msg[0] = 'r';
      if (::write(reportFd, msg, sizeof(msg)) != sizeof(msg)) ::_exit(8);
    }
  }

  // The counter the INI file holds (0 before the first whole write); fails the test when its
  // keys disagree.
  int iniCounter() {
    platform::ProfileReader r(ini_.c_str());
    int first = r.getInt("Counters", "k0", -1);
    for (int k = 1; k < kKeys; ++k)
      EXPECT_EQ(r.getInt("Counters", ("k" + std::to_string(k)).c_str(), -1), first) << "torn file";
    return first < 0 ? 0 : first;
  }

  int registryCounter() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Crash", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
    DWORD v = 0, size = 4;
    LONG rc =
        RegQueryValueExA(key, "counter", nullptr, nullptr, reinterpret_cast<BYTE*>(&v), &size);
    RegCloseKey(key);
    EXPECT_TRUE(rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND) << rc;
    return rc == ERROR_SUCCESS ? static_cast<int>(v) : 0;
  }

  // The database passes its integrity check; a writer killed before its first registry write
  // may have left none.
  bool databaseIntact(bool mustExist) {
    sqlite3* db = nullptr;
    std::string path = root_ + "reg/user/registry.db";
    if (!mustExist && !platform::pathExists(path)) return true;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      return false;
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr);
    bool ok = sqlite3_step(s) == SQLITE_ROW &&
              std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) == "ok";
    sqlite3_finalize(s);
    sqlite3_close(db);
    return ok;
  }

  std::string ini_;
};

// A counter after a kill: the one before the writer's first finished write, the last finished
// one, or the one that was being written.
void expectWholeWrite(int value, int before, int last, int base, const char* what) {
  bool ok = value == last || value == (last ? last : base) + 1 || (last == 0 && value == before);
  EXPECT_TRUE(ok) << what << ": " << value << " before " << before << " last " << last;
}

TEST_F(CrashSafety, KilledWritersLeaveWholeWrites) {
  ini_ = root_ + "crash.ini";
  std::mt19937 random(12345);
  int iniBefore = 0, regBefore = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE(kill);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    int base = (kill + 1) * 1000000;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::close(fds[0]);
      writer(base, fds[1]);
    }
    ::close(fds[1]);
    timespec pause{0,
                   static_cast<long>(std::uniform_int_distribution<int>(1, 25)(random)) * 1000000L};
    ::nanosleep(&pause, nullptr);
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own: " << WEXITSTATUS(status);
    int lastIni = 0, lastReg = 0, msg[2];
    while (::read(fds[0], msg, sizeof(msg)) == sizeof(msg))
      (msg[0] == 'i' ? lastIni : lastReg) = msg[1];
    ::close(fds[0]);
    int ini = iniCounter();
    expectWholeWrite(ini, iniBefore, lastIni, base, "INI file");
    int reg = registryCounter();
    expectWholeWrite(reg, regBefore, lastReg, base, "registry");
    EXPECT_TRUE(databaseIntact(reg != 0));
    iniBefore = ini;
    regBefore = reg;
  }
  EXPECT_GT(iniBefore, 0) << "some writes finished";
}

}  // namespace

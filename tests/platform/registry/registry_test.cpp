// The registry: keys and values in the three trees, "not found" told apart from other failures,
// durability across connections, and a default user's tree that others can only read.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The write-ahead log and shared-memory index that belong to a database file.
bool databaseCompanion(const std::string& path) {
  // The length check keeps size() - 4 from wrapping around on short paths. "registry.db-wal"
  // matches by its last four characters.
  return path.size() > 4 && (path.compare(path.size() - 4, 4, "-wal") == 0 ||
                             path.compare(path.size() - 4, 4, "-shm") == 0);
}

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X's in place.
    char templ[] = "/tmp/registry-test-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    // Only the top directory exists now; user/ and system/ appear with the first write to a tree,
    // unless a test makes them itself.
    dir_ = templ;
    ::setenv("QZ_REGISTRY_CURRENT_USER", (dir_ + "/user/registry.db").c_str(), 1);
    ::setenv("QZ_REGISTRY_USERS", (dir_ + "/system/default-user.db").c_str(), 1);
    ::setenv("QZ_REGISTRY_LOCAL_MACHINE", (dir_ + "/system/machine.db").c_str(), 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Creates the key, with any missing parents, and stores the text; the answer is the code of the
  // first call that failed.
  static LONG setString(HKEY root, const char* path, const char* name, const char* text) {
    HKEY key = nullptr;
    LONG rc = RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) return rc;
    // The size includes the terminator, so "user" is stored as 5 bytes.
    rc = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                        static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
    return rc;
  }
  // Counterpart of setString that opens the key for reading only, so it never creates one. `out`
  // is left untouched on failure.
  static LONG getString(HKEY root, const char* path, const char* name, std::string& out) {
    HKEY key = nullptr;
    LONG rc = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) return rc;
    char buffer[256];
    DWORD size = sizeof(buffer);
    DWORD type = 0;
    rc = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    // Drops the stored terminator: 6 bytes of "hello" give 5 characters. A size of 0 is kept
    // apart, as 0 - 1 would wrap to a huge length.
    if (rc == ERROR_SUCCESS) out.assign(buffer, size ? size - 1 : 0);
    return rc;
  }
  // Writes a value from another process; true when it reported success.
  static bool setStringInChild(HKEY root, const char* path, const char* name, const char* text) {
    pid_t pid = ::fork();
    // _exit ends the child at once, without running the test program's cleanup or the remaining
    // tests.
    if (pid == 0) ::_exit(setString(root, path, name, text) == ERROR_SUCCESS ? 0 : 1);
    int status = 0;
    // A failed fork has to be caught first: waitpid with -1 would wait for any child.
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  static std::string valueOf(HKEY root, const char* path, const char* name) {
    std::string got;
    return getString(root, path, name, got) == ERROR_SUCCESS ? got : "<none>";
  }
  static int mode(const std::string& path) {
    // Keeps the permission bits and drops the file type; -1 when there is no such file.
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }
  std::string dir_;
};

TEST_F(Registry, TreesAreSeparate) {
  const HKEY roots[] = {HKEY_CURRENT_USER, HKEY_USERS, HKEY_LOCAL_MACHINE};
  const char* texts[] = {"user", "default", "machine"};
  // All three are written before any is read, so trees sharing one store would all answer
  // "machine".
  for (int i = 0; i < 3; ++i) ASSERT_EQ(setString(roots[i], "A\\B", "v", texts[i]), ERROR_SUCCESS);
  for (int i = 0; i < 3; ++i) {
    std::string got;
    ASSERT_EQ(getString(roots[i], "a\\b", "V", got), ERROR_SUCCESS) << "names ignore case";
    EXPECT_EQ(got, texts[i]);
  }
  // The user's tree is closed to others, directory and file; the default user's file below stays
  // readable to them.
  EXPECT_EQ(mode(dir_ + "/user"), 0700);
  EXPECT_EQ(mode(dir_ + "/user/registry.db"), 0600);
  EXPECT_EQ(mode(dir_ + "/system/default-user.db"), 0644);
}

TEST_F(Registry, NotFoundIsToldApartFromOtherFailures) {
  std::string got;
  EXPECT_EQ(getString(HKEY_CURRENT_USER, "Nothing", "v", got), ERROR_FILE_NOT_FOUND)
      << "no database";
  ASSERT_EQ(setString(HKEY_CURRENT_USER, "K", "v", "x"), ERROR_SUCCESS);
  EXPECT_EQ(getString(HKEY_CURRENT_USER, "K", "missing", got), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(getString(HKEY_CURRENT_USER, "Missing", "v", got), ERROR_FILE_NOT_FOUND);
  // Made by hand, as no write has created this directory yet.
  std::filesystem::create_directories(dir_ + "/system");
  std::ofstream(dir_ + "/system/machine.db") << "this is not a database, just garbage bytes....";
  // A file that cannot be read as a database must not look like a missing value, or a caller would
  // go on with defaults over a damaged store.
  LONG rc = getString(HKEY_LOCAL_MACHINE, "K", "v", got);
  EXPECT_NE(rc, ERROR_SUCCESS);
  EXPECT_NE(rc, ERROR_FILE_NOT_FOUND);
  EXPECT_NE(setString(HKEY_LOCAL_MACHINE, "K", "v", "x"), ERROR_SUCCESS);
}

TEST_F(Registry, ValueSizesTypesAndMoreData) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "K", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  DWORD number = 0x12345678;
  ASSERT_EQ(RegSetValueExA(key, "n", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 4),
            ERROR_SUCCESS);
  // A REG_DWORD is exactly 4 bytes, so 3 are refused.
  EXPECT_EQ(RegSetValueExA(key, "bad", 0, REG_DWORD, reinterpret_cast<BYTE*>(&number), 3),
            ERROR_INVALID_PARAMETER);
  ASSERT_EQ(RegSetValueExA(key, "s", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 6),
            ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // With no buffer the call only reports type and size: five letters and the terminator.
  EXPECT_EQ(RegQueryValueExA(key, "s", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 6u);
  char small[3];
  size = sizeof(small);
  EXPECT_EQ(RegQueryValueExA(key, "s", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  // The size needed comes back even though the 3-byte buffer was too small.
  EXPECT_EQ(size, 6u);
  DWORD back = 0;
  // The size is both input and output and still holds 6 from the call before; it must be set to
  // what `back` can take.
  size = 4;
  EXPECT_EQ(RegQueryValueExA(key, "n", nullptr, &type, reinterpret_cast<BYTE*>(&back), &size),
            ERROR_SUCCESS);
  EXPECT_EQ(back, number);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(RegDeleteValueA(key, "n"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(key, "n"), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
  // Closing ends the handle, so both a second close and a query through it are refused.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegQueryValueExA(key, "s", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(Registry, KeysAreMadeOnCreateAndDeletedOnlyWithoutSubkeys) {
  // Leading, doubled and trailing backslashes are dropped, which makes this the key A\B\C.
  ASSERT_EQ(setString(HKEY_CURRENT_USER, "\\A\\\\B\\C\\", "v", "x"), ERROR_SUCCESS);
  HKEY key = nullptr;
  // A\B was never named by itself; it came into being as the parent of C.
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "A\\B", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // C still lies below it. Once C is deleted, the same call succeeds further down.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "A\\B"), ERROR_ACCESS_DENIED);
  // Values do not stand in the way of deletion; only subkeys do.
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "A\\B\\C"), ERROR_SUCCESS);
  std::string got;
  EXPECT_EQ(getString(HKEY_CURRENT_USER, "A\\B\\C", "v", got), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "A\\B\\C"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, "A\\B"), ERROR_SUCCESS);
  // One key name of 300 characters, past the registry's limit of 255.
  EXPECT_EQ(setString(HKEY_CURRENT_USER, std::string(300, 'k').c_str(), "v", "x"),
            ERROR_INVALID_PARAMETER);
}

TEST_F(Registry, NamesAreDataNotPaths) {
  // Dots and slashes in key and value names are kept as text; used as a path, they would lead out
  // of dir_.
  ASSERT_EQ(setString(HKEY_CURRENT_USER, "..\\..\\etc", "/etc/passwd", "x"), ERROR_SUCCESS);
  std::string got;
  EXPECT_EQ(getString(HKEY_CURRENT_USER, "..\\..\\etc", "/etc/passwd", got), ERROR_SUCCESS);
  EXPECT_EQ(got, "x");
  // Counts the regular files in the tree but skips the log and index, which may or may not be
  // there beside the database.
  size_t files = 0;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir_))
    files += e.is_regular_file() && !databaseCompanion(e.path().string());
  EXPECT_EQ(files, 1u) << "one database file and nothing else";
}

TEST_F(Registry, DefaultUsersTreeIsReadOnlyForOthers) {
  ASSERT_EQ(setString(HKEY_USERS, ".Default\\K", "v", "system"), ERROR_SUCCESS);
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ::chmod(dir_.c_str(), 0755);
  ::chmod((dir_ + "/system").c_str(), 0755);
  ::setenv("QZ_REGISTRY_CURRENT_USER", "/tmp/registry-test-nobody-unused.db", 1);
  // The directories were opened to others just before: mkdtemp makes dir_ with mode 0700, and the
  // child would fail on that instead of meeting the database file's own mode.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Group before user, since the right to change groups goes with root. The exit codes 10 to 13
    // tell the steps apart.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(10);
    std::string got;
    if (getString(HKEY_USERS, ".Default\\K", "v", got) != ERROR_SUCCESS || got != "system")
      ::_exit(11);
    if (setString(HKEY_USERS, ".Default\\K", "v", "mine") != ERROR_ACCESS_DENIED) ::_exit(12);
    HKEY key = nullptr;
    // Asking for write access is refused at the open already, not first at the write.
    if (RegOpenKeyExA(HKEY_USERS, ".Default\\K", 0, KEY_ALL_ACCESS, &key) != ERROR_ACCESS_DENIED)
      ::_exit(13);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string got;
  // Read again by the owner, to see that the refused write changed nothing.
  EXPECT_EQ(getString(HKEY_USERS, ".Default\\K", "v", got), ERROR_SUCCESS);
  EXPECT_EQ(got, "system");
}

TEST_F(Registry, ReadScopeSeesOneStateAndKeepsNothingBeyondIt) {
  ASSERT_EQ(setString(HKEY_CURRENT_USER, "K", "v", "1"), ERROR_SUCCESS);
  {
    platform::RegistryReadScope outer;
    // The first read inside the scope fixes the state that later reads get.
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "K", "v"), "1");
    {
      platform::RegistryReadScope inner;
      // The other process commits its 2 while this scope holds its read; the write is not blocked,
      // and the reader goes on seeing 1.
      ASSERT_TRUE(setStringInChild(HKEY_CURRENT_USER, "K", "v", "2"));
      EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "K", "v"), "1") << "one state within the scope";
    }
    // Ending the inner scope releases nothing while the outer one lives. The other spelling of the
    // names gets the held state too.
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "k", "V"), "1") << "the outer scope still holds it";
    ASSERT_EQ(setString(HKEY_CURRENT_USER, "K", "own", "x"), ERROR_SUCCESS);
    // The process's own write let go of the old state, so the 2 committed by the child now shows.
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "K", "v"), "2") << "a write ends the old state";
    EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "K", "own"), "x");
    // Committed after the reads above had fixed a new state, so the check after the scope would
    // fail if that state lived on.
    ASSERT_TRUE(setStringInChild(HKEY_CURRENT_USER, "K", "v", "3"));
  }
  EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "K", "v"), "3") << "nothing is kept after the scope";
  // With no scope open, each read sees the latest commit.
  ASSERT_TRUE(setStringInChild(HKEY_CURRENT_USER, "K", "v", "4"));
  EXPECT_EQ(valueOf(HKEY_CURRENT_USER, "K", "v"), "4");
}

TEST_F(Registry, WriteInReadScopeReleasesEveryTree) {
  ASSERT_EQ(setString(HKEY_USERS, ".Default\\K", "v", "old"), ERROR_SUCCESS);
  platform::RegistryReadScope scope;
  // This read makes the scope hold the default user's tree as well.
  EXPECT_EQ(valueOf(HKEY_USERS, ".Default\\K", "v"), "old");
  // Writes to a different tree than the one being held; the release has to cover both.
  ASSERT_EQ(setString(HKEY_CURRENT_USER, "K", "v", "x"), ERROR_SUCCESS);
  // The default user's tree keeps a rollback journal: a held read would stall this writer.
  ASSERT_TRUE(setStringInChild(HKEY_USERS, ".Default\\K", "v", "new"));
  EXPECT_EQ(valueOf(HKEY_USERS, ".Default\\K", "v"), "new");
}

TEST_F(Registry, DatabaseLocations) {
  // The override set in SetUp is used as it stands.
  EXPECT_EQ(platform::registryDatabasePath(platform::RegistryTree::users),
            dir_ + "/system/default-user.db");
  ::unsetenv("QZ_REGISTRY_CURRENT_USER");
  ::setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
  // Without an override the path is built below XDG_CONFIG_HOME. The test opens no key there.
  EXPECT_EQ(platform::registryDatabasePath(platform::RegistryTree::currentUser),
            "/home/someone/.cfg/velmora/registry.db");
  ::setenv("QZ_REGISTRY_CURRENT_USER", "relative.db", 1);
  EXPECT_EQ(platform::registryDatabasePath(platform::RegistryTree::currentUser),
            "/home/someone/.cfg/velmora/registry.db")
      << "only absolute overrides count";
}

}  // namespace

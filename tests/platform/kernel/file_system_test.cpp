// Files and directories: searches by pattern without regard to case, attributes, times and
// sizes, deletion, and the current, temporary and system directories.
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>

#include "support/temp_dir.h"

namespace {

// The tests create real files with standard and POSIX calls and then examine them through the
// Win32-style functions, so both views have to agree. A fixture fills a directory anew for each
// test, and searches are collected into a map sorted by name, which makes the expected lists
// independent of the directory's own order. Error codes are read right after the failing call,
// before another call can replace them. The current directory and TMPDIR belong to the whole
// process, so tests that change them restore them. The stream here is a temporary, so the text is
// on file when the function returns.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path) << text;
}

// Every entry a search finds, by name, with its record.
std::map<std::string, WIN32_FIND_DATAA> searchAll(const std::string& pattern) {
  std::map<std::string, WIN32_FIND_DATAA> found;
  WIN32_FIND_DATAA data{};
  HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return found;
  // FindFirstFileA has already delivered the first record, so it is stored before the next one is
  // asked for.
  do {
    found[data.cFileName] = data;
  } while (FindNextFileA(search, &data));
  // This tells a search that ran to its end from one that broke off, and it has to come before
  // FindClose, which may set another error.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  return found;
}

// The order is by byte value: dot names first, then capitals, then small letters, which is why
// "Sub.Fon" precedes "b.fon" in the expected lists.
std::vector<std::string> namesOf(const std::map<std::string, WIN32_FIND_DATAA>& found) {
  std::vector<std::string> names;
  for (const auto& [name, data] : found) names.push_back(name);
  return names;
}

class FileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    writeFile(dir_.file("A.FON"), "12345");
    writeFile(dir_.file("b.fon"), "");
    writeFile(dir_.file("c.pcf"), "");
    writeFile(dir_.file("noext"), "");
    writeFile(dir_.file(".hidden.fon"), "");
    std::filesystem::create_directory(dir_.path() / "Sub.Fon");
  }
  // The name need not exist, so this serves for patterns and for missing files too.
  std::string in(const std::string& pattern) const { return dir_.file(pattern); }
  TempDir dir_;
};

TEST_F(FileSystem, SearchesMatchPatternsWithoutRegardToCase) {
  using Names = std::vector<std::string>;
  // Dot files and directories are matched like any other entry.
  EXPECT_EQ(namesOf(searchAll(in("*.FON"))), (Names{".hidden.fon", "A.FON", "Sub.Fon", "b.fon"}));
  EXPECT_EQ(namesOf(searchAll(in("?.PcF"))), (Names{"c.pcf"}));
  EXPECT_EQ(namesOf(searchAll(in("a.fon"))), (Names{"A.FON"}));
  // The pattern "*.*" stands for every entry, even "noext", which has no dot, and the two
  // directory links.
  EXPECT_EQ(namesOf(searchAll(in("*.*"))),
            (Names{".", "..", ".hidden.fon", "A.FON", "Sub.Fon", "b.fon", "c.pcf", "noext"}));
  std::string backslashed = in("*.pcf");
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  EXPECT_EQ(namesOf(searchAll(backslashed)), (Names{"c.pcf"}));
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  // A pattern without a directory part is looked up in the process's current directory, hence the
  // switch around this call.
  EXPECT_EQ(namesOf(searchAll("n*")), (Names{"noext"})) << "in the current directory";
  std::filesystem::current_path(old);
}

TEST_F(FileSystem, SearchRecordsTellKindAndSize) {
  ::chmod(in("b.fon").c_str(), 0444);
  int fd = ::open(in("big.bin").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, (5LL << 30) + 7), 0);  // sparse: 5 GiB and 7 bytes
  ::close(fd);
  auto found = searchAll(in("*"));
  // The attributes are compared as whole values, so an extra flag fails as well. A name the search
  // missed would be added here as a zeroed record, which matches none of the expected attributes.
  EXPECT_EQ(found["A.FON"].dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(found["A.FON"].nFileSizeLow, 5u);
  EXPECT_EQ(found["b.fon"].dwFileAttributes, FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(found[".hidden.fon"].dwFileAttributes, FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(found["Sub.Fon"].dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  // The size is split into 32-bit halves: 5 GiB and 7 bytes is one times 4 GiB, giving 1 in the
  // high half, with 1 GiB and 7 bytes left for the low half.
  EXPECT_EQ(found["big.bin"].nFileSizeHigh, 1u);
  EXPECT_EQ(found["big.bin"].nFileSizeLow, (1u << 30) + 7);
  EXPECT_STREQ(found["A.FON"].cAlternateFileName, "");
}

TEST_F(FileSystem, SearchFailures) {
  WIN32_FIND_DATAA data{};
  // A directory without a match gives "file not found", while a parent that is missing or is a
  // plain file gives "path not found".
  EXPECT_EQ(FindFirstFileA(in("*.bdf").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA(in("missing/*.fon").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA(in("c.pcf/*").c_str(), &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_EQ(FindFirstFileA(in("").c_str(), &data), INVALID_HANDLE_VALUE) << "no pattern";
  HANDLE search = FindFirstFileA(in("c.pcf").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  // The refused CloseHandle must leave the search usable: the next call still reports the regular
  // end of its single match, and FindClose still succeeds.
  EXPECT_FALSE(CloseHandle(search)) << "a search is closed by FindClose";
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_MORE_FILES));
  EXPECT_TRUE(FindClose(search));
  EXPECT_FALSE(FindClose(search));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A "?" needs exactly one character, so "a?c" rejects "ac", while "*" may stand for nothing. In
// "fxxoyyn" the stars of "f*o*n" take "xx" and "yy". For "*a" and "banana" the matcher must not
// settle for the first "a", or "nana" would be left over. The last case has bytes above 0x7F.
TEST(Wildcards, MatchAsTheListingsDo) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.fon", "X.FON", true},
      {"*.fon", "x.fonx", false},
      {"a?c", "ABC", true},
      {"a?c", "ac", false},
      {"*", "", true},
      {"?", "", false},
      {"*.*", "noext", true},
      {"f*o*n", "fxxoyyn", true},
      {"f*o*n", "fxxoyy", false},
      {"*a", "banana", true},
      {"\xC9*", "\xC9t\xE9", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST_F(FileSystem, AttributesTimesAndSizes) {
  // 65536 needs 17 bits, so a size cut to 16 would show up as 0.
  writeFile(in("exact"), std::string(65536, 'x'));
  timespec times[2] = {{946684800, 0}, {946684800, 500}};  // 2000-01-01, and 500 ns
  ASSERT_EQ(::utimensat(AT_FDCWD, in("exact").c_str(), times, 0), 0);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExA(in("exact").c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 65536u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  std::uint64_t written = (static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                          data.ftLastWriteTime.dwLowDateTime;
  // From 1601 to 1970 there are 11644473600 seconds; with 946684800 more that makes 12591158400,
  // times 10 million ticks. The 500 ns add the final 5.
  EXPECT_EQ(written, 125911584000000005ull);  // 100 ns ticks since 1601
  EXPECT_EQ(GetFileAttributesA(dir_.path().c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA((dir_.file("Sub.Fon") + "/").c_str()), FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(GetFileAttributesA(in(".hidden.fon").c_str()), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(GetFileAttributesA(in("missing").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // Here a plain file is used as a directory, which is a path error and not a missing file.
  EXPECT_EQ(GetFileAttributesA(in("c.pcf/x").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileSystem, DeleteFilesNeverDirectories) {
  std::string backslashed = in("A.FON");
  for (char& c : backslashed) c = c == '/' ? '\\' : c;
  EXPECT_TRUE(DeleteFileA(backslashed.c_str()));
  EXPECT_FALSE(std::filesystem::exists(in("A.FON")));
  EXPECT_FALSE(DeleteFileA(in("A.FON").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A directory is refused with "access denied" and has to be still there afterwards.
  EXPECT_FALSE(DeleteFileA(in("Sub.Fon").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(std::filesystem::is_directory(in("Sub.Fon")));
}

TEST_F(FileSystem, CurrentDirectory) {
  std::filesystem::path old = std::filesystem::current_path();
  ASSERT_TRUE(SetCurrentDirectoryA(in("Sub.Fon").c_str()));
  // The links in the path are resolved, because the system reports the current directory by its
  // real path.
  std::string expected = std::filesystem::canonical(in("Sub.Fon")).string();
  // A call without enough room answers the size needed with the terminator, a successful one the
  // length without it: for a path of 20 characters 21, 21 and then 20.
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), expected.size() + 1);
  char small[4];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof small, small), expected.size() + 1);
  char buffer[4096];
  EXPECT_EQ(GetCurrentDirectoryA(sizeof buffer, buffer), expected.size());
  EXPECT_EQ(buffer, expected);
  EXPECT_FALSE(SetCurrentDirectoryA(in("missing").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(SetCurrentDirectoryA(in("c.pcf").c_str()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  std::filesystem::current_path(old);
}

TEST_F(FileSystem, TemporaryDirectory) {
  const char* old = std::getenv("TMPDIR");
  // The text is copied because setenv may invalidate the pointer from getenv; after that the
  // pointer is only tested for null.
  std::string saved = old != nullptr ? old : "";
  // Only an absolute path to an existing directory is taken from TMPDIR; the other cases fall back
  // to "/tmp/". The answer ends in a slash either way.
  struct Case {
    const char* tmpdir;  // null: unset
    std::string expected;
  } cases[] = {
      {dir_.path().c_str(), dir_.path().string() + "/"},
      {"relative", "/tmp/"},
      {"/no/such/directory", "/tmp/"},
      {nullptr, "/tmp/"},
  };
  char buffer[4096];
  for (const Case& c : cases) {
    if (c.tmpdir != nullptr)
      ::setenv("TMPDIR", c.tmpdir, 1);
    else
      ::unsetenv("TMPDIR");
    EXPECT_EQ(GetTempPathA(sizeof buffer, buffer), c.expected.size());
    EXPECT_EQ(buffer, c.expected);
  }
  // TMPDIR is unset after the last case, so the size needed is the 5 characters of "/tmp/" and the
  // terminator.
  EXPECT_EQ(GetTempPathA(3, buffer), 6u);
  // If TMPDIR was not set at the start, the last case has already left it that way.
  if (old != nullptr) ::setenv("TMPDIR", saved.c_str(), 1);
}

TEST(SystemDirectories, HoldNoWindowsLibraries) {
  char system[MAX_PATH];
  char windows[MAX_PATH];
  UINT n = GetSystemDirectoryA(system, MAX_PATH);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(n, std::strlen(system));
  ASSERT_GT(GetWindowsDirectoryA(windows, MAX_PATH), 0u);
  EXPECT_EQ(system[0], '/');
  EXPECT_EQ(windows[0], '/');
  // Both directories must be real enough to build paths from, yet a lookup of this library in them
  // has to fail.
  for (const char* dir : {system, windows}) {
    EXPECT_EQ(GetFileAttributesA((std::string(dir) + "/ctl3d32.dll").c_str()),
              INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(GetSystemDirectoryA(system, 2), n + 1) << "the size needed";
}

}  // namespace

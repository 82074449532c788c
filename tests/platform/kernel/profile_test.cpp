// Profile-string functions: lookups, enumerations, writes that keep the rest of the file,
// refused names, malformed files, and failures of the replacement at every step.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/errors.h"

namespace {

// Checks the profile functions against real files: a test writes exact bytes, calls a lookup or a
// write, then compares single values or the whole text. Each test gets a fresh directory for its
// test.ini, and TearDown switches off any injected failure before deleting that directory, so
// neither reaches the next test. The helpers work in binary because line ends and untouched bytes
// are part of what is compared. Lookups default to a marker text, which tells a missing key from
// an empty value.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char templ[] = "/tmp/profile-test-XXXXXX";
    ASSERT_NE(::mkdtemp(templ), nullptr);
    dir_ = templ;
    // Only the name is set here. The file does not exist until a test writes it, which the test of
    // new files depends on.
    path_ = dir_ + "/test.ini";
  }
  void TearDown() override {
    // Zero disarms the injected failure, even when a test ended before doing so itself.
    platform::fileFailOperation(0);
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The result is taken as a C string from 512 bytes, so it stops at the first NUL and holds at
  // most 511 characters. Listings contain NULs, so their test calls the function directly.
  std::string get(const char* section, const char* key, const char* def = "<def>") {
    char buffer[512];
    GetPrivateProfileStringA(section, key, def, buffer, sizeof(buffer), path_.c_str());
    return buffer;
  }
  std::string dir_, path_;
};

const char* kSample =
    "; site settings\r\n"
    "[Server]\r\n"
    "FocusDelayTime = 800\r\n"
    "Empty=\r\n"
    "Negative=-42\r\n"
    "Text=  padded value  \r\n"
    "\r\n"
    "[server startup]\r\n"
    "DisplayNumber=3\r\n";

TEST_F(Profile, Lookups) {
  write(kSample);
  // Names match without regard to case and blanks around a value are dropped. A key that is
  // present but empty gives "", not the default, and a key of another section is not found.
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } rows[] = {{"Server", "FocusDelayTime", "800"},
              {"SERVER", "focusdelaytime", "800"},
              {"Server", "Missing", "<def>"},
              {"Nowhere", "FocusDelayTime", "<def>"},
              {"Server", "Empty", ""},
              {"Server", "Text", "padded value"},
              {"Server Startup", "DisplayNumber", "3"},
              {"Server", "DisplayNumber", "<def>"}};
  for (const auto& r : rows)
    EXPECT_EQ(get(r.section, r.key), r.expected) << r.section << "/" << r.key;
  // An empty value gives the default, like a missing key, but text that is not a number gives 0:
  // "Text" yields 0 and not 5.
  const struct {
    const char* key;
    int def;
    int expected;
  } ints[] = {{"FocusDelayTime", 1, 800},
              {"Negative", 1, -42},
              {"Empty", 7, 7},
              {"Missing", -2, -2},
              {"Text", 5, 0}};
  // The cast to int brings negative results back from the unsigned return type.
  for (const auto& r : ints)
    EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Server", r.key, r.def, path_.c_str())),
              r.expected)
        << r.key;
}

TEST_F(Profile, LookupsKeepToTheirSections) {
  write(
      "early=before any section\n"
      "[A]\n"
      "; k=commented out\n"
      "k=a1\r\n"
      "  [B]  \n"
      "k=b1\n"
      "\t[a]\n"
      "k=a2\n"
      "only=a2\n"
      "[C]\n"
      "x = 1 = 2\n"
      "[Tail]");
  // Section A occurs twice, the second time as an indented [a]. Its k comes from the first part,
  // a1, while "only" is still found in the second. A value starts after the first equals sign, so
  // x is "1 = 2".
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } rows[] = {{"A", "k", "a1"},        {"B", "k", "b1"},       {"a", "only", "a2"},
              {"A", "early", "<def>"}, {"B", "only", "<def>"}, {"A", "; k", "<def>"},
              {"C", "x", "1 = 2"},     {"Tail", "k", "<def>"}, {"C", "k", "<def>"}};
  for (const auto& r : rows)
    EXPECT_EQ(get(r.section, r.key), r.expected) << r.section << "/" << r.key;
}

TEST(ProfileText, ReaderAndWritesOnACopy) {
  const std::string text = "; c\r\n[S]\r\nk=1\r\n[T]\r\nj=2\r\n";
  platform::ProfileReader r = platform::ProfileReader::fromText(text);
  // The reader works on text alone, so it reports no file although its lookups succeed.
  EXPECT_FALSE(r.exists());
  EXPECT_EQ(r.getInt("s", "K", 0), 1);
  // A null value deletes the key, and a null key deletes the section together with its header.
  // Blanks around a new key and its value are dropped, so " new " and " v " become new=v.
  const struct {
    const char* section;
    const char* key;
    const char* value;
    bool accepted;
    const char* expected;
  } rows[] = {
      {"S", "k", "9", true, "; c\r\n[S]\r\nk=9\r\n[T]\r\nj=2\r\n"},
      {"T", " new ", " v ", true, "; c\r\n[S]\r\nk=1\r\n[T]\r\nj=2\r\nnew=v\r\n"},
      {"S", "k", nullptr, true, "; c\r\n[S]\r\n[T]\r\nj=2\r\n"},
      {"T", nullptr, nullptr, true, "; c\r\n[S]\r\nk=1\r\n"},
      {"U", "a", "b", true, "; c\r\n[S]\r\nk=1\r\n[T]\r\nj=2\r\n[U]\r\na=b\r\n"},
      {"S", "a=b", "c", false, "unchanged"},
      {"S", "k", "line\nbreak", false, "unchanged"},
      {"S]", "k", "v", false, "unchanged"},
  };
  for (const auto& row : rows) {
    // Refused rows expect this same text, which shows that a refusal leaves the output string
    // untouched.
    std::string out = "unchanged";
    EXPECT_EQ(platform::profileApplyWrite(text, row.section, row.key, row.value, out), row.accepted)
        << row.section;
    EXPECT_EQ(out, row.expected) << row.section;
  }
}

TEST_F(Profile, ValuesAreCutToTheBuffer) {
  write("[S]\nk=abcdefgh\n");
  char buffer[4];
  // Four bytes hold three characters and the terminator, and the result counts only the
  // characters.
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, sizeof(buffer), path_.c_str()), 3u);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", "", buffer, 0, path_.c_str()), 0u);
}

TEST_F(Profile, KeyAndSectionListings) {
  write("[HostList]\nalpha=\nbeta(joe)=\nALPHA=dup\n[Other]\nx=1\n[hostlist]\ngamma=\n");
  char buffer[64];
  DWORD n =
      GetPrivateProfileStringA("HostList", nullptr, "", buffer, sizeof(buffer), path_.c_str());
  // ALPHA repeats alpha in another case and is listed once, and the keys of both HostList sections
  // are joined. The length is 6 + 10 + 6 = 22 with the NUL after each name; it is passed
  // explicitly because the literal contains NULs.
  EXPECT_EQ(std::string(buffer, n), std::string("alpha\0beta(joe)\0gamma\0", 22));
  // A second NUL ends the list and is not part of the count.
  EXPECT_EQ(buffer[n], '\0');
  n = GetPrivateProfileStringA(nullptr, nullptr, "", buffer, sizeof(buffer), path_.c_str());
  EXPECT_EQ(std::string(buffer, n), std::string("HostList\0Other\0", 15));
  // With 10 bytes the result is 10 - 2 = 8, which leaves room for the two NULs at the end of a
  // list.
  n = GetPrivateProfileStringA("HostList", nullptr, "", buffer, 10, path_.c_str());
  EXPECT_EQ(n, 8u) << "a list that does not fit reports size - 2";
  EXPECT_STREQ(buffer, "alpha");
}

TEST_F(Profile, WritesKeepEverythingElse) {
  write(kSample);
  ASSERT_TRUE(WritePrivateProfileStringA("server", "focusdelaytime", "300", path_.c_str()));
  std::string expected = kSample;
  // The key keeps its spelling from the file, not the lower-case one of the call, while the blanks
  // around the equals sign go. All other bytes must stay as they were.
  expected.replace(expected.find("FocusDelayTime = 800"), 20, "FocusDelayTime=300");
  EXPECT_EQ(read(), expected);
  ASSERT_TRUE(WritePrivateProfileStringA("Server", "New", "1", path_.c_str()));
  // The new key goes behind the last line with content, ahead of the blank line that separates the
  // sections.
  EXPECT_NE(read().find("Text=  padded value  \r\nNew=1\r\n\r\n[server startup]"),
            std::string::npos);
  ASSERT_TRUE(WritePrivateProfileStringA("Fresh", "a", "b", path_.c_str()));
  EXPECT_NE(read().find("DisplayNumber=3\r\n[Fresh]\r\na=b\r\n"), std::string::npos);
  ASSERT_TRUE(WritePrivateProfileStringA("Server", "Empty", nullptr, path_.c_str()));
  EXPECT_EQ(get("Server", "Empty"), "<def>");
  ASSERT_TRUE(WritePrivateProfileStringA("Server", nullptr, nullptr, path_.c_str()));
  EXPECT_EQ(get("Server", "FocusDelayTime"), "<def>");
  EXPECT_EQ(read().find("Negative"), std::string::npos);
  // Searching from position 0 backwards tests only the start of the text. The leading comment
  // stays, and the blank line after the section goes with it.
  EXPECT_EQ(read().rfind("; site settings\r\n[server startup]", 0), 0u);
}

TEST_F(Profile, NewFileModesAndLineEnds) {
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "v", path_.c_str()));
  EXPECT_EQ(read(), "[S]\r\nk=v\r\n");
  struct stat st {};
  ::stat(path_.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  std::string priv = dir_ + "/private.ini";
  ASSERT_TRUE(platform::profileWriteString("S", "k", "v", priv.c_str(), 0600));
  ::stat(priv.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::chmod(priv.c_str(), 0640);
  // The file exists by now, so the 0600 passed here must not replace the 0640 set above.
  ASSERT_TRUE(platform::profileWriteString("S", "k", "w", priv.c_str(), 0600));
  ::stat(priv.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u) << "a replaced file keeps its mode";
  write("[S]\nk=v");  // LF file without a final line end
  ASSERT_TRUE(WritePrivateProfileStringA("S", "n", "1", path_.c_str()));
  // The unfinished last line is closed first, and the added text uses the file's own LF rather
  // than the CRLF of a new file.
  EXPECT_EQ(read(), "[S]\nk=v\nn=1\n");
  EXPECT_TRUE(WritePrivateProfileStringA("S", "gone", nullptr, (dir_ + "/absent.ini").c_str()));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/absent.ini")) << "deleting creates nothing";
}

TEST_F(Profile, RefusedNamesAndValues) {
  write("[S]\nk=v\n");
  // Each row would change the structure of the file: a line break starts another line, so "v\nx=1"
  // would add a key x; an equals sign ends the key early; a leading bracket or semicolon makes a
  // header or a comment; a closing bracket cuts the section name short.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } rows[] = {{"S", "a\nb", "v"}, {"S", "a\rb", "v"}, {"S", "a=b", "v"},    {"S", "[x", "v"},
              {"S", ";x", "v"},   {"S", "", "v"},     {"S", "k", "v\nx=1"}, {"S", "k", "v\r"},
              {"a]b", "k", "v"},  {"a\nb", "k", "v"}, {"", "k", "v"},       {nullptr, "k", "v"}};
  for (const auto& r : rows)
    EXPECT_FALSE(WritePrivateProfileStringA(r.section, r.key, r.value, path_.c_str()))
        << (r.key ? r.key : "null") << " " << (r.value ? r.value : "null");
  EXPECT_EQ(read(), "[S]\nk=v\n");
  std::filesystem::path cwd = std::filesystem::current_path();
  // Run from inside the test directory, so that a relative name accepted by mistake would leave a
  // file that the count below sees.
  std::filesystem::current_path(dir_);
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", "relative.ini"));
  EXPECT_FALSE(WritePrivateProfileStringA("S", "k", "v", nullptr));
  std::filesystem::current_path(cwd);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1)
      << "a refused name leaves no file behind, not even a lock";
  EXPECT_EQ(get("S", "k"), "v");
}

TEST_F(Profile, MalformedFiles) {
  const char raw[] =
      "\x00\x01\xff[\x80]\n=\n==x\n[Open\nk=in open\n[S]]\nk=1\nk=2\n[S]\nk=3\nj=4\n";
  // The text starts with a NUL, so its length must be given. Built from the pointer alone, the
  // string would be empty.
  std::string garbage(raw, sizeof(raw) - 1);
  garbage += std::string(100000, 'L') + "\nlong=" + std::string(70000, 'v') + "\n";
  write(garbage);
  EXPECT_EQ(get("Open", "k"), "in open") << "a missing bracket closes at the line end";
  EXPECT_EQ(get("S", "k"), "1") << "the first of duplicate keys wins";
  EXPECT_EQ(get("S", "j"), "4") << "duplicate sections are searched in order";
  EXPECT_EQ(get("S", "long").size(), 511u);
  // The write has to change the entry a lookup finds first; changing a later duplicate would leave
  // 1 as the answer.
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", "9", path_.c_str()));
  EXPECT_EQ(get("S", "k"), "9");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "k", nullptr, path_.c_str()));
  // A single k left in either S section would surface here as 2 or 3.
  EXPECT_EQ(get("S", "k"), "<def>") << "deleting removes every duplicate";
  EXPECT_EQ(read().substr(0, 10), garbage.substr(0, 10)) << "garbage lines are kept";
}

TEST_F(Profile, EveryFailingStepLeavesTheFileAsBefore) {
  write("[S]\nk=old\n");
  // Makes the first operation fail, then the second, and so on. Rounds 1 to 4 each hit a step of
  // the replacement; 5 and 6 lie beyond the last one, so the write succeeds and shows that no step
  // was left out.
  for (int nth = 1; nth <= 6; ++nth) {
    SCOPED_TRACE(nth);
    platform::fileFailOperation(nth);
    BOOL ok = WritePrivateProfileStringA("S", "k", "new", path_.c_str());
    // Disarmed before the checks, so that a failure still pending cannot strike a later operation.
    platform::fileFailOperation(0);
    if (ok) {
      EXPECT_EQ(read(), "[S]\nk=new\n");
      EXPECT_GE(nth, 5) << "the replacement has four failing steps";
      // Restores the old text, because the next round compares against it again.
      write("[S]\nk=old\n");
    } else {
      EXPECT_EQ(read(), "[S]\nk=old\n");
    }
    EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
  }
}

TEST_F(Profile, EditorChangesNothingWithoutCommit) {
  write("[S]\nk=old\n");
  {
    platform::ProfileEditor editor(path_.c_str(), 0600);
    ASSERT_TRUE(editor.ok());
    EXPECT_TRUE(editor.write("S", "k", "new"));
    // The editor's lookup already sees the pending change while the file does not. Leaving this
    // block destroys the editor before the file is read, so its destructor must not save anything
    // either.
    EXPECT_EQ(editor.find("S", "k").value(), "new");
  }
  EXPECT_EQ(read(), "[S]\nk=old\n");
}

// A symbolic link at the file, its lock or its temporary file: the write is refused, nothing is
// written through the link or copied from its target, and the reason is the last-error code (and,
// in debug builds, a line on standard error naming the link).
TEST_F(Profile, SymbolicLinksAreRefused) {
  const std::string target = dir_ + "/target.ini";
  for (const char* suffix : {"", ".lock", ".tmp"}) {
    SCOPED_TRACE(std::string("link at test.ini") + suffix);
    // Starts each round from an empty directory, because the link of the round before would
    // otherwise still be there.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::ofstream(target) << "[Secret]\nk=v\n";
    ::chmod(target.c_str(), 0640);
    // With the empty suffix the link takes the place of the file itself, so nothing may exist
    // there, or symlink would fail.
    if (suffix[0] != '\0') write("[S]\nk=old\n");
    std::string link = path_ + suffix;
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    SetLastError(0);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::profileWriteString("S", "k", "new", path_.c_str(), 0600));
    std::string diagnostics = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANT_RESOLVE_FILENAME));
#ifdef NDEBUG
    EXPECT_EQ(diagnostics, "");
#else
    EXPECT_NE(diagnostics.find(link), std::string::npos) << diagnostics;
#endif
    // The link must still be a link: a replacement renamed over it would have turned it into a
    // regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    std::ifstream in(target);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[Secret]\nk=v\n");
    struct stat st {};
    ::stat(target.c_str(), &st);
    // The call passed 0600, so an unchanged 0640 shows that the mode did not go through the link
    // either.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    if (suffix[0] != '\0') {
      EXPECT_EQ(read(), "[S]\nk=old\n");
    }
  }
}

TEST_F(Profile, ReplacementModes) {
  write("[S]\nk=old\n");
  ::chmod(path_.c_str(), 0644);
  // A temporary file from an interrupted replacement must neither block the next one nor remain
  // after it.
  std::ofstream(path_ + ".tmp") << "left over by a crash";
  ASSERT_TRUE(platform::fileReplaceAtomic(path_, "[S]\nk=1\n", 0600));
  struct stat st {};
  ::stat(path_.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u) << "a replaced file keeps its mode";
  EXPECT_FALSE(std::filesystem::exists(path_ + ".tmp"));
  // With this rule the given mode applies to an existing file too. The call before also passed
  // 0600, yet 0644 stayed.
  ASSERT_TRUE(platform::fileReplaceAtomic(path_, "[S]\nk=2\n", 0600, platform::ModeRule::always));
  ::stat(path_.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "a private store is always 0600";
  EXPECT_EQ(read(), "[S]\nk=2\n");
}

}  // namespace

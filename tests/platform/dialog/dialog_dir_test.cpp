// Directory listings into a dialog's list: the pattern without regard to case, directories,
// drives, hidden and read-only files, the path static, the current directory, reading back.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "dialog_fixture.h"

using namespace dlgtest;
namespace fs = std::filesystem;

namespace {

// Fixture that gives each test a fresh temporary directory of known files, a mount table with two
// drives, and a modeless dialog whose list (10) and label (11) DlgDirListA fills. A listing
// changes the current directory of the whole process, so that directory is saved in SetUp and put
// back in TearDown.
class DlgDirTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    char pattern[] = "/tmp/qzdlgdirXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // The tests compare this string with fs::current_path(), which has symbolic links resolved, so
    // the path must be resolved here too.
    dir_ = fs::canonical(pattern).string();
    for (const char* name : {"A.BDF", "b.bdf", "c.pcf", ".hidden.bdf", "r.bdf", "notes"})
      std::ofstream(dir_ + "/" + name) << "x";
    // Without the owner's write permission r.bdf counts as read-only, which the DDL_READONLY cases
    // rely on.
    fs::permissions(dir_ + "/r.bdf", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directory(dir_ + "/Sub");
    fs::create_directory(dir_ + "/.git");
    previous_ = fs::current_path();
    // Two drives: the root and the test directory.
    std::string table = "/dev/vda1 / ext4 rw 0 0\n/dev/vdb1 " + dir_ + " ext4 rw 0 0\n";
    // The letters follow: c: is the root and d: is the test directory.
    platform::driveSetMountTable(table.c_str());
    dialog_ = modeless(makeTemplate({{kList, 10, "", 5, 5, 100, 80, WS_VISIBLE | WS_TABSTOP},
                                     {kLabel, 11, "", 5, 90, 150, 9, WS_VISIBLE | 0x80}}));
  }
  void TearDown() override {
    // Leave the test directory before it is removed; otherwise the process would stay in a
    // directory that no longer exists.
    fs::current_path(previous_);
    platform::driveSetMountTable(nullptr);
    std::error_code ignored;
    fs::permissions(dir_ + "/r.bdf", fs::perms::owner_all, ignored);
    fs::remove_all(dir_, ignored);
    DialogTest::TearDown();
  }
  std::vector<std::string> list(const std::string& spec, UINT type, int* result = nullptr) {
    // DlgDirListA writes the pattern back into its argument, so it gets a writable copy. The copy
    // has room for just the spec and its terminator, which decides whether a longer pattern fits.
    std::vector<char> buffer(spec.begin(), spec.end());
    buffer.push_back('\0');
    int r = DlgDirListA(dialog_, buffer.data(), 10, 11, type);
    if (result) *result = r;
    written_ = buffer.data();
    return listItems(GetDlgItem(dialog_, 10));
  }
  std::string dir_;
  fs::path previous_;
  HWND dialog_ = nullptr;
  std::string written_;
};

using List = std::vector<std::string>;

}  // namespace

TEST_F(DlgDirTest, FilesMatchThePatternWithoutRegardToCase) {
  // Flags add to the plain files unless DDL_EXCLUSIVE is set: DDL_READONLY adds r.bdf to A.BDF and
  // b.bdf, while DDL_EXCLUSIVE with DDL_READONLY leaves r.bdf alone. The file pattern does not
  // filter directories or drives, and "*.*" also matches "notes", which has no dot.
  const struct {
    std::string spec;
    UINT type;
    List expected;
  } cases[] = {
      {"/*.bdf", DDL_READWRITE, {"A.BDF", "b.bdf"}},
      {"/*.BDF", DDL_READWRITE, {"A.BDF", "b.bdf"}},
      {"/?.pcf", DDL_READWRITE, {"c.pcf"}},
      {"/*.*", DDL_READWRITE, {"A.BDF", "b.bdf", "c.pcf", "notes"}},
      {"/*.bdf", DDL_READONLY, {"A.BDF", "b.bdf", "r.bdf"}},
      {"/*.bdf", DDL_HIDDEN, {".hidden.bdf", "A.BDF", "b.bdf"}},
      {"/*.bdf", DDL_EXCLUSIVE | DDL_READONLY, {"r.bdf"}},
      {"/*.bdf", DDL_DIRECTORY, {"A.BDF", "b.bdf", "[..]", "[Sub]"}},
      {"/*.bdf", DDL_DIRECTORY | DDL_EXCLUSIVE, {"[..]", "[Sub]"}},
      {"/*.bdf", DDL_DRIVES | DDL_EXCLUSIVE, {"[-c-]", "[-d-]"}},
      {"", DDL_DIRECTORY | DDL_EXCLUSIVE | DDL_HIDDEN, {".hidden.bdf", "[..]", "[.git]", "[Sub]"}},
  };
  for (const auto& c : cases) {
    fs::current_path(dir_);
    // An empty spec stands for the bare directory path, which must list that directory and not be
    // taken as a file name to match in its parent.
    std::string spec = c.spec.empty() ? dir_ : dir_ + c.spec;
    EXPECT_EQ(list(spec, c.type), c.expected) << c.spec << " " << std::hex << c.type;
  }
}

TEST_F(DlgDirTest, TheDirectoryBecomesCurrentAndIsShownAndThePatternWrittenBack) {
  // Start outside the test directory, so that arriving in Sub can only be the work of the call.
  fs::current_path("/");
  int result = 0;
  // Sub is empty, so the list is empty while the result is still nonzero: finding no files is not
  // a failure.
  EXPECT_EQ(list(dir_ + "\\Sub\\*.fon", DDL_READWRITE, &result), List{});
  EXPECT_NE(result, 0);
  EXPECT_EQ(fs::current_path().string(), dir_ + "/Sub");
  char shown[300];
  GetDlgItemTextA(dialog_, 11, shown, sizeof shown);
  EXPECT_EQ(std::string(shown), dir_ + "/Sub");
  EXPECT_EQ(written_, "*.fon");
  // A relative pattern lists the current directory; ".." goes up.
  EXPECT_EQ(list("..\\*.pcf", DDL_READWRITE), List{"c.pcf"});
  EXPECT_EQ(fs::current_path().string(), dir_);
}

TEST_F(DlgDirTest, DriveLettersNameTheDrivesRoots) {
  fs::current_path("/");
  EXPECT_EQ(list("d:\\*.pcf", DDL_READWRITE), List{"c.pcf"});
  EXPECT_EQ(fs::current_path().string(), dir_);
  // The items are not checked, since the directories in the real root differ between machines.
  list("c:", DDL_DIRECTORY | DDL_EXCLUSIVE);
  EXPECT_EQ(fs::current_path().string(), "/");
  EXPECT_EQ(written_, "c:");  // "*.*" does not fit the two characters given: left alone
}

TEST_F(DlgDirTest, AMissingDirectoryChangesNothing) {
  fs::current_path(dir_);
  // Fill the list first, so that there is something a failed call could wrongly clear.
  list(dir_ + "/*.bdf", DDL_READWRITE);
  // Starts nonzero so that the 0 expected below must come from the call.
  int result = 1;
  List before = listItems(GetDlgItem(dialog_, 10));
  EXPECT_EQ(list(dir_ + "/nowhere/*.bdf", DDL_READWRITE, &result), before);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(fs::current_path().string(), dir_);
  EXPECT_EQ(written_, dir_ + "/nowhere/*.bdf");
  EXPECT_EQ(list("q:\\*.bdf", DDL_READWRITE, &result), before);  // no such drive
  EXPECT_EQ(result, 0);
}

TEST_F(DlgDirTest, SelectionsReadBackAsNamesDirectoriesAndDrives) {
  fs::current_path(dir_);
  List items = list("*.pcf", DDL_DIRECTORY | DDL_DRIVES);
  // The cases below select by index, so going on with another order would make no sense.
  ASSERT_EQ(items, (List{"c.pcf", "[..]", "[Sub]", "[-c-]", "[-d-]"}));
  // Reading back removes the brackets: "[Sub]" becomes "Sub/" and "[-d-]" becomes "d:". The result
  // is TRUE for directories and drives alike, FALSE for a file.
  const struct {
    int index;
    const char* text;
    BOOL isDirectory;
  } cases[] = {{0, "c.pcf", FALSE}, {2, "Sub/", TRUE}, {4, "d:", TRUE}, {1, "../", TRUE}};
  HWND listBox = GetDlgItem(dialog_, 10);
  for (const auto& c : cases) {
    listSelect(listBox, c.index);
    char out[64];
    EXPECT_EQ(DlgDirSelectExA(dialog_, out, sizeof out, 10), c.isDirectory) << c.index;
    EXPECT_STREQ(out, c.text);
  }
  listSelect(listBox, -1);
  // The "x" shows that a call without a selection empties the buffer and does not just leave it
  // alone.
  char out[8] = "x";
  EXPECT_FALSE(DlgDirSelectExA(dialog_, out, sizeof out, 10));
  EXPECT_STREQ(out, "");
  listSelect(listBox, 2);
  char small[3];
  DlgDirSelectExA(dialog_, small, sizeof small, 10);
  EXPECT_STREQ(small, "Su");  // cut to the buffer, always terminated
}

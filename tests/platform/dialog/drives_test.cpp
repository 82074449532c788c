// Drives from the mount table: which file systems count, their letters and kinds, the drive
// strings, remote names, and paths with drive letters.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dialog.h"

namespace fs = std::filesystem;

namespace {

// Fixture that replaces the system's mount table with a made-up one whose mount points are real
// directories under a temporary base. After the root, letters follow the order of the paths and
// not of the table: cd is d, disk e, net f, ram g and "with space" h.
class DrivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qzdrivesXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Resolved, so that a mount point matches what the current directory reports in the test with
    // a null root.
    base_ = fs::canonical(pattern).string();
    for (const char* d : {"disk", "net", "cd", "ram", "with space"})
      fs::create_directory(base_ + "/" + d);
    std::string t;
    t += "/dev/vda1 / ext4 rw 0 0\n";
    // This line and the next three are system mounts that must get no letter. The tmpfs below the
    // base does get one, so the type alone does not decide.
    t += "proc /proc proc rw 0 0\n";
    t += "sysfs /sys sysfs rw 0 0\n";
    t += "tmpfs /run tmpfs rw 0 0\n";
    t += "tmpfs /dev/shm tmpfs rw 0 0\n";
    t += "server:/export " + base_ + "/net nfs4 rw 0 0\n";
    t += "/dev/sr0 " + base_ + "/cd iso9660 ro 0 0\n";
    t += "tmpfs " + base_ + "/ram tmpfs rw 0 0\n";
    t += "/dev/vdb1 " + base_ + "/disk ext4 rw 0 0\n";
    // Mount tables write a space as the octal escape \040, which has to be decoded before the
    // directory can be found.
    t += "/dev/vdc1 " + base_ + "/with\\040space xfs rw 0 0\n";
    t += "/dev/vda1 /etc/hostname ext4 rw 0 0\n";  // a file, not a directory
    // This directory is never created, so the entry gets no letter.
    t += "/dev/vdd1 " + base_ + "/missing ext4 rw 0 0\n";
    platform::driveSetMountTable(t.c_str());
  }
  void TearDown() override {
    platform::driveSetMountTable(nullptr);
    std::error_code ignored;
    fs::remove_all(base_, ignored);
  }
  std::string base_;
};

}  // namespace

TEST_F(DrivesTest, FileSystemsThatHoldFilesGetLettersRootFirst) {
  char strings[64];
  DWORD n = GetLogicalDriveStringsA(sizeof strings, strings);
  // Each drive takes four bytes, such as "c:\" and its terminator; the final extra terminator is
  // not counted.
  ASSERT_EQ(n, 6u * 4u);
  std::string all(strings, n);
  // The length is given because the text has null characters inside it.
  EXPECT_EQ(all, std::string("c:\\\0d:\\\0e:\\\0f:\\\0g:\\\0h:\\\0", 24));
  // Bit 0 stands for a, so c to h are bits 2 to 7.
  EXPECT_EQ(GetLogicalDrives(), 0xFCu);                 // c to h
  // The size needed does count the final terminator: 24 + 1.
  EXPECT_EQ(GetLogicalDriveStringsA(4, strings), 25u);  // too small: the size needed
  // A root may be written in either case, with either slash or with none, but a path below the
  // root is no root.
  const struct {
    const char* root;
    UINT type;
  } cases[] = {{"c:\\", DRIVE_FIXED}, {"d:\\", DRIVE_CDROM},       {"D:", DRIVE_CDROM},
               {"e:/", DRIVE_FIXED},  {"f:\\", DRIVE_REMOTE},      {"g:\\", DRIVE_RAMDISK},
               {"h:\\", DRIVE_FIXED}, {"i:\\", DRIVE_NO_ROOT_DIR}, {"c:\\x", DRIVE_NO_ROOT_DIR},
               {"/", DRIVE_FIXED}};
  for (const auto& c : cases) EXPECT_EQ(GetDriveTypeA(c.root), c.type) << c.root;
}

TEST_F(DrivesTest, PathsWithDriveLettersAndTheDriveOfAPath) {
  char out[512];
  // Only the text is converted: the cd directory holds no fonts/misc.
  ASSERT_TRUE(platform::drivePathToNative("d:\\fonts\\misc", out, sizeof out));
  EXPECT_EQ(std::string(out), base_ + "/cd/fonts/misc");
  ASSERT_TRUE(platform::drivePathToNative("c:\\", out, sizeof out));
  EXPECT_STREQ(out, "/");
  // Without a slash after the colon the path is still joined to the drive's root.
  ASSERT_TRUE(platform::drivePathToNative("E:fonts", out, sizeof out));
  EXPECT_EQ(std::string(out), base_ + "/disk/fonts");
  ASSERT_TRUE(platform::drivePathToNative("fonts\\a.bdf", out, sizeof out));
  EXPECT_STREQ(out, "fonts/a.bdf");
  EXPECT_FALSE(platform::drivePathToNative("q:\\", out, sizeof out));
  // The result "/a-long-name" needs 13 bytes; with 5 the call fails and does not cut the path.
  EXPECT_FALSE(platform::drivePathToNative("c:\\a-long-name", out, 5));
  // The path lies below both / and /disk, and the deeper mount point wins.
  EXPECT_EQ(platform::driveOfPath((base_ + "/disk/x/y").c_str()), 'e');
  EXPECT_EQ(platform::driveOfPath((base_ + "/diskette").c_str()), 'c');  // not below /disk
  EXPECT_EQ(platform::driveOfPath("/usr"), 'c');
  EXPECT_EQ(platform::driveOfPath("relative"), 0);
}

TEST_F(DrivesTest, RemoteDrivesNameTheirSource) {
  char name[64];
  DWORD size = sizeof name;
  EXPECT_EQ(WNetGetConnectionA("f:", name, &size), static_cast<DWORD>(NO_ERROR));
  EXPECT_STREQ(name, "server:/export");
  DWORD small = 4;
  EXPECT_EQ(WNetGetConnectionA("f:", name, &small), static_cast<DWORD>(ERROR_MORE_DATA));
  // The size is also an output: 14 characters of "server:/export" and the terminator.
  EXPECT_EQ(small, 15u);
  size = sizeof name;
  EXPECT_EQ(WNetGetConnectionA("c:", name, &size), static_cast<DWORD>(ERROR_NOT_CONNECTED));
}

TEST_F(DrivesTest, TheCurrentDirectorysDriveAnswersForNull) {
  fs::path previous = fs::current_path();
  fs::current_path(base_ + "/ram");
  EXPECT_EQ(GetDriveTypeA(nullptr), static_cast<UINT>(DRIVE_RAMDISK));
  // Leave the directory before TearDown removes it.
  fs::current_path(previous);
}

TEST_F(DrivesTest, TheRealMountTableHasTheRootFirst) {
  platform::driveSetMountTable(nullptr);
  char strings[256];
  ASSERT_GT(GetLogicalDriveStringsA(sizeof strings, strings), 0u);
  // The comparison stops at the first terminator, so it looks at the first drive only; the others
  // depend on the machine.
  EXPECT_STREQ(strings, "c:\\");
  char out[16];
  ASSERT_TRUE(platform::drivePathToNative("c:\\", out, sizeof out));
  EXPECT_STREQ(out, "/");
}

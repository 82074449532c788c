// The installation: `cmake --install` of this build into a temporary DESTDIR under a prefix of
// its own, every file in its place, and the installed programs run from there (headless), each
// finding its bundles, help and libraries relative to itself and writing nothing below the prefix.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// The leading slash makes it an absolute prefix for cmake; prefix() cuts it off again to find the
// files under the staging directory.
const std::string prefixName = "/opt/glyph desk";  // a blank in the prefix, too

// Every file below `root` with its size and modification time.
std::map<std::string, std::string> snapshot(const fs::path& root) {
  // Two of these maps are equal only if no entry was added, removed, resized or touched in
  // between. Directories are stamped just "dir", so a changed directory time alone does not count.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    std::string stamp = entry.is_regular_file()
                            ? std::to_string(entry.file_size()) + "@" +
                                  std::to_string(entry.last_write_time().time_since_epoch().count())
                            : "dir";
    files[fs::relative(entry.path(), root).string()] = stamp;
  }
  return files;
}

// A file that cannot be opened gives an empty string, so callers see a failed comparison and not
// an error of its own.
std::string readText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes one shell word of the text. A single quote closes the quoting, is added escaped and opens
// it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The width and height of a PNG file, from its header.
std::pair<int, int> pngSize(const fs::path& path) {
  std::string bytes = readText(path);
  // 24 bytes reach to the end of the height field. A missing, short or foreign file gives {0, 0},
  // which matches no size the tests expect.
  if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return {0, 0};
  // Reads four bytes, highest first: 00 00 00 20 in hex gives 32. The casts matter where char is
  // signed, since a byte of 0x80 or more would otherwise turn negative and set all the higher
  // bits.
  auto word = [&bytes](size_t at) {
    return (static_cast<unsigned char>(bytes[at]) << 24) |
           (static_cast<unsigned char>(bytes[at + 1]) << 16) |
           (static_cast<unsigned char>(bytes[at + 2]) << 8) |
           static_cast<unsigned char>(bytes[at + 3]);
  };
  return {word(16), word(20)};
}

// The installation is made once and shared by the tests, so a test must leave it as it is; what a
// test writes goes to its own home directory.
class InstallTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stage_ = new TempDir;
    // DESTDIR is put in front of the prefix when files are copied, while the prefix itself stays
    // /opt/glyph desk. The log lies in the staging directory but outside the prefix.
    std::string command = "DESTDIR=" + shellQuoted(stage_->path().string()) + " " +
                          shellQuoted(GD_CMAKE_COMMAND) + " --install " +
                          shellQuoted(GD_BUILD_DIR) + " --prefix " + shellQuoted(prefixName) +
                          " > " + shellQuoted(stage_->file("install.log")) + " 2>&1";
    installStatus_ = runCommand(command);
  }
  static void TearDownTestSuite() {
    delete stage_;
    stage_ = nullptr;
  }
  void SetUp() override {
    // A failed install stops each test here and shows the log, before it can report a string of
    // missing files.
    ASSERT_EQ(installStatus_, 0) << readText(stage_->file("install.log"));
    home.emplace_back(new TempDir);
  }
  // The slash has to go because joining a path with an absolute one drops the left side: /tmp/a
  // with /opt/glyph desk would give /opt/glyph desk, the real system directory.
  static fs::path prefix() { return stage_->path() / prefixName.substr(1); }
  // Runs an installed program with a home of the test's own, headless and away from the build.
  int runInstalled(const std::string& program, const std::string& arguments,
                   const std::string& output) {
    // The program starts in the test's home, so relative file names in the arguments mean files
    // there. env -i clears the environment, so no library path or setting of the caller can help
    // it. The arguments are pasted in unquoted and may hold several words; a caller has to quote a
    // path itself. The output file is overwritten by each run.
    const std::string h = home.back()->path().string();
    std::string command = "cd " + shellQuoted(h) +
                          " && env -i PATH=/usr/bin:/bin HOME=" + shellQuoted(h) +
                          " XDG_CONFIG_HOME=" + shellQuoted(h + "/config") +
                          " XDG_DATA_HOME=" + shellQuoted(h + "/data") + " QZ_DISPLAY=headless " +
                          shellQuoted((prefix() / "bin" / program).string()) + " " + arguments +
                          " > " + shellQuoted(output) + " 2>&1";
    int status = runCommand(command);
    // A status that is not a normal exit becomes -1, which is neither the 0 nor the 1 the tests
    // expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static TempDir* stage_;
  static int installStatus_;
  std::vector<std::unique_ptr<TempDir>> home;
};

TempDir* InstallTest::stage_ = nullptr;
// Not 0 from the start, so SetUp passes only after an install has really succeeded.
int InstallTest::installStatus_ = -1;

TEST_F(InstallTest, EveryFileLiesInTheLayout) {
  const char* files[] = {
      "bin/glyphdesk-cli",
      "lib/libqzctrl.so",
      "lib/glyphdesk/qzresus.so",
      "lib/glyphdesk/qzresdeu.so",
      "share/glyphdesk/help/qzus.html",
      "share/applications/glyphdesk.desktop",
      "share/icons/hicolor/16x16/apps/glyphdesk.png",
      "share/icons/hicolor/32x32/apps/glyphdesk.png",
      "share/icons/hicolor/64x64/apps/glyphdesk.png",
      "share/man/man1/glyphdesk.1",
      "share/man/man1/glyphdesk-cli.1",
      "bin/glyphdesk",
      ("lib/" GD_PLATFORM_LIBRARY),  // one name: the parentheses say so
  };
  // is_regular_file follows symbolic links, so a link to an existing file passes, while a dangling
  // one or a directory does not.
  for (const char* file : files) EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
  // Each icon's real size has to match its directory: the picture in 32x32 must be 32 by 32. An
  // unreadable icon gives {0, 0} and fails.
  for (int size : {16, 32, 64}) {
    std::string icon = std::to_string(size) + "x" + std::to_string(size);
    EXPECT_EQ(pngSize(prefix() / "share/icons/hicolor" / icon / "apps/glyphdesk.png"),
              std::make_pair(size, size));
  }
}

// The programs and libraries below `root` (bin/ and *.so).
std::vector<fs::path> programsAndLibraries(const fs::path& root) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Only the directory directly above counts, so a file in bin/ itself is a program but one
    // deeper down is not. This also works when the root is itself a bin directory, as with the
    // build tree.
    bool program = entry.path().parent_path().filename() == "bin";
    // The last extension decides: libx.so is taken, libx.so.1 is not.
    if (entry.is_regular_file() && (program || entry.path().extension() == ".so")) {
      files.push_back(entry.path());
    }
  }
  return files;
}

// The library search paths of both trees: relative to the file only, never the current
// directory (an empty entry) or the build tree.
TEST_F(InstallTest, ProgramsAndLibrariesSearchOnlyBesideThemselves) {
  if (!haveProgram("readelf")) GTEST_SKIP() << "readelf is not installed";
  for (const fs::path& root :
       {prefix(), fs::path(GD_BUILD_DIR) / "bin", fs::path(GD_BUILD_DIR) / "lib"}) {
    for (const fs::path& file : programsAndLibraries(root)) {
      std::string out = home.back()->file("dynamic.txt");
      ASSERT_EQ(runCommand("readelf -d " + shellQuoted(file.string()) + " > " + shellQuoted(out)),
                0);
      std::string dynamic = readText(out);
      // Here the whole dynamic section is searched, not just the search paths, so a library named
      // by its path in the build tree is caught too.
      if (root == prefix()) {
        EXPECT_EQ(dynamic.find(GD_BUILD_DIR), std::string::npos) << file << "\n" << dynamic;
      }
      // Either kind of entry may be absent, which is fine. "rpath: [" does not occur inside
      // "runpath: [", so the two searches do not find each other's text.
      for (const char* kind : {"runpath: [", "rpath: ["}) {
        size_t at = dynamic.find(kind);
        if (at == std::string::npos) continue;
        std::string paths = dynamic.substr(at + std::strlen(kind));
        paths = paths.substr(0, paths.find(']'));
        // Splits at the colons and keeps empty parts. "$ORIGIN/../lib:" gives "$ORIGIN/../lib"
        // from 0 to 14 and then an empty entry from 15, which fails the check. At the last part
        // end is npos, so substr takes the rest and the loop stops.
        for (size_t from = 0, end = 0; end != std::string::npos; from = end + 1) {
          end = paths.find(':', from);
          std::string entry = paths.substr(from, end - from);
          // rfind with position 0 can match only at the start, so this asks whether the entry
          // begins with $ORIGIN.
          EXPECT_EQ(entry.rfind("$ORIGIN", 0), 0u) << file << ": [" << paths << "]";
        }
      }
    }
  }
}

TEST_F(InstallTest, TheDesktopEntryStartsTheInstalledProgramWithItsIcon) {
  std::string entry = readText(prefix() / "share/applications/glyphdesk.desktop");
  EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
  for (std::string line : {"Type=Application", "Name=Glyphdesk", "Icon=glyphdesk",
                           "Categories=Development;Utility;"}) {
    // The newlines on both sides demand the whole line, so "Name=Glyphdesk 2" would not pass for
    // "Name=Glyphdesk".
    EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line;
  }
  EXPECT_NE(entry.find("\nComment="), std::string::npos);
  // The path is the prefix without the staging directory, since the entry has to hold once the
  // files are in their final place. The blank in the prefix makes the quotes necessary.
  EXPECT_NE(entry.find("\nExec=\"" + prefixName + "/bin/glyphdesk\"\n"), std::string::npos)
      << entry;
  if (haveProgram("desktop-file-validate")) {
    EXPECT_EQ(runCommand("desktop-file-validate " +
                         shellQuoted((prefix() / "share/applications/glyphdesk.desktop").string())),
              0);
  }
}

TEST_F(InstallTest, ManualPagesFormat) {
  if (!haveProgram("man")) GTEST_SKIP() << "man is not installed";
  for (const char* page : {"glyphdesk.1", "glyphdesk-cli.1"}) {
    std::string out = home.back()->file("page.txt");
    // The fixed width makes the layout independent of the terminal. Error output goes into the
    // same file, so a formatter's warning is found by the search below.
    std::string command = "MANWIDTH=80 man -l " +
                          shellQuoted((prefix() / "share/man/man1" / page).string()) + " > " +
                          shellQuoted(out) + " 2>&1";
    EXPECT_EQ(runCommand(command), 0) << page;
    std::string text = readText(out);
    EXPECT_NE(text.find("SYNOPSIS"), std::string::npos) << page;
    EXPECT_EQ(text.find("warning"), std::string::npos) << text;
  }
}

TEST_F(InstallTest, TheInstalledCommandLineToolCompilesWithItsOwnBundle) {
  // Taken over the whole staging directory, so a file written beside the prefix would show as
  // well.
  auto before = snapshot(stage_->path());
  const std::string h = home.back()->path().string();
  fs::copy_file(std::string(GD_TEST_DATA) + "/fon/fixed.bdf", h + "/fixed.bdf");
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // tool reads it.
  std::ofstream(h + "/broken.bdf") << "STARTFONT 2.1\nSIZE x\n";
  fs::create_directory(h + "/out");
  std::string log = h + "/cli.log";
  EXPECT_EQ(runInstalled("glyphdesk-cli", "compile -o out --index fixed.bdf", log), 0)
      << readText(log);
  EXPECT_TRUE(fs::is_regular_file(h + "/out/fixed.fon"));
  // The tab after the name shows that fixed.fon is a field of its own in the index and not part of
  // a longer name.
  EXPECT_NE(readText(h + "/out/fonts.dir").find("fixed.fon\t"), std::string::npos);
  // A rejected font is summed up in the bundle's words.
  EXPECT_EQ(runInstalled("glyphdesk-cli", "compile -q -o out broken.bdf", log), 1);
  // The second run has overwritten the log, so the text is that of the rejected font alone.
  std::string told = readText(log);
  EXPECT_NE(told.find("1 font could not be compiled."), std::string::npos) << told;  // 16067
  EXPECT_EQ(told.find("qzresus"), std::string::npos) << told;
  EXPECT_EQ(snapshot(stage_->path()), before) << "nothing is written below the prefix";
}

TEST_F(InstallTest, TheInstalledProgramStartsHeadlessAndDrawsItsWindow) {
  auto before = snapshot(stage_->path());
  const std::string h = home.back()->path().string();
  std::string shot = h + "/main.png";
  std::string log = h + "/program.log";
  EXPECT_EQ(runInstalled("glyphdesk", "--screenshot " + shellQuoted(shot), log), 0)
      << readText(log);
  // If no picture was written this is {0, 0} and both checks below fail.
  auto size = pngSize(shot);
  EXPECT_GT(size.first, 400);
  EXPECT_GT(size.second, 300);
  EXPECT_EQ(snapshot(stage_->path()), before) << "nothing is written below the prefix";
}

}  // namespace

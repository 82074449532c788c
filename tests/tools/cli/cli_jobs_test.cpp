// glyphdesk-cli compile -j N: the same output files, lines, messages and exit status for every N,
// on real fonts with duplicate output names and failures among them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli_run.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A directory's files with their bytes.
std::map<std::string, std::vector<unsigned char>> contentsOf(const fs::path& directory) {
  std::map<std::string, std::vector<unsigned char>> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = readFileBytes(entry.path().string());
  }
  return files;
}

std::string quoted(const std::vector<std::string>& files) {
  std::string text;
  for (const std::string& file : files) text += " '" + file + "'";
  return text;
}

// The Debian X fonts of one folder (sorted), at most `count` of them.
std::vector<std::string> realFonts(const std::string& folder, size_t count) {
  std::vector<std::string> fonts;
  fs::path directory = "/usr/share/fonts/X11/" + folder;
  if (!fs::is_directory(directory)) return fonts;
  for (const auto& entry : fs::directory_iterator(directory)) {
    if (entry.path().string().ends_with(".pcf.gz")) fonts.push_back(entry.path().string());
  }
  std::sort(fonts.begin(), fonts.end());
  if (fonts.size() > count) fonts.resize(count);
  return fonts;
}

// Inputs with everything a compile meets mixed in: real fonts, a source under an output name
// already taken (twice, once after a failure), a rejected BDF, a missing file, a cut PCF, a font
// too large for a FON file, a directory and a file that would be its own output.
std::vector<std::string> mixedInputs(const TempDir& dir) {
  std::vector<std::string> inputs = realFonts("misc", 30);
  std::vector<std::string> more = realFonts("75dpi", 30);
  inputs.insert(inputs.end(), more.begin(), more.end());
  if (inputs.size() < 20) return {};
  fs::create_directories(dir.path() / "again");
  fs::create_directories(dir.path() / "dup");
  std::string twin = dir.file("again/" + fs::path(inputs[3]).filename().string());
  fs::copy_file(inputs[5], twin);
  writeText(dir.file("dup/bad.bdf"), bdfFont);
  std::string bad = std::string(bdfFont);
  writeText(dir.file("bad.bdf"), bad.replace(bad.find("SIZE 8"), 6, "SIZE x"));
  std::vector<unsigned char> pcf = readFileBytes(inputs[1]);
  pcf.resize(pcf.size() / 2);
  writeFileBytes(dir.file("cut.pcf.gz"), pcf);
  fs::create_directories(dir.path() / "folder.bdf");
  std::vector<std::string> mixed;
  for (size_t i = 0; i < inputs.size(); ++i) {
    mixed.push_back(inputs[i]);
    if (i == 4) mixed.push_back(twin);  // the name of inputs[3], which compiled
    if (i == 7) mixed.push_back(dir.file("bad.bdf"));
    if (i == 9) mixed.push_back(dir.file("dup/bad.bdf"));  // after bad.bdf failed: compiled
    if (i == 11) mixed.push_back(dir.file("missing.pcf"));
    if (i == 13) mixed.push_back(dir.file("cut.pcf.gz"));
    if (i == 15) mixed.push_back(dir.file("folder.bdf"));
    if (i == 17) mixed.push_back(dir.file("out/own.pcf"));
  }
  if (fs::exists("/usr/share/fonts/X11/misc/18x18ja.pcf.gz")) {
    mixed.insert(mixed.begin() + 2, "/usr/share/fonts/X11/misc/18x18ja.pcf.gz");
  }
  return mixed;
}

struct Outcome {
  CliRun run;
  std::map<std::string, std::vector<unsigned char>> files;
};

// Compiles `inputs` from `workDirectory` into its out/ with `options`.
Outcome compileIn(const fs::path& workDirectory, const std::string& options,
                  const std::vector<std::string>& inputs, const std::string& limit = "") {
  fs::create_directories(workDirectory / "out");
  // A PCF font under the FON name it compiles to, in the output directory itself.
  writeFileBytes((workDirectory / "out/own.pcf").string(),
                 readFileBytes(std::string(GD_TEST_DATA) + "/pcf/micro.fon"));
  fs::rename(workDirectory / "out/own.pcf", workDirectory / "out/own.fon");
  fs::create_symlink("own.fon", workDirectory / "out/own.pcf");
  std::string command = "cd '" + workDirectory.string() + "' && " + limit +
                        std::string(GD_CLI_PATH) + " compile " + options + " -o out --index" +
                        quoted(inputs);
  Outcome outcome{cli("sh -c \"" + command + "\"", false), {}};
  outcome.files = contentsOf(workDirectory / "out");
  return outcome;
}

TEST(CliJobs, EveryThreadCountGivesTheSameFilesLinesAndStatus) {
  TempDir dir;
  std::vector<std::string> inputs = mixedInputs(dir);
  if (inputs.empty()) GTEST_SKIP() << "the X font packages are not installed (xfonts-base)";
  for (std::string& input : inputs) {  // the own-output case lies in each run's directory
    if (input == dir.file("out/own.pcf")) input = "out/own.pcf";
  }
  Outcome one = compileIn(dir.path() / "one", "-j 1", inputs);
  EXPECT_EQ(one.run.status, 1) << one.run.out;
  for (const char* says :
       {"compile to the same file name", "could not be compiled", "cannot be opened",
        "not a regular file", "its output out/own.fon is the same file", "fonts.dir: "}) {
    EXPECT_NE(one.run.out.find(says), std::string::npos) << says << "\n" << one.run.out;
  }
  EXPECT_NE(one.run.out.find("compiled " + dir.file("dup/bad.bdf")), std::string::npos)
      << "a source whose name only a failed file had is compiled";
  for (const char* jobs : {"-j 8", "-j2", "--jobs=16", ""}) {
    Outcome many = compileIn(dir.path() / (std::string("many") + jobs), jobs, inputs);
    EXPECT_EQ(many.run.status, one.run.status) << jobs;
    EXPECT_EQ(many.run.out, one.run.out) << jobs;
    EXPECT_TRUE(many.files == one.files) << jobs << ": the output directories differ";
  }
}

// A write that fails ends the run: the files after it are not tried, whatever ran ahead.
TEST(CliJobs, AWriteFailureStopsEveryThreadCountAlike) {
  TempDir dir;
  std::vector<std::string> inputs = realFonts("75dpi", 40);
  if (inputs.size() < 40) GTEST_SKIP() << "the X font packages are not installed (xfonts-75dpi)";
  // 8 blocks of 512 bytes: the first larger FON file cannot be written.
  std::string limit = "trap '' XFSZ; ulimit -f 8; ";
  Outcome one = compileIn(dir.path() / "one", "-j 1", inputs, limit);
  EXPECT_EQ(one.run.status, 1) << one.run.out;
  EXPECT_NE(one.run.out.find("it was not tried after the write failure"), std::string::npos)
      << one.run.out;
  for (const char* jobs : {"-j 8", "-j 3"}) {
    Outcome many = compileIn(dir.path() / (std::string("many") + jobs), jobs, inputs, limit);
    EXPECT_EQ(many.run.status, one.run.status) << jobs;
    EXPECT_EQ(many.run.out, one.run.out) << jobs;
    EXPECT_TRUE(many.files == one.files) << jobs << ": the output directories differ";
    EXPECT_EQ(hiddenFiles(dir.path() / (std::string("many") + jobs) / "out"),
              std::vector<std::string>{});
  }
}

TEST(CliJobs, ThreadCountsOutsideTheirRangeAreUsageErrors) {
  for (const char* option : {"-j 0", "-j", "-j x", "--jobs=2000", "-j -3"}) {
    for (const char* command : {"compile ", "index "}) {
      CliRun run = cli(command + std::string(option) + (command[0] == 'c' ? " x.bdf" : " ."));
      EXPECT_EQ(run.status, 2) << command << option << ": " << run.out;
      EXPECT_NE(run.out.find("number of threads"), std::string::npos) << option << ": " << run.out;
    }
  }
  for (const char* arguments : {"index", "index a b", "index -x .", "index -j 2"}) {
    EXPECT_EQ(cli(arguments).status, 2) << arguments;
  }
}

TEST(CliJobs, IndexWritesTheSameFileOnEveryThreadCount) {
  std::vector<std::string> fonts = realFonts("75dpi", 400);
  if (fonts.size() < 100) GTEST_SKIP() << "the X font packages are not installed (xfonts-75dpi)";
  TempDir dir;
  for (const std::string& font : fonts) fs::copy_file(font, dir.path() / fs::path(font).filename());
  CliRun one = cli("index -j 1 " + dir.path().string());
  ASSERT_EQ(one.status, 0) << one.out;
  std::vector<unsigned char> index = readFileBytes(dir.file("fonts.dir"));
  for (const char* jobs : {"-j 8 ", "--jobs=3 ", "", "-j4 -- "}) {
    fs::remove(dir.path() / "fonts.dir");
    CliRun many = cli("index " + std::string(jobs) + dir.path().string());
    EXPECT_EQ(many.status, 0) << jobs;
    EXPECT_EQ(many.out, one.out) << jobs;
    EXPECT_TRUE(readFileBytes(dir.file("fonts.dir")) == index) << jobs << ": the index differs";
  }
}

// A user who may start no more threads (one process at most) still compiles and indexes every
// file, on the one thread there is.
TEST(CliJobs, WithoutThreadsToStartTheWorkIsDoneOnOne) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // The sanitizers' runtimes start threads of their own, and stop the tool when they cannot.
  GTEST_SKIP() << "the sanitizers need threads of their own";
#endif
  if (geteuid() != 0 || !haveProgram("setpriv") || !haveProgram("prlimit")) {
    GTEST_SKIP() << "needs root to act as nobody, setpriv and prlimit";
  }
  std::vector<std::string> inputs = realFonts("75dpi", 40);
  if (inputs.size() < 40) GTEST_SKIP() << "the X font packages are not installed (xfonts-75dpi)";
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  Outcome one = compileIn(dir.path() / "one", "-j 1", inputs);
  ASSERT_NE(one.run.out.find("fonts.dir: "), std::string::npos) << one.run.out;
  fs::path work = dir.path() / "limited";
  fs::create_directories(work / "out");
  ASSERT_EQ(chown(work.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown((work / "out").c_str(), 65534, 65534), 0);
  Outcome limited =
      compileIn(work, "-j 8", inputs,
                "setpriv --reuid=65534 --regid=65534 --clear-groups prlimit --nproc=1 ");
  EXPECT_EQ(limited.run.status, one.run.status) << limited.run.out;
  EXPECT_EQ(limited.run.out, one.run.out);
  EXPECT_TRUE(limited.files == one.files) << "the output directories differ";
}

}  // namespace

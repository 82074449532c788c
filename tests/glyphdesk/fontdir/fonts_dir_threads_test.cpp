// fonts.dir read on several threads: the same bytes as on one, whatever the files, and the old
// index kept when a thread's file cannot be read for want of memory.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "fontdir/fonts_dir.h"
#include "index_test_files.h"
#include "support/fault_plan.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Enough files of each kind for several threads: named BDF and FON files, their base names
// taken again by other kinds and cases, files without a usable name, names an index cannot
// hold, compressed sources, and the installed 75dpi fonts when there are.
void fillDirectory(const TempDir& dir) {
  for (int i = 0; i < 120; ++i) {
    std::string n = std::to_string(i);
    writeText(dir.file("b" + n + ".bdf"), bdfNamed("-Test-B" + n + "-Medium-R-Normal--8-80"));
    writeFileBytes(dir.file("f" + n + ".fon"), fonNamed("-Test-F" + n + "-Bold-R-Normal--9-90"));
    if (i % 7 == 0) writeText(dir.file("f" + n + ".bdf"), bdfNamed("-Test-Twin-" + n));
    if (i % 11 == 0) writeText(dir.file("B" + n + ".BDF"), bdfNamed("-Test-Upper-" + n));
    if (i % 13 == 0) writeText(dir.file("u" + n + ".bdf"), "STARTFONT 2.1\nFONT\n");
    if (i % 17 == 0) writeFileBytes(dir.file("d" + n + ".fon"), fonWithResource({}, "FNT"));
    if (i % 19 == 0) writeText(dir.file("with blank " + n + ".bdf"), bdfNamed("-Test-Blank"));
  }
  if (haveProgram("gzip")) {
    writeText(dir.file("z.bdf"), bdfNamed("-Test-Zipped-Medium-R-Normal--8-80"));
    ASSERT_EQ(runCommand("gzip " + dir.file("z.bdf")), 0);
  }
  for (const std::string& font : installedXFonts()) {
    if (font.find("/75dpi/") != std::string::npos) {
      fs::copy_file(font, dir.path() / fs::path(font).filename());
    }
  }
}

TEST(FontsDirThreads, EveryThreadCountWritesTheSameIndex) {
  TempDir dir;
  fillDirectory(dir);
  int entriesOne = 0;
  ASSERT_TRUE(fontsDirRebuild(dir.path().string(), &entriesOne, nullptr, nullptr, 1));
  const std::string one = readText(dir.file("fonts.dir"));
  EXPECT_GT(entriesOne, 300);
  for (int threads : {2, 3, 8, 64}) {
    fs::remove(dir.path() / "fonts.dir");
    int entries = 0;
    ASSERT_TRUE(fontsDirRebuild(dir.path().string(), &entries, nullptr, nullptr, threads));
    EXPECT_EQ(entries, entriesOne) << threads;
    EXPECT_TRUE(readText(dir.file("fonts.dir")) == one) << threads << " threads differ";
  }
}

// Allocations fail one after another wherever they are counted: each rebuild either writes the
// whole index or, a file read for want of memory, keeps the old one and says so.
TEST(FontsDirThreads, AFailedAllocationOnAnyThreadKeepsTheOldIndex) {
  TempDir dir;
  for (int i = 0; i < 200; ++i) {
    writeText(dir.file("b" + std::to_string(i) + ".bdf"), bdfNamed("-Test-" + std::to_string(i)));
  }
  FailNth counting;
  ASSERT_TRUE(fontsDirRebuild(dir.path().string(), nullptr, nullptr, &counting, 8));
  const std::string whole = readText(dir.file("fonts.dir"));
  long long allocations = counting.count(FaultPoint::allocate);
  ASSERT_GT(allocations, 200);
  int refused = 0;
  for (long long nth = 1; nth <= allocations + 1; nth += allocations / 50 + 1) {
    SCOPED_TRACE(nth);
    writeText(dir.file("fonts.dir"), "old\r\n");
    FailNth faults;
    faults.failAt(FaultPoint::allocate, nth);
    FontsDirFailure failure;
    if (fontsDirRebuild(dir.path().string(), nullptr, &failure, &faults, 8)) {
      EXPECT_EQ(readText(dir.file("fonts.dir")), whole);
      continue;
    }
    ++refused;
    EXPECT_EQ(readText(dir.file("fonts.dir")), "old\r\n");
    EXPECT_EQ(failure.step, FontsDirFailure::Step::reading);
    EXPECT_EQ(failure.systemError, ENOMEM);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 201) << "a file was left";
  }
  EXPECT_GE(refused, 40);
}

}  // namespace

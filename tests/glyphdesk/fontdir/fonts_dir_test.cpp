// The fonts.dir builder: layout, groups, duplicates, name rules, atomic replacement, real fonts.
#include "fontdir/fonts_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "fontdir/fon_reader.h"
#include "index_test_files.h"
#include "support/fault_plan.h"
#include "support/temp_dir.h"

TEST(Latin1ToLower, AsciiAndLatin1Letters) {
  char text[] = "-Adobe-Times-Bold-R-Normal--12-120-75-75-P-67-ISO8859-1\xC9\xD7\xDF\xDE\xC0";
  latin1ToLower(text, text, std::strlen(text));
  // Source and destination are the same buffer, so the conversion has to work in place. Latin-1
  // capitals move up by 0x20 (C9 to E9, DE to FE, C0 to E0), while the multiplication sign D7 and
  // the sharp s DF have no lower case in that range and must stay.
  EXPECT_STREQ(text, "-adobe-times-bold-r-normal--12-120-75-75-p-67-iso8859-1\xE9\xD7\xDF\xFE\xE0");
}

TEST(FontsDir, EmptyDirectoryHasOnlyTheCountLine) {
  TempDir dir;
  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  // The count is left-aligned and padded with blanks to ten columns before the CR LF, so the first
  // line keeps its length as the number grows.
  EXPECT_EQ(readText(dir.file("fonts.dir")), "0         \r\n");
}

TEST(FontsDir, GroupsDuplicatesAndNameRules) {
  TempDir dir;
  // Thirteen files go in and three entries come out. The three courier files share a base name
  // when case is ignored, and the FON wins over the PCF and the BDF.
  writeFileBytes(dir.file("COURIER.FON"),
                 fonNamed("-Misc-Courier-Medium-R-Normal--10-100-75-75-C-60-ISO8859-1"));
  writeText(dir.file("courier.pcf"), "not even read: the FON hides it");
  writeText(dir.file("Courier.bdf"), bdfNamed("-Misc-Courier-Other"));
  // The base name ends at the first dot, so a.b.fon and a.c.fon are both "a"; the first in name
  // order keeps the entry.
  writeFileBytes(dir.file("a.b.fon"), fonNamed("-First"));
  writeFileBytes(dir.file("a.c.fon"), fonNamed("-Second"));
  writeText(dir.file("helv.BDF"), bdfNamed("-Adobe-Helvetica-\xC9"));
  writeText(dir.file("empty.bdf"), bdfNamed(""));
  // A blank or tab in a file name would be taken for the separator between file and font, so such
  // files get no entry.
  writeText(dir.file("with blank.bdf"), bdfNamed("-Blank"));
  writeText(dir.file("tab\tname.bdf"), bdfNamed("-Tab"));
  // This resource holds a proper FONT string but is not of type SNF; numeric.fon below has the
  // right type but a FONT property that is no string. Neither yields a name.
  writeFileBytes(dir.file("other.fon"), fonWithResource({{"FONT", true, 0, "-Other-Tool"}}, "XYZ"));
  writeFileBytes(dir.file("control.fon"), fonNamed("-Bad\x01Name"));
  writeFileBytes(dir.file("numeric.fon"), fonWithResource({{"FONT", false, 7, {}}}));
  writeText(dir.file("notes.txt"), "not a font");

  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  EXPECT_EQ(readText(dir.file("fonts.dir")),
            "3         \r\n"
            "COURIER.FON\t-misc-courier-medium-r-normal--10-100-75-75-c-60-iso8859-1\r\n"
            "a.b.fon\t-first\r\n"
            "helv.BDF\t-adobe-helvetica-\xE9\r\n");
}

TEST(FontsDir, ReadsCompressedAndMixedCaseSourcesByTheirKind) {
  if (!haveProgram("bdftopcf") || !haveProgram("gzip")) GTEST_SKIP() << "bdftopcf or gzip missing";
  TempDir dir;
  writeText(dir.file("one.bdf"), bdfNamed("-One"));
  // The odd case of "Pcf" checks that the kind is recognised whatever the case of the extension.
  ASSERT_EQ(runCommand("bdftopcf -o " + dir.file("two.Pcf") + " " + dir.file("one.bdf")), 0);
  ASSERT_EQ(runCommand("bdftopcf -o " + dir.file("three.pcf") + " " + dir.file("one.bdf") +
                       " && gzip " + dir.file("three.pcf")),
            0);
  writeText(dir.file("four.bdf"), bdfNamed("-Four"));
  // gzip replaces its input, so four.bdf is gone and four.bdf.gz is the sole file with that base
  // name; the same holds for three.pcf above.
  ASSERT_EQ(runCommand("gzip " + dir.file("four.bdf")), 0);
  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  // PCF files come before BDF files and names are sorted within a kind, which is why three.pcf.gz
  // stands ahead of four.bdf.gz.
  EXPECT_EQ(readText(dir.file("fonts.dir")),
            "4         \r\n"
            "three.pcf.gz\t-one\r\n"
            "two.Pcf\t-one\r\n"
            "four.bdf.gz\t-four\r\n"
            "one.bdf\t-one\r\n");
}

TEST(FontsDir, ReplacesAtomicallyAndLeavesNothingBehind) {
  TempDir dir;
  // On a case-sensitive file system this is a different file from fonts.dir, and the rebuild must
  // neither replace nor remove it.
  writeText(dir.file("FONTS.DIR"), "an old index of another program\r\n");
  writeText(dir.file("fonts.dir"), "stale\r\n");
  writeFileBytes(dir.file("x.fon"), fonNamed("-X"));
  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  EXPECT_EQ(readText(dir.file("fonts.dir")), "1         \r\nx.fon\t-x\r\n");
  EXPECT_EQ(readText(dir.file("FONTS.DIR")), "an old index of another program\r\n");
  struct stat status {};
  ASSERT_EQ(stat(dir.file("fonts.dir").c_str(), &status), 0);
  EXPECT_TRUE(status.st_mode & S_IRGRP) << "the X server must be able to read the index";
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry, ++entries;
  // The three are FONTS.DIR, fonts.dir and x.fon.
  EXPECT_EQ(entries, 3u) << "no temporary file is left";
}

// A rebuilt index keeps the mode (and, where the process may, the owner and group) of the one it
// replaces; a new one gets 0666 less the umask.
TEST(FontsDir, ReplacedIndexKeepsItsModeAndOwner) {
  TempDir dir;
  writeFileBytes(dir.file("x.fon"), fonNamed("-X"));
  // 0666 less 027 is 0640, a mode that differs from the usual 0644 and so shows that the umask was
  // applied.
  mode_t mask = umask(027);
  bool made = fontsDirRebuild(dir.path().string());
  // The mask belongs to the whole process, so it is put back before an assertion can leave the
  // test.
  umask(mask);
  ASSERT_TRUE(made);
  struct stat status {};
  ASSERT_EQ(stat(dir.file("fonts.dir").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);

  // With a common umask such as 022 a new file would get 0644, so 0600 after the next rebuild must
  // have come from the replaced index.
  ASSERT_EQ(chmod(dir.file("fonts.dir").c_str(), 0600), 0);
  // Giving a file to another user takes root; for other users the owner check below merely expects
  // the file to remain their own.
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.file("fonts.dir").c_str(), 65534, 65534), 0);
  }
  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  ASSERT_EQ(stat(dir.file("fonts.dir").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_uid, root ? 65534u : geteuid());
  EXPECT_EQ(readText(dir.file("fonts.dir")), "1         \r\nx.fon\t-x\r\n");
}

TEST(FontsDir, FailureAnswersFalseAndKeepsTheOldIndex) {
  TempDir dir;
  EXPECT_FALSE(fontsDirRebuild(dir.file("missing")));
  EXPECT_FALSE(fontsDirRebuild(""));  // names no directory, not the root
  // An index that cannot be replaced: a directory in its place.
  std::filesystem::create_directories(dir.path() / "fonts.dir" / "inside");
  // A file cannot be renamed over a directory, so the rebuild gets as far as a valid entry and
  // then fails. The two entries counted below are this font and the fonts.dir directory.
  writeFileBytes(dir.file("x.fon"), fonNamed("-X"));
  EXPECT_FALSE(fontsDirRebuild(dir.path().string()));
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) (void)entry, ++entries;
  EXPECT_EQ(entries, 2u) << "no temporary file is left";

  if (geteuid() == 0) return;  // root writes into read-only directories
  std::filesystem::remove_all(dir.path() / "fonts.dir");
  writeText(dir.file("fonts.dir"), "old\r\n");
  // Without write permission on the directory no new file can be created beside the index,
  // although the old index itself is still readable.
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  EXPECT_FALSE(fontsDirRebuild(dir.path().string()));
  // The permission is restored before the check so that the temporary directory can be emptied
  // afterwards.
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(readText(dir.file("fonts.dir")), "old\r\n");
}

// Memory that runs out while a font is read stops the rebuild: no entry is silently dropped.
TEST(FontsDir, FontsThatCannotBeReadForWantOfMemoryKeepTheOldIndex) {
  TempDir dir;
  writeText(dir.file("a.bdf"), bdfNamed("-A"));
  writeText(dir.file("b.bdf"), bdfNamed("-B"));
  writeFileBytes(dir.file("c.fon"), fonNamed("-C"));
  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  const std::string whole = readText(dir.file("fonts.dir"));
  int refused = 0;
  // Moves the failing allocation one further on each pass until the rebuild finishes before
  // reaching it. This tries the failure at each counted allocation without knowing their number
  // beforehand.
  for (long long nth = 1;; ++nth) {
    ASSERT_LT(nth, 200) << "the rebuild never completed";
    // Written anew on each pass, so that an index surviving from an earlier pass cannot be
    // mistaken for the one kept by this rebuild.
    writeText(dir.file("fonts.dir"), "old\r\n");
    FontsDirFailure failure;
    FailNth faults;
    faults.failAt(FaultPoint::allocate, nth);
    bool rebuilt = fontsDirRebuild(dir.path().string(), nullptr, &failure, &faults);
    if (rebuilt) {
      // A success must give the full index; a rebuild that skipped the unreadable font and carried
      // on would differ from `whole`.
      EXPECT_EQ(readText(dir.file("fonts.dir")), whole) << nth;
      break;
    }
    ++refused;
    EXPECT_EQ(readText(dir.file("fonts.dir")), "old\r\n") << nth;
    EXPECT_EQ(failure.step, FontsDirFailure::Step::reading) << nth;
    EXPECT_EQ(failure.systemError, ENOMEM) << nth;
  }
  EXPECT_GE(refused, 2);
}

// The index goes through the compiler's output files: failing each of their operations in turn
// leaves the old index (or none) and no temporary file, and says that the index could not be
// written.
TEST(FontsDir, EveryFailedOutputOperationKeepsTheOldIndex) {
  TempDir dir;
  writeText(dir.file("a.bdf"), bdfNamed("-A"));
  writeFileBytes(dir.file("c.fon"), fonNamed("-C"));
  for (bool replacing : {true, false}) {
    for (FaultPoint point : {FaultPoint::open, FaultPoint::write, FaultPoint::flush,
                             FaultPoint::close, FaultPoint::rename}) {
      SCOPED_TRACE(std::string(replacing ? "replacing" : "new") + ", operation " +
                   std::to_string(static_cast<int>(point)));
      // Clears what the previous pass left, so that the second half really starts without an
      // index.
      std::filesystem::remove(dir.file("fonts.dir"));
      if (replacing) writeText(dir.file("fonts.dir"), "old\r\n");
      FailNth faults;
      faults.failAt(point, 1);
      FontsDirFailure failure;
      EXPECT_FALSE(fontsDirRebuild(dir.path().string(), nullptr, &failure, &faults));
      // A count of one shows that the operation was reached and that the rebuild did not try it
      // again after the failure.
      EXPECT_EQ(faults.count(point), 1);
      EXPECT_EQ(failure.step, FontsDirFailure::Step::writing);
      EXPECT_EQ(failure.path, dir.file("fonts.dir"));
      EXPECT_EQ(failure.systemError, point == FaultPoint::write ? ENOSPC : EIO);
      if (replacing) {
        EXPECT_EQ(readText(dir.file("fonts.dir")), "old\r\n");
      }
      size_t entries = 0;
      for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        (void)entry, ++entries;
      // The two fonts remain in both cases, and the old index makes the third entry when there was
      // one to replace.
      EXPECT_EQ(entries, replacing ? 3u : 2u) << "no temporary file is left";
    }
  }
  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  // Without faults the same directory can be indexed; c.fon precedes a.bdf because the kind is
  // sorted before the name.
  EXPECT_EQ(readText(dir.file("fonts.dir")), "2         \r\nc.fon\t-c\r\na.bdf\t-a\r\n");
}

TEST(FonReader, RejectsDamagedSnfResources) {
  TempDir dir;
  struct Case {
    const char* what;
    size_t offset;  // into the SNF data at 0x100
    unsigned value;
  };
  // 72 + 16 is where the property records start and 10 is the length of one, so this hits the name
  // offset of the second record, FONT. The pool is 28 bytes long here, far short of 999.
  for (Case c : {Case{"name offset beyond the pool", 72 + 16 + 10, 999},
                 {"last column above 255", 18, 300},
                 {"first row above last", 20, 2},
                 {"pool shorter than the strings", 26, 4}}) {
    Bytes fon = fonNamed("-Some-Name");
    put16(fon, 0x100 + c.offset, c.value);
    writeFileBytes(dir.file("bad.fon"), fon);
    std::FILE* file = std::fopen(dir.file("bad.fon").c_str(), "rb");
    char name[fontNameSize] = "unchanged";
    EXPECT_FALSE(fonReadFontName(file, name)) << c.what;
    std::fclose(file);
  }
  Bytes unterminated = fonNamed("-Name");
  // The pool holds 22 bytes of strings padded to 24. Cutting four removes the padding, the
  // terminator and the final "e", while the header still claims 24 bytes.
  unterminated.resize(unterminated.size() - 4);  // cuts the pool's last string and padding
  writeFileBytes(dir.file("cut.fon"), unterminated);
  std::FILE* file = std::fopen(dir.file("cut.fon").c_str(), "rb");
  char name[fontNameSize];
  EXPECT_FALSE(fonReadFontName(file, name));
  std::fclose(file);
}

namespace {

// Maps file name to font name, so that two indexes compare equal whatever the order of their
// lines.
std::map<std::string, std::string> indexEntries(const std::string& path, bool lower) {
  std::map<std::string, std::string> byFile;
  std::istringstream in(readText(path));
  std::string line;
  // Skips the count line, which is not an entry.
  std::getline(in, line);
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t split = line.find_first_of(" \t");
    std::string font = line.substr(line.find_first_not_of(" \t", split));
    if (lower) latin1ToLower(font.data(), font.data(), font.size());
    byFile[line.substr(0, split)] = font;
  }
  return byFile;
}

// Rebuilds the index of `dir` and a copy's with mkfontdir; compares the names.
void expectSameAsMkfontdir(const TempDir& dir, size_t atLeast) {
  TempDir theirs;
  // The copy is taken before the rebuild, so mkfontdir starts from the fonts alone and never sees
  // the index made here.
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    std::filesystem::copy_file(entry.path(), theirs.path() / entry.path().filename());
  }
  ASSERT_TRUE(fontsDirRebuild(dir.path().string()));
  ASSERT_EQ(runCommand("mkfontdir " + theirs.path().string()), 0);
  auto mine = indexEntries(dir.file("fonts.dir"), false);
  // Keeps two empty or nearly empty indexes from passing as equal.
  EXPECT_GE(mine.size(), atLeast);
  // Just the mkfontdir side is lowered: the names written by fontsDirRebuild must already be in
  // lower case.
  EXPECT_EQ(mine, indexEntries(theirs.file("fonts.dir"), true));
}

}  // namespace

TEST(FontsDir, RealFontsNamedAsMkfontdirNamesThem) {
  auto fonts = installedXFonts();
  if (fonts.empty()) GTEST_SKIP() << "no X font packages installed (xfonts-base)";
  if (!haveProgram("mkfontdir") || !haveProgram("pcf2bdf")) {
    GTEST_SKIP() << "mkfontdir (xfonts-utils) or pcf2bdf is not installed";
  }
  TempDir pcf, bdf;
  int converted = 0;
  for (const std::string& font : fonts) {
    std::string name = std::filesystem::path(font).filename().string();
    if (font.find("/75dpi/") != std::string::npos) std::filesystem::copy_file(font, pcf.file(name));
    // The counter moves on for misc fonts alone, because the path test comes first; it limits the
    // conversions to sixty.
    if (font.find("/misc/") != std::string::npos && converted++ < 60) {
      std::string base = name.substr(0, name.find(".pcf"));
      writeFileBytes(pcf.file("x.tmp"), gunzipFile(font));
      ASSERT_EQ(runCommand("pcf2bdf -o " + bdf.file(base + ".bdf") + " " + pcf.file("x.tmp")), 0);
      // The unpacked copy has to be gone before the pcf directory is compared.
      std::filesystem::remove(pcf.file("x.tmp"));
    }
  }
  expectSameAsMkfontdir(pcf, 300);
  expectSameAsMkfontdir(bdf, 50);
}

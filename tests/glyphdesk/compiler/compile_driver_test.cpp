// The compile driver: names, reports, committed goldens of BDF fixtures, and every failure path.
#include "compiler/compile_driver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "support/fault_plan.h"
#include "support/fon_dump.h"
#include "support/font_builder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the compiler over files on disk: a test puts sources in one temporary directory, compiles
// into another and checks the result code, the messages shown, and the names and bytes left
// behind. CompileTest holds the run, directories and reporter, and its compile() is the usual way
// to fontCompile. The reporter gathers messages from one call to the next, so tests that compile
// in a loop clear it in each round. Many failures are provoked by a fault plan, which is asked at
// each operation and makes a chosen use of it fail.
const std::string fixtures = std::string(GD_TEST_DATA) + "/fon/";

// GoogleTest makes a new fixture for each test, so the output directory starts empty and no
// message is left from another test.
class CompileTest : public ::testing::Test {
 protected:
  // Compiles in the fixture's run, whose diagnostics then tell why the last file failed.
  int compile(std::vector<std::string> paths, FaultPlan* faults = nullptr) {
    // The first name is skipped like a program name in argv, so the count passed is one more than
    // the number of sources.
    std::vector<const char*> names{"ignored"};
    for (const std::string& p : paths) names.push_back(p.c_str());
    std::string target = out.path().string();
    run.faults = faults;
    int result =
        fontCompile(run, static_cast<int>(names.size()), names.data(), target.c_str(), reporter);
    // The plan belongs to the caller and may be gone by the next compile, so the run must not keep
    // the pointer. The diagnostics stay, and tests read them after the call.
    run.faults = nullptr;
    atomsFree(run);
    return result;
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out.path()))
      names.push_back(e.path().filename().string());
    // Directory iteration has no set order; sorting lets tests compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }
  RunContext run;
  TempDir out;
  TempDir in;
  RecordingReporter reporter;
};

// Returns void because the ASSERT macros need it. A failed one leaves only this function, and the
// calling test goes on.
void gzipFile(const std::string& from, const std::string& to) {
  std::vector<unsigned char> bytes = readFileBytes(from);
  gzFile gz = gzopen(to.c_str(), "wb");
  ASSERT_NE(gz, nullptr);
  // gzwrite returns the number of uncompressed bytes it took, 0 on error, so the input size is
  // what a full write gives.
  ASSERT_EQ(gzwrite(gz, bytes.data(), static_cast<unsigned>(bytes.size())),
            static_cast<int>(bytes.size()));
  gzclose(gz);
}

// The count includes the skipped first name, so 1 as well as 0 means that there is no source.
TEST_F(CompileTest, CountOfOneAnswersZeroAndTouchesNothing) {
  const char* names[] = {"only"};
  EXPECT_EQ(fontCompile(run, 1, names, out.path().c_str(), reporter), 0);
  EXPECT_EQ(fontCompile(run, 0, names, out.path().c_str(), reporter), 0);
  EXPECT_TRUE(entries().empty());
}

// The golden is both the committed file's name and the name the output must get, so each case
// checks naming too: proportional.bdf has to come out as proporti.fon, its stem cut to eight
// characters.
struct GoldenCase {
  const char* source;
  const char* golden;
};

class CompileGoldenTest : public CompileTest, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(CompileGoldenTest, FixtureCompilesToItsCommittedGoldenAndFreeTypeAgrees) {
  std::string source = fixtures + GetParam().source;
  ASSERT_EQ(compile({source}), resultSuccess);
  EXPECT_TRUE(reporter.shown.empty());
  std::string fon = out.file(GetParam().golden);
  EXPECT_TRUE(sameFonBytes(readFileBytes(fixtures + GetParam().golden), readFileBytes(fon)));
  // Equal bytes only show that the output still matches the golden. Reading source and output with
  // FreeType checks the glyphs themselves, without relying on the golden.
  FreeTypeFile original(source), compiled(fon);
  ASSERT_TRUE(original.ok() && compiled.ok()) << original.error() << compiled.error();
  for (unsigned code : original.codes(0)) {
    // The high byte of a code is its row, and rows become faces counted from the row of the first
    // code: if that is 0x2121, code 0x2345 is looked up in face 2 as 0x45.
    int face = static_cast<int>((code >> 8) - (original.codes(0).front() >> 8));
    EXPECT_EQ(compiled.ink(face, code & 0xFF), original.ink(0, code)) << code;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, CompileGoldenTest,
                         ::testing::Values(GoldenCase{"fixed.bdf", "fixed.fon"},
                                           GoldenCase{"proportional.bdf", "proporti.fon"},
                                           GoldenCase{"twobyte.bdf", "twobyte.fon"}));

TEST_F(CompileTest, NamesPickTheReaderAndTheOutputName) {
  fs::create_directories(in.path() / "Mixed.bdf");
  // The file name mixes case and has two extensions: the BDF reader must still be chosen, and the
  // output must be fixed.fon, in lower case with both extensions gone.
  std::string capital = in.file("Mixed.bdf/Fixed.BDF.gz");
  gzipFile(fixtures + "fixed.bdf", capital);
  const std::string before = capital;
  ASSERT_EQ(compile({capital}), resultSuccess);  // opened under its own (mixed-case) name
  EXPECT_EQ(capital, before);
  EXPECT_EQ(entries(), std::vector<std::string>{"fixed.fon"});
  EXPECT_TRUE(
      sameFonBytes(readFileBytes(fixtures + "fixed.fon"), readFileBytes(out.file("fixed.fon"))));
  // A directory named like a BDF file does not make its PCF-named content BDF.
  std::string pcfName = in.file("Mixed.bdf/text.pcf");
  fs::copy_file(fixtures + "fixed.bdf", pcfName);
  // The content is valid BDF, so a search for .bdf in the whole path would make this compile
  // succeed. It fails because the name text.pcf sends it to the PCF reader.
  EXPECT_EQ(compile({pcfName}), resultFailed);
  // One message for both compiles, so the successful one above showed none.
  ASSERT_EQ(reporter.shown.size(), 1u);
  EXPECT_EQ(reporter.shown[0], "[1350] cannot compile text.pcf.[1550]");
}

TEST_F(CompileTest, RejectedBdfReportsFileDetailAndLine) {
  // The %s must come out unchanged in the message, which it would not if the file name were ever
  // used as a format string.
  std::string bad = in.file("bad%s.bdf");
  // Three lines, STARTFONT 2.1, FONT x and FOO: the unknown keyword is on the third, which is the
  // line the message must give.
  writeFileBytes(bad, std::vector<unsigned char>{'S', 'T', 'A',  'R', 'T',  'F', 'O', 'N', 'T',
                                                 ' ', '2', '.',  '1', '\n', 'F', 'O', 'N', 'T',
                                                 ' ', 'x', '\n', 'F', 'O',  'O', '\n'});
  EXPECT_EQ(compile({bad, fixtures + "fixed.bdf"}), resultFailed);
  ASSERT_EQ(reporter.shown.size(), 1u);
  EXPECT_EQ(reporter.shown[0], "[1350] cannot compile bad%s.bdf.[2873][1351] line 3.");
  EXPECT_TRUE(entries().empty());  // stopped: the second file was not compiled
}

// Damaged compressed input is a rejection of its own, wherever in the stream the damage lies;
// a header that is not the codec's says so.
TEST_F(CompileTest, DamagedCompressedInputIsRejectedAsDamaged) {
  struct Case {
    const char* file;
    const char* shown;
  } cases[] = {
      {"name-changed.bdf.gz", "[1562]"}, {"midstream.bdf.gz", "[1562]"},
      {"truncated.bdf.gz", "[1562]"},    {"bad-code.bdf.Z", "[1562]"},
      {"bad-header.bdf.gz", "[1564]"},   {"bad-header.bdf.Z", "[1563]"},
  };
  for (const Case& c : cases) {
    reporter.shown.clear();
    std::string file = std::string(GD_TEST_DATA) + "/compressed/" + c.file;
    EXPECT_EQ(compile({file}), resultFailed) << c.file;
    ASSERT_EQ(reporter.shown.size(), 1u) << c.file;
    std::string expected = "[1350] cannot compile " + std::string(c.file) + "." + c.shown;
    // Only the beginning is compared, so whatever the message adds after the bracketed number is
    // left open.
    EXPECT_EQ(reporter.shown[0].substr(0, expected.size()), expected) << reporter.shown[0];
    EXPECT_TRUE(entries().empty()) << c.file;
  }
}

// pcf/micro.fon is a PCF font under a FON name: compiled into its own directory, its output
// would replace it. That, a hard link and a symbolic link at the output name are refused.
TEST_F(CompileTest, OutputThatIsTheInputItselfIsRefused) {
  std::vector<unsigned char> pcf = readFileBytes(std::string(GD_TEST_DATA) + "/pcf/micro.fon");
  std::string own = out.file("micro.fon");
  writeFileBytes(own, pcf);
  std::string linked = in.file("linked.pcf");
  writeFileBytes(linked, pcf);
  // A hard link is the same file under an unrelated path, so the refusal cannot come from
  // comparing names.
  ASSERT_EQ(link(linked.c_str(), out.file("linked.fon").c_str()), 0);
  std::string pointed = in.file("pointed.pcf");
  writeFileBytes(pointed, pcf);
  // This link leads back to the source itself. A link to some other file is not refused but
  // replaced, as ReplacedOutputKeepsItsModeAndOwner checks.
  fs::create_symlink(pointed, out.path() / "pointed.fon");
  for (const std::string& source : {own, linked, pointed}) {
    reporter.shown.clear();
    EXPECT_EQ(compile({source}), resultCannotCreate) << source;
    // resultCannotCreate has several causes; the reason shows that this is the same-file refusal
    // and not, say, a directory that cannot be written.
    EXPECT_EQ(run.diagnostics.reason, reasonSameFile) << source;
    std::string output = out.path().string() + "/" + fs::path(source).stem().string() + ".fon";
    EXPECT_EQ(reporter.shown,
              std::vector<std::string>{"[1353] " + source + " is its own output " + output});
    // The refusal has to come before anything is written, since the source would be lost with the
    // output.
    EXPECT_EQ(readFileBytes(source), pcf) << source;
  }
  EXPECT_EQ(entries(), (std::vector<std::string>{"linked.fon", "micro.fon", "pointed.fon"}));
}

// Rejections that no detail names still say why; for BDF the text names the line's keyword.
TEST_F(CompileTest, RejectionsWithoutADetailGiveTheirReason) {
  std::vector<unsigned char> bytes = readFileBytes(fixtures + "fixed.bdf");
  const std::string font(bytes.begin(), bytes.end());
  // Works on its own copy and changes the first match only, so each case starts from the whole
  // fixture. If the fixture no longer holds the text looked for, replace throws std::out_of_range
  // and the case cannot run unchanged.
  auto with = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  // Keeps the font up to its second glyph, sets the glyph count to 1 to match, takes the code away
  // from the glyph that is left and closes the font again. What remains is well formed but has no
  // encoded glyph.
  std::string onlyUnencoded =
      with(with(font.substr(0, font.find("STARTCHAR B")), "CHARS 4", "CHARS 1"), "ENCODING 65",
           "ENCODING -1") +
      "ENDFONT\n";
  struct Case {
    std::string text;
    const char* shown;
  } cases[] = {
      {with(font, "STARTPROPERTIES 4", "STARTPROPERTIES 2000000000"), "[2882]"},
      {with(font, "BBX 5 7 0 0", "BBX -5 7 0 0"), "[2880]"},
      {with(font, "FONT_ASCENT 8", "FONT_ASCENT 200000"), "[2884]"},
      {with(font, "FONT_ASCENT 8", "FONT_ASCENT eight"), "[2881]"},
      {with(font, "FONT_ASCENT 8", "COPYRIGHT \"none\""), "[2883]"},
      {onlyUnencoded, "[2885]"},
  };
  for (const Case& c : cases) {
    reporter.shown.clear();
    writeFileBytes(in.file("font.bdf"), std::vector<unsigned char>(c.text.begin(), c.text.end()));
    EXPECT_EQ(compile({in.file("font.bdf")}), resultFailed) << c.shown;
    ASSERT_EQ(reporter.shown.size(), 1u) << c.shown;
    // The comparison stops at the word "line", because the number after it depends on the case.
    std::string expected = std::string("[1350] cannot compile font.bdf.") + c.shown + "[1351] line";
    EXPECT_EQ(reporter.shown[0].substr(0, expected.size()), expected) << reporter.shown[0];
  }
}

// Memory that runs out anywhere in a compile is named as the reason, for PCF input too.
TEST_F(CompileTest, MemoryThatRunsOutIsTheReasonShown) {
  std::string pcf = in.file("micro.pcf");
  fs::copy_file(std::string(GD_TEST_DATA) + "/pcf/micro.fon", pcf);
  int failures = 0;
  // Fails the first allocation, then the second and so on, until a compile makes fewer than nth
  // and succeeds. This covers them without knowing how many there are; the limit of 500 ends a
  // loop that never gets there.
  for (long long nth = 1;; ++nth) {
    ASSERT_LT(nth, 500) << "the compile never completed";
    reporter.shown.clear();
    FailNth faults;
    faults.failAt(FaultPoint::allocate, nth);
    int result = compile({pcf}, &faults);
    if (result == resultSuccess) break;
    ++failures;
    EXPECT_EQ(result, resultFailed) << nth;
    ASSERT_EQ(reporter.shown.size(), 1u) << nth;
    EXPECT_EQ(reporter.shown[0], "[1350] cannot compile micro.pcf.[1565]") << nth;
  }
  // A compile that succeeded in the first rounds would end the loop with hardly anything tested,
  // so a minimum of failures is asked for.
  EXPECT_GE(failures, 10);
}

TEST_F(CompileTest, UnreadableInputAnswers83WithoutMessage) {
  // The good file comes second: the empty output directory shows that the driver stopped at the
  // missing one.
  EXPECT_EQ(compile({in.file("missing.bdf"), fixtures + "fixed.bdf"}), resultCannotOpen);
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_TRUE(entries().empty());
}

TEST_F(CompileTest, TargetThatCannotBeWrittenAnswers88) {
  std::string target = out.file("not-a-directory");
  writeFileBytes(target, {1, 2, 3});
  std::string source = fixtures + "fixed.bdf";
  const char* names[] = {"", source.c_str()};
  EXPECT_EQ(fontCompile(run, 2, names, target.c_str(), reporter), resultCannotCreate);
  // The missing directory must not be created either, or entries() would list it below.
  EXPECT_EQ(fontCompile(run, 2, names, out.file("missing/dir").c_str(), reporter),
            resultCannotCreate);
  fs::path previous = fs::current_path();
  // With the output directory as the current one, a file wrongly made for the empty target would
  // show up in entries().
  fs::current_path(out.path());
  EXPECT_EQ(fontCompile(run, 2, names, "", reporter), resultCannotCreate);  // not the current dir
  fs::current_path(previous);
  EXPECT_EQ(entries(), std::vector<std::string>{"not-a-directory"});
}

TEST_F(CompileTest, TwoSourcesOfOneOutputNameIn88ForTheSecond) {
  fs::create_directories(in.path() / "a");
  fs::create_directories(in.path() / "b");
  std::string first = in.file("a/fixed.bdf"), second = in.file("b/fixed.bdf");
  fs::copy_file(fixtures + "fixed.bdf", first);
  // A different font under the same name, so that the byte comparison below would notice if the
  // second source replaced the first one's output.
  fs::copy_file(fixtures + "proportional.bdf", second);
  EXPECT_EQ(compile({first, second}), resultCannotCreate);
  ASSERT_EQ(reporter.shown.size(), 1u);
  EXPECT_EQ(reporter.shown[0],
            "[1352] " + first + " and " + second + " compile to the same file name fixed.fon");
  EXPECT_TRUE(
      sameFonBytes(readFileBytes(fixtures + "fixed.fon"), readFileBytes(out.file("fixed.fon"))));
}

// Over an old file (written under a temporary name) and under a new name (written without a
// name, or under a temporary one when it cannot be linked in).
TEST_F(CompileTest, EveryFailedOperationLeavesTheOldFileAndNoTemporary) {
  const std::vector<unsigned char> old{'o', 'l', 'd'};
  std::string fon = out.file("twobyte.fon");
  struct Case {
    FaultPoint operation;
    int expected;
    bool unlinkable = false;  // the new file cannot be linked in
  } cases[] = {
      {FaultPoint::open, resultCannotCreate},      {FaultPoint::write, resultWriteError},
      {FaultPoint::seek, resultWriteError},        {FaultPoint::flush, resultWriteError},
      {FaultPoint::close, resultWriteError},       {FaultPoint::rename, resultCannotCreate},
      {FaultPoint::write, resultWriteError, true}, {FaultPoint::close, resultWriteError, true}};
  for (bool replacing : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(replacing ? "replacing" : "new") + ", operation " +
                   std::to_string(static_cast<int>(c.operation)) +
                   (c.unlinkable ? ", not linkable" : ""));
      int result = 0;
      // Each round fails a later use of the operation. If it is used three times, rounds 1 to 3
      // fail and round 4 counts only three uses, so nothing failed and the loop ends with a good
      // file. An operation that this path does not use ends the loop in round 1.
      for (long long nth = 1; nth < 20; ++nth) {
        // A successful or failed round may leave something behind, so each one starts again from
        // no file or from the old one.
        fs::remove(fon);
        if (replacing) writeFileBytes(fon, old);
        reporter.shown.clear();
        FailNth faults;
        faults.failAt(c.operation, nth);
        // Failing the first link as well sends a new file down the path with a temporary name,
        // where the chosen operation is then made to fail.
        if (c.unlinkable) faults.failAt(FaultPoint::link, 1);
        result = compile({fixtures + "twobyte.bdf"}, &faults);
        if (faults.count(c.operation) < nth) break;  // nothing left to fail: the run succeeded
        EXPECT_EQ(result, c.expected) << "#" << nth;
        // A failed write stands for a full disk, the other operations for an I/O error. The
        // diagnostics must keep the error of the operation that failed, not one from a later call.
        int error = c.operation == FaultPoint::write ? ENOSPC : EIO;
        EXPECT_EQ(run.diagnostics.systemError, error) << "the reason the tool gives";
        EXPECT_EQ(entries(),
                  replacing ? std::vector<std::string>{"twobyte.fon"} : std::vector<std::string>{});
        if (replacing) {
          EXPECT_EQ(readFileBytes(fon), old);
        }
        std::vector<std::string> message;
        // A write error shows its own message. The resultCannotCreate cases here show none, unlike
        // the name conflicts that give the same result, so the caller has only the diagnostics to
        // go by.
        if (c.expected == resultWriteError) message.push_back("[118] Could not write to font file");
        EXPECT_EQ(reporter.shown, message);
      }
      // This also catches a loop that ran through all its rounds without reaching a compile in
      // which nothing failed.
      EXPECT_EQ(result, resultSuccess);
      EXPECT_EQ(entries(), std::vector<std::string>{"twobyte.fon"});
      EXPECT_TRUE(sameFonBytes(readFileBytes(fixtures + "twobyte.fon"), readFileBytes(fon)));
    }
  }
}

// Where the kernel does not let a file be linked by its descriptor, it is linked through /proc.
TEST_F(CompileTest, AnUnnamedFileIsLinkedThroughProcWhereItCannotBeByDescriptor) {
  FailNth faults;
  // Linking by descriptor has a fault point of its own, so only this first way fails and the one
  // through /proc can go ahead.
  faults.failAt(FaultPoint::linkDescriptor, 1);
  ASSERT_EQ(compile({fixtures + "fixed.bdf"}, &faults), resultSuccess);
  // One attempt by descriptor was made and refused, so the file got its name the other way.
  EXPECT_EQ(faults.count(FaultPoint::linkDescriptor), 1);
  EXPECT_EQ(entries(), std::vector<std::string>{"fixed.fon"});
  EXPECT_TRUE(
      sameFonBytes(readFileBytes(fixtures + "fixed.fon"), readFileBytes(out.file("fixed.fon"))));
}

// Another program creates the output's name while the new file is written: the file replaces it
// under a temporary name, taking its mode.
TEST_F(CompileTest, AnOutputNameTakenMeanwhileIsReplaced) {
  // This plan makes nothing fail. It uses the question asked at the first link as the moment to
  // create the output's name, when the driver has already taken it to be free.
  struct TakeTheName : FaultPlan {
    std::string path;
    int linking = 0;
    bool fails(FaultPoint point) override {
      if (point == FaultPoint::link && ++linking == 1) {
        writeFileBytes(path, {'n', 'e', 'w'});
        // Set explicitly, because the mode a file is created with depends on the umask.
        chmod(path.c_str(), 0640);
      }
      return false;
    }
  } plan;
  plan.path = out.file("fixed.fon");
  ASSERT_EQ(compile({fixtures + "fixed.bdf"}, &plan), resultSuccess);
  // After the name turned out to be taken, the driver did not try to link again but went on to
  // replace the file.
  EXPECT_EQ(plan.linking, 1);
  EXPECT_EQ(entries(), std::vector<std::string>{"fixed.fon"});
  EXPECT_TRUE(sameFonBytes(readFileBytes(fixtures + "fixed.fon"), readFileBytes(plan.path)));
  struct stat status {};
  ASSERT_EQ(stat(plan.path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// A symbolic link at the output name that points nowhere is replaced by the file, and nothing is
// made where it points.
TEST_F(CompileTest, ADanglingLinkAtTheOutputNameIsReplaced) {
  std::string nowhere = in.file("nowhere.fon");
  fs::create_symlink(nowhere, out.path() / "fixed.fon");
  ASSERT_EQ(compile({fixtures + "fixed.bdf"}), resultSuccess);
  struct stat status {};
  // lstat looks at the name itself, where stat would follow a link, so a regular file here means
  // that the link is gone.
  ASSERT_EQ(lstat(out.file("fixed.fon").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_TRUE(
      sameFonBytes(readFileBytes(fixtures + "fixed.fon"), readFileBytes(out.file("fixed.fon"))));
  EXPECT_FALSE(fs::exists(nowhere));
  EXPECT_EQ(entries(), std::vector<std::string>{"fixed.fon"});
}

// A FON file compiled over an existing one keeps its mode (and, where the process may, its owner
// and group); a symbolic link at the output name is replaced, and the file it points to is left.
TEST_F(CompileTest, ReplacedOutputKeepsItsModeAndOwner) {
  std::string fon = out.file("fixed.fon");
  writeFileBytes(fon, {'o', 'l', 'd'});
  ASSERT_EQ(chmod(fon.c_str(), 0640), 0);
  // Giving a file to another owner generally takes root, so the owner and group are changed only
  // then; otherwise the process's own ids are expected.
  bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(fon.c_str(), 65534, 65534), 0);
  }
  ASSERT_EQ(compile({fixtures + "fixed.bdf"}), resultSuccess);
  struct stat status {};
  ASSERT_EQ(stat(fon.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(status.st_uid, root ? 65534u : geteuid());
  EXPECT_EQ(status.st_gid, root ? 65534u : getegid());
  EXPECT_TRUE(sameFonBytes(readFileBytes(fixtures + "fixed.fon"), readFileBytes(fon)));

  std::string target = in.file("elsewhere");
  writeFileBytes(target, {'k', 'e', 'p', 't'});
  ASSERT_EQ(chmod(target.c_str(), 0600), 0);
  fs::create_symlink(target, out.path() / "twobyte.fon");
  // A new file's mode depends on the umask, so it is fixed for this compile: 0666 without 022 is
  // 0644, which differs from the 0600 of the link's target. The umask belongs to the whole process
  // and is put back before an assertion can leave the test.
  mode_t mask = umask(022);
  int result = compile({fixtures + "twobyte.bdf"});
  umask(mask);
  ASSERT_EQ(result, resultSuccess);
  ASSERT_EQ(lstat(out.file("twobyte.fon").c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0644u);  // a new file: the link's target lends nothing
  EXPECT_EQ(readFileBytes(target), (std::vector<unsigned char>{'k', 'e', 'p', 't'}));
}

TEST_F(CompileTest, FontTooLargeAnswers90AndKeepsTheOldFile) {
  std::string big = "/usr/share/fonts/X11/misc/18x18ja.pcf.gz";
  if (!fs::exists(big)) GTEST_SKIP() << big << " missing (install xfonts-base)";
  std::string fon = out.file("18x18ja.fon");
  writeFileBytes(fon, {'o', 'l', 'd'});
  EXPECT_EQ(compile({big}), resultTooLarge);
  EXPECT_EQ(readFileBytes(fon), (std::vector<unsigned char>{'o', 'l', 'd'}));
  EXPECT_EQ(entries(), std::vector<std::string>{"18x18ja.fon"});
  // A font that is too large is told by its result alone; showing something to the user is left to
  // the caller.
  EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(CompileTest, NoRowFileEverReachesTheCurrentDirectory) {
  // A file of the user's that a working file named after row 0 would overwrite. The font has
  // two-byte codes and is compiled with this directory as the current one.
  std::string row0 = in.file("row0.fnt");
  writeFileBytes(row0, {'u', 's', 'e', 'r'});
  fs::path previous = fs::current_path();
  fs::current_path(in.path());
  int result = compile({fixtures + "twobyte.bdf"});
  fs::current_path(previous);
  EXPECT_EQ(result, resultSuccess);
  EXPECT_EQ(readFileBytes(row0), (std::vector<unsigned char>{'u', 's', 'e', 'r'}));
  // Counts the directory's entries: only row0.fnt may be there, so no working file under another
  // name was left either.
  EXPECT_EQ(std::distance(fs::directory_iterator(in.path()), fs::directory_iterator()), 1);
}

TEST(CompileIsBdfName, LooksAtTheFileNameOnly) {
  EXPECT_TRUE(compileIsBdfName("/x/helvR12.BDF"));
  // The compression suffix is passed over before the extension is looked at.
  EXPECT_TRUE(compileIsBdfName("helvR12.bdf.Z"));
  EXPECT_FALSE(compileIsBdfName("/fonts.bdf/helvR12.pcf.gz"));
  // A backslash separates directories too, so the name looked at is b.pcf.
  EXPECT_FALSE(compileIsBdfName("c:\\a.bdf\\b.pcf"));
}

}  // namespace

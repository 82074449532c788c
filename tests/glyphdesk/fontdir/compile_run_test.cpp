// The main window's compile and delete runs: the files of the snapshot compiled one by one into
// its target, what ends a run and how its files are counted, the summary messages, and the
// delete questions with deletion by full path.
#include "fontdir/compile_run.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "compiler/core/core.h"
#include "compiler/fon/fon.h"
#include "fontdir/font_delete.h"
#include "support/fault_plan.h"
#include "support/font_builder.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const std::string fixtures = std::string(GD_TEST_DATA) + "/fon/";

// Records the run's steps; cancels after file `cancelAfter` (counted from 1), and runs `between`
// between files.
struct Observer : CompileRunObserver {
  void fileStarting(size_t done, const std::string& source, const std::string& target) override {
    steps.push_back("start " + std::to_string(done) + " " + source + " " + target);
  }
  void fileFinished(size_t done, const std::string& source, const std::string&) override {
    steps.push_back("end " + std::to_string(done) + " " + fs::path(source).filename().string());
    finished = done;
  }
  // Compares for equality, and both counters start at 0, so this answers true until a file has
  // finished. The tests therefore rely on the run not stopping for it before the first file. After
  // that, a cancelAfter of 0 means no cancel.
  bool cancelled() override { return finished == cancelAfter; }
  void betweenFiles() override {
    ++pumps;
    if (between) between();
  }
  std::vector<std::string> steps;
  size_t finished = 0;
  size_t cancelAfter = 0;
  int pumps = 0;
  std::function<void()> between;
};

// The five inputs are copies of one valid font, so a file fails only where a test arranges it.
// Input and output directories are separate, which lets written() list nothing but results.
class CompileRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"one.bdf", "two.bdf", "three.bdf", "four.bdf", "five.bdf"}) {
      fs::copy_file(fixtures + "fixed.bdf", in.file(name));
    }
    run.sourceDirectory = in.path().string();
    run.targetDirectory = out.path().string();
  }
  std::vector<std::string> written() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(out.path())) {
      names.push_back(e.path().filename().string());
    }
    // Directory iteration has no fixed order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir in, out;
  CompileRun run;
  Observer observer;
  RecordingReporter reporter;
};

TEST_F(CompileRunTest, EachFileIsCompiledIntoTheTargetBetweenProgressSteps) {
  run.names = {"one.bdf", "Two.BDF"};
  // The source keeps its mixed case in the steps, while the target name is expected in lower case:
  // Two.BDF becomes two.fon.
  fs::rename(in.file("two.bdf"), in.file("Two.BDF"));
  compileRunExecute(run, observer, reporter);
  EXPECT_EQ(written(), (std::vector<std::string>{"one.fon", "two.fon"}));
  std::string source = in.path().string(), target = out.path().string();
  // The count is of files already finished, so a file starts with the number the one before it
  // ended with.
  EXPECT_EQ(observer.steps,
            (std::vector<std::string>{
                "start 0 " + source + "/one.bdf " + target + "/one.fon", "end 1 one.bdf",
                "start 1 " + source + "/Two.BDF " + target + "/two.fon", "end 2 Two.BDF"}));
  EXPECT_EQ(observer.pumps, 1);  // between the files, not after the last
  EXPECT_EQ(run.counts.selected, 2);
  EXPECT_EQ(run.counts.compiled, 2);
  EXPECT_EQ(run.handled, 2u);
}

TEST_F(CompileRunTest, CancelFinishesTheFileInHandAndCountsTheRestAsFailed) {
  run.names = {"one.bdf", "two.bdf", "three.bdf", "four.bdf", "five.bdf"};
  observer.cancelAfter = 2;
  compileRunExecute(run, observer, reporter);
  EXPECT_EQ(written(), (std::vector<std::string>{"one.fon", "two.fon"}));
  EXPECT_EQ(run.handled, 2u);
  EXPECT_EQ(run.counts.compiled, 2);
  // The three files not reached count as failed, but handled stays at 2, so compiled plus failed
  // still adds up to the five selected.
  EXPECT_EQ(run.counts.failed, 3);
  EXPECT_EQ(run.counts.tooLarge, 0);
}

TEST_F(CompileRunTest, ACancelPressedDuringAFileStopsTheRunBeforeTheNext) {
  run.names = {"one.bdf", "two.bdf", "three.bdf", "four.bdf", "five.bdf"};
  // The press reaches the program when it lets its windows run after the second file.
  observer.between = [&] {
    // When the second file finishes, cancelAfter is still 0 and the run goes on to betweenFiles.
    // Only there does the cancel appear, so the run has to ask again afterwards or the third file
    // would start.
    if (observer.finished == 2) observer.cancelAfter = 2;
  };
  compileRunExecute(run, observer, reporter);
  EXPECT_EQ(written(), (std::vector<std::string>{"one.fon", "two.fon"}));
  EXPECT_EQ(run.counts.compiled, 2);
  EXPECT_EQ(run.counts.failed, 3);
  EXPECT_EQ(observer.pumps, 2);
}

TEST_F(CompileRunTest, TheSnapshotStaysWhateverChangesBetweenFiles) {
  CompileRun copy;
  run.names = {"one.bdf", "two.bdf", "three.bdf"};
  std::string target = out.path().string();
  observer.between = [&] {
    // The program's directories and lists may change; the run keeps what it took.
    fs::create_directory(in.file("elsewhere"));
    // Any relative path used after this would end up in the new directory, which must stay empty.
    // The callback runs twice here; creating a directory that exists is not an error.
    ASSERT_EQ(chdir(in.file("elsewhere").c_str()), 0);
  };
  compileRunExecute(run, observer, reporter);
  EXPECT_EQ(written(), (std::vector<std::string>{"one.fon", "three.fon", "two.fon"}));
  EXPECT_TRUE(fs::is_empty(in.file("elsewhere")));
  EXPECT_EQ(run.targetDirectory, target);
  // Leaves the temporary directory before the fixture removes it.
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(CompileRunTest, FailuresAreCountedAndAWriteFailureEndsTheRun) {
  std::ofstream(in.file("bad.bdf")) << "STARTFONT 2.1\nnot a font\n";
  // A font that cannot be parsed and a file that does not exist each count as one failure, and the
  // run goes on to the good files.
  run.names = {"bad.bdf", "missing.bdf", "one.bdf", "two.bdf"};
  compileRunExecute(run, observer, reporter);
  EXPECT_EQ(run.counts.failed, 2);
  EXPECT_EQ(run.counts.compiled, 2);
  EXPECT_EQ(run.handled, 4u);

  FailNth files;
  // The first write fails, which ends the run at three.bdf. The other two are not tried but count
  // as failed, hence one handled and three failed.
  files.failAt(FaultPoint::write, 1);
  run.names = {"three.bdf", "four.bdf", "five.bdf"};
  // A fresh observer sets the finished count back to 0 for the second run.
  observer = Observer{};
  compileRunExecute(run, observer, reporter, &files);
  EXPECT_EQ(run.handled, 1u);
  // The two fonts compiled before are not carried over, so each run starts its counts anew.
  EXPECT_EQ(run.counts.compiled, 0);
  EXPECT_EQ(run.counts.failed, 3);
  EXPECT_EQ(written(), (std::vector<std::string>{"one.fon", "two.fon"}));
}

TEST_F(CompileRunTest, TooLargeFontsAreCountedApart) {
  std::string big = "/usr/share/fonts/X11/misc/18x18ja.pcf.gz";
  // The font comes from the system's packages, so the test is skipped where it is not installed.
  if (!fs::exists(big)) GTEST_SKIP() << big << " missing (install xfonts-base)";
  fs::copy_file(big, in.file("18x18ja.pcf.gz"));
  run.names = {"18x18ja.pcf.gz", "one.bdf"};
  compileRunExecute(run, observer, reporter);
  EXPECT_EQ(run.counts.tooLarge, 1);
  // A font that is too large does not end the run: the file after it is still compiled.
  EXPECT_EQ(run.counts.compiled, 1);
  EXPECT_EQ(written(), std::vector<std::string>{"one.fon"});
}

struct SummaryCase {
  const char* what;
  CompileCounts counts;
  std::vector<SummaryMessage> expected;
};

// Turns the messages into text so that a mismatch prints readably. Square brackets mark a joined
// message and round ones a plain one: two compiled and three failed read "[16059:2 16068:3 ] ".
std::string describe(const std::vector<SummaryMessage>& messages) {
  std::string text;
  for (const SummaryMessage& m : messages) {
    text += m.joined ? "[" : "(";
    for (const SummaryPart& p : m.parts) {
      text += std::to_string(p.id) + ":" + std::to_string(p.count) + " ";
    }
    text += m.joined ? "] " : ") ";
  }
  return text;
}

TEST(CompileSummary, MessagesFollowTheCounts) {
  // The counts are selected, compiled, too large and failed. Each kind has one id for a single
  // file and the next id for several. Fonts too large get a message of their own, placed first and
  // not joined; compiled and failed share one message. That one is joined unless it reports just a
  // single file.
  const SummaryCase cases[] = {
      {"nothing counted", {3, 0, 0, 0}, {}},
      {"one compiled", {1, 1, 0, 0}, {{{{16058, 1}}, false}}},
      {"one too large", {1, 0, 1, 0}, {{{{16063, 1}}, false}}},
      {"one failed", {1, 0, 0, 1}, {{{{16067, 1}}, false}}},
      {"one too large, two failed", {3, 0, 1, 2}, {{{{16063, 1}}, false}, {{{16068, 2}}, true}}},
      {"two too large", {2, 0, 2, 0}, {{{{16064, 2}}, false}}},
      {"cancel after two of five", {5, 2, 0, 3}, {{{{16059, 2}, {16068, 3}}, true}}},
      {"one of each", {3, 1, 1, 1}, {{{{16063, 1}}, false}, {{{16058, 1}, {16067, 1}}, true}}},
      {"all compiled", {4, 4, 0, 0}, {{{{16059, 4}}, true}}},
  };
  // The selected count alone yields no message, as the first case shows with three selected and
  // nothing else counted.
  for (const SummaryCase& c : cases) {
    EXPECT_EQ(describe(compileSummary(c.counts)), describe(c.expected)) << c.what;
  }
}

class DeleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"a.fon", "b.FON", "c.fon", "d.fon"}) {
      writeFileBytes(target.file(name), {'F'});
    }
  }
  std::vector<std::string> left() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(target.path())) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Answers the questions in turn, recording them.
  DeleteQuestion answers(std::vector<int> given) {
    // The position n lives in the callback itself, so each call to answers() starts from its first
    // answer, while the questions go to the fixture's list. A " +" marks a question with more
    // files to follow.
    return [this, given, n = size_t{0}](const std::string& name, bool more) mutable {
      asked.push_back(name + (more ? " +" : ""));
      // Once the given answers run out the reply is 2, which ends the deletion. A question too
      // many therefore shows up in the list and removes nothing.
      return n < given.size() ? given[n++] : 2;
    };
  }
  TempDir target;
  std::vector<std::string> asked;
};

TEST_F(DeleteTest, YesToAllAtTheFirstQuestionDeletesAllWithoutAskingAgain) {
  std::vector<std::string> names{"a.fon", "b.FON", "c.fon", "d.fon"};
  // The single 5 must cover all four files; a second question would get 2 and stop the count short
  // of 4.
  EXPECT_EQ(fontFilesDelete(target.path().string(), names, answers({5})), 4);
  EXPECT_EQ(asked, std::vector<std::string>{"a.fon +"});
  EXPECT_TRUE(left().empty());
}

TEST_F(DeleteTest, AnswersAreFollowedInTurnAndTheLastQuestionHasNoYesToAll) {
  std::vector<std::string> names{"a.fon", "notes.txt", "b.FON", "c.fon"};
  writeFileBytes(target.file("notes.txt"), {'n'});
  // The answers are yes, no, yes. notes.txt uses up none of them, so they go to a.fon, b.FON and
  // c.fon, and two files are deleted.
  EXPECT_EQ(fontFilesDelete(target.path().string(), names, answers({6, 7, 6})), 2);
  EXPECT_EQ(asked, (std::vector<std::string>{"a.fon +", "b.FON +", "c.fon"}));
  EXPECT_EQ(left(), (std::vector<std::string>{"b.FON", "d.fon", "notes.txt"}));
  asked.clear();
  // A 2 ends the whole deletion: b.FON stays and d.fon is not asked about.
  EXPECT_EQ(fontFilesDelete(target.path().string(), {"b.FON", "d.fon"}, answers({2})), 0);
  EXPECT_EQ(asked, std::vector<std::string>{"b.FON +"});
}

TEST_F(DeleteTest, FonFilesOfEveryCaseAreDeletedOthersPassedOver) {
  for (const char* name : {"Mixed.Fon", "upper.FoN", "plain.fnt", "fon", "a.fo"}) {
    writeFileBytes(target.file(name), {'F'});
  }
  // Only two of the five names end in .fon in some case. "fon" has no dot and "a.fo" is too short,
  // so two answers are enough.
  std::vector<std::string> names{"Mixed.Fon", "plain.fnt", "fon", "a.fo", "upper.FoN"};
  EXPECT_EQ(fontFilesDelete(target.path().string(), names, answers({6, 6})), 2);
  // upper.FoN is the last file to ask about, so its question carries no mark for more.
  EXPECT_EQ(asked, (std::vector<std::string>{"Mixed.Fon +", "upper.FoN"}));
  EXPECT_FALSE(fs::exists(target.file("Mixed.Fon")));
  EXPECT_TRUE(fs::exists(target.file("plain.fnt")));
}

TEST_F(DeleteTest, OnlyTheTargetDirectorysFilesAreEverRemoved) {
  // A file of the same name in the current directory stays when the target has vanished.
  TempDir current;
  writeFileBytes(current.file("a.fon"), {'k'});
  // From here a bare "a.fon" would name the file in the current directory, so a deletion that fell
  // back to relative names would remove it.
  ASSERT_EQ(chdir(current.path().c_str()), 0);
  // This directory is not created, which has the same effect as one that has vanished.
  std::string vanished = target.file("gone");
  EXPECT_EQ(fontFilesDelete(vanished, {"a.fon", "b.FON"}, answers({5})), 0);
  EXPECT_TRUE(fs::exists(current.file("a.fon")));
  EXPECT_EQ(left().size(), 4u);
  // A directory of a FON name is not a file to delete.
  fs::create_directory(target.file("dir.fon"));
  // Even a yes leaves the directory in place, and it is not counted as deleted.
  EXPECT_EQ(fontFilesDelete(target.path().string(), {"dir.fon"}, answers({6})), 0);
  EXPECT_TRUE(fs::is_directory(target.file("dir.fon")));
  // Steps out of the temporary directory before it is removed at the end of the test.
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace

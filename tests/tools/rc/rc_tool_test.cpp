// gd-rc as the build runs it: exit status, messages and outputs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Each test starts the gd-rc executable as a child process on files in a temporary directory of
// its own, then checks the exit status, the text on stderr and the generated source. All of this
// goes through `run`, which leaves the stderr text in `errors_` for the expectations that follow
// it, so they must come before the next `run`. Status 0 means the output was made, 1 that an input
// was refused and 2 that the command line was. Some tests write small scripts, others use the
// repository's own under GD_RESOURCE_DIR. POSIX leaves it to the program to declare `environ`,
// which hands the child this process's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// googletest builds a new fixture for each test, so neither files nor `errors_` carry over from
// one test to another.
class RcTool : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so it needs a writable string; `pattern` holds the
    // real directory name only after the call.
    std::string pattern = (fs::temp_directory_path() / "gd-rc-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The temporary stream is destroyed at the end of its statement, so the file is flushed and
  // closed before a child can open it. A file of the same name is overwritten.
  std::string write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  // A missing file reads as an empty string, just as an empty one does; tests that care about the
  // difference ask fs::exists.
  static std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Runs gd-rc with `args`; answers the exit status and keeps stderr in `errors_`.
  int run(std::vector<std::string> args) {
    // The path serves twice: as the file to start and, by convention, as the child's argv[0].
    // `args` is taken by value so that it can be extended here.
    args.insert(args.begin(), GD_RC_PATH);
    std::vector<char*> argv;
    // These pointers lead into the strings of `args`, which must stay unchanged until the child
    // has been started. The null pointer added afterwards ends the list.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::string errorsPath = (dir_ / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the child's stderr. O_TRUNC drops the messages of an earlier run in the same
    // test.
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. An exit status lies between 0
    // and 255, so -1 can't be mistaken for one.
    if (spawned != 0) return -1;
    int status = 0;
    // The child has to finish before its stderr file is read, or messages could be missing.
    waitpid(pid, &status, 0);
    errors_ = read(errorsPath);
    // A child ended by a signal also gives -1, so a crash never passes for a refusal with status
    // 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  std::string errors_;
};

const char kArgs[] = "1350 s\n1351 d\n16074\n";

TEST_F(RcTool, GoodScriptWritesTheBundleSource) {
  std::string args = write("args.txt", kArgs);
  std::string script = write("us.rsc", "strings { 1350 \"%s\" 1351 \"%d\" 16074 \"ok\" }\n");
  std::string out = (dir_ / "bundle.cpp").string();
  EXPECT_EQ(run({"--args", args, "--bundle", out, script}), 0) << errors_;
  EXPECT_EQ(errors_, "");
  std::string source = read(out);
  EXPECT_NE(source.find("{6, 1350, \"%s\", 2}"), std::string::npos) << source;
  EXPECT_FALSE(fs::exists(out + ".tmp"));
}

TEST_F(RcTool, MismatchFailsNamingFileIdAndConversionAndKeepsOldOutput) {
  std::string args = write("args.txt", kArgs);
  std::string script = write("bad.rsc", "strings {\n 1350 \"%s\"\n 1351 \"line %s\"\n}\n");
  std::string out = write("bundle.cpp", "previous");
  // Without --incomplete the absent string 16074 would be a second reason to fail, and status 1
  // would prove less.
  EXPECT_EQ(run({"--args", args, "--incomplete", "--bundle", out, script}), 1);
  EXPECT_NE(errors_.find("bad.rsc:3: string 1351: conversion \"%s\" does not fit"),
            std::string::npos)
      << errors_;
  EXPECT_EQ(read(out), "previous");
  EXPECT_FALSE(fs::exists(out + ".tmp"));
}

TEST_F(RcTool, IncompleteScriptFailsUnlessBuiltForTests) {
  std::string args = write("args.txt", kArgs);
  std::string script = write("us.rsc", "strings { 1350 \"%s\" }\n");
  std::string out = (dir_ / "bundle.cpp").string();
  // The empty string stands for no flag at all: both rounds must fail alike, which makes
  // completeness the default.
  for (const char* flag : {"", "--complete"}) {
    std::vector<std::string> command = {"--args", args, "--bundle", out, script};
    // An empty flag is left out, since passing it would give the tool an extra, empty argument.
    if (*flag != '\0') command.insert(command.begin(), flag);
    EXPECT_EQ(run(command), 1) << flag;
    EXPECT_NE(errors_.find("args.txt:2: string 1351 is declared but no script defines it"),
              std::string::npos)
        << errors_;
    EXPECT_NE(errors_.find("args.txt:3: string 16074 is declared"), std::string::npos) << errors_;
    EXPECT_FALSE(fs::exists(out));
  }
  // Only the flag differs from the failing runs, and `out` didn't exist until now, so the file
  // must come from this run.
  EXPECT_EQ(run({"--args", args, "--incomplete", "--bundle", out, script}), 0) << errors_;
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(RcTool, SignatureTable) {
  std::string args = write("args.txt", "1352 s s s\n16074\n");
  std::string out = (dir_ / "table.cpp").string();
  EXPECT_EQ(run({"--args", args, "--signatures", out}), 0) << errors_;
  std::string source = read(out);
  // The argument letters are joined without blanks, so `1352 s s s` becomes "sss", and a message
  // without arguments gets an empty string. Entries keep the order of the declarations.
  EXPECT_NE(source.find("{1352, \"sss\"},\n    {16074, \"\"},"), std::string::npos) << source;
  EXPECT_NE(source.find("kMessageArgsCount = 2;"), std::string::npos);
}

TEST_F(RcTool, UsageAndUnreadableInputs) {
  EXPECT_EQ(run({}), 2);
  EXPECT_NE(errors_.find("usage:"), std::string::npos);
  // Status 2, not the 1 that the unreadable file below gets, shows that a bundle without scripts
  // counts as a usage error.
  EXPECT_EQ(run({"--args", "a.txt", "--bundle", "out.cpp"}), 2);  // no script
  std::string missing = (dir_ / "missing.txt").string();
  EXPECT_EQ(run({"--args", missing, "--signatures", (dir_ / "t.cpp").string()}), 1);
  EXPECT_NE(errors_.find("missing.txt: cannot read the file"), std::string::npos) << errors_;
}

TEST_F(RcTool, RepositoryStringsFitTheirDeclarations) {
  std::string out = (dir_ / "qzresus.cpp").string();
  // The paths are joined by literal concatenation, so GD_RESOURCE_DIR has to be a string literal.
  // Without --incomplete, each declared string must also be defined.
  EXPECT_EQ(run({"--args", GD_RESOURCE_DIR "/message_args.txt", "--bundle", out,
                 GD_RESOURCE_DIR "/us/strings.rsc"}),
            0)
      << errors_;
}

// The command line of a repository bundle: its declarations, then `scripts` (under resources/).
std::vector<std::string> bundleCommand(const std::string& out,
                                       const std::vector<std::string>& scripts) {
  std::vector<std::string> command = {"--args",   GD_RESOURCE_DIR "/message_args.txt",
                                      "--ids",    GD_RESOURCE_DIR "/dialog_ids.txt",
                                      "--bundle", out};
  // Scripts come last on the command line, so a caller can append more with push_back; those get
  // no directory prefix.
  for (const std::string& script : scripts) command.push_back(GD_RESOURCE_DIR "/" + script);
  return command;
}

const std::vector<std::string> kEnglishScripts = {"us/strings.rsc", "us/dialogs.rsc",
                                                  "us/pictures.rsc"};
// The German bundle shares the English pictures.
const std::vector<std::string> kGermanScripts = {"deu/strings.rsc", "deu/dialogs.rsc",
                                                 "us/pictures.rsc"};

TEST_F(RcTool, RepositoryBundlesCarryEveryDeclaredId) {
  std::string out = (dir_ / "bundle.cpp").string();
  // Both rounds write the same output file. EXPECT rather than ASSERT lets the German bundle be
  // tried even when the English one fails, and the first script's name tells which it was.
  for (const auto& scripts : {kEnglishScripts, kGermanScripts})
    EXPECT_EQ(run(bundleCommand(out, scripts)), 0) << scripts[0] << ": " << errors_;
}

// `text` without the line that starts with `prefix` and the more deeply indented lines that
// continue it.
std::string withoutStatement(const std::string& text, const std::string& prefix) {
  std::istringstream in(text);
  std::string out;
  size_t indent = std::string::npos;  // of the statement being dropped
  for (std::string line; std::getline(in, line);) {
    size_t depth = line.find_first_not_of(' ');
    // With the prefix "  16074 " the dropped statement has depth 2, so a following line indented
    // by 6 goes too, while the next one at depth 2 ends the removal. A blank line has no depth and
    // ends it as well.
    if (indent != std::string::npos && depth != std::string::npos && depth > indent) continue;
    indent = std::string::npos;
    // The blank at the end of a prefix keeps "  16074 " from matching a longer number such as
    // 160741. Each statement that matches is removed, not just the first.
    if (line.starts_with(prefix)) {
      indent = depth;
      continue;
    }
    out += line + "\n";
  }
  return out;
}

// A translation that lost a string or a dialog's control is refused, naming what is missing.
TEST_F(RcTool, TranslationMissingAStringOrAControlIsRefused) {
  const std::string strings = read(GD_RESOURCE_DIR "/deu/strings.rsc");
  const std::string dialogs = read(GD_RESOURCE_DIR "/deu/dialogs.rsc");
  struct Cut {
    bool inStrings;
    const char* statement;  // the start of the statement removed
    const char* declarations;
    const char* problem;
  };
  const Cut cuts[] = {
      {true, "  16074 ", "message_args.txt:", "string 16074 is declared but no script defines it"},
      {true, "  32705 ", "message_args.txt:", "string 32705 is declared but no script defines it"},
      {false, "  control button 7053 ", "dialog_ids.txt:", "dialog 7050 lacks control 7053"},
      {false, "  control static 11504 ", "dialog_ids.txt:", "dialog 11500 lacks control 11504"},
  };
  std::string out = (dir_ / "bundle.cpp").string();
  for (const Cut& cut : cuts) {
    // Only one of the two files is cut and the other stays whole, so each round has a single
    // defect.
    std::string cutStrings = cut.inStrings ? withoutStatement(strings, cut.statement) : strings;
    std::string cutDialogs = cut.inStrings ? dialogs : withoutStatement(dialogs, cut.statement);
    // If no line matched, nothing would be missing and the round would test nothing; this stops
    // the test when a statement is no longer found in the repository's script.
    ASSERT_LT(cutStrings.size() + cutDialogs.size(), strings.size() + dialogs.size())
        << cut.statement;
    std::vector<std::string> command = bundleCommand(out, {"us/pictures.rsc"});
    command.push_back(write("strings.rsc", cutStrings));
    command.push_back(write("dialogs.rsc", cutDialogs));
    EXPECT_EQ(run(command), 1) << cut.statement;
    EXPECT_NE(errors_.find(cut.declarations), std::string::npos) << errors_;
    EXPECT_NE(errors_.find(cut.problem), std::string::npos) << cut.statement << ": " << errors_;
    // One line break means one message: the cut must not set off further complaints.
    EXPECT_EQ(std::count(errors_.begin(), errors_.end(), '\n'), 1) << errors_;
    EXPECT_FALSE(fs::exists(out));
  }
}

TEST_F(RcTool, ProgramPicturesUnderTheirOwnSymbol) {
  std::string out = (dir_ / "pictures.cpp").string();
  EXPECT_EQ(run({"--ids", GD_RESOURCE_DIR "/glyphdesk/picture_ids.txt", "--symbol",
                 "glyphdeskResourceDirectory", "--bundle", out,
                 GD_RESOURCE_DIR "/glyphdesk/pictures.rsc"}),
            0)
      << errors_;
  std::string source = read(out);
  EXPECT_NE(source.find("glyphdeskResourceDirectory() {"), std::string::npos);
  // --symbol has to replace the function's name, not add a second function beside it.
  EXPECT_EQ(source.find("qzResourceDirectory"), std::string::npos);
}

TEST_F(RcTool, MissingDeclaredControlFailsAtTheDeclaration) {
  std::string ids = write("ids.txt", "menu 6325 { 1501 }\ndialog 7050 { 7051 button }\n");
  std::string script = write("d.rsc", "dialog 7050 { style WS_POPUP size 9 9 }\n");
  std::string out = (dir_ / "out.cpp").string();
  // --incomplete excuses a resource that is absent as a whole, here menu 6325, but not a control
  // absent from a dialog that the script does define.
  EXPECT_EQ(run({"--ids", ids, "--incomplete", "--bundle", out, script}), 1);
  EXPECT_NE(errors_.find("ids.txt:2: dialog 7050 lacks control 7051 (Button)"), std::string::npos)
      << errors_;
  EXPECT_EQ(errors_.find("menu 6325"), std::string::npos) << errors_;  // may be missing
  EXPECT_EQ(run({"--ids", ids, "--bundle", out, script}), 1);
  EXPECT_NE(errors_.find("ids.txt:1: menu 6325 is declared but no script defines it"),
            std::string::npos)
      << errors_;
  EXPECT_FALSE(fs::exists(out));
}

TEST_F(RcTool, StringsNeedTheirDeclarationsAndSymbolsMustBeNames) {
  std::string script = write("s.rsc", "strings { 1 \"a\" }\n");
  std::string out = (dir_ / "out.cpp").string();
  EXPECT_EQ(run({"--bundle", out, script}), 1);
  EXPECT_NE(errors_.find("the scripts define strings; give --args"), std::string::npos) << errors_;
  // This script still lacks its --args, which alone gives status 1 above, so status 2 shows that
  // the bad symbol is refused ahead of that.
  EXPECT_EQ(run({"--symbol", "bad name()", "--bundle", out, script}), 2);
}

}  // namespace

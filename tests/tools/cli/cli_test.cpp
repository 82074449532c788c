// glyphdesk-cli as a process: commands, exit codes, per-file lines, summary, index and info.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "cli_run.h"
#include "support/temp_dir.h"

// Runs glyphdesk-cli as a separate process and judges it by its exit status, its merged stdout and
// stderr, and the files it leaves on disk. The statuses expected are 0 for success, 1 when a font,
// file or directory fails, and 2 for a command line the tool does not accept. Tests that need a
// time limit, a descriptor limit, another locale or another user pass false to cli() and spell out
// the whole shell command. Fonts mostly come from bdfFont, with one piece of its text replaced to
// provoke a given error.
TEST(Cli, UsageHelpAndVersion) {
  struct Case {
    const char* arguments;
    int status;
    const char* says;
  };
  for (Case c : {Case{"", 2, "no command"},
                 {"frobnicate", 2, "unknown command frobnicate"},
                 {"compile", 2, "at least one font file"},
                 {"compile -o", 2, "needs a directory"},
                 {"compile --bogus x.bdf", 2, "unknown option --bogus"},
                 {"index", 2, "one directory"},
                 {"info", 2, "needs a FON file"},
                 {"--help", 0, "Usage: glyphdesk-cli"},
                 {"--version", 0, "glyphdesk-cli "}}) {
    CliRun run = cli(c.arguments);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << ": " << run.out;
  }
}

TEST(Cli, CompilesIndexesAndShowsInfo) {
  TempDir dir;
  writeText(dir.file("Box8.bdf"), bdfFont);
  // The output directory is left out on purpose at first: compile does not create it and answers
  // 1. The same command succeeds once the directory exists.
  CliRun run = cli("compile -o " + dir.file("out") + " --index " + dir.file("Box8.bdf"));
  EXPECT_EQ(run.status, 1) << "the output directory does not exist: " << run.out;
  std::filesystem::create_directory(dir.path() / "out");
  run = cli("compile -o " + dir.file("out") + " --index " + dir.file("Box8.bdf"));
  ASSERT_EQ(run.status, 0) << run.out;
  // The output name is the source name in lower case, so Box8.bdf becomes box8.fon.
  EXPECT_NE(
      run.out.find("compiled " + dir.file("Box8.bdf") + " -> " + dir.file("out") + "/box8.fon"),
      std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("1 font was compiled."), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("fonts.dir: 1 entry"), std::string::npos) << run.out;
  // The whole file is compared, so an extra entry, a changed pad or a bare line feed fails. The
  // count is padded with spaces, lines end in CR LF, and a tab parts the file name from the
  // lower-case font name.
  auto index = readFileBytes(dir.file("out/fonts.dir"));
  EXPECT_EQ(std::string(index.begin(), index.end()),
            "1         \r\nbox8.fon\t-test-box-medium-r-normal--8-80-75-75-c-80-iso8859-1\r\n");

  run = cli("info " + dir.file("out/box8.fon"));
  ASSERT_EQ(run.status, 0) << run.out;
  // bdfFont has the single glyph ENCODING 65, which is 0x41, so the first and last codes are equal
  // and only row 0 is used. Height 8 is FONT_ASCENT 7 plus FONT_DESCENT 1.
  for (const char* line :
       {"font: -Test-Box-Medium-R-Normal--8-80-75-75-C-80-ISO8859-1", "rows: 1 (0..0)",
        "codes: 0x0041..0x0041", "fnt version: 2.0", "box8_0 (height 8", "QUAD_WIDTH 8"}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  run = cli("info --json " + dir.file("out/box8.fon"));
  ASSERT_EQ(run.status, 0);
  writeText(dir.file("info.json"), run.out);
  // Without python3 only the exit status of info --json is tested. With it, the saved output must
  // parse as a whole, so a stray message on either stream would fail here too.
  if (haveProgram("python3")) {
    EXPECT_EQ(runCommand("python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); "
                         "assert d[\"faces\"][0][\"name\"]==\"box8_0\" and d[\"lastCode\"]==65' " +
                         dir.file("info.json")),
              0)
        << run.out;
  }
  // The command line is well formed but the file is no FON, hence 1 and not the usage status 2.
  EXPECT_EQ(cli("info " + dir.file("Box8.bdf")).status, 1);
}

TEST(Cli, FailuresAreCountedAndNamed) {
  TempDir dir;
  writeText(dir.file("good.bdf"), bdfFont);
  writeText(dir.file("bad.bdf"),
            std::string(bdfFont).replace(std::string(bdfFont).find("SIZE 8"), 6, "SIZE x"));
  std::filesystem::create_directory(dir.path() / "sub");
  writeText(dir.file("sub/good.bdf"), bdfFont);  // maps to the same output name
  CliRun run =
      cli("compile -q -o " + dir.path().string() + " " + dir.file("good.bdf") + " " +
          dir.file("bad.bdf") + " " + dir.file("missing.pcf") + " " + dir.file("sub/good.bdf"));
  EXPECT_EQ(run.status, 1) << run.out;
  // The searched text is also the tail of a "not compiled" line, so this shows both that -q hides
  // the success and that good.bdf is not reported as failed.
  EXPECT_EQ(run.out.find("compiled " + dir.file("good.bdf")), std::string::npos)
      << "quiet: " << run.out;
  EXPECT_NE(run.out.find("The font file bad.bdf could not be compiled."), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("line 3"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("not compiled " + dir.file("missing.pcf") + ": the file cannot be opened"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find(dir.file("good.bdf") + " and " + dir.file("sub/good.bdf") +
                         " compile to the same file name"),
            std::string::npos)
      << run.out;
  // Of the four inputs one compiles; the three failures are the bad SIZE line, the missing file
  // and the clash over good.fon.
  EXPECT_NE(run.out.find("1 font was compiled. 3 fonts could not be compiled."), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("\r"), std::string::npos) << "no progress line when not on a terminal";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad.fon"));

  // --progress forces the progress line although the output is a pipe. The line returns to column
  // one and clears itself before each text, and [2/2] shows that a font that fails is still
  // counted.
  run = cli("compile --progress -o " + dir.path().string() + " " + dir.file("good.bdf") + " " +
            dir.file("bad.bdf"));
  EXPECT_NE(run.out.find("\r\033[K[2/2] " + dir.file("bad.bdf")), std::string::npos) << run.out;
}

// A FIFO is refused at once, without waiting for a writer (a hang ends in the timeout's 124).
TEST(Cli, FifosAndOtherSpecialFilesAreRefusedWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.bdf").c_str(), 0644), 0);
  ASSERT_EQ(mkfifo(dir.file("pipe.fon").c_str(), 0644), 0);
  // A directory with a font's suffix must be refused for its file type, since its name looks
  // right.
  std::filesystem::create_directory(dir.path() / "folder.bdf");
  // The last element is made a std::string because all elements of a braced list in a range-for
  // must have one type.
  for (const std::string& arguments :
       {"compile -o " + dir.path().string() + " " + dir.file("pipe.bdf"),
        "compile -o " + dir.path().string() + " " + dir.file("folder.bdf"),
        "info " + dir.file("pipe.fon"), std::string("info /dev/zero")}) {
    CliRun run = cli("timeout 20 " + std::string(GD_CLI_PATH) + " " + arguments, false);
    EXPECT_EQ(run.status, 1) << arguments << ": " << run.out;
    EXPECT_NE(run.out.find("not a regular file"), std::string::npos)
        << arguments << ": " << run.out;
  }
  // Naming a special file is an error, but index merely passes over those it meets in a directory:
  // two FIFOs and a folder give 0 entries and success.
  CliRun run =
      cli("timeout 20 " + std::string(GD_CLI_PATH) + " index " + dir.path().string(), false);
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("fonts.dir: 0 entries"), std::string::npos) << run.out;
}

// With too few descriptors to list the directory or read its fonts, index and compile --index
// leave the old fonts.dir, say why and fail; with enough they write the whole index.
TEST(Cli, IndexThatCannotListOrReadItsFontsKeepsTheOldIndex) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers check pointers through a pipe of their own: without a descriptor left for it
  // they stop the tool on a false report.
  GTEST_SKIP() << "the sanitizers need descriptors of their own";
#endif
  TempDir dir;
  writeText(dir.file("one.bdf"), bdfFont);
  writeText(dir.file("two.bdf"), bdfFont);
  writeText(dir.file("three.bdf"), bdfFont);
  // compile --index rewrites one.fon: the index it rebuilds is the same as index's.
  ASSERT_EQ(cli("compile --index -o " + dir.path().string() + " " + dir.file("one.bdf")).status, 0);
  // The reference index comes from a run without a descriptor limit; later runs must reproduce it
  // byte for byte.
  const std::string whole = readText(dir.file("fonts.dir"));
  // It names a font that is not in the directory, so no rebuilt index can equal it and the two
  // outcomes stay distinct.
  const std::string old = "1         \r\nkept.fon\t-kept\r\n";
  int refused = 0, rebuilt = 0;
  for (const std::string command : {"index ", "compile --index -o "}) {
    // Descriptors 0 to 2 are the standard streams, so limit 4 leaves only number 3 free, while 12
    // leaves nine. The range is meant to cross from refusal to success.
    for (int limit = 4; limit <= 12; ++limit) {
      // Put back before each run, because a successful run replaces it.
      writeText(dir.file("fonts.dir"), old);
      std::string arguments = command + dir.path().string();
      if (command[0] == 'c') arguments += " " + dir.file("one.bdf");
      // The limit is set in an inner shell, which exec then replaces with the tool, so the test
      // process keeps its own limit.
      CliRun run = cli("sh -c 'ulimit -n " + std::to_string(limit) + " && exec " +
                           std::string(GD_CLI_PATH) + " " + arguments + "'",
                       false);
      std::string index = readText(dir.file("fonts.dir"));
      SCOPED_TRACE(arguments + " with " + std::to_string(limit) + " descriptors: " + run.out);
      // Whatever the exit status, the file is entirely the old index or entirely the new one,
      // never a part.
      EXPECT_TRUE(index == old || index == whole) << index;
      // A run that fails with other output, such as one stopped before it reaches the index,
      // counts as neither refused nor rebuilt but must still pass the checks around this block.
      if (run.status == 0) {
        EXPECT_EQ(index, whole);
        ++rebuilt;
      } else if (index == old && run.out.find("Too many open files") != std::string::npos) {
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.out.find("the font index was left as it was"), std::string::npos);
        ++refused;
      }
      EXPECT_EQ(hiddenFiles(dir.path()), std::vector<std::string>{});
    }
  }
  // Without these minimums the 18 runs could all fail early and the test would pass having shown
  // nothing.
  EXPECT_GE(refused, 2);
  EXPECT_GE(rebuilt, 2);
}

// A directory its user may write but not read (mode 0333) cannot be listed.
TEST(Cli, UnreadableDirectoryKeepsTheOldIndex) {
  // Root is not bound by permission bits, so the tool has to run as another user, and only root
  // can switch to one.
  if (geteuid() != 0 || !haveProgram("setpriv")) GTEST_SKIP() << "needs root to act as nobody";
  TempDir dir;
  // Mode 0711 lets that user pass through the temporary directory to reach fonts.
  ASSERT_EQ(chmod(dir.path().c_str(), 0711), 0);
  std::filesystem::path fonts = dir.path() / "fonts";
  std::filesystem::create_directory(fonts);
  writeText((fonts / "one.bdf").string(), bdfFont);
  writeText((fonts / "fonts.dir").string(), "old\r\n");
  // The other user becomes the owner, so new files could be created there; the old index survives
  // because listing fails, not because writing does.
  ASSERT_EQ(chown(fonts.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(fonts.c_str(), 0333), 0);
  CliRun run = cli("setpriv --reuid=65534 --regid=65534 --clear-groups " +
                       std::string(GD_CLI_PATH) + " index " + fonts.string(),
                   false);
  EXPECT_EQ(run.status, 1) << run.out;
  EXPECT_NE(
      run.out.find("the directory " + fonts.string() + " cannot be listed: Permission denied"),
      std::string::npos)
      << run.out;
  chmod(fonts.c_str(), 0755);
  EXPECT_EQ(readText((fonts / "fonts.dir").string()), "old\r\n");
  EXPECT_EQ(hiddenFiles(fonts), std::vector<std::string>{});
}

// An empty directory is a usage error, never the root or the current directory.
TEST(Cli, EmptyDirectoryArgumentIsAUsageError) {
  TempDir dir;
  writeText(dir.file("f.bdf"), bdfFont);
  // The machine may already have such a file, so the test compares its existence before and after
  // instead of demanding that it is absent.
  bool rootIndex = std::filesystem::exists("/fonts.dir");
  for (const char* arguments :
       {"index ''", "index -- ''", "compile -o '' --index f.bdf", "compile --output '' f.bdf"}) {
    // Running inside the temporary directory makes a fallback to the current directory visible:
    // the count below would exceed the one file f.bdf.
    CliRun run = cli("cd " + dir.path().string() + " && " + GD_CLI_PATH + " " + arguments, false);
    EXPECT_EQ(run.status, 2) << arguments << ": " << run.out;
    EXPECT_NE(run.out.find("Try 'glyphdesk-cli --help'"), std::string::npos) << run.out;
    // An empty directory joined with a slash and the file name would give /f.fon, in the root.
    EXPECT_EQ(run.out.find("/f.fon"), std::string::npos) << run.out;
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  EXPECT_EQ(std::filesystem::exists("/fonts.dir"), rootIndex);
  // The current directory is accepted when named outright. This run comes after the count because
  // it may add fonts.dir.
  CliRun run = cli("cd " + dir.path().string() + " && " + GD_CLI_PATH + " index -- .", false);
  EXPECT_EQ(run.status, 0) << run.out;
}

// Every failure names the file and why: the reader's reason and line, the system's error text
// of an output that cannot be made or written, and the files a write failure left untried.
TEST(Cli, EveryFailureNamesTheFileAndItsReason) {
  TempDir dir;
  // Returns a copy of bdfFont with the first `from` replaced. `from` must occur in it: otherwise
  // find gives npos and replace throws.
  auto variant = [](const std::string& from, const std::string& to) {
    std::string text = bdfFont;
    return text.replace(text.find(from), from.size(), to);
  };
  struct Case {
    std::string name, text, says;
  } cases[] = {
      {"box.bdf", variant("BBX 8 8 0 -1", "BBX -5 8 0 -1"),
       "The font file box.bdf could not be compiled. A BBX line gives a negative width or height. "
       "Reading stopped at line 14."},
      {"props.bdf", variant("STARTPROPERTIES 2", "STARTPROPERTIES 2000000000"),
       "The file has fewer property lines than its STARTPROPERTIES line announces."},
      {"ascent.bdf", variant("FONT_ASCENT 7", "FONT_ASCENT 200000"),
       "FONT_ASCENT or FONT_DESCENT lies outside -32768 to 32767."},
  };
  for (const Case& c : cases) {
    writeText(dir.file(c.name), c.text);
    CliRun run = cli("compile -o " + dir.path().string() + " " + dir.file(c.name));
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("not compiled " + dir.file(c.name) + ": the font was rejected"),
              std::string::npos)
        << run.out;
  }

  writeText(dir.file("good.bdf"), bdfFont);
  CliRun run = cli("compile -o " + dir.file("missing") + " " + dir.file("good.bdf"));
  EXPECT_NE(run.out.find("not compiled " + dir.file("good.bdf") + ": the output file " +
                         dir.file("missing") + "/good.fon cannot be created: No such file or " +
                         "directory"),
            std::string::npos)
      << run.out;

  // A file size limit makes the first write fail (SIGXFSZ ignored, the write answers EFBIG).
  std::filesystem::create_directory(dir.path() / "out");
  writeText(dir.file("second.bdf"), bdfFont);
  std::vector<unsigned char> large = readFileBytes(std::string(GD_TEST_DATA) + "/fon/twobyte.bdf");
  writeFileBytes(dir.file("first.bdf"), large);
  // An ignored signal stays ignored across exec, so the tool sees a failed write instead of being
  // killed. The limit concerns regular files only, so messages still get through the pipe. The
  // outer quotes are double because trap needs the inner empty pair.
  run = cli("sh -c \"trap '' XFSZ; ulimit -f 1; exec " + std::string(GD_CLI_PATH) + " compile -o " +
                dir.file("out") + " " + dir.file("first.bdf") + " " + dir.file("second.bdf") + "\"",
            false);
  EXPECT_EQ(run.status, 1) << run.out;
  for (std::string line :
       {"not compiled " + dir.file("first.bdf") + ": the output file " + dir.file("out") +
            "/first.fon could not be written: File too large",
        "not compiled " + dir.file("second.bdf") + ": it was not tried after the write failure",
        std::string("2 fonts could not be compiled.")}) {
    EXPECT_NE(run.out.find(line), std::string::npos) << line << "\n" << run.out;
  }
  // The iterator lists dot files too, so this rules out a temporary file as well as a partial
  // first.fon.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "out"), {}), 0);

  if (geteuid() != 0 || !haveProgram("setpriv")) return;  // a read-only directory, as nobody
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  run = cli("setpriv --reuid=65534 --regid=65534 --clear-groups " + std::string(GD_CLI_PATH) +
                " compile -o " + dir.file("out") + " " + dir.file("good.bdf"),
            false);
  EXPECT_NE(run.out.find("/good.fon cannot be created: Permission denied"), std::string::npos)
      << run.out;
}

TEST(Cli, InfoTakesTheEndOfOptions) {
  TempDir dir;
  writeText(dir.file("-box.bdf"), bdfFont);
  ASSERT_EQ(cli("compile -o " + dir.path().string() + " -- " + dir.file("-box.bdf")).status, 0);
  CliRun run = cli("info -- " + dir.file("-box.fon"));
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("font: -Test-Box-Medium-R-Normal--8-80-75-75-C-80-ISO8859-1"),
            std::string::npos)
      << run.out;
  run = cli("info --json -- " + dir.file("-box.fon"));
  EXPECT_EQ(run.status, 0) << run.out;
  // After -- every word is a file name, and info takes just one, so the second is a usage error.
  EXPECT_EQ(cli("info -- " + dir.file("-box.fon") + " extra").status, 2);
}

// terminal/escapes.bdf holds ESC, BEL and CSI bytes and an ISO 8859-1 e-acute in FOUNDRY; the
// file name holds a line feed and a byte that is no UTF-8. Text output escapes the controls,
// shows the property's e-acute in the terminal's encoding and the name's odd byte as \xFF;
// --json stays as it is.
TEST(Cli, ControlCharactersNeverReachTheTerminal) {
  TempDir dir;
  std::string name = dir.file("a\nb\xFF.bdf");
  writeFileBytes(name, readFileBytes(std::string(GD_TEST_DATA) + "/terminal/escapes.bdf"));
  std::string shown = dir.path().string() + "/a\\nb\\xFF";
  // Single quotes carry the line feed and the 0xFF byte through the shell unchanged.
  std::string quoted = "'" + name + "'";
  CliRun run = cli("env LC_ALL=C.UTF-8 " + std::string(GD_CLI_PATH) + " compile --progress -o " +
                       dir.path().string() + " " + quoted,
                   false);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("[1/1] " + shown + ".bdf\r"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("compiled " + shown + ".bdf -> " + shown + ".fon\n"), std::string::npos)
      << run.out;
  std::string fon = "'" + dir.file("a\nb\xFF.fon") + "'";
  struct Case {
    const char* locale;
    // The e-acute is byte E9 in ISO 8859-1. In UTF-8 it is written C3 A9; the C locale has no such
    // character, so it appears as the four characters \xE9.
    const char* eAcute;
  } cases[] = {{"C.UTF-8", "\xC3\xA9"}, {"C", "\\xE9"}};
  for (const Case& c : cases) {
    run = cli("env LC_ALL=" + std::string(c.locale) + " " + GD_CLI_PATH + " info " + fon, false);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("file: " + shown + ".fon\n"), std::string::npos) << run.out;
    EXPECT_NE(
        run.out.find("FOUNDRY \"\\ec\\e]0;owned\\x07Caf" + std::string(c.eAcute) + " \\x9B2J\"\n"),
        std::string::npos)
        << c.locale << "\n"
        << run.out;
    EXPECT_NE(run.out.find("COPYRIGHT \"tab\\there\""), std::string::npos) << run.out;
    for (char control : {'\x1B', '\x07', '\x9B', '\t'}) {
      EXPECT_EQ(run.out.find(control), std::string::npos) << int(control) << "\n" << run.out;
    }
  }
  run = cli("info --json " + fon);
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\"value\":\"\\u001bc\\u001b]0;owned\\u0007Caf\\u00e9 \\u009b2J\""),
            std::string::npos)
      << run.out;
}

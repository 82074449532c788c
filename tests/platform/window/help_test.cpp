// The help viewer: a stand-in opener on the search path records what it is given (the file's
// URL and its context anchor) for every help command.
#include "platform/help.h"

#include <fstream>

#include "platform/file_system.h"
#include "support/standin_opener.h"
#include "window_fixture.h"

namespace {

class Help : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    std::filesystem::create_directories(dir_.path() / "help files");
    std::ofstream(dir_.file("help files/qzus.html")) << "<html></html>\n";
  }
  std::string recorded() { return opener_.recorded(); }
  std::string helpFile() const { return dir_.file("help files/qzus.html"); }
  // Escapes just the space in the folder name; the 10 is the length of "help files". The rest of
  // the path is taken as needing no escapes.
  std::string url() const {
    std::string path = dir_.file("help files/qzus.html");
    return "file://" + path.replace(path.find("help files"), 10, "help%20files");
  }
  StandinOpener opener_;
  // Refers into opener_, so it must stay declared after it: members are initialised in declaration
  // order.
  const TempDir& dir_ = opener_.dir();
};

TEST_F(Help, ContextOpensTheFileAtItsAnchor) {
  ASSERT_TRUE(WinHelpA(nullptr, helpFile().c_str(), HELP_CONTEXT, 1009));
  EXPECT_EQ(recorded(), "1\n" + url() + "#ctx-1009\n");
}

TEST_F(Help, FinderAndContentsOpenTheFileAtItsStart) {
  for (UINT command : {HELP_FINDER, HELP_CONTENTS}) {
    ASSERT_TRUE(WinHelpA(nullptr, helpFile().c_str(), command, 0));
    EXPECT_EQ(recorded(), "1\n" + url() + "\n");
  }
}

TEST_F(Help, HelpIdListsGiveTheControlsContext) {
  HWND dialog = topLevel("Dialog", {0, 0, 200, 100});
  HWND control = child(dialog, 1200, {10, 10, 50, 30});
  // Pairs of control id and context id, ended by a zero pair. Control 1200 matches the second
  // pair, so the anchor is 1201.
  const DWORD ids[] = {1100, 5, 1200, 1201, 0, 0};
  ASSERT_TRUE(
      WinHelpA(control, helpFile().c_str(), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(ids)));
  EXPECT_EQ(recorded(), "1\n" + url() + "#ctx-1201\n");
  // The dialog asks for one control of its own: that control's pair.
  const DWORD one[] = {1300, 1300, 0, 0};
  ASSERT_TRUE(
      WinHelpA(dialog, helpFile().c_str(), HELP_CONTEXTMENU, reinterpret_cast<ULONG_PTR>(one)));
  EXPECT_EQ(recorded(), "1\n" + url() + "#ctx-1300\n");
  // With nothing before the terminator there is no context to open, so the call fails.
  const DWORD empty[] = {0, 0};
  EXPECT_FALSE(
      WinHelpA(control, helpFile().c_str(), HELP_WM_HELP, reinterpret_cast<ULONG_PTR>(empty)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Help, NamesAreMadeIntoURLs) {
  std::filesystem::create_directories(dir_.path() / "sub");
  // A bare # would start the anchor and a bare % would start an escape, so both must be encoded,
  // as must the space and the two UTF-8 bytes.
  std::string name = "a#b caf\xC3\xA9%.html";
  std::ofstream(dir_.file("sub/" + name)) << "x";
  std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir_.path());
  // Relative, with a backslash: made absolute from the current directory.
  ASSERT_TRUE(WinHelpA(nullptr, ("sub\\" + name).c_str(), HELP_CONTEXT, 7));
  std::filesystem::current_path(old);
  // Canonical because the current directory is reported with symbolic links resolved, which the
  // temporary path may contain.
  std::string cwd = std::filesystem::canonical(dir_.path()).string();
  EXPECT_EQ(recorded(), "1\nfile://" + cwd + "/sub/a%23b%20caf%C3%A9%25.html#ctx-7\n");
}

TEST_F(Help, MissingFileOrOpenerFails) {
  EXPECT_FALSE(WinHelpA(nullptr, dir_.file("missing.html").c_str(), HELP_CONTEXT, 1));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(WinHelpA(nullptr, dir_.file("help files").c_str(), HELP_FINDER, 0));
  EXPECT_FALSE(WinHelpA(nullptr, nullptr, HELP_FINDER, 0));
  EXPECT_FALSE(WinHelpA(nullptr, helpFile().c_str(), 0x0101, 0)) << "a command not answered";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(WinHelpA(nullptr, helpFile().c_str(), HELP_QUIT, 0));
  ::setenv("PATH", "/usr/lib/qz-no-opener-here", 1);
  // The file exists this time; the changed PATH is what makes the call fail.
  EXPECT_FALSE(WinHelpA(nullptr, helpFile().c_str(), HELP_CONTEXT, 1009));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(opener_.ran()) << "the opener ran for none of these";
}

}  // namespace

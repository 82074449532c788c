// Help in registered dialogs: F1 and the right mouse button open the help file at the context of
// the control concerned (a stand-in opener on the search path records what it was given); the
// registered help message asks the dialog for its help command.
#include <chrono>
#include <fstream>
#include <thread>

#include "dialog_control_fixture.h"
#include "support/standin_opener.h"

using namespace dlgctl;

namespace {

constexpr int kHelpFile = 2055;

class Help : public DialogControlTest {
 protected:
  void SetUp() override {
    DialogControlTest::SetUp();
    helpFile_ = root_ + "qzhelp.html";
    std::ofstream(helpFile_) << "<html></html>\n";
    ASSERT_EQ(registrySetString(kHelpFile, helpFile_.c_str()), 1);
    dialog_ = open(dlgCtrlModeless, "Help", {100, 100});
    ASSERT_NE(dialog_, nullptr);
    loop();
  }
  // What the opener is given for a context of the help file.
  static std::string opened(const std::string& file, int context) {
    return "1\nfile://" + file + "#ctx-" + std::to_string(context) + "\n";
  }
  // Whether the opener ran within a while (for the cases that must not open anything).
  bool openerRan() {
    for (int i = 0; i < 40 && !opener_.ran(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return opener_.ran();
  }
  void rightClick(int id, bool shift = false) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog_, id), &r);
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ScreenToClient(dialog_, &p);
    if (shift) platform::displayKey(VK_SHIFT, true);
    clickAt(dialog_, p.x, p.y, 2);
    if (shift) platform::displayKey(VK_SHIFT, false);
    loop();
  }

  StandinOpener opener_;
  std::string helpFile_;
  HWND dialog_ = nullptr;
};

TEST_F(Help, F1OpensTheHelpOfTheControlWithTheFocus) {
  for (int id : {kFirstEdit, kSecondEdit, int{IDOK}}) {
    SetFocus(GetDlgItem(dialog_, id));
    press(VK_F1);
    loop();
    EXPECT_EQ(opener_.recorded(), opened(helpFile_, id));
  }
}

TEST_F(Help, TheRightButtonOpensTheHelpOfTheControlUnderIt) {
  rightClick(IDCANCEL);
  EXPECT_EQ(opener_.recorded(), opened(helpFile_, IDCANCEL));
  rightClick(kSecondEdit);
  EXPECT_EQ(opener_.recorded(), opened(helpFile_, kSecondEdit));
  // Shift held, or no control under the pointer: nothing opens.
  rightClick(kSecondEdit, true);
  clickAt(dialog_, 300, 100, 2);
  ASSERT_EQ(ChildWindowFromPoint(dialog_, {300, 100}), dialog_) << "the dialog's bare face";
  EXPECT_FALSE(openerRan());
}

TEST_F(Help, WithoutAHelpFileSettingTheLanguagesFileBesideTheProgram) {
  ASSERT_EQ(registrySetString(kHelpFile, (root_ + "missing.html").c_str()), 1);
  std::filesystem::create_directories(progDir_ + "help");
  std::string beside = progDir_ + "help/qzus.html";
  std::ofstream(beside) << "<html></html>\n";
  SetFocus(GetDlgItem(dialog_, kFirstEdit));
  press(VK_F1);
  loop();
  EXPECT_EQ(opener_.recorded(), opened(beside, kFirstEdit));
}

TEST_F(Help, TheRegisteredHelpMessageAsksForTheHelpCommand) {
  UINT message = RegisterWindowMessageA("QzF1HelpMessage");
  clearLog();
  SendMessageA(dialog_, message, 0, 0);
  EXPECT_EQ(commands(dialog_), std::vector<int>{dlgCtrlHelpCommand});
  // As another program would: posted.
  clearLog();
  PostMessageA(dialog_, message, 0, 0);
  loop();
  EXPECT_EQ(commands(dialog_), std::vector<int>{dlgCtrlHelpCommand});
  EXPECT_FALSE(openerRan()) << "the command is the program's business";
}

}  // namespace

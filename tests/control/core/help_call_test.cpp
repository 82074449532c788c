// The help call: every command reaches the desktop's opener (a stand-in that records what it is
// given) with the help file and the context's anchor; the window goes along only where a help-id
// list needs it.
#include "help_call.h"

#include <fstream>
#include <string>

#include "ctrl_env.h"
#include "platform/help.h"
#include "platform/window.h"
#include "support/standin_opener.h"

namespace {

class HelpCall : public qztest::CtrlEnv {
 protected:
  void SetUp() override {
    CtrlEnv::SetUp();
    file_ = opener_.dir().file("qzus.html");
    std::ofstream(file_) << "<html></html>\n";
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "QzHelpCallTest";
    RegisterClassA(&wc);
    dialog_ = CreateWindowExA(0, "QzHelpCallTest", "dialog", WS_POPUP, 0, 0, 200, 100, nullptr,
                              nullptr, nullptr, nullptr);
    control_ = CreateWindowExA(0, "QzHelpCallTest", "", WS_CHILD, 10, 10, 50, 20, dialog_,
                               reinterpret_cast<HMENU>(1200), nullptr, nullptr);
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(dialog_);
    CtrlEnv::TearDown();
  }
  std::string opened(const char* anchor) const {
    return "1\nfile://" + file_ + (*anchor != '\0' ? "#" : "") + anchor + "\n";
  }
  StandinOpener opener_;
  std::string file_;
  HWND dialog_ = nullptr;
  HWND control_ = nullptr;
};

TEST_F(HelpCall, EachCommandReachesTheOpenerWithFileAndAnchor) {
  const DWORD ids[] = {1100, 5, 1200, 1201, 0, 0};
  const auto list = reinterpret_cast<ULONG_PTR>(ids);
  const struct {
    bool onControl;  // asked for the control, else for the dialog
    UINT command;
    ULONG_PTR data;
    const char* anchor;
  } rows[] = {
      {false, HELP_CONTEXT, 1009, "ctx-1009"},
      {true, HELP_CONTEXT, 15301, "ctx-15301"},
      {false, HELP_CONTENTS, 0, ""},
      {false, HELP_FINDER, 0, ""},
      {true, HELP_WM_HELP, list, "ctx-1201"},  // the control's own pair
      {true, HELP_CONTEXTMENU, list, "ctx-1201"},
      {false, HELP_WM_HELP, list, "ctx-5"},  // a window not in the list: the first
  };
  for (const auto& r : rows) {
    qz::showHelp(r.onControl ? control_ : dialog_, file_.c_str(), r.command, r.data);
    EXPECT_EQ(opener_.recorded(), opened(r.anchor)) << r.command << " " << r.data;
  }
}

TEST_F(HelpCall, TheViewersFailuresAreNotObserved) {
  qz::showHelp(dialog_, opener_.dir().file("missing.html").c_str(), HELP_CONTEXT, 1);
  qz::showHelp(dialog_, nullptr, HELP_CONTEXT, 1);
  qz::showHelp(dialog_, file_.c_str(), HELP_QUIT, 0);
  EXPECT_FALSE(opener_.ran());
  qz::showHelp(dialog_, file_.c_str(), HELP_CONTEXT, 2);
  EXPECT_EQ(opener_.recorded(), opened("ctx-2")) << "the calls before left nothing behind";
}

}  // namespace

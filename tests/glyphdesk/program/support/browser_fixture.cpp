// The browser tests' fixture.
#include "browser_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "glyphdesk/fontdir/font_list_ops.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/program_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/resource.h"
#include "platform/resource_formats.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace fs = std::filesystem;

namespace browsertest {

namespace {

void addFilterEntries(HWND window, const ProgramState& state) {
  for (unsigned id : {textFilterBdf, textFilterPcf}) {
    std::string text = programText(state, id);
    SendDlgItemMessageA(window, idFileTypeFilter, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(text.c_str()));
  }
  SendDlgItemMessageA(window, idFileTypeFilter, CB_SETCURSEL, 0, 0);
}

// The main window's procedure as far as the browser and the list commands need it.
INT_PTR mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<ProgramState*>(lParam);
    programStateAttach(window, state);
    state->instance = programPictures();
    state->language = bundle();
    state->menu = LoadMenuA(bundle(), MAKEINTRESOURCEA(mainMenuId));
    SetMenu(window, state->menu);
    state->sourcePattern = "*.bdf";
    state->sourceDirectory = state->targetDirectory = platform::currentDirectory();
    addFilterEntries(window, *state);
  } else if (message == WM_COMMAND && lParam != 0) {
    switch (LOWORD(wParam)) {
      case idSourceList:
        sourceSelectionChanged(window);
        break;
      case idTargetList:
        targetSelectionChanged(window);
        break;
      case idFileTypeFilter:
        applyFileTypeFilter(window);
        break;
      default:
        break;
    }
  }
  return browserHandleMessage(window, message, wParam, lParam);
}

std::vector<std::string> texts(HWND control, UINT countMessage, UINT lengthMessage,
                               UINT textMessage) {
  std::vector<std::string> out;
  auto count = SendMessageA(control, countMessage, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(i), 0);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(control, textMessage, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    out.push_back(text);
  }
  return out;
}

}  // namespace

HINSTANCE bundle() {
  static HINSTANCE loaded = LoadLibraryA(GD_BUNDLE_US);
  return loaded;
}

HINSTANCE programPictures() {
  static HINSTANCE pictures = resourceOpenDirectory(glyphdeskResourceDirectory());
  return pictures;
}

std::vector<std::string> listTexts(HWND list) {
  return texts(list, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

std::vector<std::string> comboTexts(HWND combo) {
  return texts(combo, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

std::vector<uint32_t> listData(HWND list) {
  std::vector<uint32_t> out;
  auto count = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    out.push_back(
        static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(i), 0)));
  }
  return out;
}

void BrowserTest::SetUp() {
  WindowTest::SetUp();
  controlsRegisterClasses();
  ASSERT_NE(bundle(), nullptr);
  ASSERT_NE(programPictures(), nullptr);
  char pattern[] = "/tmp/gdbrowserXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  base_ = fs::canonical(pattern).string();
  makeDirectory("ram");
  makeDirectory("net");
  std::string table = "/dev/vda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n";
  table += "tmpfs " + base_ + "/ram tmpfs rw 0 0\n";
  table += "Server:/Export " + base_ + "/net nfs4 rw 0 0\n";
  platform::driveSetMountTable(table.c_str());
}

void BrowserTest::TearDown() {
  if (IsWindow(main_)) DestroyWindow(main_);
  if (state_.menu) DestroyMenu(state_.menu);
  WindowTest::TearDown();
  platform::driveSetMountTable(nullptr);
  chdir("/");
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

std::string BrowserTest::makeDirectory(const std::string& relative) {
  std::string path = base_ + "/" + relative;
  fs::create_directories(path);
  return path;
}

std::string BrowserTest::makeFile(const std::string& relative) {
  std::string path = base_ + "/" + relative;
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "STARTFONT 2.1\n";
  return path;
}

HWND BrowserTest::open(const std::string& start) {
  EXPECT_EQ(chdir(start.c_str()), 0);
  DialogTemplateView view;
  EXPECT_TRUE(resourceLoadDialog(bundle(), mainTemplateId, view));
  main_ = CreateDialogIndirectParamA(programPictures(), &view, nullptr, mainProc,
                                     reinterpret_cast<LPARAM>(&state_));
  EXPECT_NE(main_, nullptr);
  ShowWindow(main_, SW_SHOWNORMAL);
  pump();
  return main_;
}

void BrowserTest::doubleClick(int listId, int index) {
  HWND list = item(listId);
  SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
  RECT r{};
  ASSERT_NE(
      SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)),
      LB_ERR);
  POINT p{r.left + 30, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  platform::displayDoubleClick(p.x, p.y);
  pump();
}

void BrowserTest::chooseDrive(int selectorId, int index) {
  HWND selector = item(selectorId);
  SendMessageA(selector, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  SendMessageA(main_, WM_COMMAND, MAKEWPARAM(selectorId, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(selector));
  pump();
}

}  // namespace browsertest

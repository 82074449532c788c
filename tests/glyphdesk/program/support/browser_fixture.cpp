// The program's window tests' fixture.
#include "browser_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "glyphdesk/shell/about_box.h"
#include "glyphdesk/shell/main_window.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/message_box.h"
#include "glyphdesk/shell/report.h"
#include "platform/controls.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "qzctrl_ui.h"
#include "support/shell_fixture.h"

namespace fs = std::filesystem;

namespace browsertest {

namespace {

// Builds the surroundings of the window tests (temporary directories, separate settings databases,
// a made-up mount table, the main window) and drives the controls by messages and simulated input.
// SetUp prepares the process and the tree, open creates the window, and the click, drive and
// command helpers act on main_, so they need open first. They pump messages before returning, so
// that posted work is done when a test looks. BoxAnswers works beside them from a timer, typing
// keys into message boxes while the call that raised them still waits.
std::vector<std::string> texts(HWND control, UINT countMessage, UINT lengthMessage,
                               UINT textMessage) {
  std::vector<std::string> out;
  auto count = SendMessageA(control, countMessage, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    auto length = SendMessageA(control, lengthMessage, static_cast<WPARAM>(i), 0);
    // One byte more than the length, for the terminating null the control writes: "a.bdf" needs 6
    // bytes and is cut back to 5 below.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(control, textMessage, static_cast<WPARAM>(i),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(length));
    out.push_back(text);
  }
  return out;
}

// The settings databases of the tests, once per process.
const std::string& settingsDirectory() {
  // The static initializer runs on the first call only, so all tests of a process share these
  // databases. The final 1 of setenv replaces any inherited value.
  static const std::string directory = [] {
    char pattern[] = "/tmp/gdsettingsXXXXXX";
    std::string made = mkdtemp(pattern);
    setenv("QZ_REGISTRY_CURRENT_USER", (made + "/user.db").c_str(), 1);
    setenv("QZ_REGISTRY_USERS", (made + "/users.db").c_str(), 1);
    setenv("QZ_REGISTRY_LOCAL_MACHINE", (made + "/machine.db").c_str(), 1);
    return made;
  }();
  return directory;
}

shelltest::LanguageLibrary& language() {
  static shelltest::LanguageLibrary english(GD_BUNDLE_US);
  return english;
}

constexpr char boxAnswersClass[] = "GdTestBoxAnswers";

}  // namespace

HINSTANCE programPictures() {
  return shelltest::programInstance();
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

// The window is never shown; it exists to carry the timer. Its messages are also dispatched by a
// box's own modal loop, which is how a box gets answered while the test is blocked in a command.
BoxAnswers::BoxAnswers(std::vector<UINT> keys) : keys_(std::move(keys)) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = boxAnswersClass;
  RegisterClassA(&wc);  // once per process; later attempts find it taken
  window_ = CreateWindowExA(0, boxAnswersClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
  // tick is static and finds its object through this pointer, so it is stored before the timer
  // starts.
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetTimer(window_, 1, 5, tick);
}

BoxAnswers::~BoxAnswers() {
  // Destroying the window ends its timer too, so no tick reaches a destroyed object.
  if (IsWindow(window_)) DestroyWindow(window_);
}

namespace {

// What a box shows: the program's box's text, or the caption of the system's box (the one with
// the standard buttons, which draws its text itself).
bool boxText(HWND box, std::string* text) {
  if (HWND own = GetDlgItem(box, messageBoxTextId)) {
    *text = shelltest::textOf(own);
    return true;
  }
  // The standard button ids run from IDOK (1) to IDNO (7); one of them present marks a system box.
  for (int id = IDOK; id <= IDNO; ++id) {
    if (GetDlgItem(box, id) != nullptr) {
      *text = shelltest::textOf(box);
      return true;
    }
  }
  return false;
}

}  // namespace

void BoxAnswers::tick(HWND window, UINT, UINT_PTR, DWORD) {
  auto* self = reinterpret_cast<BoxAnswers*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  HWND box = GetActiveWindow();
  std::string text;
  // A box still closing is not answered twice, and once the keys are used up further boxes are
  // neither recorded nor answered: with two keys, a third box stays open.
  if (!self || !box || box == self->answered_ || self->texts.size() >= self->keys_.size() ||
      !boxText(box, &text)) {
    return;
  }
  self->answered_ = box;
  self->texts.push_back(text);
  // texts has just grown, so the first box takes key 0, the second key 1.
  platform::displayType(self->keys_[self->texts.size() - 1]);
}

void BrowserTest::SetUp() {
  WindowTest::SetUp();
  controlsRegisterClasses();
  settingsDirectory();
  ASSERT_NE(language().module(), nullptr);
  ASSERT_NE(programPictures(), nullptr);
  reportInit(programPictures());
  toolbarInit(programPictures());
  displayMetricsInit();
  char pattern[] = "/tmp/gdbrowserXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  // Symbolic links are resolved, so that paths built on base_ equal those the program reads back
  // as its current directory.
  base_ = fs::canonical(pattern).string();
  makeDirectory("ram");
  makeDirectory("net");
  std::string table = "/dev/vda1 / ext4 rw 0 0\nproc /proc proc rw 0 0\n";
  // These mount points lie inside the tree, so the table can only be put together once base_ is
  // known.
  table += "tmpfs " + base_ + "/ram tmpfs rw 0 0\n";
  table += "Server:/Export " + base_ + "/net nfs4 rw 0 0\n";
  platform::driveSetMountTable(table.c_str());
}

void BrowserTest::TearDown() {
  // A test may have closed the window itself.
  if (IsWindow(main_)) DestroyWindow(main_);
  WindowTest::TearDown();
  toolbarTerm(programPictures());
  reportTerm();
  platform::driveSetMountTable(nullptr);
  // Leaves the tree before it is removed, so the next test does not start in a deleted directory.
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
  // The same BDF first line goes into every file, whatever its extension; that serves tests which
  // only list names.
  std::ofstream(path) << "STARTFONT 2.1\n";
  return path;
}

HWND BrowserTest::open(const std::string& start) {
  EXPECT_EQ(chdir(start.c_str()), 0);
  // A fresh state for each window. The window works on state_ itself, which is how tests see its
  // changes.
  state_ = ProgramState{};
  state_.instance = programPictures();
  main_ = mainWindowCreate(state_);
  EXPECT_NE(main_, nullptr);
  ShowWindow(main_, SW_SHOWNORMAL);
  pump();
  return main_;
}

void BrowserTest::clickEntry(int listId, int index, bool control) {
  HWND list = item(listId);
  RECT r{};
  ASSERT_NE(
      SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r)),
      LB_ERR);
  // A point 30 pixels in from the left at half height: for top 16 and bottom 32, y is 24.
  POINT p{r.left + 30, (r.top + r.bottom) / 2};
  ClientToScreen(list, &p);
  if (control) platform::displayKey(VK_CONTROL, true);
  platform::displayClick(p.x, p.y);
  if (control) platform::displayKey(VK_CONTROL, false);
  pump();
}

void BrowserTest::doubleClick(int listId, int index) {
  HWND list = item(listId);
  // Scrolls the entry into view first, since its rectangle depends on the scroll position.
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

void BrowserTest::command(int id) {
  // A zero high word and no control handle mark a menu choice. SendMessageA returns only when the
  // command is done, so a BoxAnswers for its boxes must already exist.
  SendMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0);
  pump();
}

}  // namespace browsertest

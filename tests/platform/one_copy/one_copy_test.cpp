// One platform layer per process: a library linked against the layer registers a window class,
// loads the English bundle, posts messages and starts timers; this program uses all of it
// through its own calls into the layer, and the two see the same objects. Run headless and, by
// x11_one_copy_test, on an X display.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "one_copy_module.h"
#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/module.h"

namespace {

// Checks from the program's side that it and the library share one layer: what one side creates,
// posts or loads is used and released by the other. The class is registered once by the library,
// and each test gets a fresh panel of that class, so the counters in its extra bytes start at
// zero. Messages travel through the thread's queue and move only while one of the two pumps runs,
// each waiting at most this many milliseconds.
constexpr int kWaitMs = 5000;

std::string classNameSeenByTheLibrary(HWND window) {
  // Starts out terminated, so a call that writes nothing yields an empty string.
  char name[64] = "";
  oneCopyClassName(window, name, sizeof(name));
  return name;
}

class OneCopy : public ::testing::Test {
 protected:
  // Runs once for the suite; the atom is static so that every test can use the one registration.
  static void SetUpTestSuite() { atom_ = oneCopyRegisterClass(); }
  void SetUp() override {
    ASSERT_NE(atom_, 0);
    panel_ = CreateWindowExA(0, kOneCopyClass, "One copy", WS_OVERLAPPEDWINDOW, 40, 40, 200, 120,
                             nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(panel_, nullptr);
    ShowWindow(panel_, SW_SHOW);
  }
  void TearDown() override { DestroyWindow(panel_); }

  static ATOM atom_;
  HWND panel_ = nullptr;
};
ATOM OneCopy::atom_ = 0;

TEST_F(OneCopy, BothSidesCallTheOneLayerLibrary) {
  // A layer linked into the library separately would have its own CreateWindowExA at another
  // address.
  const void* entry = reinterpret_cast<const void*>(&CreateWindowExA);
  EXPECT_EQ(oneCopyLayerEntry(), entry);
  Dl_info info{};
  ASSERT_NE(::dladdr(entry, &info), 0);
  // dladdr names the file that holds the address, which also rules out a copy inside the test
  // program itself.
  EXPECT_EQ(std::filesystem::path(info.dli_fname).filename(), "libqzplatform.so");
  EXPECT_STREQ(oneCopyDisplayName(), platform::displayBackendName());
  if (const char* asked = std::getenv("QZ_DISPLAY")) {
    EXPECT_STREQ(platform::displayBackendName(), asked);
  }
}

TEST_F(OneCopy, TheLibrarysClassMakesTheProgramsWindows) {
  WNDCLASSA wc{};
  ASSERT_TRUE(GetClassInfoA(nullptr, kOneCopyClass, &wc));
  EXPECT_EQ(wc.cbWndExtra, 2 * static_cast<int>(sizeof(LONG_PTR)));
  EXPECT_EQ(classNameSeenByTheLibrary(panel_), kOneCopyClass);
  // 4 * 100 + 1 for the first ask; the next gives 5 * 100 + 2, as the count stays with the window.
  EXPECT_EQ(SendMessageA(panel_, kOneCopyAsk, 4, 0), 401);
  EXPECT_EQ(SendMessageA(panel_, kOneCopyAsk, 5, 0), 502);
  EXPECT_EQ(GetWindowLongPtrA(panel_, kOneCopyAsksSlot), 2);
  EXPECT_TRUE(IsWindowVisible(panel_));

  // A window of the program's own class is as well known to the library.
  WNDCLASSA own{};
  own.lpfnWndProc = DefWindowProcA;
  own.lpszClassName = "ProgramPane";
  ASSERT_NE(RegisterClassA(&own), 0);
  HWND pane = CreateWindowExA(0, "ProgramPane", "", WS_CHILD | WS_VISIBLE, 4, 4, 60, 20, panel_,
                              nullptr, nullptr, nullptr);
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(classNameSeenByTheLibrary(pane), "ProgramPane");
  DestroyWindow(pane);
  EXPECT_EQ(classNameSeenByTheLibrary(pane), "");
  // Follows the pane's destruction, since a class with living windows cannot be unregistered.
  EXPECT_TRUE(UnregisterClassA("ProgramPane", nullptr));
}

TEST_F(OneCopy, TheBundleTheLibraryLoadedServesTheProgram) {
  HINSTANCE bundle = oneCopyLoadLibrary(GD_BUNDLE_US);
  ASSERT_NE(bundle, nullptr);
  char text[64] = "";
  // The count leaves out the terminator: nine letters.
  EXPECT_EQ(LoadStringA(bundle, 100, text, sizeof(text)), 9);
  EXPECT_STREQ(text, "Glyphdesk");
  char path[4096] = "";
  ASSERT_GT(GetModuleFileNameA(bundle, path, sizeof(path)), 0u);
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(GD_BUNDLE_US));
  EXPECT_EQ(LoadLibraryA(GD_BUNDLE_US), bundle);  // the same module, one more reference

  // The dialog procedure handles WM_INITDIALOG alone and answers 0 to everything else, leaving it
  // to the default handling.
  HWND dialog = CreateDialogParamA(
      bundle, MAKEINTRESOURCEA(7050), panel_,
      [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; }, 0);
  ASSERT_NE(dialog, nullptr);
  char caption[64] = "";
  GetWindowTextA(dialog, caption, sizeof(caption));
  EXPECT_STREQ(caption, "Font preview");
  GetDlgItemTextA(dialog, 7051, caption, sizeof(caption));
  EXPECT_STREQ(caption, "&Next row");
  DestroyWindow(dialog);

  // Gives back the program's reference; the library's own still keeps the bundle loaded.
  EXPECT_TRUE(FreeLibrary(bundle));
  EXPECT_TRUE(oneCopyFreeLibrary(bundle));  // the last reference: the module is gone for both
  EXPECT_EQ(LoadStringA(bundle, 100, text, sizeof(text)), 0);
  EXPECT_FALSE(oneCopyFreeLibrary(bundle));
}

TEST_F(OneCopy, OneQueueForBothSides) {
  struct Case {
    const char* what;
    HWND window;
  };
  // With a null window the message belongs to the thread, and the pump matches it by its null
  // hwnd.
  for (const Case& c : {Case{"window message", panel_}, Case{"thread message", nullptr}}) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(PostMessageA(c.window, kOneCopyPing, 17, 0));
    // Posted by the program and taken by the library; the second pair goes the other way.
    EXPECT_EQ(oneCopyTakePosted(c.window, kOneCopyPing, kWaitMs), 17);
    ASSERT_TRUE(oneCopyPost(c.window, kOneCopyPong, 23));
    EXPECT_EQ(oneCopyPump(c.window, kOneCopyPong, kWaitMs), 23);
  }
}

TEST_F(OneCopy, TheLibrarysTimerFiresInTheProgramsLoop) {
  ASSERT_EQ(oneCopyStartTimer(panel_, 5, 20), 5u);
  // The pump answers the timer id from wParam without dispatching, so the panel has counted
  // nothing yet.
  ASSERT_EQ(oneCopyPump(panel_, WM_TIMER, kWaitMs), 5);
  // Dispatched by hand to reach panelProc. No pump runs afterwards, so later ticks cannot raise
  // the count above 1.
  MSG timer{panel_, WM_TIMER, 5, 0, 0, {}};
  DispatchMessageA(&timer);
  EXPECT_EQ(GetWindowLongPtrA(panel_, kOneCopyTimersSlot), 1);
  EXPECT_TRUE(KillTimer(panel_, 5));
  EXPECT_FALSE(KillTimer(panel_, 5));
}

TEST_F(OneCopy, TheLibrarysBrushIsAnObjectOfTheProgram) {
  HBRUSH brush = oneCopyBrush(RGB(10, 20, 30));
  ASSERT_NE(brush, nullptr);
  LOGBRUSH description{};
  ASSERT_EQ(GetObjectA(brush, sizeof(description), &description),
            static_cast<int>(sizeof(description)));
  EXPECT_EQ(description.lbColor, RGB(10, 20, 30));
  EXPECT_TRUE(DeleteObject(brush));
  // The first delete ended the brush, so the same handle is now refused.
  EXPECT_FALSE(DeleteObject(brush));
}

}  // namespace

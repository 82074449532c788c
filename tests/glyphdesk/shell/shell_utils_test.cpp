// The shell utilities as tables: strings and file names, file status, placing windows, the
// facts of the display and dialogs from the language library's templates.
#include "glyphdesk/shell/shell_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "support/shell_fixture.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

namespace {

// Checks small string, file, window and dialog helpers mostly by tables, where each row is an
// input with its exact result. The window tests rely on a headless screen of 1024 by 768 and
// compute their expected positions from it. Dialog tests share one dialog procedure that notes its
// calls in static members, so a test resets those before relying on them. A slot variable holds
// the handle of a modeless dialog and is what tells a shown dialog from a missing template.
TEST(StringTrim, Table) {
  struct Case {
    const char* text;
    const char* trimmed;
    size_t length;
  } cases[] = {
      {"  \tfont \n", "font", 4}, {"font", "font", 4},       {"   ", "", 0},          {"", "", 0},
      {"font\r", "font\r", 5},    {"\n\tx y\t\n", "x y", 3}, {" a.b c ", "a.b c", 5},
  };
  for (const Case& c : cases) {
    // The trimming works in place, so each text is copied out of its literal first.
    char buffer[32];
    std::strcpy(buffer, c.text);
    EXPECT_EQ(stringTrim(buffer), c.length) << '"' << c.text << '"';
    EXPECT_STREQ(buffer, c.trimmed) << '"' << c.text << '"';
  }
  EXPECT_EQ(stringTrim(nullptr), 0u);
}

// Only a dot after the last slash, backslash or colon counts. A dot that opens the whole string
// starts no extension, so ".profile" has none, but after a directory it does: "dir/.hidden" gives
// ".hidden". A closing dot is an extension of its own.
TEST(PathFindExtension, Table) {
  struct Case {
    const char* name;
    const char* extension;  // null: none
  } cases[] = {
      {"font.bdf", ".bdf"}, {"font", nullptr},       {".profile", nullptr},
      {"a.b.fon", ".fon"},  {"dir.d/font", nullptr}, {"dir.d\\font", nullptr},
      {"c:font", nullptr},  {"c:font.pcf", ".pcf"},  {"dir/.hidden", ".hidden"},
      {"x.", "."},          {"", nullptr},           {".", nullptr},
  };
  for (const Case& c : cases) {
    const char* found = pathFindExtension(c.name);
    if (c.extension == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_STREQ(found, c.extension) << c.name;
      // The answer must point into the given name and not to a copy, so a caller can work out the
      // length of the stem from it.
      EXPECT_EQ(found, c.name + std::strlen(c.name) - std::strlen(c.extension)) << "into the name";
    }
  }
  EXPECT_EQ(pathFindExtension(static_cast<const char*>(nullptr)), nullptr);
}

// Nothing is trimmed: "blank " exists and "blank" does not, and a leading blank makes another
// path. A directory counts as existing; an empty or null path does not.
TEST(FileExists, TakesThePathAsItStands) {
  TempDir dir;
  // The temporary stream is closed at the end of the statement, so the file is complete before it
  // is looked for.
  std::ofstream(dir.file("font.fon")) << "x";
  std::ofstream(dir.file("blank ")) << "x";  // a Linux name may end in a blank
  struct Case {
    std::string path;
    bool exists;
  } cases[] = {
      {dir.file("font.fon"), true},
      {dir.path().string(), true},
      {dir.file("missing"), false},
      {dir.file("blank "), true},
      {dir.file("blank"), false},
      {" " + dir.file("font.fon"), false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string before = c.path;
    EXPECT_EQ(fileExists(c.path.c_str()), c.exists) << '"' << c.path << '"';
    EXPECT_EQ(c.path, before) << "the path is not changed";
  }
  EXPECT_FALSE(fileExists(nullptr));
}

// Asked twice, so that a second call has to give the same answer as the first.
TEST(OsPlatform, NoneOfTheWindowsKindsAndStable) {
  EXPECT_EQ(osPlatform(), osPlatformOther);
  EXPECT_EQ(osPlatform(), osPlatformOther);
}

class ShellWindows : public wintest::WindowTest {
 protected:
  RECT rectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
  }
};

// The window is centred over the reference, then held below its caption and right of its left
// border, and last kept on the screen. A height of 200 over 100..150 would start at 25 and is
// pushed down to 100 + caption. The last rule wins: 712 becomes 1024 - 400 = 624.
TEST_F(ShellWindows, CenterOverTable) {
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int border = GetSystemMetrics(SM_CXBORDER);
  struct Case {
    const char* what;
    RECT reference;  // empty: no reference window
    bool minimised;
    int width, height;
    POINT expected;
  } cases[] = {
      {"centred over the reference", {100, 100, 500, 400}, false, 200, 100, {200, 200}},
      {"odd differences truncate", {0, 0, 301, 201}, false, 100, 100, {100, 50}},
      {"no reference: the screen", {}, false, 200, 100, {412, 334}},
      {"minimised reference: the screen", {100, 100, 500, 400}, true, 200, 100, {412, 334}},
      {"reference clamped to the screen", {-200, -100, 400, 300}, false, 200, 100, {100, 100}},
      {"not above the caption bar", {100, 100, 300, 150}, false, 100, 200, {150, 100 + caption}},
      {"not left of the border", {100, 100, 150, 400}, false, 300, 100, {100 + border, 200}},
      {"kept on the screen", {800, 600, 1024, 768}, false, 400, 300, {624, 468}},
      {"wider than the screen: left 0", {100, 100, 500, 400}, false, 1200, 100, {0, 200}},
  };
  for (const Case& c : cases) {
    HWND reference = nullptr;
    // A rectangle without width stands for no reference window, and the function is then given
    // null.
    if (c.reference.right > c.reference.left) {
      reference = topLevel("reference", c.reference);
      if (c.minimised) ShowWindow(reference, SW_MINIMIZE);
    }
    HWND window = topLevel("window", {5, 5, 5 + c.width, 5 + c.height});
    windowCenterOver(reference, window);
    RECT r = rectOf(window);
    EXPECT_EQ(r.left, c.expected.x) << c.what;
    EXPECT_EQ(r.top, c.expected.y) << c.what;
    EXPECT_EQ(r.right - r.left, c.width) << c.what << ": not resized";
    EXPECT_EQ(r.bottom - r.top, c.height) << c.what << ": not resized";
    // Both windows go after each row, so no row finds windows of an earlier one.
    DestroyWindow(window);
    if (reference != nullptr) DestroyWindow(reference);
  }
}

// The window made last would otherwise be active and on top. Activating the reference first, and
// asserting the order, makes any change by the centring visible.
TEST_F(ShellWindows, CenterOverNeitherActivatesNorRestacks) {
  HWND reference = topLevel("reference", {0, 0, 400, 300});
  HWND window = topLevel("window", {0, 0, 100, 100});
  SetActiveWindow(reference);
  ASSERT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), reference);
  windowCenterOver(reference, window);
  EXPECT_EQ(GetActiveWindow(), reference);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), reference) << "Z order kept";
}

// The right and bottom edges are applied first and the left and top last, so a window larger than
// the screen ends at 0. {1000, 700} with a size of 100 moves to 1024 - 100 = 924 and 768 - 100 =
// 668.
TEST_F(ShellWindows, KeepOnScreenTable) {
  struct Case {
    RECT window;
    POINT expected;
  } cases[] = {
      {{10, 20, 110, 120}, {10, 20}},       {{-50, -10, 50, 90}, {0, 0}},
      {{1000, 700, 1100, 800}, {924, 668}}, {{-10, 700, 90, 800}, {0, 668}},
      {{100, 100, 1300, 200}, {0, 100}},    {{100, 100, 200, 900}, {100, 0}},
      {{0, 0, 1024, 768}, {0, 0}},          {{1, 1, 1025, 769}, {0, 0}},
  };
  for (const Case& c : cases) {
    HWND window = topLevel("window", c.window);
    windowKeepOnScreen(window);
    RECT r = rectOf(window);
    EXPECT_EQ(r.left, c.expected.x) << c.window.left << "," << c.window.top;
    EXPECT_EQ(r.top, c.expected.y) << c.window.left << "," << c.window.top;
    EXPECT_EQ(r.right - r.left, c.window.right - c.window.left);
    DestroyWindow(window);
  }
}

TEST_F(ShellWindows, DisplayMetricsWithoutTaskBarIsTheWholeScreen) {
  DisplayMetrics m;
  // Filled with a pattern, so a field that the refresh forgets to set cannot pass as 0 or null by
  // chance.
  std::memset(&m, 0x5A, sizeof m);
  displayMetricsRefresh(&m);
  EXPECT_EQ(m.trayWindow, nullptr);
  EXPECT_EQ(m.screenWidth, 1024);
  EXPECT_EQ(m.screenHeight, 768);
  EXPECT_EQ(m.workArea.left, 0);
  EXPECT_EQ(m.workArea.top, 0);
  EXPECT_EQ(m.workArea.right, 1024);
  EXPECT_EQ(m.workArea.bottom, 768);
}

// The system's work area is used only while a window of class Shell_TrayWnd exists. The same
// setting is therefore read twice, before and after such a window is made, and only the second
// refresh gives 738.
TEST_F(ShellWindows, DisplayMetricsWithTaskBarTakesTheWorkArea) {
  RECT work{0, 0, 1024, 738};
  SystemParametersInfoA(SPI_SETWORKAREA, 0, &work, 0);
  DisplayMetrics m{};
  displayMetricsRefresh(&m);
  EXPECT_EQ(m.trayWindow, nullptr);
  EXPECT_EQ(m.workArea.bottom, 768) << "without a task bar the work area is not asked for";
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "Shell_TrayWnd";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND bar = CreateWindowExA(0, "Shell_TrayWnd", "", WS_POPUP | WS_VISIBLE, 0, 738, 1024, 30,
                             nullptr, nullptr, nullptr, nullptr);
  displayMetricsRefresh(&m);
  EXPECT_EQ(m.trayWindow, bar);
  EXPECT_EQ(m.workArea.bottom, 738);
  EXPECT_EQ(m.screenHeight, 768);
  // The window goes first, because a class with a living window cannot be unregistered.
  DestroyWindow(bar);
  UnregisterClassA("Shell_TrayWnd", nullptr);
}

// Dialogs of the English bundle through the language library.
class ShellDialogs : public wintest::WindowTest {
 protected:
  // Notes the parameter and the handle at WM_INITDIALOG, which also proves that a dialog was
  // really made. With endAtOnce it ends a modal dialog before it waits for input; otherwise the
  // test would hang.
  static INT_PTR proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
      seenParam = lParam;
      initialised = dialog;
      if (endAtOnce) EndDialog(dialog, 42);
      return TRUE;
    }
    (void)wParam;
    return FALSE;
  }
  static inline LPARAM seenParam = 0;
  static inline HWND initialised = nullptr;
  static inline bool endAtOnce = false;
  shelltest::LanguageLibrary bundle{GD_BUNDLE_US};
};

TEST_F(ShellDialogs, ModelessIntoTheSlot) {
  ASSERT_NE(bundle.module(), nullptr);
  HWND owner = topLevel("owner", {0, 0, 300, 300});
  // Starts with a value that is no window, so the check below shows that the slot was really
  // written.
  HWND slot = reinterpret_cast<HWND>(1);
  EXPECT_EQ(dialogFromTemplate(shelltest::programInstance(), owner, &slot, proc, 11500, 77, true),
            1);
  ASSERT_TRUE(IsWindow(slot));
  EXPECT_EQ(slot, initialised);
  EXPECT_EQ(seenParam, 77);
  // For an owned top-level window GetParent answers the owner.
  EXPECT_EQ(GetParent(slot), owner) << "owned by the owner";
  EXPECT_EQ(shelltest::textOf(slot), "About Glyphdesk");
}

// An owner that is minimised, or no window at all, is left out and the dialog still appears, here
// without an owner.
TEST_F(ShellDialogs, MinimisedOwnerIsDropped) {
  HWND owner = topLevel("owner", {0, 0, 300, 300});
  ShowWindow(owner, SW_MINIMIZE);
  HWND slot = nullptr;
  dialogFromTemplate(nullptr, owner, &slot, proc, 11500, 0, true);
  ASSERT_TRUE(IsWindow(slot));
  EXPECT_EQ(GetParent(slot), nullptr);
  HWND other = nullptr;
  dialogFromTemplate(nullptr, reinterpret_cast<HWND>(0x1234), &other, proc, 11500, 0, true);
  ASSERT_TRUE(IsWindow(other));
  EXPECT_EQ(GetParent(other), nullptr) << "an owner that is no window";
}

// The modal form answers the value given to EndDialog, and leaves the slot null because no dialog
// remains to point at.
TEST_F(ShellDialogs, ModalAnswersTheEndValueAndClearsTheSlot) {
  endAtOnce = true;
  HWND slot = reinterpret_cast<HWND>(1);
  EXPECT_EQ(dialogFromTemplate(nullptr, nullptr, &slot, proc, 7050, 0, false), 42);
  // The flag is static and outlives this test, so it is put back for the dialogs of later tests.
  endAtOnce = false;
  EXPECT_EQ(slot, nullptr);
}

// The answer is 1 in both forms even though nothing was shown, so a caller has to look at the slot
// and not at the return value.
TEST_F(ShellDialogs, MissingTemplateShowsNothing) {
  HWND slot = nullptr;
  initialised = nullptr;
  EXPECT_EQ(dialogFromTemplate(nullptr, nullptr, &slot, proc, 4242, 0, true), 1);
  EXPECT_EQ(dialogFromTemplate(nullptr, nullptr, &slot, proc, 4242, 0, false), 1);
  EXPECT_EQ(slot, nullptr);
  EXPECT_EQ(initialised, nullptr);
  shelltest::LanguageLibrary none{"/nonexistent/qzresxx.so"};
  EXPECT_EQ(dialogFromTemplate(nullptr, nullptr, &slot, proc, 11500, 0, true), 1);
  EXPECT_EQ(slot, nullptr) << "no language library: no template";
}

// A slot with a living window is reused: the dialog is shown, brought to the front and not
// initialised again. A slot whose window has been destroyed counts as empty.
TEST_F(ShellDialogs, ShowSingleBringsTheExistingOneBack) {
  HWND slot = nullptr;
  initialised = nullptr;
  ASSERT_EQ(dialogShowSingle(nullptr, nullptr, &slot, proc, 11500, 0, true), 1);
  HWND first = slot;
  ASSERT_TRUE(IsWindow(first));
  HWND other = topLevel("other", {0, 0, 50, 50});
  SetForegroundWindow(other);
  // Hidden and behind another window, so the second call has to restore both visibility and order.
  ShowWindow(first, SW_HIDE);
  // Cleared, so that a handle here later can only come from a new WM_INITDIALOG.
  initialised = nullptr;
  EXPECT_EQ(dialogShowSingle(nullptr, nullptr, &slot, proc, 11500, 0, true), 1);
  EXPECT_EQ(slot, first);
  EXPECT_EQ(initialised, nullptr) << "no second dialog";
  EXPECT_TRUE(IsWindowVisible(first));
  EXPECT_EQ(GetForegroundWindow(), first);
  EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), first) << "on top";
  DestroyWindow(first);
  EXPECT_EQ(dialogShowSingle(nullptr, nullptr, &slot, proc, 11500, 0, true), 1);
  EXPECT_NE(initialised, nullptr) << "a stale slot makes a new dialog";
}

}  // namespace

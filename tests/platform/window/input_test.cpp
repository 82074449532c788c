// Input through the headless display: clicks reaching the window under the pointer, mouse
// activation, double clicks, key messages, TranslateMessage, key state, synthesised events,
// the pointer, screen facts and the screen context's device facts.
#include <algorithm>
#include <string>

#include "platform/gdi.h"
#include "window_fixture.h"

namespace wintest {
namespace {

// Feeds mouse and keyboard input into the headless display and checks the messages and state that
// come out. The display calls queue input, pump() retrieves and dispatches it, and the tests read
// the recorded messages back through recordsOf and messagesOf. Most tests clear the log just
// before the part they measure, so that messages from creating and activating windows do not
// count. The parameterised suites derive from this fixture to run one body over a table of cases.
class InputTest : public WindowTest {};

TEST_F(InputTest, ClickReachesTheWindowUnderThePointerInClientCoordinates) {
  HWND w = topLevel("W", {100, 100, 300, 300}, WS_POPUP | WS_VISIBLE | WS_CAPTION);
  HWND kid = child(w, 1, {20, 30, 120, 130});
  clearLog();
  // The frame takes 3 pixels on the left and 21 at the top, so this is client point (25, 40) of
  // the parent. The child starts at (20, 30), which makes it (5, 10) there.
  ASSERT_TRUE(platform::displayClick(100 + 3 + 25, 100 + 21 + 40));
  pump();
  std::vector<Recorded> down = recordsOf(kid, WM_LBUTTONDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 10);
  EXPECT_EQ(down[0].wParam & MK_LBUTTON, WPARAM{MK_LBUTTON});
  std::vector<Recorded> up = recordsOf(kid, WM_LBUTTONUP);
  ASSERT_EQ(up.size(), 1u);
  // The button flags describe the state after the event, so the release no longer carries
  // MK_LBUTTON.
  EXPECT_EQ(up[0].wParam & MK_LBUTTON, 0u);
  EXPECT_TRUE(messagesOf(w, {WM_LBUTTONDOWN}).empty());
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 128);
  clearLog();
  // Ten pixels below the window's top edge, inside the 21 pixels above the client area, so the
  // press arrives as a non-client message with the hit code in wParam.
  platform::displayClick(150, 110);  // the caption
  pump();
  std::vector<Recorded> nc = recordsOf(w, WM_NCLBUTTONDOWN);
  ASSERT_EQ(nc.size(), 1u);
  EXPECT_EQ(nc[0].wParam, WPARAM{HTCAPTION});
  EXPECT_EQ(GET_X_LPARAM(nc[0].lParam), 150) << "screen coordinates";
}

TEST_F(InputTest, ClickActivatesAnInactiveWindow) {
  HWND back = topLevel("B", {0, 0, 100, 100});
  // Created last, so it holds the activation until the click on the other window takes it.
  HWND front = topLevel("F", {200, 0, 300, 100});
  EXPECT_EQ(GetActiveWindow(), front);
  clearLog();
  platform::displayClick(50, 50);
  pump();
  EXPECT_EQ(GetActiveWindow(), back);
  EXPECT_EQ(GetTopWindow(nullptr), back);
  EXPECT_EQ(messagesOf(back, {WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}),
            (std::vector<UINT>{WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN}));
  EXPECT_EQ(LOWORD(recordsOf(back, WM_ACTIVATE).at(0).wParam), WA_CLICKACTIVE);
  // The answer asks for two things, checked separately below: the activation stays where it was,
  // and the press is dropped. The release is not covered by it and still arrives. Other messages
  // return nullopt and so are not answered here.
  handle(front, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_MOUSEACTIVATE) return MA_NOACTIVATEANDEAT;
    return std::nullopt;
  });
  clearLog();
  platform::displayClick(250, 50);
  pump();
  EXPECT_EQ(GetActiveWindow(), back) << "the window refused activation";
  EXPECT_EQ(messagesOf(front, {WM_LBUTTONDOWN, WM_LBUTTONUP}), (std::vector<UINT>{WM_LBUTTONUP}))
      << "and ate the press";
}

TEST_F(InputTest, ClickOnADisabledOwnerBringsUpItsModalWindow) {
  HWND owner = topLevel("O", {0, 0, 200, 200});
  HWND modal = topLevel("M", {100, 100, 300, 300}, WS_POPUP | WS_VISIBLE, 0, owner);
  HWND other = topLevel("X", {400, 0, 500, 100});
  // A disabled window takes no mouse input, so the click has to be turned into activating the
  // window it owns.
  EnableWindow(owner, FALSE);
  EXPECT_EQ(GetActiveWindow(), other);
  clearLog();
  // Inside the owner but outside the modal window, which starts at (100, 100); a point in the
  // overlap would test an ordinary click instead.
  platform::displayClick(50, 50);
  pump();
  EXPECT_EQ(GetActiveWindow(), modal);
  EXPECT_EQ(GetTopWindow(nullptr), modal);
  EXPECT_TRUE(messagesOf(owner, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE}).empty());
  EXPECT_TRUE(messagesOf(modal, {WM_LBUTTONDOWN, WM_LBUTTONUP}).empty())
      << "the click went nowhere";
  EXPECT_EQ(LOWORD(recordsOf(modal, WM_ACTIVATE).at(0).wParam), WA_CLICKACTIVE);
}

// One pair of clicks: the clock advance between them, the sideways shift of the second, and the
// press messages expected in order.
struct ClickCase {
  const char* name;
  const char* windowClass;
  DWORD gapMs;
  int dx;
  std::vector<UINT> downs;
};

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(DoubleClickTest, SecondClickIsADoubleClickWhenCloseInTimeAndPlace) {
  const ClickCase& c = GetParam();
  HWND w = topLevel("W", {0, 0, 200, 200}, WS_POPUP | WS_VISIBLE, 0, nullptr, c.windowClass);
  pump();
  clearLog();
  platform::displayClick(50, 50);
  // The gap is made by moving the display's clock, so the result does not depend on how fast the
  // test runs.
  platform::displayAdvanceClock(c.gapMs);
  platform::displayClick(50 + c.dx, 50);
  pump();
  EXPECT_EQ(messagesOf(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}), c.downs);
}

// The limits lie between the passing and failing values: 400 ms and 1 pixel still pair up, 600 ms
// or 5 pixels do not. For kPlainClass even an immediate second click in the same place stays a
// plain press. The names become part of the test names, so they must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClickTest,
    ::testing::Values(ClickCase{"Quick", kClass, 0, 0, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
                      ClickCase{"WithinTime", kClass, 400, 1, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}},
                      ClickCase{"TooSlow", kClass, 600, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
                      ClickCase{"TooFar", kClass, 0, 5, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}},
                      ClickCase{
                          "ClassWithout", kPlainClass, 0, 0, {WM_LBUTTONDOWN, WM_LBUTTONDOWN}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputTest, DoubleClickHelperMakesOneDoubleClick) {
  HWND w = topLevel("W", {0, 0, 200, 200});
  pump();
  clearLog();
  platform::displayDoubleClick(10, 10);
  // Same place and no clock advance by the test, yet its first press must come out plain rather
  // than pair with the click before it.
  platform::displayDoubleClick(10, 10);
  pump();
  EXPECT_EQ(
      messagesOf(w, {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}),
      (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
}

TEST_F(InputTest, KeysGoToTheFocusWithTheirBits) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  HWND kid = child(w, 1, {0, 0, 10, 10});
  SetFocus(kid);
  clearLog();
  platform::displayKey('Q', true);
  // A second press with no release between them is what makes a repeat; bit 30 of lParam tells the
  // two apart.
  platform::displayKey('Q', true);  // auto-repeat
  platform::displayKey('Q', false);
  pump();
  std::vector<Recorded> downs = recordsOf(kid, WM_KEYDOWN);
  std::vector<Recorded> ups = recordsOf(kid, WM_KEYUP);
  ASSERT_EQ(downs.size(), 2u);
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(downs[0].wParam, WPARAM{'Q'});
  EXPECT_EQ(downs[0].lParam & (1 << 30), 0) << "was up before";
  EXPECT_NE(downs[1].lParam & (1 << 30), 0) << "a repeat was down before";
  // Bits 30 and 31 are both set on a release. The cast to an unsigned 32-bit value comes first so
  // that a sign-extended lParam cannot add higher bits to the result.
  EXPECT_EQ(static_cast<DWORD>(ups[0].lParam) >> 30, 3u) << "previous state and transition";
  EXPECT_TRUE(messagesOf(w, {WM_KEYDOWN}).empty());
}

// One key typed while the held keys are down, with the character message and code it should give.
struct CharCase {
  const char* name;
  std::vector<UINT> held;
  UINT key;
  UINT message;  // WM_CHAR, WM_SYSCHAR or 0 for none
  WPARAM ch;
};

class TranslateTest : public InputTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(TranslateTest, TranslateMessageMakesTheCharacter) {
  const CharCase& c = GetParam();
  HWND w = topLevel("W", {0, 0, 100, 100});
  pump();
  // The whole sequence is queued before pump() runs, so the held keys are already up on the
  // display when the key is translated. Shift with A still has to give 'A', which works only if
  // translation follows the key state as of the retrieved message.
  for (UINT k : c.held) platform::displayKey(k, true);
  platform::displayType(c.key);
  for (UINT k : c.held) platform::displayKey(k, false);
  clearLog();
  pump();
  std::vector<UINT> chars = messagesOf(w, {WM_CHAR, WM_SYSCHAR});
  if (!c.message) {
    EXPECT_TRUE(chars.empty());
    return;
  }
  ASSERT_EQ(chars, (std::vector<UINT>{c.message}));
  EXPECT_EQ(recordsOf(w, c.message).at(0).wParam, c.ch);
  // Narrowed to this window's messages, so that the "right after" check below is not upset by
  // messages to another window.
  std::vector<Recorded> all;
  for (const Recorded& r : messageLog()) {
    if (r.hwnd == w) all.push_back(r);
  }
  auto key = std::find_if(all.begin(), all.end(), [&c](const Recorded& r) {
    return (r.message == WM_KEYDOWN || r.message == WM_SYSKEYDOWN) && r.wParam == c.key;
  });
  // Must hold before key + 1 is formed, and the next check before it is read.
  ASSERT_NE(key, all.end());
  ASSERT_NE(key + 1, all.end());
  EXPECT_EQ((key + 1)->message, c.message) << "the character comes right after its key";
}

// Control with a letter gives its place in the alphabet, so C gives 3. Alt changes the message to
// WM_SYSCHAR but not the case, hence 'f'. Keys that stand for no character expect message 0.
INSTANTIATE_TEST_SUITE_P(Cases, TranslateTest,
                         ::testing::Values(CharCase{"Lower", {}, 'A', WM_CHAR, 'a'},
                                           CharCase{"Shifted", {VK_SHIFT}, 'A', WM_CHAR, 'A'},
                                           CharCase{"RightShift", {VK_RSHIFT}, 'B', WM_CHAR, 'B'},
                                           CharCase{"ShiftedDigit", {VK_SHIFT}, '1', WM_CHAR, '!'},
                                           CharCase{"Punctuation", {}, VK_OEM_COMMA, WM_CHAR, ','},
                                           CharCase{"Enter", {}, VK_RETURN, WM_CHAR, '\r'},
                                           CharCase{"Escape", {}, VK_ESCAPE, WM_CHAR, 0x1B},
                                           CharCase{"Control", {VK_CONTROL}, 'C', WM_CHAR, 3},
                                           CharCase{"Alt", {VK_MENU}, 'F', WM_SYSCHAR, 'f'},
                                           CharCase{"FunctionKey", {}, VK_F5, 0, 0},
                                           CharCase{"Arrow", {}, VK_LEFT, 0, 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(InputTest, CapsLockTogglesWithEachPress) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  pump();
  platform::displayType(VK_CAPITAL);
  platform::displayType('K');
  platform::displayType(VK_CAPITAL);
  platform::displayType('K');
  // Clears the log, not the queue: the typed keys are still waiting for pump().
  clearLog();
  pump();
  std::vector<Recorded> chars = recordsOf(w, WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wParam, WPARAM{'K'});
  EXPECT_EQ(chars[1].wParam, WPARAM{'k'});
  // The low bit is the toggle, as opposed to the high bit for being down; two presses bring it
  // back to off.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(InputTest, KeyStateFollowsRetrievalAsyncStateFollowsTheDisplay) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  pump();
  platform::displayKey(VK_SHIFT, true);
  MSG m;
  // Looking without removing must leave the GetKeyState view alone. The down state is the sign bit
  // of the result, hence the comparisons with zero.
  ASSERT_TRUE(PeekMessageA(&m, w, 0, 0, PM_NOREMOVE));
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  EXPECT_LT(GetAsyncKeyState(VK_LSHIFT), 0) << "the generic key is the left one";
  EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "not yet retrieved";
  ASSERT_TRUE(PeekMessageA(&m, w, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, UINT{WM_KEYDOWN});
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  platform::displayKey(VK_SHIFT, false);
  pump();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
}

TEST_F(InputTest, AltMakesSystemKeysAndNoFocusGoesToTheActiveWindow) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  pump();
  platform::displayKey(VK_MENU, true);
  platform::displayType('X');
  platform::displayKey(VK_MENU, false);
  clearLog();
  pump();
  // In order: Alt down, X down, X up, Alt up. X counts as a system key because Alt is held
  // throughout, so index 1 below is the press of X.
  EXPECT_EQ(messagesOf(w, {WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP}),
            (std::vector<UINT>{WM_SYSKEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSKEYUP}));
  EXPECT_NE(recordsOf(w, WM_SYSKEYDOWN).at(1).lParam & (1 << 29), 0) << "Alt context bit";
  // With no focus window, keys go to the active window as system keys even though Alt is up.
  SetFocus(nullptr);
  clearLog();
  platform::displayType('Y');
  pump();
  EXPECT_EQ(messagesOf(w, {WM_KEYDOWN, WM_SYSKEYDOWN}), (std::vector<UINT>{WM_SYSKEYDOWN}));
}

TEST_F(InputTest, SynthesisedKeysArriveAsDisplayKeysDo) {
  HWND w = topLevel("W", {0, 0, 100, 100});
  pump();
  clearLog();
  keybd_event(VK_SPACE, 0x39, 0, 0);
  keybd_event(VK_SPACE, 0x39, KEYEVENTF_KEYUP, 0);
  pump();
  std::vector<Recorded> down = recordsOf(w, WM_KEYDOWN);
  ASSERT_EQ(down.size(), 1u);
  // Bits 16 to 23 of lParam hold the scan code, which must be the one passed to keybd_event.
  EXPECT_EQ((down[0].lParam >> 16) & 0xFF, 0x39) << "the scan code";
  EXPECT_EQ(recordsOf(w, WM_CHAR).at(0).wParam, WPARAM{' '});
  EXPECT_EQ(recordsOf(w, WM_KEYUP).size(), 1u);
}

TEST_F(InputTest, PointerMovesByProgramAndByMouseEvents) {
  HWND w = topLevel("W", {100, 100, 200, 200});
  pump();
  clearLog();
  EXPECT_TRUE(SetCursorPos(150, 160));
  pump();
  std::vector<Recorded> moves = recordsOf(w, WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 50);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 60);
  // Without the absolute flag the numbers are offsets, and the wrapped -10 has to be read as
  // signed: (150, 160) becomes (140, 165). That point is still inside the window, so the release
  // of the same call reaches it.
  mouse_event(MOUSEEVENTF_MOVE | MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP, static_cast<DWORD>(-10),
              5, 0, 0);
  pump();
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 140);
  EXPECT_EQ(p.y, 165);
  EXPECT_EQ(recordsOf(w, WM_LBUTTONUP).size(), 1u);
  // Both coordinates are off the screen, in opposite directions; they are clamped to 0 and to the
  // last row, 767 on a 768-line screen.
  SetCursorPos(-50, 100000);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 0) << "kept on the screen";
  EXPECT_EQ(p.y, GetSystemMetrics(SM_CYSCREEN) - 1);
}

TEST_F(InputTest, ScreenFactsAndTheWorkArea) {
  EXPECT_STREQ(platform::displayBackendName(), "headless");
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  RECT work;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  EXPECT_EQ(work.right, 1024);
  EXPECT_EQ(work.bottom, 768);
  // Follows the work area rather than the screen, as the second check shows once the work area is
  // cut to 740.
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 768 - GetSystemMetrics(SM_CYCAPTION));
  RECT smaller{0, 0, 1024, 740};
  ASSERT_TRUE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &smaller, 0));
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work.bottom, 740);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 740 - GetSystemMetrics(SM_CYCAPTION));
  // Lies wholly beyond the 1024 by 768 screen, so it is refused.
  RECT outside{2000, 2000, 3000, 3000};
  EXPECT_FALSE(SystemParametersInfoA(SPI_SETWORKAREA, 0, &outside, 0));
  RECT desk;
  GetWindowRect(GetDesktopWindow(), &desk);
  EXPECT_EQ(desk.right, 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
  EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
}

TEST_F(InputTest, TheScreenContextTellsTheScreenSizeInPixelsAndMillimetres) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  struct Row {
    int index, value;
  };
  // The millimetres match 96 pixels to the inch: 1024 * 25.4 / 96 is 270.9, rounded to 271, and
  // 768 * 25.4 / 96 is 203.2, rounded to 203.
  const Row rows[] = {{HORZRES, 1024}, {VERTRES, 768}, {HORZSIZE, 271}, {VERTSIZE, 203}, {0, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(GetDeviceCaps(screen, r.index), r.value) << r.index;
    EXPECT_EQ(GetDeviceCaps(memory, r.index), r.value) << "a memory context: its screen's";
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  // A made-up handle that names no context must give 0.
  EXPECT_EQ(GetDeviceCaps(reinterpret_cast<HDC>(std::uintptr_t{0x1234}), HORZSIZE), 0);
}

TEST_F(InputTest, FunctionKeyOneAsksTheWindowForHelp) {
  HWND dialog = topLevel("D", {0, 0, 100, 100});
  HWND control = child(dialog, 42, {0, 0, 10, 10});
  HELPINFO seen{};
  handle(dialog, [&seen](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    // Copies the structure because the pointer is good only while the message is being handled.
    // Returning nullopt leaves the message unanswered here, so this handler just watches.
    if (m == WM_HELP) seen = *reinterpret_cast<HELPINFO*>(lp);
    return std::nullopt;
  });
  SetFocus(control);
  clearLog();
  platform::displayType(VK_F1);
  pump();
  EXPECT_EQ(recordsOf(control, WM_HELP).size(), 1u);
  EXPECT_EQ(recordsOf(dialog, WM_HELP).size(), 1u) << "passed up from the control";
  // The dialog sees the request second hand, yet the details still name the control that had the
  // focus, with its id 42, and not the dialog.
  EXPECT_EQ(seen.iContextType, HELPINFO_WINDOW);
  EXPECT_EQ(seen.iCtrlId, 42);
  EXPECT_EQ(seen.hItemHandle, control);
}

}  // namespace
}  // namespace wintest

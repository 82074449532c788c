// The window tests' fixture: classes registered once, handlers and log per test, the pump.
#include "window_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace wintest {

namespace {

// Holds the state behind the fixture: one map of handlers by window and one message log, both
// shared by the whole process. The test classes use recordingProc, which logs a message, offers it
// to the window's handler and falls back on DefWindowProcA. SetUp registers the classes and starts
// with an empty log. TearDown destroys the windows and releases keys and buttons so that the next
// test starts from the same state.
std::map<HWND, Handler>& handlers() {
  static std::map<HWND, Handler> h;
  return h;
}

void registerClasses() {
  // Classes outlive the single test, and registering a name a second time would fail.
  static bool done = false;
  if (done) return;
  done = true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
  wc.lpfnWndProc = recordingProc;
  wc.hInstance = testInstance();
  // A class background given as a system colour is its index + 1, which keeps index 0 apart from
  // no brush.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(kColourButtonFace + 1));
  wc.lpszClassName = kClass;
  ASSERT_NE(RegisterClassA(&wc), 0);
  wc.style = CS_GLOBALCLASS;
  wc.hbrBackground = nullptr;
  wc.lpszClassName = kPlainClass;
  ASSERT_NE(RegisterClassA(&wc), 0);
}

// Headless whatever the environment says: set before the display is first used.
const bool kHeadless = [] {
  setenv("QZ_DISPLAY", "headless", 1);
  return true;
}();

}  // namespace

HINSTANCE testInstance() {
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x7E570000});
}

std::vector<Recorded>& messageLog() {
  static std::vector<Recorded> log;
  return log;
}

// Logged before the handler runs, so messages the handler answers are recorded too, and a message
// sent from inside another comes after it in the log.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  messageLog().push_back({window, message, wParam, lParam});
  auto it = handlers().find(window);
  if (it != handlers().end()) {
    Handler h = it->second;  // a copy: the handler may replace itself
    if (std::optional<LRESULT> r = h(window, message, wParam, lParam)) return *r;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void WindowTest::SetUp() {
  ASSERT_TRUE(kHeadless);
  registerClasses();
  pump();
  clearLog();
}

// Windows go first, then input still held down is released and the messages this causes are
// pumped. Handlers and log are emptied last because all these steps still reach recordingProc. The
// destroy loop asks for the first window afresh each time, as destroying one may take owned
// windows with it.
void WindowTest::TearDown() {
  ReleaseCapture();
  while (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD)) DestroyWindow(h);
  SystemParametersInfoA(SPI_SETWORKAREA, 0, nullptr, 0);
  const int buttons[] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  for (int b = 0; b < 3; ++b) {
    // A negative state means the button is down. displayMouseButton counts from 1, so VK_RBUTTON
    // at index 1 is button 2.
    if (GetAsyncKeyState(buttons[b]) < 0) platform::displayMouseButton(b + 1, false);
  }
  // Starts at VK_BACK because the codes below it include the mouse buttons, dealt with above.
  for (int vk = VK_BACK; vk < 256; ++vk) {
    if (GetAsyncKeyState(vk) < 0) platform::displayKey(static_cast<UINT>(vk), false);
  }
  pump();
  handlers().clear();
  clearLog();
}

HWND WindowTest::topLevel(const char* title, RECT r, DWORD style, DWORD exStyle, HWND owner,
                          const char* cls) {
  return CreateWindowExA(exStyle, cls, title, style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, owner, nullptr, testInstance(), nullptr);
}

HWND WindowTest::child(HWND parent, int id, RECT r, DWORD style, const char* cls) {
  // For a child window the menu argument carries its id.
  return CreateWindowExA(0, cls, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         parent, reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                         testInstance(), nullptr);
}

void WindowTest::handle(HWND window, Handler handler) {
  handlers()[window] = std::move(handler);
}

std::optional<int> WindowTest::pump() {
  std::optional<int> quit;
  MSG msg;
  // The limit ends the loop even if a window never validates and so gets WM_PAINT without end.
  for (int n = 0; n < 100000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
    if (msg.message == WM_QUIT) {
      quit = static_cast<int>(msg.wParam);
      // Goes on after WM_QUIT, so messages behind it are still dispatched. The last code wins if
      // several come.
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return quit;
}

std::vector<UINT> WindowTest::messagesOf(HWND window, const std::vector<UINT>& wanted) const {
  std::vector<UINT> out;
  for (const Recorded& r : messageLog()) {
    if (r.hwnd != window) continue;
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), r.message) != wanted.end())
      out.push_back(r.message);
  }
  return out;
}

std::vector<Recorded> WindowTest::recordsOf(HWND window, UINT message) const {
  std::vector<Recorded> out;
  for (const Recorded& r : messageLog()) {
    if (r.hwnd == window && r.message == message) out.push_back(r);
  }
  return out;
}

void WindowTest::clearLog() {
  messageLog().clear();
}

std::uint32_t pixelAt(HWND window, int x, int y) {
  const PixelSurface* s = platform::windowSurface(window);
  RECT w, top;
  GetWindowRect(window, &w);
  GetWindowRect(GetAncestor(window, GA_ROOT), &top);
  // The surface is addressed from the top-level window's corner. For a child 10 pixels in from it,
  // (2, 2) is read at (12, 12).
  int sx = x + (w.left - top.left);
  int sy = y + (w.top - top.top);
  // The set top byte matches no 0x00RRGGBB colour, so a missing surface or an outside point cannot
  // pass for black.
  if (!s || sx < 0 || sy < 0 || sx >= s->width || sy >= s->height) return 0xFF000000;
  return s->pixels[sy * s->stride + sx];
}

}  // namespace wintest

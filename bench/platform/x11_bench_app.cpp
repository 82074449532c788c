// x11_bench_app: the measured program of the X display benchmark. "progress" shows the progress
// dialog with a thermometer bar and, between "go" and "stop" on standard input, advances the bar
// one pixel per step as fast as the loop (or the timer) allows; "keys" shows the main window with a
// long file list that has the focus and reports each selection change.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "platform/window.h"

namespace {

constexpr int kList = 15308;
constexpr int kBarPlaceholder = 15010;
constexpr int kListEntries = 600;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// The thermometer: blue up to the position, white after it. `drawn` is the x last drawn.
struct Bar {
  HWND window = nullptr;
  int width = 0;
  int position = 0;
  int drawn = 0;
};

Bar& bar() {
  static Bar b;
  return b;
}

HBRUSH brush(bool done) {
  static HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  return done ? blue : white;
}

LRESULT barProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProcA(window, message, wParam, lParam);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  RECT done{0, 0, bar().position, client.bottom};
  RECT rest{bar().position, 0, client.right, client.bottom};
  FillRect(dc, &done, brush(true));
  FillRect(dc, &rest, brush(false));
  bar().drawn = bar().position;
  EndPaint(window, &paint);
  return 0;
}

// How the bar is advanced: the strip drawn at once in a tight loop, the whole bar repainted
// (InvalidateRect and UpdateWindow) in a tight loop, or the strip at every timer tick.
enum class Mode { strip, paint, timer };

// One step: the strip between the last drawn x and the new one, drawn at once as the progress
// window's incremental update does (or the whole bar repainted); past the end the bar starts
// again from empty.
void barStep(Mode mode) {
  Bar& b = bar();
  b.position = b.position >= b.width ? 0 : b.position + 1;
  if (mode == Mode::paint) {
    InvalidateRect(b.window, nullptr, FALSE);
    UpdateWindow(b.window);
    return;
  }
  RECT client;
  GetClientRect(b.window, &client);
  bool grow = b.position > b.drawn;
  RECT strip{grow ? b.drawn : b.position, 0, grow ? b.position : b.drawn, client.bottom};
  HDC dc = GetDC(b.window);
  FillRect(dc, &strip, brush(grow));
  ReleaseDC(b.window, dc);
  b.drawn = b.position;
}

long long& timerSteps() {
  static long long steps = 0;
  return steps;
}

INT_PTR dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_TIMER) {
    barStep(Mode::timer);
    ++timerSteps();
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE && LOWORD(wParam) == kList) {
    HWND list = GetDlgItem(dialog, kList);
    say("sel " + std::to_string(SendMessageA(list, LB_GETCARETINDEX, 0, 0)));
    return TRUE;
  }
  if (message == WM_CLOSE) {
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

HWND openDialog(HINSTANCE bundle, int id, const char* title) {
  DialogTemplateView view;
  if (!resourceLoadDialog(bundle, static_cast<uint32_t>(id), view)) return nullptr;
  HWND dialog = CreateDialogIndirectParamA(nullptr, &view, nullptr, dialogProc, 0);
  if (!dialog) return nullptr;
  SetWindowTextA(dialog, title);
  SetWindowPos(dialog, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return dialog;
}

// The bar window in place of the placeholder, as the progress dialog makes it.
bool makeBar(HWND dialog) {
  HWND placeholder = GetDlgItem(dialog, kBarPlaceholder);
  if (!placeholder) return false;
  RECT r;
  GetWindowRect(placeholder, &r);
  POINT corner{r.left, r.top};
  ScreenToClient(dialog, &corner);
  ShowWindow(placeholder, SW_HIDE);
  WNDCLASSA wc{};
  wc.lpfnWndProc = barProc;
  wc.lpszClassName = "QzBenchThermo";
  wc.hbrBackground = GetSysColorBrush(COLOR_3DFACE);
  RegisterClassA(&wc);
  bar().width = static_cast<int>(r.right - r.left);
  bar().window = CreateWindowExA(0, wc.lpszClassName, "", WS_CHILD | WS_VISIBLE, corner.x, corner.y,
                                 bar().width, static_cast<int>(r.bottom - r.top), dialog, nullptr,
                                 nullptr, nullptr);
  return bar().window != nullptr;
}

// Handles what is queued, as a long operation drains its messages between steps.
bool drain(HWND dialog) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return IsWindow(dialog) != FALSE;
}

// The next standard input line when one is ready within timeoutMs; empty otherwise (or "stop"
// when the input ended).
std::string inputLine(int timeoutMs) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (poll(&p, 1, timeoutMs) <= 0) return {};
  char line[64] = {};
  if (!std::fgets(line, sizeof line, stdin)) return "stop";
  line[std::strcspn(line, "\r\n")] = '\0';
  return line;
}

// Steps until "stop" comes; the number of steps taken.
long long advance(HWND dialog, Mode mode) {
  std::string line;
  long long steps = 0;
  if (mode == Mode::timer) SetTimer(dialog, 1, USER_TIMER_MINIMUM, nullptr);
  while (line != "stop") {
    if (mode != Mode::timer) {
      barStep(mode);
      ++steps;
    }
    if (!drain(dialog)) return -1;
    line = inputLine(mode == Mode::timer ? 1 : 0);
  }
  if (mode == Mode::timer) KillTimer(dialog, 1);
  return mode == Mode::timer ? timerSteps() : steps;
}

int runProgress(HINSTANCE bundle, Mode mode) {
  HWND dialog = openDialog(bundle, 15000, "Bench progress");
  if (!dialog || !makeBar(dialog)) return 1;
  SetDlgItemTextA(dialog, 15001, "Source:");
  SetDlgItemTextA(dialog, 15003, "/usr/share/fonts/X11/misc/10x20.pcf.gz");
  SetDlgItemTextA(dialog, 15002, "Target:");
  SetDlgItemTextA(dialog, 15004, "/tmp/fonts/10x20.fon");
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  say("ready " + std::to_string(bar().width));
  std::string line;
  while (line != "go" && line != "stop") {
    if (!drain(dialog)) return 1;
    line = inputLine(5);
  }
  long long steps = line == "go" ? advance(dialog, mode) : 0;
  if (steps < 0) return 1;
  say("steps " + std::to_string(steps));
  DestroyWindow(dialog);
  return 0;
}

int runKeys(HINSTANCE bundle) {
  HWND dialog = openDialog(bundle, 6300, "Bench keys");
  HWND list = dialog ? GetDlgItem(dialog, kList) : nullptr;
  if (!list) return 1;
  for (int i = 0; i < kListEntries; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "font%04d.bdf", i);
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  SendMessageA(list, LB_SETSEL, TRUE, 0);
  SendMessageA(list, LB_SETCARETINDEX, 0, 0);
  ShowWindow(dialog, SW_SHOWNORMAL);
  SetFocus(list);
  UpdateWindow(dialog);
  say("ready");
  MSG msg;
  while (IsWindow(dialog) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return 0;
}

}  // namespace

// x11_bench_app progress strip|paint|timer | x11_bench_app keys
int main(int argc, char** argv) {
  if (argc < 2) return 2;
  HINSTANCE bundle = LoadLibraryA(GD_BUNDLE_US);
  if (!bundle) return 1;
  say(std::string("display ") + platform::displayBackendName());
  int result = 2;
  if (std::strcmp(argv[1], "progress") == 0 && argc == 3) {
    std::string how = argv[2];
    if (how == "strip") result = runProgress(bundle, Mode::strip);
    if (how == "paint") result = runProgress(bundle, Mode::paint);
    if (how == "timer") result = runProgress(bundle, Mode::timer);
  }
  if (std::strcmp(argv[1], "keys") == 0) result = runKeys(bundle);
  FreeLibrary(bundle);
  return result;
}

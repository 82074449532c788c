// A sample program of window panning for the display tests, linking libqzctrl.so as a program
// does: a window of its own that hangs over the right edge of the screen, and the mouse timer of
// the message hooks, whose pointer reports run the pan check as a program's dialog control does.
// One line each on standard output:
//   ready L T R B (its window) | panned own|other L T R B (the window moved, as it is now)
//   shot N (with --shots DIR: DIR/pan-N.png of the whole screen, written shortly after the Nth
//   pan, once what came into view is painted)
#include <cstdint>
#include <cstdio>
#include <string>

#include "message_hooks.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "qzctrl.h"

namespace {

constexpr char kTitle[] = "Pan sample";
constexpr UINT_PTR kShotTimer = 1;

HINSTANCE program() {
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x5A3F0000});
}

struct Sample {
  HWND window = nullptr;
  std::string shots;
  int pans = 0;
};
Sample sample;

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string rectText(HWND w) {
  RECT r{};
  GetWindowRect(w, &r);
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

// The mouse target: every pointer report runs the pan check at the pointer.
LRESULT targetProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_TIMER && wp == kShotTimer) {
    KillTimer(w, kShotTimer);
    std::string path = sample.shots + "/pan-" + std::to_string(sample.pans) + ".png";
    if (platform::displayWritePng(nullptr, path.c_str()))
      say("shot " + std::to_string(sample.pans));
    return 0;
  }
  if (m != msgHookMouseMove) return DefWindowProcA(w, m, wp, lp);
  HWND under = reinterpret_cast<HWND>(wp);
  HWND top = GetAncestor(under, GA_ROOT);
  if (top == nullptr) top = under;
  if (panCheckPosition(under, GET_X_LPARAM(lp), GET_Y_LPARAM(lp)) == 0) return 0;
  ++sample.pans;
  say(std::string("panned ") + (top == sample.window ? "own " : "other ") + rectText(top));
  if (!sample.shots.empty()) SetTimer(w, kShotTimer, 300, nullptr);
  return 0;
}

LRESULT windowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT r{};
    GetClientRect(w, &r);
    DrawTextA(dc, kTitle, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(w, &ps);
    return 0;
  }
  if (m == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(w, m, wp, lp);
}

bool makeWindows() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = program();
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_WINDOW + 1));
  wc.lpszClassName = "QzPanSample";
  WNDCLASSA tc{};
  tc.lpfnWndProc = targetProc;
  tc.hInstance = program();
  tc.lpszClassName = "QzPanTarget";
  if (!RegisterClassA(&wc) || !RegisterClassA(&tc)) return false;
  // 150 pixels over the right edge of a 1024-pixel screen.
  sample.window = CreateWindowExA(0, "QzPanSample", kTitle, WS_POPUP | WS_BORDER | WS_VISIBLE, 874,
                                  100, 300, 200, nullptr, nullptr, program(), nullptr);
  HWND target = CreateWindowExA(0, "QzPanTarget", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                program(), nullptr);
  return sample.window != nullptr && target != nullptr && msgHookMouseHook(target, TRUE, TRUE) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--shots") sample.shots = argv[i + 1];
  registryInit(program(), nullptr);
  panInit();
  if (!makeWindows()) return 1;
  UpdateWindow(sample.window);
  say("ready " + rectText(sample.window));
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

// The one-copy test's library: registers a window class, loads modules, posts and takes
// messages, starts timers and makes brushes, all through the layer's shared library.
#include "one_copy_module.h"

#include "platform/input.h"
#include "platform/module.h"

namespace {

// Acts as the library's side of the test: the exported functions hand their arguments to the layer
// from inside the library, so the program can compare the resulting handles and state with those
// of its own calls. oneCopyRegisterClass has to run before the program creates a window of the
// class. From then on panelProc counts asks and timer messages in the window's extra bytes, where
// the program reads them.
LRESULT panelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kOneCopyAsk) {
    LONG_PTR asks = GetWindowLongPtrA(window, kOneCopyAsksSlot) + 1;
    SetWindowLongPtrA(window, kOneCopyAsksSlot, asks);
    // A first ask with wParam 4 gives 4 * 100 + 1 = 401.
    return static_cast<LRESULT>(wParam) * 100 + asks;
  }
  if (message == WM_TIMER) {
    SetWindowLongPtrA(window, kOneCopyTimersSlot,
                      GetWindowLongPtrA(window, kOneCopyTimersSlot) + 1);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

ATOM oneCopyRegisterClass() {
  WNDCLASSA wc{};
  wc.style = CS_GLOBALCLASS;
  wc.lpfnWndProc = panelProc;
  // Room for two counters; the second starts at byte offset sizeof(LONG_PTR), so less would put it
  // outside the window's extra bytes.
  wc.cbWndExtra = 2 * static_cast<int>(sizeof(LONG_PTR));
  wc.hInstance = platform::moduleFromAddress(reinterpret_cast<const void*>(&panelProc));
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = kOneCopyClass;
  return RegisterClassA(&wc);
}

const void* oneCopyLayerEntry() {
  return reinterpret_cast<const void*>(&CreateWindowExA);
}

const char* oneCopyDisplayName() {
  return platform::displayBackendName();
}

HINSTANCE oneCopyLoadLibrary(const char* path) {
  return LoadLibraryA(path);
}

BOOL oneCopyFreeLibrary(HINSTANCE module) {
  return FreeLibrary(module);
}

int oneCopyClassName(HWND window, char* buffer, int size) {
  return GetClassNameA(window, buffer, size);
}

BOOL oneCopyPost(HWND window, UINT message, WPARAM wParam) {
  return PostMessageA(window, message, wParam, 0);
}

long oneCopyTakePosted(HWND window, UINT message, int timeoutMs) {
  return oneCopyPump(window, message, timeoutMs);
}

UINT_PTR oneCopyStartTimer(HWND window, UINT_PTR id, UINT elapse) {
  return SetTimer(window, id, elapse, nullptr);
}

HBRUSH oneCopyBrush(COLORREF colour) {
  return CreateSolidBrush(colour);
}

// The test library of the one-copy test: a shared object built like libqzctrl.so (hidden
// visibility, linked against the layer's library) whose few exported functions act on the
// layer from inside the library.
#pragma once

#include <chrono>
#include <thread>

#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/window.h"

#define ONE_COPY_EXPORT __attribute__((visibility("default")))

// The window class the library registers (global: every module finds it). Its windows count
// the kOneCopyAsk messages in extra slot 0 and their WM_TIMER messages in slot 1.
inline constexpr char kOneCopyClass[] = "OneCopyPanel";
inline constexpr int kOneCopyAsksSlot = 0;
inline constexpr int kOneCopyTimersSlot = static_cast<int>(sizeof(LONG_PTR));
// kOneCopyAsk(n, 0) answers n * 100 + the number of asks so far, this one included.
enum : UINT { kOneCopyAsk = WM_USER + 1, kOneCopyPing, kOneCopyPong };

extern "C" {
// Registers kOneCopyClass with the library's own module handle; the class atom.
ONE_COPY_EXPORT ATOM oneCopyRegisterClass();
// The layer's CreateWindowExA as the library's code reaches it.
ONE_COPY_EXPORT const void* oneCopyLayerEntry();
// The display the layer opened, asked from inside the library.
ONE_COPY_EXPORT const char* oneCopyDisplayName();
// LoadLibraryA and FreeLibrary called by the library.
ONE_COPY_EXPORT HINSTANCE oneCopyLoadLibrary(const char* path);
ONE_COPY_EXPORT BOOL oneCopyFreeLibrary(HINSTANCE module);
// GetClassNameA of a window, called by the library.
ONE_COPY_EXPORT int oneCopyClassName(HWND window, char* buffer, int size);
// PostMessageA called by the library.
ONE_COPY_EXPORT BOOL oneCopyPost(HWND window, UINT message, WPARAM wParam);
// The library's own message loop (oneCopyPump inside the library).
ONE_COPY_EXPORT long oneCopyTakePosted(HWND window, UINT message, int timeoutMs);
// SetTimer called by the library (no callback: the window procedure gets the WM_TIMER).
ONE_COPY_EXPORT UINT_PTR oneCopyStartTimer(HWND window, UINT_PTR id, UINT elapse);
// A solid brush made by the library.
ONE_COPY_EXPORT HBRUSH oneCopyBrush(COLORREF colour);
}

// A message loop: dispatches what comes until `message` for `window` (null: a message of the
// thread) arrives and answers its wParam without dispatching it; -1 when none came within
// timeoutMs. The library and the test program each run their own copy.
inline long oneCopyPump(HWND window, UINT message, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  MSG msg;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    if (msg.message == message && msg.hwnd == window) return static_cast<long>(msg.wParam);
    DispatchMessageA(&msg);
  }
  return -1;
}

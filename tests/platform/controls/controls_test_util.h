// Shared helpers of the control tests: a recording parent window, controls by id, injected
// clicks and keys, the notifications the parent received, and pixels in client coordinates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "window_fixture.h"

namespace ctltest {

// A system colour as the surfaces hold it (0x00RRGGBB).
inline std::uint32_t sysRgb(int index) {
  COLORREF c = GetSysColor(index);
  return (std::uint32_t{GetRValue(c)} << 16) | (std::uint32_t{GetGValue(c)} << 8) | GetBValue(c);
}

class ControlTest : public wintest::WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    ASSERT_TRUE(controlsRegisterClasses());
    parent = topLevel("parent", {100, 100, 500, 420});
    ASSERT_NE(parent, nullptr);
    pump();
    clearLog();
  }

  HWND control(const char* cls, int id, DWORD style, RECT r, const char* text = "") {
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                             r.right - r.left, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)),
                             wintest::testInstance(), nullptr);
    pump();
    return h;
  }

  // A click at a client point of window (screen coordinates for the display).
  void clickAt(HWND window, int x, int y, int button = 1) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    platform::displayClick(p.x, p.y, button);
    pump();
  }
  void doubleClickAt(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    platform::displayDoubleClick(p.x, p.y);
    pump();
  }
  void moveTo(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    platform::displayMouseMove(p.x, p.y);
    pump();
  }
  void button(bool down) {
    platform::displayMouseButton(1, down);
    pump();
  }
  void key(UINT vk) {
    platform::displayType(vk);
    pump();
  }
  // A key typed while `modifier` is held.
  void keyWith(UINT modifier, UINT vk) {
    platform::displayKey(modifier, true);
    platform::displayType(vk);
    platform::displayKey(modifier, false);
    pump();
  }

  // The notification codes the parent received from control, in order.
  std::vector<int> notifications(HWND from) const {
    std::vector<int> out;
    for (const wintest::Recorded& r : recordsOf(parent, WM_COMMAND)) {
      if (reinterpret_cast<HWND>(r.lParam) != from) continue;
      EXPECT_EQ(LOWORD(r.wParam), GetWindowLongPtrA(from, GWLP_ID));
      out.push_back(static_cast<short>(HIWORD(r.wParam)));
    }
    return out;
  }

  HWND parent = nullptr;
};

// A pixel at a client point of window.
inline std::uint32_t clientPixel(HWND window, int x, int y) {
  POINT p{x, y};
  ClientToScreen(window, &p);
  RECT w;
  GetWindowRect(window, &w);
  return wintest::pixelAt(window, p.x - w.left, p.y - w.top) & 0xFFFFFF;
}

// Whether any pixel of the client rectangle r has the colour.
inline bool anyPixel(HWND window, RECT r, std::uint32_t colour) {
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (clientPixel(window, x, y) == colour) return true;
  return false;
}

inline std::string windowText(HWND window) {
  char buffer[256] = {};
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

}  // namespace ctltest

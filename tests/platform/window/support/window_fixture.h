// Shared fixture of the window tests: a recording window class, handlers per window, the pump.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "standin_colours.h"

namespace wintest {

struct Recorded {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A window's own answer to a message; nullopt passes it to DefWindowProc.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline constexpr char kClass[] = "QzTestWindow";            // CS_DBLCLKS, button-face background
inline constexpr char kPlainClass[] = "QzTestPlainWindow";  // no class style, no background
HINSTANCE testInstance();

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  HWND topLevel(const char* title, RECT r, DWORD style = WS_POPUP | WS_VISIBLE, DWORD exStyle = 0,
                HWND owner = nullptr, const char* cls = kClass);
  HWND child(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE,
             const char* cls = kClass);
  void handle(HWND window, Handler handler);
  // Dispatches (translating keys) until nothing is left; answers the WM_QUIT code if one came.
  std::optional<int> pump();
  // The messages of the log that went to window and are in the list (all when it is empty).
  std::vector<UINT> messagesOf(HWND window, const std::vector<UINT>& wanted = {}) const;
  std::vector<Recorded> recordsOf(HWND window, UINT message) const;
  void clearLog();
};

// The recording procedure of the test classes.
LRESULT recordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
std::vector<Recorded>& messageLog();

std::uint32_t pixelAt(HWND window, int x, int y);  // window coordinates, from its surface

}  // namespace wintest

// A sample window of the window services for the display tests: the main window's toolbar and
// a field list with rows, shown on whichever display is chosen. It reports where things are and
// what its window receives on standard output, one line each:
//   display NAME | button COMMAND L T R B | row INDEX L T R B (relative to the window rectangle)
//   pixels HASH (of the toolbar and the field list as painted) | shot | ready
//   command WPARAM HIGH LOW | vkey KEY CARET | drag X Y | drop X Y (relative to the window)
// It ends when the help button (1501) is clicked.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "qzctrl_ui.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

// Builds a window tree, lets it paint, prints where its parts lie and a hash of their pixels, then
// turns the messages it receives into lines until it is closed. main calls build, empties the
// message queue, calls report and only then enters the blocking loop, where mainProc does the
// printing. build sets mainWindow, which relative, hashPixels and report read, so they depend on
// build having succeeded. report prints "ready" last, so a reader that has seen it has the whole
// report.
constexpr char kTitle[] = "Window services sample";
constexpr int kToolbarId = 6326;
constexpr int kFieldListId = 300;

// build passes the length of this table as the literal 14, so adding or removing an entry means
// changing that number too.
const QzToolbarButton kMainButtons[] = {
    toolbarButton(0, 15302, 4, 0), toolbarButton(1, 15328, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(2, 15301, 4, 0), toolbarButton(3, 15306, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(4, 15304, 4, 0), toolbarButton(5, 15303, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(6, 15322, 4, 0), toolbarButton(7, 15329, 4, 0), toolbarButton(-1, 0, 4, 1),
    toolbarButton(8, 1501, 4, 0),  toolbarButton(-1, 0, 4, 1),
};

// The order of these four columns is the order of the values build hands over for each row: name,
// host, a 0 or 1, and a number.
const FieldListField kFormat[] = {{fieldListText, 16, 0},
                                  {fieldListLightText, 10, 0},
                                  {fieldListCheck, 0, 0},
                                  {fieldListValue, 0, 0}};

HINSTANCE program() {
  return reinterpret_cast<HINSTANCE>(std::uintptr_t{0x5A3E0000});
}

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  // Standard output into a pipe is buffered in blocks, so without the flush a program waiting for
  // a line would not see it.
  std::fflush(stdout);
}

HWND mainWindow = nullptr;

// A screen point relative to the main window's rectangle.
std::string relative(LPARAM screen) {
  RECT w{};
  GetWindowRect(mainWindow, &w);
  return std::to_string(GET_X_LPARAM(screen) - w.left) + " " +
         std::to_string(GET_Y_LPARAM(screen) - w.top);
}

std::string relative(HWND window, RECT r) {
  RECT w{};
  GetWindowRect(mainWindow, &w);
  // The rectangle goes through as two points, from the window's client area to the screen. With
  // the main window at (40, 40), a corner at screen (50, 70) is printed as 10 30.
  MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return std::to_string(r.left - w.left) + " " + std::to_string(r.top - w.top) + " " +
         std::to_string(r.right - w.left) + " " + std::to_string(r.bottom - w.top);
}

LRESULT mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT));
    case WM_COMMAND:
      // wParam is printed whole, with any notification code in its high word: code 1 from the
      // field list, id 300, reads 65836 (1 * 65536 + 300).
      say("command " + std::to_string(wParam) + " " + std::to_string(HIWORD(lParam)) + " " +
          std::to_string(LOWORD(lParam)));
      // The toolbar's press and release notifications carry its own id, 6326, in wParam, so only
      // the button's command ends the program.
      if (wParam == 1501) DestroyWindow(window);
      return 0;
    case WM_VKEYTOITEM:
      say("vkey " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
      // -1 leaves the key to the list box's own default handling.
      return -1;
    case fieldListDragMove:
      say("drag " + relative(lParam));
      return 0;
    case fieldListDragDrop:
      say("drop " + relative(lParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

// FNV-1a over the pixels of a child's window rectangle in its top-level window's surface.
uint64_t hashPixels(HWND child, uint64_t h) {
  const PixelSurface* s = platform::windowSurface(child);
  RECT r{}, top{};
  GetWindowRect(child, &r);
  GetWindowRect(mainWindow, &top);
  for (int y = r.top - top.top; s && y < r.bottom - top.top; ++y)
    for (int x = r.left - top.left; x < r.right - top.left; ++x) {
      // Parts of a child that reach past the surface are skipped, which keeps the index below
      // within the pixels.
      if (x < 0 || y < 0 || x >= s->width || y >= s->height) continue;
      // The mask drops the top byte, so only the low 24 bits count. The product wraps modulo 2^64,
      // as FNV-1a expects.
      h = (h ^ (s->pixels[y * s->stride + x] & 0xFFFFFF)) * 1099511628211ull;
    }
  return h;
}

HWND build() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = mainProc;
  wc.hInstance = program();
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = "QzServicesSample";
  if (!RegisterClassA(&wc) || !toolbarInit(program()) || !fieldListInit(program())) return nullptr;
  mainWindow = CreateWindowExA(0, wc.lpszClassName, kTitle,
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 520,
                               340, nullptr, nullptr, program(), nullptr);
  if (!mainWindow) return nullptr;
  HINSTANCE pictures = resourceOpenDirectory(glyphdeskResourceDirectory());
  HWND toolbar = CreateToolbar(mainWindow, WS_VISIBLE | WS_BORDER, kToolbarId, 9, pictures, 6078,
                               kMainButtons, 14);
  SendMessageA(toolbar, toolbarEnableButton, 15303, 0);
  HWND list = CreateWindowExA(
      0, "QzFieldList", "", WS_CHILD | WS_VISIBLE | fieldListStyleDrag | fieldListStyleCellFrames,
      10, 44, 480, 240, mainWindow, reinterpret_cast<HMENU>(std::intptr_t{kFieldListId}), program(),
      nullptr);
  if (!toolbar || !list || !fieldListSetFormat(list, 4, kFormat)) return nullptr;
  const char* names[] = {"alpha", "", "gamma", "delta", "epsilon", "zeta"};
  for (int i = 0; i < 6; ++i) {
    char host[16];
    std::snprintf(host, sizeof host, "host%d", i);
    // 0xFFFFFFF0 is unsigned, so row 5 gets 0xFFFFFFF5, which a 64-bit LONG_PTR holds as a large
    // positive number, not as -11.
    const LONG_PTR values[] = {reinterpret_cast<LONG_PTR>(names[i]),
                               reinterpret_cast<LONG_PTR>(host), i % 2, 0xFFFFFFF0 + i};
    fieldListAddItem(list, values);
  }
  return mainWindow;
}

void report(const char* shot) {
  HWND toolbar = GetDlgItem(mainWindow, kToolbarId);
  HWND list = GetDlgItem(mainWindow, kFieldListId);
  // The rows belong to the field list's first child, so their rectangles come back in that child's
  // client coordinates.
  HWND rows = GetWindow(list, GW_CHILD);
  say(std::string("display ") + platform::displayBackendName());
  for (uint32_t command : {15301u, 15306u, 15303u, 1501u}) {
    RECT r{};
    LRESULT index = SendMessageA(toolbar, toolbarCommandToIndex, command, 0);
    SendMessageA(toolbar, toolbarGetItemRect, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&r));
    say("button " + std::to_string(command) + " " + relative(toolbar, r));
  }
  for (int i = 0; i < 6; ++i) {
    RECT r{};
    SendMessageA(rows, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r));
    say("row " + std::to_string(i) + " " + relative(rows, r));
  }
  char hash[32];
  // The toolbar's hash seeds the field list's, so one number covers both and swapping them would
  // change it.
  std::snprintf(hash, sizeof hash, "%016llx",
                static_cast<unsigned long long>(
                    hashPixels(list, hashPixels(toolbar, 14695981039346656037ull))));
  say(std::string("pixels ") + hash);
  if (shot) say(platform::displayWritePng(mainWindow, shot) ? "shot" : "no shot");
  say("ready");
}

}  // namespace

// ui_sample [--shot PNG]
int main(int argc, char** argv) {
  const char* shot = argc == 3 && std::strcmp(argv[1], "--shot") == 0 ? argv[2] : nullptr;
  if (!build()) return 1;
  UpdateWindow(mainWindow);
  MSG msg;
  // PeekMessageA returns at once when the queue is empty, so pending paint messages are handled
  // before report reads the pixels. GetMessageA would block here with nothing reported.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  report(shot);
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  toolbarTerm(program());
  fieldListTerm(program());
  return 0;
}

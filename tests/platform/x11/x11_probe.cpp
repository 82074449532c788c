// x11_probe: opens one English dialog on the display and prints what it receives, for the
// tests that drive it from outside (its controls, commands, focus moves, keys and characters,
// list scrolling, found windows, the task bar).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/input.h"
#include "platform/resource.h"
#include "platform/surface.h"
#include "platform/window.h"

namespace {

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Each control's rectangle relative to the dialog's window rectangle.
BOOL listControl(HWND control, LPARAM dialogLeftTop) {
  auto* origin = reinterpret_cast<POINT*>(dialogLeftTop);
  RECT r;
  GetWindowRect(control, &r);
  say("control " + std::to_string(GetDlgCtrlID(control)) + " " +
      std::to_string(r.left - origin->x) + " " + std::to_string(r.top - origin->y) + " " +
      std::to_string(r.right - origin->x) + " " + std::to_string(r.bottom - origin->y));
  return TRUE;
}

INT_PTR probeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    say("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
    if (LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
  }
  if (message == WM_CLOSE) {
    say("close");
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

struct Options {
  const char* title = nullptr;
  const char* shot = nullptr;
  bool keys = false;  // print key messages and characters as they are taken
  int rows = 0;       // more rows in list 15308
  bool icon = false;  // give the dialog a large and a small icon
};

// A 16 x 16 red icon whose top left pixel is transparent.
HICON smallIcon() {
  std::uint32_t colour[16 * 16];
  for (std::uint32_t& p : colour) p = 0xFF0000;
  colour[0] = 0;
  unsigned char mask[16 * 2] = {0x80};
  HBITMAP c = CreateBitmap(16, 16, 1, 32, colour);
  HBITMAP m = CreateBitmap(16, 16, 1, 1, mask);
  ICONINFO info{TRUE, 0, 0, m, c};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(c);
  DeleteObject(m);
  return icon;
}

HWND open(HINSTANCE bundle, int id, const Options& options) {
  DialogTemplateView view;
  if (!resourceLoadDialog(bundle, static_cast<uint32_t>(id), view)) return nullptr;
  HWND dialog = CreateDialogIndirectParamA(nullptr, &view, nullptr, probeProc, 0);
  if (!dialog) return nullptr;
  if (options.title) SetWindowTextA(dialog, options.title);
  if (HWND list = GetDlgItem(dialog, 15308)) {
    for (const char* s : {"alpha", "bravo", "charlie", "delta"})
      SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    for (int i = 0; i < options.rows; ++i)
      SendMessageA(list, LB_ADDSTRING, 0,
                   reinterpret_cast<LPARAM>(("row " + std::to_string(i)).c_str()));
  }
  if (options.icon) {
    SendMessageA(dialog, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(gdiLoadSystemIcon(32516)));
    SendMessageA(dialog, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon()));
  }
  SetWindowPos(dialog, nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  return dialog;
}

// Key messages as the program takes them: the key, the previous-state bit, Shift as
// GetKeyState has it; characters by code.
void sayKey(const MSG& msg) {
  std::string shift = GetKeyState(VK_SHIFT) < 0 ? " shift" : "";
  std::string key = std::to_string(msg.wParam);
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      say("keydown " + key + ((msg.lParam >> 30) & 1 ? " again" : " first") + shift);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      say("keyup " + key + shift);
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      say("char " + key + shift);
      break;
    default:
      break;
  }
}

void run(HWND dialog, const Options& options) {
  HWND focus = nullptr;
  HWND list = GetDlgItem(dialog, 15308);
  LRESULT top = list ? SendMessageA(list, LB_GETTOPINDEX, 0, 0) : 0;
  MSG msg;
  while (IsWindow(dialog) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (options.keys) sayKey(msg);
    if (!IsDialogMessageA(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    if (IsWindow(dialog) && GetFocus() != focus) {
      focus = GetFocus();
      say("focus " + std::to_string(focus ? GetDlgCtrlID(focus) : 0));
    }
    if (list && IsWindow(list) && SendMessageA(list, LB_GETTOPINDEX, 0, 0) != top) {
      top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
      say("top " + std::to_string(top));
    }
  }
}

std::string rectText(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

// Finds a window by title (this process has none of its own) and acts on it: "front" brings it
// to the front, "move X Y" moves it keeping its size, "minimize" and "restore" show it so.
int find(const char* title, char** actions, int count) {
  HWND found = FindWindowA(nullptr, title);
  RECT r;
  if (!found || !GetWindowRect(found, &r)) {
    say("not found");
    return 1;
  }
  say("found " + rectText(r) + (IsWindowVisible(found) ? " shown" : " hidden"));
  for (int i = 0; i < count; ++i) {
    std::string action = actions[i];
    if (action == "front") {
      say(SetForegroundWindow(found) ? "foreground" : "refused");
    } else if (action == "move" && i + 2 < count) {
      int x = std::atoi(actions[++i]), y = std::atoi(actions[++i]);
      say(MoveWindow(found, x, y, r.right - r.left, r.bottom - r.top, TRUE) ? "moved" : "refused");
    } else if (action == "minimize" || action == "restore") {
      ShowWindow(found, action == "minimize" ? SW_MINIMIZE : SW_RESTORE);
      say(IsWindow(found) ? "shown " + action : "gone");
    } else {
      say("unknown " + action);
      return 2;
    }
  }
  return 0;
}

// The task bar as FindWindow has it: its rectangle, or "no taskbar".
int taskBar() {
  HWND bar = FindWindowA("Shell_TrayWnd", nullptr);
  RECT r;
  if (!bar || !GetWindowRect(bar, &r)) {
    say("no taskbar");
    return 0;
  }
  say("taskbar " + rectText(r));
  return 0;
}

bool parse(int argc, char** argv, Options* options) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    bool value = i + 1 < argc;
    if (a == "--title" && value)
      options->title = argv[++i];
    else if (a == "--shot" && value)
      options->shot = argv[++i];
    else if (a == "--rows" && value)
      options->rows = std::atoi(argv[++i]);
    else if (a == "--keys")
      options->keys = true;
    else if (a == "--icon")
      options->icon = true;
    else
      return false;
  }
  return true;
}

}  // namespace

// x11_probe DIALOG [--title T] [--shot PNG] [--rows N] [--keys] [--icon]
// x11_probe --find TITLE [ACTION...] | x11_probe --taskbar
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--taskbar") == 0) return taskBar();
  if (argc == 3 && std::strcmp(argv[1], "--find") == 0) {
    char front[] = "front";
    char* actions[] = {front};
    return find(argv[2], actions, 1);
  }
  if (argc > 3 && std::strcmp(argv[1], "--find") == 0) return find(argv[2], argv + 3, argc - 3);
  Options options;
  if (argc < 2 || !parse(argc, argv, &options)) return 2;
  HINSTANCE bundle = LoadLibraryA(GD_BUNDLE_US);
  if (!bundle) return 1;
  HWND dialog = open(bundle, std::atoi(argv[1]), options);
  if (!dialog) return 1;
  say(std::string("display ") + platform::displayBackendName());
  POINT origin{0, 0};
  RECT r;
  GetWindowRect(dialog, &r);
  origin = {r.left, r.top};
  EnumChildWindows(dialog, listControl, reinterpret_cast<LPARAM>(&origin));
  if (options.shot) say(platform::displayWritePng(dialog, options.shot) ? "shot" : "no shot");
  say("ready");
  run(dialog, options);
  FreeLibrary(bundle);
  return 0;
}

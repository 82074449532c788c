// x11_probe: opens one English dialog on the display and prints what it receives, for the
// tests that drive it from outside (its controls, commands, focus moves, activation, moves and
// sizes, keys and characters, list scrolling, found windows, the task bar); lines on its standard
// input are commands for it.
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

std::string rectText(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

void sayRect(const std::string& word, HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  say(word + " " + rectText(r));
}

// Moves, sizes and activation of a dialog, its lines starting with prefix.
bool sayWindowMessage(const std::string& prefix, HWND dialog, UINT message, WPARAM wParam,
                      LPARAM lParam) {
  if (message == WM_ACTIVATE) {
    say(prefix + "activate " + std::to_string(LOWORD(wParam) != WA_INACTIVE ? 1 : 0));
  } else if (message == WM_MOVE) {
    say(prefix + "move " + std::to_string(GET_X_LPARAM(lParam)) + " " +
        std::to_string(GET_Y_LPARAM(lParam)));
    sayRect(prefix + "rect", dialog);
  } else if (message == WM_SIZE) {
    say(prefix + "size " + std::to_string(wParam) + " " + std::to_string(LOWORD(lParam)) + " " +
        std::to_string(HIWORD(lParam)));
    sayRect(prefix + "rect", dialog);
  } else {
    return false;
  }
  return true;
}

// The modal dialog "modal" opens over the probe's dialog, its left half over the owner's right.
INT_PTR modalProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowTextA(dialog, "Probe modal");
    RECT owner;
    GetWindowRect(GetWindow(dialog, GW_OWNER), &owner);
    SetWindowPos(dialog, nullptr, (owner.left + owner.right) / 2, owner.top, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER);
    sayRect("modal window", dialog);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    say("modal command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (message == WM_CLOSE) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  if (message == WM_ACTIVATE) sayWindowMessage("modal ", dialog, message, wParam, lParam);
  return FALSE;
}

HINSTANCE probeBundle = nullptr;
int probeDialogId = 0;

// The pointer as GetCursorPos has it and the window WindowFromPoint finds there: "own ID" (a
// control of this program's dialog, 0 for the dialog itself), "found" (the window found), "other"
// (another window) or "none".
void sayPointer(HWND own, HWND found) {
  POINT at{};
  GetCursorPos(&at);
  HWND under = WindowFromPoint(at);
  std::string what = "other";
  if (!under)
    what = "none";
  else if (under == found)
    what = "found";
  else if (own && (under == own || IsChild(own, under)))
    what = "own " + std::to_string(under == own ? 0 : GetDlgCtrlID(under));
  say("pointer " + std::to_string(at.x) + " " + std::to_string(at.y) + " " + what);
}

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

// What the layer answers of a window: "class NAME", "style S exstyle E", "zoomed Z iconic I".
void sayFacts(HWND window) {
  char name[256] = "";
  GetClassNameA(window, name, sizeof name);
  say(std::string("class ") + name);
  say("style " + hex(static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE))) + " exstyle " +
      hex(static_cast<DWORD>(GetWindowLongPtrA(window, GWL_EXSTYLE))));
  say(std::string("zoomed ") + (IsZoomed(window) ? "1" : "0") + " iconic " +
      (IsIconic(window) ? "1" : "0"));
}

// Whether window's parent (GetParent) is expected: "WORD same", "WORD none" or "WORD other".
void sayParent(const std::string& word, HWND window, HWND expected) {
  HWND parent = GetParent(window);
  say(word + (!parent ? " none" : parent == expected ? " same" : " other"));
}

// One command from standard input: "foreground", "minimize", "restore", "modal", "pointer",
// "end", "owner-of TITLE" (whether this dialog owns the window of that title), "place X Y"
// (SetWindowPos there), "screen PNG" (the whole X screen).
void command(HWND dialog, const std::string& line) {
  if (line.rfind("owner-of ", 0) == 0) {
    HWND found = FindWindowA(nullptr, line.substr(9).c_str());
    if (!found) return say("owner-of not found");
    sayParent("owner-of", found, dialog);
  } else if (line == "foreground") {
    say(SetForegroundWindow(dialog) ? "foreground" : "refused");
  } else if (line == "minimize" || line == "restore") {
    ShowWindow(dialog, line == "minimize" ? SW_MINIMIZE : SW_RESTORE);
    say(std::string("iconic ") + (IsIconic(dialog) ? "1" : "0"));
  } else if (line == "modal") {
    DialogTemplateView view;
    if (!resourceLoadDialog(probeBundle, static_cast<uint32_t>(probeDialogId), view))
      return say("no modal");
    INT_PTR r = DialogBoxIndirectParamA(nullptr, &view, dialog, modalProc, 0);
    say("modal ended " + std::to_string(r));
  } else if (line == "pointer") {
    sayPointer(dialog, nullptr);
  } else if (line.rfind("place ", 0) == 0) {
    int x = 0, y = 0;
    std::sscanf(line.c_str(), "place %d %d", &x, &y);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    sayRect("placed", dialog);
  } else if (line.rfind("screen ", 0) == 0) {
    say(platform::displayWritePng(nullptr, line.substr(7).c_str()) ? "screen" : "no screen");
  } else if (line == "end") {
    if (HWND modal = FindWindowA(nullptr, "Probe modal")) EndDialog(modal, IDOK);
  } else {
    say("unknown " + line);
  }
}

// Reads what standard input holds without waiting; false once it is closed.
bool readCommands(HWND dialog) {
  static std::string buffer;
  pollfd p{0, POLLIN, 0};
  while (poll(&p, 1, 0) > 0) {
    char chunk[256];
    ssize_t n = read(0, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
  }
  for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;) {
    std::string line = buffer.substr(0, end);
    buffer.erase(0, end + 1);
    command(dialog, line);
  }
  return true;
}

constexpr UINT_PTR kCommandTimer = 1;

INT_PTR probeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND) {
    say("command " + std::to_string(LOWORD(wParam)) + " " + std::to_string(HIWORD(wParam)));
    if (LOWORD(wParam) == IDCANCEL) DestroyWindow(dialog);
    return TRUE;
  }
  if (message == WM_TIMER && wParam == kCommandTimer) {
    if (!readCommands(dialog)) KillTimer(dialog, kCommandTimer);
    return TRUE;
  }
  if (message == WM_CLOSE) {
    say("close");
    DestroyWindow(dialog);
    return TRUE;
  }
  sayWindowMessage("", dialog, message, wParam, lParam);
  return FALSE;
}

// A plain window of the probe's own class (not a dialog): its close request, moves and sizes.
LRESULT plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && wParam == kCommandTimer) {
    if (!readCommands(window)) KillTimer(window, kCommandTimer);
    return 0;
  }
  if (message == WM_CLOSE) say("close");
  sayWindowMessage("", window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// "overlapped" (caption, system menu, sizing border, minimise and maximise boxes) or "popup"
// (a border and no caption), at 40, 30.
HWND openPlain(const std::string& kind, const char* title) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = plainProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = "QzProbePlain";
  if (!RegisterClassA(&wc)) return nullptr;
  DWORD style = kind == "overlapped" ? WS_OVERLAPPEDWINDOW
                : kind == "popup"    ? WS_POPUP | WS_BORDER
                                     : 0;
  if (!style) return nullptr;
  HWND window = CreateWindowExA(0, "QzProbePlain", title ? title : "Probe plain", style, 40, 30,
                                360, 240, nullptr, nullptr, nullptr, nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  return window;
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

// Finds a window by title and class (when not null; this process has none of its own) and acts
// on it: "front" brings it to the front, "move X Y" moves it keeping its size, "minimize" and
// "restore" show it so, "pointer" tells where the pointer is and what lies under it, "facts"
// what the layer answers of it, "owner TITLE" whether its parent is the window of that title,
// "foreground" whether it is the foreground window ("foreground found", "other" or "none").
int find(const char* className, const char* title, char** actions, int count) {
  HWND found = FindWindowA(className, title);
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
    } else if (action == "pointer") {
      sayPointer(nullptr, found);
    } else if (action == "facts") {
      sayFacts(found);
    } else if (action == "owner" && i + 1 < count) {
      sayParent("owner", found, FindWindowA(nullptr, actions[++i]));
    } else if (action == "foreground") {
      HWND front = GetForegroundWindow();
      say(std::string("foreground ") + (front == found ? "found" : front ? "other" : "none"));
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
// x11_probe --plain overlapped|popup [--title T]
// x11_probe --find TITLE [ACTION...] | x11_probe --find-class CLASS TITLE [ACTION...]
// x11_probe --taskbar
int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--taskbar") == 0) return taskBar();
  if (argc == 3 && std::strcmp(argv[1], "--find") == 0) {
    char front[] = "front";
    char* actions[] = {front};
    return find(nullptr, argv[2], actions, 1);
  }
  if (argc > 3 && std::strcmp(argv[1], "--find") == 0)
    return find(nullptr, argv[2], argv + 3, argc - 3);
  if (argc > 3 && std::strcmp(argv[1], "--find-class") == 0)
    return find(argv[2], argv[3], argv + 4, argc - 4);
  Options options;
  bool plain = argc > 2 && std::strcmp(argv[1], "--plain") == 0;
  if (argc < 2 || !parse(plain ? argc - 1 : argc, plain ? argv + 1 : argv, &options)) return 2;
  probeBundle = LoadLibraryA(GD_BUNDLE_US);
  if (!probeBundle) return 1;
  probeDialogId = plain ? 7050 : std::atoi(argv[1]);
  HWND dialog =
      plain ? openPlain(argv[2], options.title) : open(probeBundle, probeDialogId, options);
  if (!dialog) return 1;
  say(std::string("display ") + platform::displayBackendName());
  POINT origin{0, 0};
  RECT r;
  GetWindowRect(dialog, &r);
  origin = {r.left, r.top};
  POINT client{0, 0};
  ClientToScreen(dialog, &client);
  say("window " + rectText(r) + " client " + std::to_string(client.x - r.left) + " " +
      std::to_string(client.y - r.top));
  EnumChildWindows(dialog, listControl, reinterpret_cast<LPARAM>(&origin));
  SetTimer(dialog, kCommandTimer, 20, nullptr);
  if (options.shot) say(platform::displayWritePng(dialog, options.shot) ? "shot" : "no shot");
  say("ready");
  run(dialog, options);
  FreeLibrary(probeBundle);
  return 0;
}

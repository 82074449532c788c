// bundle_program: a program of the product in miniature. It links libqzctrl.so, has the library
// load the language bundle of its settings, and shows the about box (dialog 11500) and a main
// window with the main menu (6325) from the bundle. It prints what it shows and answers commands
// on its standard input:
//   shot DIR   PNG pictures of both windows, DIR/about.png and DIR/menu.png ("shot" when written)
//   open KEY   Alt and KEY typed on the headless display (a menu's mnemonic)
//   quit       ends the program
// Lines it prints: "bundle FILE", "language NUMBER SUFFIX", "dialog CAPTION", "control ID LEFT
// TOP RIGHT BOTTOM TEXT" (relative to the about box), "menu POSITION TEXT", "item ID TEXT",
// "window NAME LEFT TOP RIGHT BOTTOM", "ready", then "popup POSITION FIRST-ITEM" whenever a popup
// of the menu opens and "closed 11500" when the about box ends.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dialog.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/module.h"
#include "platform/resource.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "qzctrl.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

constexpr int kAboutBox = 11500;
constexpr int kMainMenu = 6325;
constexpr UINT_PTR kInputTimer = 1;
constexpr char kMainClass[] = "QzBundleProgram";

struct Windows {
  HWND about = nullptr;
  HWND main = nullptr;
  HMENU menu = nullptr;
};
Windows shown;  // the program's two windows

void say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string textOf(HWND window) {
  char text[261] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

void sayRect(const char* name, HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  say(std::string("window ") + name + " " + std::to_string(r.left) + " " + std::to_string(r.top) +
      " " + std::to_string(r.right) + " " + std::to_string(r.bottom));
}

void command(const std::string& line) {
  if (line.rfind("shot ", 0) == 0) {
    const std::string dir = line.substr(5);
    const bool about = platform::displayWritePng(shown.about, (dir + "/about.png").c_str());
    const bool main = platform::displayWritePng(shown.main, (dir + "/menu.png").c_str());
    say(about && main ? "shot" : "no shot");
  } else if (line.size() == 6 && line.rfind("open ", 0) == 0) {
    platform::displayKey(VK_MENU, true);
    platform::displayType(static_cast<UINT>(line[5]));
    platform::displayKey(VK_MENU, false);
  } else if (line == "quit") {
    PostQuitMessage(0);
  }
}

// Lines on the standard input, taken between messages.
void readCommands() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  static std::string pending;
  while (poll(&input, 1, 0) > 0) {
    char buffer[256];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
      PostQuitMessage(0);
      return;
    }
    pending.append(buffer, static_cast<size_t>(n));
    for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
      command(pending.substr(0, end));
  }
}

INT_PTR aboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    DestroyWindow(dialog);
    shown.about = nullptr;
    say("closed 11500");
    return TRUE;
  }
  return FALSE;
}

LRESULT mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kInputTimer) readCommands();
      return 0;
    case WM_INITMENUPOPUP: {
      auto popup = reinterpret_cast<HMENU>(wParam);
      char first[261] = {};
      GetMenuStringA(popup, 0, first, sizeof first, MF_BYPOSITION);
      say("popup " + std::to_string(LOWORD(lParam)) + " " + first);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

BOOL sayControl(HWND control, LPARAM dialog) {
  RECT d, r;
  GetWindowRect(reinterpret_cast<HWND>(dialog), &d);
  GetWindowRect(control, &r);
  say("control " + std::to_string(GetDlgCtrlID(control)) + " " + std::to_string(r.left - d.left) +
      " " + std::to_string(r.top - d.top) + " " + std::to_string(r.right - d.left) + " " +
      std::to_string(r.bottom - d.top) + " " + textOf(control));
  return TRUE;
}

// The about box from the bundle's template, made under the program's instance.
HWND openAbout(HINSTANCE program, HINSTANCE bundle) {
  DialogTemplateView view;
  if (!resourceLoadDialog(bundle, kAboutBox, view)) return nullptr;
  HWND about = CreateDialogIndirectParamA(program, &view, nullptr, aboutProc, 0);
  if (about == nullptr) return nullptr;
  SetWindowPos(about, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(about, SW_SHOWNORMAL);
  UpdateWindow(about);
  say("dialog " + textOf(about));
  EnumChildWindows(about, sayControl, reinterpret_cast<LPARAM>(about));
  return about;
}

void sayMenu(HMENU menu) {
  char text[261];
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    GetMenuStringA(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    say("menu " + std::to_string(i) + " " + text);
    HMENU popup = GetSubMenu(menu, i);
    for (int j = 0; popup != nullptr && j < GetMenuItemCount(popup); ++j) {
      const UINT id = GetMenuItemID(popup, j);
      if (id == 0) continue;  // a separator
      GetMenuStringA(popup, static_cast<UINT>(j), text, sizeof text, MF_BYPOSITION);
      say("item " + std::to_string(id) + " " + text);
    }
  }
}

// A main window with the bundle's main menu, beside the about box.
HWND openMain(HINSTANCE program, HINSTANCE bundle) {
  HMENU menu = LoadMenuA(bundle, MAKEINTRESOURCEA(kMainMenu));
  if (menu == nullptr) return nullptr;
  WNDCLASSA wc{};
  wc.lpfnWndProc = mainProc;
  wc.hInstance = program;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMainClass;
  RegisterClassA(&wc);
  HWND main = CreateWindowExA(0, kMainClass, "Glyphdesk", WS_OVERLAPPEDWINDOW, 420, 40, 460, 200,
                              nullptr, menu, program, nullptr);
  if (main == nullptr) return nullptr;
  ShowWindow(main, SW_SHOWNORMAL);
  UpdateWindow(main);
  sayMenu(menu);
  return main;
}

int run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (shown.about != nullptr && IsDialogMessageA(shown.about, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return static_cast<int>(msg.wParam);
}

}  // namespace

int main() {
  HINSTANCE program = resourceOpenDirectory(glyphdeskResourceDirectory());
  if (registryInit(program, nullptr) != 1 || localResourceInit(program) != 1) return 1;
  HINSTANCE bundle = localResourceGetInstance();
  char text[261];
  GetModuleFileNameA(bundle, text, sizeof text);
  say(std::string("bundle ") + text);
  const int number = localResourceGetLanguage(text);
  say("language " + std::to_string(number) + " " + text);
  shown.about = openAbout(program, bundle);
  shown.main = openMain(program, bundle);
  if (shown.about == nullptr || shown.main == nullptr) return 1;
  sayRect("about", shown.about);
  sayRect("main", shown.main);
  SetTimer(shown.main, kInputTimer, 20, nullptr);
  say("ready");
  const int code = run();
  localResourceTerm();
  registryTerm();
  return code;
}

// bundle_program: a program of the product in miniature. It links libqzctrl.so, has the library
// load the language bundle of its settings, and shows the about box (dialog 11500) and the main
// window (dialog 6300) with the main menu (6325) from the bundle. It prints what it shows and
// answers commands on its standard input:
//   shot DIR   PNG pictures of both windows and the screen: DIR/about.png, DIR/menu.png and
//              DIR/screen.png ("shot" when written)
//   open KEY   Alt and KEY typed on the headless display (a menu's mnemonic)
//   quit       ends the program
// Lines it prints: "bundle FILE", "language NUMBER SUFFIX", "keyboard NUMBER", "dialog CAPTION",
// "control ID LEFT TOP RIGHT BOTTOM TEXT" (relative to the about box), "menu POSITION TEXT", "item
// ID TEXT", "window NAME LEFT TOP RIGHT BOTTOM", "ready", then "popup POSITION FIRST-ITEM" whenever
// a popup of the menu opens and "closed 11500" when the about box ends.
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
constexpr int kMainWindow = 6300;
constexpr int kMainMenu = 6325;
constexpr UINT_PTR kInputTimer = 1;

struct Windows {
  HWND about = nullptr;
  HWND main = nullptr;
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
    const bool screen = platform::displayWritePng(nullptr, (dir + "/screen.png").c_str());
    say(about && main && screen ? "shot" : "no shot");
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

INT_PTR mainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return TRUE;
    case WM_TIMER:
      if (wParam == kInputTimer) readCommands();
      return TRUE;
    case WM_INITMENUPOPUP: {
      auto popup = reinterpret_cast<HMENU>(wParam);
      char first[261] = {};
      GetMenuStringA(popup, 0, first, sizeof first, MF_BYPOSITION);
      say("popup " + std::to_string(LOWORD(lParam)) + " " + first);
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return TRUE;
    case WM_DESTROY:
      PostQuitMessage(0);
      return TRUE;
    default:
      return FALSE;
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

// A dialog from the bundle's template, made under the program's instance, at (x, y).
HWND openDialog(HINSTANCE program, HINSTANCE bundle, int id, DLGPROC proc, int x, int y) {
  DialogTemplateView view;
  if (!resourceLoadDialog(bundle, static_cast<uint32_t>(id), view)) return nullptr;
  HWND dialog = CreateDialogIndirectParamA(program, &view, nullptr, proc, 0);
  if (dialog == nullptr) return nullptr;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return dialog;
}

void show(HWND window) {
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
}

HWND openAbout(HINSTANCE program, HINSTANCE bundle) {
  HWND about = openDialog(program, bundle, kAboutBox, aboutProc, 40, 40);
  if (about == nullptr) return nullptr;
  show(about);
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

// The main window with the bundle's main menu, beside the about box.
HWND openMain(HINSTANCE program, HINSTANCE bundle) {
  HMENU menu = LoadMenuA(bundle, MAKEINTRESOURCEA(kMainMenu));
  HWND main = openDialog(program, bundle, kMainWindow, mainProc, 400, 40);
  if (menu == nullptr || main == nullptr) return nullptr;
  SetMenu(main, menu);
  show(main);
  sayMenu(menu);
  return main;
}

int run() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (shown.about != nullptr && IsDialogMessageA(shown.about, &msg)) continue;
    if (IsDialogMessageA(shown.main, &msg)) continue;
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
  say("keyboard " + std::to_string(localResourceGetKeyboard()));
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

// platform-demo: opens each English dialog and the main window's menu on the display and writes
// a PNG screenshot of each into a directory, or shows them as live windows (--interactive).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_content.h"
#include "platform/input.h"
#include "platform/resource_formats.h"
#include "platform/surface.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

std::string gShotPath;  // where the next idle moment writes its screenshot

void pumpThrough(HWND dialog) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// The screen with the open menu, then Escape twice to close it.
void menuIdle(UINT kind, HWND) {
  if (kind != MSGF_MENU || gShotPath.empty()) return;
  platform::displayWritePng(nullptr, gShotPath.c_str());
  gShotPath.clear();
  platform::displayType(VK_ESCAPE);
  platform::displayType(VK_ESCAPE);
}

// The message box owner's idle moment: the box's picture, then its OK.
LRESULT ownerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ENTERIDLE && wParam == MSGF_DIALOGBOX && !gShotPath.empty()) {
    auto box = reinterpret_cast<HWND>(lParam);
    UpdateWindow(box);
    platform::displayWritePng(box, gShotPath.c_str());
    gShotPath.clear();
    EndDialog(box, IDOK);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// The English bundle, and the program's own pictures (icon 55) under which the dialogs are made.
struct Modules {
  HINSTANCE bundle;
  HINSTANCE program;
};

HWND openDialog(const Modules& modules, uint32_t id) {
  HINSTANCE bundle = modules.bundle;
  DialogTemplateView view;
  if (!resourceLoadDialog(bundle, id, view)) {
    std::fprintf(stderr, "platform-demo: the bundle has no dialog %u\n", id);
    return nullptr;
  }
  HWND dialog = CreateDialogIndirectParamA(modules.program, &view, nullptr, demo::dialogProc, id);
  if (!dialog) {
    std::fprintf(stderr, "platform-demo: dialog %u could not be created\n", id);
    return nullptr;
  }
  if (id == 6300) SetMenu(dialog, LoadMenuA(bundle, MAKEINTRESOURCEA(demo::kMainMenuId)));
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  return dialog;
}

bool shoot(HWND window, const std::string& path) {
  if (platform::displayWritePng(window, path.c_str())) {
    std::printf("%s\n", path.c_str());
    return true;
  }
  std::fprintf(stderr, "platform-demo: %s could not be written\n", path.c_str());
  return false;
}

// The main window's File menu opened from the keyboard, and a system message box over it.
bool extras(HWND main, const std::string& dir) {
  gShotPath = dir + "/dialog-6300-menu.png";
  std::string menuShot = gShotPath;
  demo::setIdleHandler(menuIdle);
  platform::displayKey(VK_MENU, true);
  platform::displayType('F');
  platform::displayKey(VK_MENU, false);
  pumpThrough(main);
  demo::setIdleHandler(nullptr);
  bool ok = gShotPath.empty() && std::filesystem::exists(menuShot);
  if (ok) std::printf("%s\n", menuShot.c_str());
  WNDCLASSA wc{};
  wc.lpfnWndProc = ownerProc;
  wc.lpszClassName = "QzDemoOwner";
  RegisterClassA(&wc);
  HWND owner = CreateWindowExA(0, "QzDemoOwner", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               nullptr, nullptr);
  gShotPath = dir + "/messagebox.png";
  std::string boxShot = gShotPath;
  int answer = MessageBoxA(owner, "6 fonts were compiled into /home/user/fonts.", "Glyphdesk",
                           MB_OKCANCEL | MB_ICONINFORMATION);
  DestroyWindow(owner);
  if (answer == IDOK && std::filesystem::exists(boxShot)) {
    std::printf("%s\n", boxShot.c_str());
    return ok;
  }
  std::fprintf(stderr, "platform-demo: the message box could not be shown\n");
  return false;
}

int screenshots(const Modules& modules, const std::string& dir) {
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  if (!std::filesystem::is_directory(dir)) {
    std::fprintf(stderr, "platform-demo: %s is not a directory\n", dir.c_str());
    return 1;
  }
  bool ok = true;
  for (uint32_t id : resourceIds(modules.bundle, resourceKindDialog)) {
    HWND dialog = openDialog(modules, id);
    if (!dialog) {
      ok = false;
      continue;
    }
    pumpThrough(dialog);
    ok = shoot(dialog, dir + "/dialog-" + std::to_string(id) + ".png") && ok;
    if (id == 6300) ok = extras(dialog, dir) && ok;
    DestroyWindow(dialog);
  }
  return ok ? 0 : 1;
}

int interactive(const Modules& modules) {
  if (std::strcmp(platform::displayBackendName(), "headless") == 0) {
    std::printf(
        "platform-demo: the headless display is in use; there is no screen to show the "
        "dialogs on\n");
    return 0;
  }
  std::vector<HWND> dialogs;
  int offset = 0;
  for (uint32_t id : resourceIds(modules.bundle, resourceKindDialog)) {
    if (HWND d = openDialog(modules, id)) {
      SetWindowPos(d, nullptr, offset, offset, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
      dialogs.push_back(d);
      offset += 40;
    }
  }
  MSG msg;
  while (std::erase_if(dialogs, [](HWND d) { return !IsWindow(d); }),
         !dialogs.empty() && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    bool taken = false;
    for (HWND d : dialogs) {
      if (IsWindow(d) && IsDialogMessageA(d, &msg)) {
        taken = true;
        break;
      }
    }
    if (!taken) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: platform-demo DIR | platform-demo --interactive\n");
    return 2;
  }
  HINSTANCE bundle = LoadLibraryA((std::string("qzresus") + kModuleSuffix).c_str());
  if (!bundle) {
    std::fprintf(stderr, "platform-demo: the English bundle qzresus%s is not beside the program\n",
                 kModuleSuffix);
    return 1;
  }
  Modules modules{bundle, resourceOpenDirectory(glyphdeskResourceDirectory())};
  int result = std::strcmp(argv[1], "--interactive") == 0 ? interactive(modules)
                                                          : screenshots(modules, argv[1]);
  FreeLibrary(bundle);
  return result;
}

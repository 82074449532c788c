// platform-demo: opens each dialog of a language bundle and the main window's menu on the display
// and writes a PNG screenshot of each into a directory, or shows them as live windows
// (--interactive).
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "demo_content.h"
#include "glyphdesk/shell/bundle_reporter.h"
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
  demo::Shown shown{static_cast<int>(id), bundle};
  HWND dialog = CreateDialogIndirectParamA(modules.program, &view, nullptr, demo::dialogProc,
                                           reinterpret_cast<LPARAM>(&shown));
  if (!dialog) {
    std::fprintf(stderr, "platform-demo: dialog %u could not be created\n", id);
    return nullptr;
  }
  if (id == 6300) SetMenu(dialog, LoadMenuA(bundle, MAKEINTRESOURCEA(demo::kMainMenuId)));
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);
  return dialog;
}

// A language suffix names a bundle beside the program: letters only.
bool suffixValid(const std::string& suffix) {
  if (suffix.empty() || suffix.size() > 8) return false;
  for (char c : suffix)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The keys that open the menu's popups from the keyboard: each top-level item's mnemonic ('F'
// for "&File"), upper case.
std::vector<char> popupKeys(HINSTANCE bundle) {
  std::vector<char> keys;
  MenuView menu;
  if (!resourceLoadMenu(bundle, demo::kMainMenuId, menu)) return keys;
  for (const MenuItemView& item : menu.items) {
    if (item.depth != 0) continue;
    for (const char* c = item.text; c[0] != '\0'; ++c) {
      if (c[0] != '&') continue;
      if (c[1] != '&') {
        keys.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c[1]))));
        break;
      }
      ++c;  // "&&" is a plain "&"
    }
  }
  return keys;
}

bool shoot(HWND window, const std::string& path) {
  if (platform::displayWritePng(window, path.c_str())) {
    std::printf("%s\n", path.c_str());
    return true;
  }
  std::fprintf(stderr, "platform-demo: %s could not be written\n", path.c_str());
  return false;
}

// The screen with one of the main window's menus opened from the keyboard (Alt and its key).
bool shootMenu(HWND main, char key, const std::string& path) {
  gShotPath = path;
  demo::setIdleHandler(menuIdle);
  platform::displayKey(VK_MENU, true);
  platform::displayType(static_cast<UINT>(key));
  platform::displayKey(VK_MENU, false);
  pumpThrough(main);
  demo::setIdleHandler(nullptr);
  bool ok = gShotPath.empty() && std::filesystem::exists(path);
  gShotPath.clear();
  if (ok) std::printf("%s\n", path.c_str());
  if (!ok) std::fprintf(stderr, "platform-demo: the menu of key %c could not be opened\n", key);
  return ok;
}

// Each of the main window's menus (dialog-6300-menu-1.png for the first) and, with the English
// bundle, a system message box over the window (the system's box has English buttons).
bool extras(HWND main, HINSTANCE bundle, bool english, const std::string& dir) {
  std::vector<char> keys = popupKeys(bundle);
  bool ok = !keys.empty();
  for (size_t i = 0; i < keys.size(); ++i)
    ok =
        shootMenu(main, keys[i], dir + "/dialog-6300-menu-" + std::to_string(i + 1) + ".png") && ok;
  if (!english) return ok;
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

int screenshots(const Modules& modules, bool english, const std::string& dir) {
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
    if (id == 6300) ok = extras(dialog, modules.bundle, english, dir) && ok;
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
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string language = "us";
  if (args.size() == 3 && args[0] == "--language") {
    language = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 1 || args[0].empty() || !suffixValid(language)) {
    std::fprintf(stderr,
                 "usage: platform-demo [--language SUFFIX] DIR | platform-demo [--language "
                 "SUFFIX] --interactive\n"
                 "  SUFFIX: the language bundle qzres<SUFFIX>.so beside the program (us, deu)\n");
    return 2;
  }
  std::string name = resourceBundleName(language);
  HINSTANCE bundle = LoadLibraryA(name.c_str());
  if (!bundle) {
    std::fprintf(stderr, "platform-demo: the language bundle %s is not beside the program\n",
                 name.c_str());
    return 1;
  }
  Modules modules{bundle, resourceOpenDirectory(glyphdeskResourceDirectory())};
  int result = args[0] == "--interactive" ? interactive(modules)
                                          : screenshots(modules, language == "us", args[0]);
  FreeLibrary(bundle);
  return result;
}

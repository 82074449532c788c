// 3-D dialog support: the system's 3-D control library, loaded at run time where the task bar
// does not run and the library is there and new enough, behind wrappers that answer 0 without it.
#include <cctype>
#include <string>

#include "dialog_control.h"
#include "glyphdesk/shell/shell_utils.h"
#include "guard.h"
#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/resource.h"
#include "ui_env.h"
#include "version_check.h"

namespace {

constexpr char kLibraryName[] = "ctl3d32.dll";
constexpr WORD kRequiredMajor = 2;
constexpr WORD kRequiredMinor = 0;
constexpr DWORD kAllControlKinds = 0xFFFF;

struct Library3d {
  HMODULE module = nullptr;
  HINSTANCE registered = nullptr;  // the program that registered with the library
  int uses = 0;                    // dlg3dInit calls not matched by dlg3dTerm
};

Library3d& library3d() {
  static Library3d state;
  return state;
}

// The library's function of that name, looked up at each call; null without the library.
template <class Fn>
Fn entry(const char* name) {
  HMODULE module = library3d().module;
  FARPROC found = module != nullptr ? GetProcAddress(module, name) : nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(found));
}

using InstanceFn = BOOL (*)(HINSTANCE);

std::string lowercase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The library's file in the system directory, else in the Windows directory; empty when
// neither holds it.
std::string libraryFile() {
  for (UINT (*directory)(char*, UINT) : {GetSystemDirectoryA, GetWindowsDirectoryA}) {
    char dir[261] = {};
    UINT n = directory(dir, sizeof dir);
    if (n == 0 || n >= sizeof dir) continue;
    std::string path = lowercase(dir) + "/" + kLibraryName;
    if (fileExists(path.c_str())) return path;
  }
  return {};
}

void unload() {
  Library3d& lib = library3d();
  FreeLibrary(lib.module);
  lib.module = nullptr;
  lib.registered = nullptr;
}

// Loads the library, checks its version and registers the program; false when it is there but
// cannot serve (no 3-D support then).
bool load(HINSTANCE program) {
  std::string file = libraryFile();
  if (file.empty()) return true;
  Library3d& lib = library3d();
  lib.module = LoadLibraryA(file.c_str());
  if (lib.module == nullptr) return false;
  auto registerFn = entry<InstanceFn>("Ctl3dRegister");
  auto autoSubclass = entry<InstanceFn>("Ctl3dAutoSubclass");
  if (!qz::checkModuleVersion(lib.module, kRequiredMajor, kRequiredMinor) || !registerFn ||
      !autoSubclass) {
    unload();
    return false;
  }
  registerFn(program);
  autoSubclass(program);
  lib.registered = program;
  return true;
}

}  // namespace

extern "C" BOOL dlg3dInit(HINSTANCE program) {
  return qz::guarded(FALSE, [&]() -> BOOL {
    Library3d& lib = library3d();
    bool ok = true;
    if (lib.uses == 0 && qz::ui::taskBarWindow() == nullptr) ok = load(program);
    ++lib.uses;
    return ok;
  });
}

extern "C" int dlg3dTerm(void) {
  return qz::guarded(0, [] {
    Library3d& lib = library3d();
    if (lib.uses > 0 && --lib.uses == 0 && lib.module != nullptr) {
      if (auto unregisterFn = entry<InstanceFn>("Ctl3dUnregister")) unregisterFn(lib.registered);
      unload();
    }
    return lib.uses;
  });
}

extern "C" HINSTANCE dlg3dGetLibraryInstance(void) {
  return library3d().module;
}

extern "C" BOOL dlg3dSubclassDialog(HWND dialog) {
  auto fn = entry<BOOL (*)(HWND, DWORD)>("Ctl3dSubclassDlgEx");
  return fn ? fn(dialog, kAllControlKinds) : FALSE;
}

extern "C" BOOL dlg3dSubclassControl(HWND control) {
  auto fn = entry<BOOL (*)(HWND)>("Ctl3dSubclassCtl");
  return fn ? fn(control) : FALSE;
}

extern "C" BOOL dlg3dPaintFrame(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto fn = entry<LRESULT (*)(HWND, UINT, WPARAM, LPARAM)>("Ctl3dDlgFramePaint");
  if (!fn) return FALSE;
  SetWindowLongPtrA(window, DWLP_MSGRESULT, fn(window, message, wParam, lParam));
  return TRUE;
}

extern "C" HBRUSH dlg3dControlColor(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  auto fn = entry<HBRUSH (*)(UINT, WPARAM, LPARAM)>("Ctl3dCtlColorEx");
  return fn ? fn(message, wParam, lParam) : nullptr;
}

extern "C" BOOL dlg3dChangeColor(void) {
  auto fn = entry<BOOL (*)()>("Ctl3dColorChange");
  return fn ? fn() : FALSE;
}

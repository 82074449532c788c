// Shared support of the shell tests: the language library the program would have loaded, and
// the pump of a program's message loop.
#include "shell_fixture.h"

#include "platform/module.h"
#include "platform/resource.h"
#include "resources/glyphdesk/glyphdesk_resources.h"

namespace {

HINSTANCE gLanguageLibrary = nullptr;

}  // namespace

// The language library as the shell asks for it: the bundle a test chose (this definition in the
// test program stands in for the control library's, which picks its bundle by the settings).
extern "C" HINSTANCE localResourceGetInstance() {
  return gLanguageLibrary;
}

namespace shelltest {

LanguageLibrary::LanguageLibrary(const char* path)
    : module_(LoadLibraryA(path)), previous_(gLanguageLibrary) {
  gLanguageLibrary = module_;
}

LanguageLibrary::~LanguageLibrary() {
  gLanguageLibrary = previous_;
  if (module_ != nullptr) FreeLibrary(module_);
}

void pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    HWND active = GetActiveWindow();
    if (active != nullptr && IsDialogMessageA(active, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

HWND windowTitled(const std::string& title) {
  return FindWindowA(nullptr, title.c_str());
}

std::string textOf(HWND window) {
  char buffer[512] = "";
  GetWindowTextA(window, buffer, sizeof buffer);
  return buffer;
}

HINSTANCE programInstance() {
  static HINSTANCE program = resourceOpenDirectory(glyphdeskResourceDirectory());
  return program;
}

namespace {
constexpr char kScriptClass[] = "QzShellTestScript";
constexpr UINT kStepMessage = WM_APP + 17;
}  // namespace

ModalScript::ModalScript(std::vector<Step> steps) : steps_(std::move(steps)) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = kScriptClass;
  RegisterClassA(&wc);  // once per process; later attempts find it taken
  window_ = CreateWindowExA(0, kScriptClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                            nullptr);
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

ModalScript::~ModalScript() {
  if (IsWindow(window_)) DestroyWindow(window_);
}

void ModalScript::start() {
  PostMessageA(window_, kStepMessage, 0, 0);
}

void ModalScript::runNext() {
  HWND active = GetActiveWindow();
  if (next_ < steps_.size()) {
    steps_[next_++](active);
    pump();  // the input the step fed, before the loop would take the next posted step
    PostMessageA(window_, kStepMessage, 0, 0);
    return;
  }
  if (active != nullptr && IsWindowVisible(active) && GetParent(active) != window_) {
    char cls[32] = "";
    GetClassNameA(active, cls, sizeof cls);
    if (std::string(cls) == kDialogClassName) {
      forced_ = true;
      EndDialog(active, -99);
    }
  }
}

LRESULT ModalScript::proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kStepMessage) {
    auto* script = reinterpret_cast<ModalScript*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (script != nullptr) script->runNext();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace shelltest

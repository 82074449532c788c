// Choosing and opening the display backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/input.h"
#include "window/backend.h"

namespace platform::display {

namespace {

struct Display {
  const Backend* backend;
  ScreenInfo screen;
};

// QZ_DISPLAY=headless or x11 forces that display; otherwise the X display when DISPLAY is set
// (headless when it cannot be opened), headless without it.
const Backend* choose(bool* forced) {
  const char* asked = std::getenv("QZ_DISPLAY");
  const char* x = std::getenv("DISPLAY");
  *forced = false;
  if (asked && std::strcmp(asked, "headless") == 0) return &headlessBackend();
  if (asked && std::strcmp(asked, "x11") == 0) {
    *forced = true;
    if (x11Backend()) return x11Backend();
    std::fprintf(stderr, "QZ_DISPLAY=x11: this build has no X display\n");
    std::abort();
  }
  if (asked && *asked)
    std::fprintf(stderr, "QZ_DISPLAY=%s: no such display here; choosing by DISPLAY\n", asked);
  if (x && *x && x11Backend()) return x11Backend();
  return &headlessBackend();
}

Display& opened() {
  static Display d = [] {
    bool forced = false;
    Display made{choose(&forced), {}};
    if (made.backend->open(&made.screen)) return made;
    std::fprintf(stderr, "the %s display cannot be opened\n", made.backend->name);
    if (forced || made.backend == &headlessBackend()) std::abort();
    std::fprintf(stderr, "using the headless display\n");
    made.backend = &headlessBackend();
    if (!made.backend->open(&made.screen)) std::abort();
    return made;
  }();
  return d;
}

}  // namespace

const Backend& backend() {
  return *opened().backend;
}
const ScreenInfo& screen() {
  return opened().screen;
}

const ForeignWindows* foreignWindows() {
  return &backend() == x11Backend() ? x11ForeignWindows() : nullptr;
}

const WindowManager* windowManager() {
  return &backend() == x11Backend() ? x11WindowManager() : nullptr;
}

}  // namespace platform::display

const char* platform::displayBackendName() {
  return display::backend().name;
}

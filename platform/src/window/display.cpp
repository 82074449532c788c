// Choosing and opening the display backend.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/input.h"
#include "window/backend.h"

namespace platform::display {

namespace {

// A display the program was told to use and cannot have ends it with status 1.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  // _Exit neither flushes the streams nor runs exit handlers, so pending output is written out
  // first.
  std::fflush(nullptr);
  std::_Exit(1);
}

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
    // A null backend means the build has no X display. fail does not return, so a forced choice
    // never reaches the fallback below.
    if (x11Backend()) return x11Backend();
    fail("QZ_DISPLAY=x11: this build has no X display");
  }
  // An unknown value only earns a warning, and an empty one counts as not set.
  if (asked && *asked)
    std::fprintf(stderr, "QZ_DISPLAY=%s: no such display here; choosing by DISPLAY\n", asked);
  if (x && *x && x11Backend()) return x11Backend();
  return &headlessBackend();
}

Display& opened() {
  // The first call to backend() or screen() opens the display, and later calls share the result.
  // Nothing run inside this initialiser may call either of them, as it would re-enter an
  // unfinished static.
  static Display d = [] {
    bool forced = false;
    Display made{choose(&forced), {}};
    if (made.backend->open(&made.screen)) return made;
    const char* x = made.backend == &headlessBackend() ? nullptr : std::getenv("DISPLAY");
    std::fprintf(stderr, "the %s display%s%s cannot be opened\n", made.backend->name,
                 x && *x ? " " : "", x && *x ? x : "");
    if (forced)
      fail(x && *x ? "QZ_DISPLAY=x11: no X display to show the windows on"
                   : "QZ_DISPLAY=x11: DISPLAY is not set; no X display to show the "
                     "windows on");
    // The headless display is the last resort, so its failure has nothing left to fall back to.
    if (made.backend == &headlessBackend()) std::abort();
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
  // The backend in use is compared, not the one asked for: after a fallback to headless this gives
  // null, as it does in a build without X.
  return &backend() == x11Backend() ? x11ForeignWindows() : nullptr;
}

const WindowManager* windowManager() {
  return &backend() == x11Backend() ? x11WindowManager() : nullptr;
}

const KeyboardLayout* keyboardLayout() {
  return &backend() == x11Backend() ? x11KeyboardLayout() : nullptr;
}

}  // namespace platform::display

const char* platform::displayBackendName() {
  return display::backend().name;
}

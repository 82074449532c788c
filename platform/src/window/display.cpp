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

const Backend* choose() {
  const char* asked = std::getenv("QZ_DISPLAY");
  if (asked && *asked && std::strcmp(asked, "headless") != 0) {
    std::fprintf(stderr, "QZ_DISPLAY=%s: no such display here; using the headless display\n",
                 asked);
  }
  // Only the headless display exists so far; a DISPLAY will choose the X display once it does.
  return &headlessBackend();
}

Display& opened() {
  static Display d = [] {
    Display made{choose(), {}};
    if (!made.backend->open(&made.screen)) {
      std::fprintf(stderr, "the %s display cannot be opened\n", made.backend->name);
      std::abort();
    }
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

}  // namespace platform::display

const char* platform::displayBackendName() {
  return display::backend().name;
}

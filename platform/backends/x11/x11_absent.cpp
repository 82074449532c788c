// Builds without Xlib have no X display.
#include "window/backend.h"

const platform::display::Backend* platform::display::x11Backend() {
  return nullptr;
}

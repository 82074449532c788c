// Builds without Xlib have no X display.
#include "window/backend.h"

// Defines the X entry points for builds without Xlib, so that callers still link and learn from
// null that X is absent.
const platform::display::Backend* platform::display::x11Backend() {
  return nullptr;
}

const platform::display::ForeignWindows* platform::display::x11ForeignWindows() {
  return nullptr;
}

const platform::display::WindowManager* platform::display::x11WindowManager() {
  return nullptr;
}

const platform::display::KeyboardLayout* platform::display::x11KeyboardLayout() {
  return nullptr;
}

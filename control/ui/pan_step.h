// The arithmetic of window panning: the settings as they count, the point beside a task bar,
// and the window's and the pointer's step at a screen edge.
#pragma once

#include "platform/geometry.h"

namespace qz::pan {

struct PanSettings {
  int on = 0;           // "PanWindows"
  int cursorWarp = 0;   // "PanWindowsCursorWarp": the pointer goes as far as the window
  int dialogs = 0;      // "PanWindowsDialogs"
  int distance = 1;     // "PanWindowsDistance": percent of the smaller screen side, 1 to 100
  int external = 0;     // "PanWindowsExternal"
  int inactive = 0;     // "PanWindowsInactive": windows that are not the foreground window too
  int sensitivity = 1;  // "PanWindowsSensitivity": the pointer's step in pixels, 1 to 25
};

// The settings from the store; with panning off the switches count as 0 unread.
PanSettings panSettingsLoad();

int clampDistance(int percent);
int clampSensitivity(int pixels);

// The display as panning sees it: the work area and the screen's size.
struct PanArea {
  RECT work;
  int screenWidth;
  int screenHeight;
};

// Whether anything can be panned into the area (a work area and a screen that are not empty).
bool panAreaUsable(const PanArea& area);

// The point beside a task bar (or tool window) at `bar`, for the pointer at `pointer`: clamped
// into the work area, then moved off the bar's side.
POINT besideBar(const PanArea& area, const RECT& bar, POINT pointer);

struct PanMove {
  int dx = 0, dy = 0;  // the window's step
  int px = 0, py = 0;  // the pointer's step
};

// The step of a window at `window` for the pointer at `pointer`: toward the work area by at most
// the pan distance, when the pointer touches the screen edge the window hangs over.
PanMove panStep(const PanArea& area, const RECT& window, POINT pointer, const PanSettings& s);

}  // namespace qz::pan

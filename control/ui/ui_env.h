// What the window services take from the rest of the library: whether the task-bar shell runs,
// and the language bundle whose pictures the field list shows.
#pragma once

#include "platform/types.h"

namespace qz::ui {

// The task-bar window of the display facts as last refreshed, or null when no task bar ran then.
HWND taskBarWindow();

// The loaded language bundle, or null while none is loaded.
HINSTANCE languageInstance();

}  // namespace qz::ui

// The about box (modeless, one at a time: the program's icon, its version and the time and date
// of its build) and the program's own record of the display facts.
#pragma once

#include "glyphdesk/shell/shell_utils.h"
#include "platform/window.h"

inline constexpr int aboutTemplateId = 11500;
inline constexpr DWORD aboutControlFlags = 3;
inline constexpr int aboutIconId = 55;
// Controls of the template: the icon, the build stamp, the model of the light font, the version.
enum : int { aboutIcon = 11501, aboutStamp = 11502, aboutFontModel = 11503, aboutVersion = 11504 };

// Shows the about box owned by `owner`, or brings the one that exists to the front.
void aboutOpen(HINSTANCE instance, HWND owner);
// The about box while it exists, else null.
HWND aboutWindow();
// The light font of the box's build stamp while the box exists, else null.
HFONT aboutLightFont();

// Fills the program's record of the display facts, once at start-up.
void displayMetricsInit();
// The program's record: a task bar (trayWindow not null) means the task-bar shell runs.
const DisplayMetrics& glyphdeskDisplayMetrics();

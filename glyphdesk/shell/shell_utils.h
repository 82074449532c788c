// Small services shared by the program and the control library: dialogs from the language
// library's templates, placing windows on the screen, the facts of the display, starting
// programs, and a few string and file functions. None keeps state but osPlatform's answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window.h"

// ---- Strings, files and the platform ----

// Platform kinds answered by osPlatform.
enum : int { osPlatformOther = 0, osPlatformNt = 3, osPlatformWin95 = 4, osPlatformWin32s = 5 };

// The platform kind; the first successful answer is remembered for the life of the process, a
// failed query is tried again at the next call. This system is none of the three: 0.
int osPlatform();

// Removes leading and trailing blanks, tabs and line feeds in place (carriage returns stay);
// answers the new length, 0 for a null or empty text.
size_t stringTrim(char* text);

// Whether the file system reports a status for the path, taken as it stands (blanks at the ends
// of a path are legal here; callers trim setting values themselves). False for an empty path.
bool fileExists(const char* path);

// The last "." of the name's last component, or null: scanning back from the last character down
// to the second, a "\", "/" or ":" met first, or reaching the first character, answers null (so a
// leading dot does not count).
const char* pathFindExtension(const char* name);
char* pathFindExtension(char* name);

// ---- The display ----

// What the window services know of the display: the task bar (a dock or panel window of the
// desktop), the work area it leaves and the screen's size.
struct DisplayMetrics {
  HWND trayWindow;  // the task bar, or null when there is none
  RECT workArea;    // with a task bar the desktop's work area, else the whole screen
  int32_t screenWidth;
  int32_t screenHeight;
};

// Clears the record and fills it from the display as it is now.
void displayMetricsRefresh(DisplayMetrics* metrics);

// ---- Windows ----

// Centres `window` over `reference` (the whole screen when that is no window or is minimised),
// not above its top by less than a caption bar nor left of it by less than a border, and keeps it
// on the screen. Nothing is resized, activated, restacked or redrawn.
void windowCenterOver(HWND reference, HWND window);
// Moves `window` so that it lies within the screen, as far as it fits (a window wider or higher
// than the screen goes to 0).
void windowKeepOnScreen(HWND window);

// ---- Dialogs from the language library's templates ----

// Dialog `templateId` of the language library under `instance`: a minimised owner or one that is
// no window is dropped. A missing template shows nothing and answers 1. Modeless: the dialog is
// created, stored in *slot and the answer is 1. Modal: *slot is cleared and the answer is the
// dialog's end value (-1 when it could not be made). `param` reaches WM_INITDIALOG.
INT_PTR dialogFromTemplate(HINSTANCE instance, HWND owner, HWND* slot, DLGPROC proc, int templateId,
                           LPARAM param, bool modeless);
// As dialogFromTemplate, except that a modeless dialog whose slot still holds a window is shown,
// brought to the top and made the foreground window instead (answer 1). The dialog's procedure
// clears its slot when the dialog is destroyed.
INT_PTR dialogShowSingle(HINSTANCE instance, HWND owner, HWND* slot, DLGPROC proc, int templateId,
                         LPARAM param, bool modeless);

// ---- Programs and the text editor ----

// Answers of processLaunch.
enum : int {
  launchStarted = 0,
  launchNotFound = 1,    // no such file, or a part of its path is missing
  launchNoMemory = 2,    // not enough memory
  launchBadFormat = 3,   // not a program this system runs
  launchOtherError = 4,  // anything else (permission, an empty vector ...)
};

// Starts arguments[0] with the whole vector as its arguments, each reaching it as it is: no
// shell, the caller's environment and current directory, no handles but the standard ones; the
// child is reaped by the platform layer when it ends and is not waited for. *error (when given)
// receives 0 or the system's error code.
int processLaunch(const std::vector<std::string>& arguments, DWORD* error);

// Splits a command text at blanks and tabs outside double quotes; the quotes themselves are
// dropped ("code --wait" gives two words, "\"/opt/my editor/ed\" -n" two as well).
std::vector<std::string> commandSplit(const std::string& text);

// The argument vector that opens `path` in the user's text editor: the words of the TextEditor
// setting (`setting`, trimmed by the caller; empty, or one of the Windows editor names
// notepad.exe, write.exe and wordpad.exe, means the desktop's opener, xdg-open) followed by the
// path as one argument (a relative path that starts with "-" gets "./" in front, so that no
// program takes it for an option). The program is replaced by its full path when it names no
// directory and the absolute directories of $PATH hold it. Empty when the setting has no word.
std::vector<std::string> textEditorCommand(const std::string& setting, const std::string& path);

// The desktop's opener, which chooses the program by the file.
inline constexpr char textEditorOpener[] = "xdg-open";

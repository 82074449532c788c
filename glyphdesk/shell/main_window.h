// The main window: a modeless dialog from template 6300 of the language library with the
// source and target panes, the menu 6325 and the toolbar; its procedure routes every message
// and command to the browser, the font-list commands, the index and the dialogs. Also the
// program's message pump.
#pragma once

#include <string>

#include "glyphdesk/shell/program_state.h"
#include "platform/window.h"

// Flags the main window registers with the dialog control: modeless, above plain windows.
inline constexpr DWORD mainWindowFlags = 3;

// Creates the main window for `state` (under state.instance, no owner), gives its directory
// lists the key handler and adds the toolbar. Null when the window cannot be made.
HWND mainWindowCreate(ProgramState& state);
// The main window's dialog procedure.
INT_PTR mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The directory lists' procedure: Space or Enter released posts message 1174 to the main
// window; every message goes on to the list's own procedure.
LRESULT directoryListKeyHandler(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
// Handles a WM_COMMAND of the main window.
void mainWindowCommand(HWND window, ProgramState& state, int id, int code, HWND control);

// Takes and dispatches every waiting message without blocking, each first offered to the
// dialog control; a quit message is put back for the message loop.
void pumpPendingMessages(HINSTANCE program);
// The message loop until the quit message; answers its exit code.
int messageLoopRun(HINSTANCE program);

// Rebuilds `directory`/fonts.dir; a failure is shown in an error box naming the index and the
// reason, success (with `announce`) as message 16074. Answers whether the index was written.
bool indexRebuild(HWND owner, const std::string& directory, bool announce);
// The directory whose fonts.dir and fonts.ali command 15306 opens: the target directory when
// the current directory is it or lies below it, else the current directory.
std::string indexFilesDirectory(const std::string& current, const std::string& target);

// The directory and drive browser of the main window's two panes: drive selectors and directory
// lists drawn with small pictures, the file lists refilled as the user walks the tree, and the
// directory each drive was left in.
#pragma once

#include <string>

#include "fontdir/path_join.h"
#include "glyphdesk/shell/program_state.h"
#include "platform/controls.h"
#include "platform/window.h"

// The main window's initialisation (after the directories are set) and destruction, drawing and
// measuring requests, notifications of controls 15323 to 15326 and message 1174. TRUE for
// drawing requests.
BOOL browserHandleMessage(HWND mainWindow, UINT message, WPARAM wParam, LPARAM lParam);

// Refills a pane's file list with the plain files of `directory` matching `pattern` ("*.bdf" and
// "*.pcf" also take their compressed forms ".Z" and ".gz"); the path goes into the path text and
// the directory becomes the current directory. False when the directory cannot be listed (the
// list then stays as it was).
bool fileListFill(HWND mainWindow, int listId, int pathId, const std::string& pattern,
                  const std::string& directory);
// Refills a drive selector with the drives; answers the highest drive index seen (-1: none).
int driveListFill(HWND selector, HWND scratch);
// Refills a directory list for `path`: "/" and the path's components, then its subdirectories.
void directoryListFill(HWND list, HWND scratch, const std::string& path);

// The height of every entry of the drive selectors and directory lists.
int browserEntryHeight(HWND mainWindow);
// Draws one entry of a drive selector or directory list.
void browserDrawItem(const BrowserState& browser, const DRAWITEMSTRUCT& item, bool driveSelector);
// Draws `bitmap` at (x, y); its pixels of colour `transparent` leave the destination as it is.
void drawTransparentBitmap(HDC dc, int x, int y, HBITMAP bitmap, COLORREF transparent);

// The directory drive `letter` ('a' to 'z') is mounted on; empty for a letter no drive has.
std::string driveMountPoint(char letter);

// The main window's commands on its two file lists: compiling the selected source fonts into the
// target directory, deleting and previewing FON files, selecting and clearing whole lists, the
// source pane's file-type filter, and the menu items that follow the selections. Each takes the
// main window; a command that would change the lists is ignored while a compile run is going.
#pragma once

#include "glyphdesk/shell/main_window_ids.h"
#include "platform/window.h"

struct ProgramState;

// Command 15301.
void compileSelectedFonts(HWND mainWindow);
// Commands 15302, 15322, 15328 and 15329: one routine over the list (15308 or 15309) and the
// action (select the list's fonts, or clear).
void fontListSelect(HWND mainWindow, int listId, bool select);
inline void selectAllSourceFonts(HWND mainWindow) {
  fontListSelect(mainWindow, idSourceList, true);
}
inline void selectAllFontFiles(HWND mainWindow) {
  fontListSelect(mainWindow, idTargetList, true);
}
inline void clearSourceSelection(HWND mainWindow) {
  fontListSelect(mainWindow, idSourceList, false);
}
inline void clearFontFileSelection(HWND mainWindow) {
  fontListSelect(mainWindow, idTargetList, false);
}
// Command 15303.
void deleteSelectedFontFiles(HWND mainWindow);
// Command 15304.
void previewSelectedFontFile(HWND mainWindow);
// Any notification of list 15308: enables the compile command once something is selected.
void sourceSelectionChanged(HWND mainWindow);
// Any notification of list 15309: the first selected FON file becomes the selected font file.
void targetSelectionChanged(HWND mainWindow);
// Any notification of combo box 15316: the source pattern follows the chosen entry.
void applyFileTypeFilter(HWND mainWindow);

// Enables or grays a menu item of the main window's menu.
void menuItemEnable(const ProgramState& state, int command, bool enabled);

// The state of the program's main window: its directories and pattern, the browser's pictures
// and remembered directories, and the compile run in progress. One record, owned by whoever
// creates the main window and reached through the window.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gdi_handles.h"
#include "platform/window.h"

// What the directory and drive browser keeps between messages.
struct BrowserState {
  // Drive pictures by type (removable 2 to RAM disk 6), folder pictures 6075 to 6077.
  std::array<qz::ui::OwnedBitmap, 5> drivePictures;
  std::array<qz::ui::OwnedBitmap, 3> folderPictures;
  bool picturesLoaded = false;
  // The directory that was current when each drive (by index, 0 for a) was last left.
  std::vector<std::optional<std::string>> rememberedDirectories;
};

struct ProgramState {
  HINSTANCE instance = nullptr;  // the program's own resources
  HWND mainWindow = nullptr;
  HMENU menu = nullptr;
  std::string sourceDirectory;
  std::string targetDirectory;
  std::string sourcePattern;        // "*.bdf" or "*.pcf"
  std::string selectedFontFile;     // the first FON file selected in the target pane
  bool runActive = false;           // a compile run is going: the lists stay as they are
  bool cancelRun = false;           // the run stops after the file in hand
  bool closeAfterRun = false;       // the window was closed during the run
  WNDPROC listProcedure = nullptr;  // the directory lists' own procedure
  BrowserState browser;
};

// The record a main window was created with (its dialog user data), or null.
ProgramState* programStateOf(HWND mainWindow);
// Attaches the record to the window; done at the window's initialisation.
void programStateAttach(HWND mainWindow, ProgramState* state);

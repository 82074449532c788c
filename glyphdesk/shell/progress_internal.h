// Inside the progress window: the live records, the bar's class and brushes, the drawing.
#pragma once

#include <vector>

#include "compiler/core/core.h"
#include "glyphdesk/shell/progress.h"
#include "platform/gdi.h"

namespace progress {

// The module state: the live records, and while any lives, the bar's class and its brushes.
struct Module {
  std::vector<ProgressWindow*> live;
  HBRUSH done = nullptr;              // pure blue
  HBRUSH rest = nullptr;              // white
  HINSTANCE classInstance = nullptr;  // the bar's class belongs to the first record's instance
  RunContext memory;                  // where the records' blocks come from
};
Module& module();

// Registers the bar's class under `instance` and makes the brushes (for the first record); false
// on failure.
bool barClassAcquire(HINSTANCE instance);
// Deletes the brushes and unregisters the class (after the last record).
void barClassRelease();

// Draws the frame and the scale into the bar window and sets the record's bar rectangle; only
// while the dialog is visible. `clip` null: the whole window.
void barDrawFrame(ProgressWindow* record, HDC dc, const RECT* clip);
// Draws the bar: with `clip` the whole bar within it; without, only the strip between the last
// drawn position and the current one. Only while the record is shown.
void barDraw(ProgressWindow* record, HDC dc, const RECT* clip);
// Redraws the bar by the strip that changed, through a context of the bar window.
void barUpdate(ProgressWindow* record);

}  // namespace progress

// The progress window: a modeless dialog with a caption, up to two rows of a label and a
// changing value, a thermometer bar with a scale, and up to five buttons whose presses go to the
// caller's callback. Long values are shortened by leaving out middle directories.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/window.h"

struct ProgressWindow;
struct RunContext;

// Called as (dialog, message, control id, record, data): WM_COMMAND with the pressed button's id
// (15005 for Escape and the close box), or WM_CLOSE with 0 before the dialog goes.
using ProgressCallback = void (*)(HWND dialog, UINT message, int controlId, ProgressWindow* record,
                                  void* data);

inline constexpr int progressTemplateId = 15000;
inline constexpr char progressBarClass[] = "QZGlyphdeskThermoClass";
inline constexpr DWORD progressControlFlags = 3;
inline constexpr size_t progressTextMax = 259;
inline constexpr size_t progressCaptionMax = 19;
inline constexpr int progressMaxButtons = 5;
// Controls of the template: the two rows, the bar's placeholder, the buttons (15009 leftmost).
enum : int {
  progressLabelA = 15001,
  progressLabelB = 15002,
  progressValueA = 15003,
  progressValueB = 15004,
  progressFirstButton = 15005,
  progressLastButton = 15009,
  progressBarPlace = 15010,
};

// One progress display, owned by the caller from progressCreate to progressDestroy.
struct ProgressWindow {
  HINSTANCE instance;  // the dialog and the bar are created under it
  HWND owner;
  HWND dialog;   // null until first shown, and again after the dialog is destroyed
  HWND bar;      // the bar window, null when destroyed
  RECT barRect;  // inside the bar window's frame, set whenever the frame is drawn
  bool shown;
  char title[progressTextMax + 1];
  char labelA[progressTextMax + 1];
  char labelB[progressTextMax + 1];
  char valueA[progressTextMax + 1];
  char valueB[progressTextMax + 1];
  int fitWidth;  // characters that fit into value A's control
  uint32_t minimum, maximum, position, lastDrawn;
  ProgressCallback callback;
  void* callbackData;
  int buttonCount;
  char captions[progressMaxButtons][progressCaptionMax + 1];
};

// A hidden record (nothing is shown until progressShow); null when the bar's class cannot be
// registered or memory is out. Labels and callback may be null; at most five captions are taken
// (texts are cut to their limits).
ProgressWindow* progressCreate(HINSTANCE instance, HWND owner, const char* title,
                               const char* labelA, const char* labelB, uint32_t minimum,
                               uint32_t maximum, ProgressCallback callback, void* callbackData,
                               int buttonCount, const char* const* captions);
// Creates the dialog once (template 15000 of the language library) and shows or hides it;
// answers the dialog (null for an invalid record or a missing template).
HWND progressShow(ProgressWindow* record, bool show);
// Stores what changed (null values and captions are left alone) and puts it into the dialog;
// the position is clamped to the range and the bar updated by the strip that changed. Answers
// 1, or 0 for an invalid record.
int progressUpdate(ProgressWindow* record, uint32_t position, const char* valueA,
                   const char* valueB, int captionCount, const char* const* captions);
// Destroys the dialog and frees the record; an invalid record is ignored.
void progressDestroy(ProgressWindow* record);
// Whether the record is live (made by progressCreate and not destroyed); never reads it.
bool progressValid(const ProgressWindow* record);
// The memory layer's context of the records (tests give it a fault plan).
RunContext& progressMemory();

struct ProgressDestroyer {
  void operator()(ProgressWindow* record) const { progressDestroy(record); }
};
using ProgressOwner = std::unique_ptr<ProgressWindow, ProgressDestroyer>;

// The path shortened for display to at most `limit` - 1 characters: middle directories give way
// to "..." (head, "...", tail; "/" and "\" both separate). A text of at most `limit` characters,
// or a limit of at most 4, is answered unchanged.
std::string pathAbbreviate(std::string_view text, size_t limit);

// Message reporting: every text the program shows in a box is composed from a string id of the
// language library and printf arguments, and shown in the program's own message box (or the
// system's), whose answers come back as one set of codes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "glyphdesk/shell/bundle_reporter.h"
#include "platform/window.h"

// A box: button set (bits 0-7), icon kind (8-11), default button (12-15), alignment (16-17).
using BoxStyle = uint32_t;

inline constexpr BoxStyle boxStyleWarning = 0x10000;         // OK, exclamation, left-aligned
inline constexpr BoxStyle boxStyleError = 0x10200;           // OK, error icon
inline constexpr BoxStyle boxStyleInfo = 0x10400;            // OK, information icon
inline constexpr BoxStyle boxStyleYesNoCancel = 0x10303;     // Yes, No, Cancel; question icon
inline constexpr BoxStyle boxStyleYesNoAllCancel = 0x1030B;  // Yes, No, Yes to all, Cancel

// The answer of a box: the code of the pressed button (also its control id and the string id of
// its caption).
enum BoxResult : int {
  boxOk = 32700,
  boxCancel = 32701,
  boxAbort = 32702,
  boxRetry = 32703,
  boxIgnore = 32704,
  boxYes = 32705,
  boxNo = 32706,
  boxSkip = 32707,
  boxSkipAll = 32708,
  boxContinue = 32709,
  boxNoToAll = 32710,
  boxYesToAll = 32711,
};

// String ids of the box title and of the program's message box template.
inline constexpr uint32_t reportTitleId = 100;
inline constexpr int messageBoxTemplateId = 27000;

// Remembers the program instance and loads the title (string 100; without it the program file's
// own name). Called once at start-up, before any box.
void reportInit(HINSTANCE instance);
// Forgets the instance, at exit.
void reportTerm();
// The box title.
const char* reportTitle();

// Composes `id` with the tag " (QZ<id>)" and shows it after the exclamation beep: OK,
// exclamation icon. Answers the box's result.
int reportWarning(HWND owner, uint32_t id, ...);
// As reportWarning with the error beep and the error icon.
void reportError(HWND owner, uint32_t id, ...);
// Composes `id` with the tag and shows it without a beep: OK, information icon.
void reportInfo(HWND owner, uint32_t id, ...);
// Composes `id` without the tag: Yes, No, Cancel. Answers 6 for Yes, 7 for No, 2 otherwise.
int reportAskYesNoCancel(HWND owner, uint32_t id, ...);
// As reportAskYesNoCancel with Yes to all before Cancel, which answers 5.
int reportAskYesNoAllCancel(HWND owner, uint32_t id, ...);
// Composes `id` (taken as a 16-bit value) with the tag and shows it as reportWarning does, with no
// owner; the composed text is shown as it stands.
int reportWarningUnowned(uint32_t id, ...);
// Shows a finished text as a warning (beep, OK, exclamation icon): the compiler's warnings.
int reportWarningText(HWND owner, const char* text);
// Composes `id` without the tag into `buffer` of `size` bytes (always terminated; size 0 writes
// nothing and answers 0). Answers 1 when the id's string was used, 0 for a fallback text.
int reportFormat(char* buffer, size_t size, uint32_t id, ...);

// Shows one box with `style`, `caption` and `text`: the program's own box (template 27000 of the
// language library, created under `instance`), unless the system offers the keyboard-language
// query and it answers other than 1; then the system's box, whose answers are mapped to the
// BoxResult codes (0 for any other). The program's box answers its button's code, 2 when closed
// without a button, and 1 when its template is missing.
int reportMessageBox(HWND owner, HINSTANCE instance, BoxStyle style, const char* caption,
                     const char* text);

// The keyboard-language query of the system; this platform has none (the program's own box is
// always used). Tests give one to reach the system's box.
using KeyboardLanguageQuery = int (*)();
void reportSetKeyboardLanguageQuery(KeyboardLanguageQuery query);

// The compiler's reporter in the program: texts from the language library, warnings in boxes.
BundleReporter reportCompilerReporter();

// Opening a file in the user's text editor, with the failure reported in a box.
#pragma once

#include <cstdint>

#include "platform/window.h"

// The TextEditor setting and the message of an editor that cannot be started (editor, path).
inline constexpr int textEditorKeyword = 2077;
inline constexpr uint32_t messageEditorNotStarted = 113;

// Opens `path` in the editor of the TextEditor setting, or with the desktop's opener when the
// setting is empty (or names one of the Windows editors): one launch, and message 113 once when
// it cannot be started.
void textEditorOpen(HWND owner, const char* path);

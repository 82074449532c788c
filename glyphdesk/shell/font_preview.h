// The font preview: a modal dialog that shows the characters of one compiled font file in a grid
// of 16 by 16 cells with the font's X name, stepping through the rows of a two-byte font.
#pragma once

#include "glyphdesk/shell/preview_font.h"
#include "platform/window.h"

inline constexpr int previewTemplateId = 7050;
inline constexpr DWORD previewControlFlags = 2;
// Controls of the template.
enum : int {
  previewNextRow = 7051,
  previewPreviousRow = 7052,
  previewFirstRow = 7053,
  previewGridFrame = 7054,
  previewLastRowLabel = 7055,
  previewCurrentRowLabel = 7056,
  previewFontName = 7057,
};

// The file the next preview shows (relative to the current directory, or a path).
void previewSetFile(const char* fileName);
// The dialog procedure of template 7050.
INT_PTR fontPreviewProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Shows the preview of `fileName` modally, owned by `owner`; answers when it is closed.
INT_PTR previewRun(HINSTANCE instance, HWND owner, const char* fileName);

// What the preview shows now, for tests: the font, the row shown (from 0), the grid.
PreviewFont* previewFont();
int previewRowIndex();
const PreviewGrid& previewGrid();

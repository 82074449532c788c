// The program's message box: a modal dialog from the language library's frame whose text,
// icon and buttons are made at run time, sized to its text.
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

// What the box shows, handed to its dialog as the parameter; lives on the caller's stack for the
// duration of the box.
struct MessageBoxRequest {
  const char* caption;  // may be null: an empty title
  const char* text;
  uint32_t style;       // a BoxStyle word
  HINSTANCE resources;  // the language library: button captions, the error icon, the controls
  int iconX;            // set by the layout
  int iconY;
  HICON icon;      // none, or the icon drawn beside the text
  int buttons[5];  // the codes of the buttons, left to right, then 0
};

// The flags the box's procedure passes to the dialog control.
inline constexpr DWORD messageBoxControlFlags = 0x2C;
// Id of the box's text control.
inline constexpr int messageBoxTextId = 0xFFFF;
// The caption text and the error icon in the language library.
inline constexpr int messageBoxErrorIcon = 132;
inline constexpr int messageBoxCaptionMax = 30;

// The dialog procedure: lays the box out at WM_INITDIALOG (the parameter is the request), ends
// it with the id of a pressed button (2 for Escape and the close box), draws the icon.
INT_PTR messageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Creates the text, icon and buttons of the request and sizes and centres the dialog.
void qzmbInitDialog(HWND dialog, MessageBoxRequest* request);

// The button codes of a button set, left to right, ending with 0 (sets 12 and above: OK).
const int* messageBoxButtons(unsigned set);

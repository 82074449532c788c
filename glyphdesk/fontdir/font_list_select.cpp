// Selecting and clearing whole lists, the selection notifications and the file-type filter.
#include <string>
#include <vector>

#include "fontdir/font_delete.h"
#include "fontdir/font_list_common.h"
#include "fontdir/font_list_ops.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/program_text.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/menu.h"

namespace {

// Applies selection commands and the file-type filter to the two lists and keeps the program state
// and menu in step. Selecting a whole list tests every entry's text in lower case, then calls the
// same routine that serves the list's own notifications. The target list's routine records a file
// name in the state, the source list's enables the compile command. The filter turns the chosen
// text into a pattern and refills the source list with it.
std::string lowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// The extension may stand anywhere in the text: "FONT.PCF.gz" becomes "font.pcf.gz" and counts as
// a source font.
bool isFontEntry(int listId, const std::string& text) {
  std::string name = lowered(text);
  if (listId == idTargetList) return name.find(".fon") != std::string::npos;
  return name.find(".bdf") != std::string::npos || name.find(".pcf") != std::string::npos;
}

}  // namespace

void menuItemEnable(const ProgramState& state, int command, bool enabled) {
  if (!state.menu) return;
  EnableMenuItem(state.menu, static_cast<UINT>(command),
                 MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void fontListSelect(HWND mainWindow, int listId, bool select) {
  ProgramState* state = programStateOf(mainWindow);
  if (!state) return;
  HWND list = GetDlgItem(mainWindow, listId);
  auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (count > 1) menuItemEnable(*state, cmdPreview, false);
  if (count <= 0) return;
  if (select) {
    // Redrawing is off while the entries change one by one, which avoids flicker; it must be
    // turned on again and the list invalidated, or the new selection would not show.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    for (int i = 0; i < count; ++i) {
      BOOL wanted = isFontEntry(listId, listEntryText(list, i)) ? TRUE : FALSE;
      // Entries that are not fonts are deselected here, so a selection made earlier does not
      // survive on them.
      SendMessageA(list, LB_SETSEL, static_cast<WPARAM>(wanted), i);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
  } else {
    SendMessageA(list, LB_SELITEMRANGEEX, static_cast<WPARAM>(count - 1), 0);
  }
  // A list box sends no LBN_SELCHANGE when a message changes its selection, so the follow-up is
  // called by hand.
  if (listId == idTargetList) {
    targetSelectionChanged(mainWindow);
  } else {
    sourceSelectionChanged(mainWindow);
  }
}

void sourceSelectionChanged(HWND mainWindow) {
  ProgramState* state = programStateOf(mainWindow);
  if (!state) return;
  // This only turns the command on; with nothing selected the menu item keeps its state.
  if (SendDlgItemMessageA(mainWindow, idSourceList, LB_GETSELCOUNT, 0, 0) > 0) {
    menuItemEnable(*state, cmdCompile, true);
  }
}

void targetSelectionChanged(HWND mainWindow) {
  ProgramState* state = programStateOf(mainWindow);
  if (!state) return;
  HWND list = GetDlgItem(mainWindow, idTargetList);
  for (int index : listSelectedIndexes(list)) {
    std::string text = listEntryText(list, index);
    // Selected entries without ".fon" are passed over; if none has it, the file recorded earlier
    // stays.
    if (nameHasFonExtension(text)) {
      state->selectedFontFile = text;
      return;
    }
  }
}

void applyFileTypeFilter(HWND mainWindow) {
  ProgramState* state = programStateOf(mainWindow);
  if (!state) return;
  HWND filter = GetDlgItem(mainWindow, idFileTypeFilter);
  // Entry 1 of the combo box stands for "*.pcf", and entry 0 is chosen for every other pattern.
  if (state->runActive) {
    // The run keeps the lists; the filter goes back to the pattern they show.
    SendMessageA(filter, CB_SETCURSEL, state->sourcePattern == "*.pcf" ? 1 : 0, 0);
    return;
  }
  // The answer is negative when no entry is chosen, and the list then stays as it is.
  auto chosen = SendMessageA(filter, CB_GETCURSEL, 0, 0);
  if (chosen < 0) return;
  auto length = SendMessageA(filter, CB_GETLBTEXTLEN, static_cast<WPARAM>(chosen), 0);
  if (length < 0) return;
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(filter, CB_GETLBTEXT, static_cast<WPARAM>(chosen),
               reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  // The entry is recognised by its text, not its position, so the program texts and the combo box
  // entries must match exactly; an unknown text changes nothing.
  if (text == programText(textFilterBdf)) {
    state->sourcePattern = "*.bdf";
  } else if (text == programText(textFilterPcf)) {
    state->sourcePattern = "*.pcf";
  } else {
    return;
  }
  // The pattern is stored before the refill, so the state and the list agree when a later run has
  // to restore the filter.
  fileListFill(mainWindow, idSourceList, idSourcePath, state->sourcePattern,
               state->sourceDirectory);
}

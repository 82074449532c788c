// The delete and preview commands on the target pane's FON files.
#include <string>
#include <vector>

#include "fontdir/font_delete.h"
#include "fontdir/font_list_common.h"
#include "fontdir/font_list_ops.h"
#include "fontdir/path_join.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/font_preview.h"
#include "glyphdesk/shell/main_window.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/report.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/files.h"

namespace {

// Carries out the delete and preview commands on the target pane, both of which do nothing during
// a compile run. Deleting takes the selected names first, makes the target directory current while
// the questions are asked, then refills the pane and rebuilds the index if a file went, and
// finally returns to the directory that was current before. Previewing needs exactly one selected
// entry and passes its full path on.
enum : unsigned {
  textDeleteQuestion = 16060,
  textDeletedOne = 16061,
  textDeletedMany = 16062,
  textPreviewSeveral = 16102,
  textPreviewNone = 16107,
};

}  // namespace

void deleteSelectedFontFiles(HWND mainWindow) {
  ProgramState* state = programStateOf(mainWindow);
  if (!state || state->runActive) return;
  std::vector<std::string> names = listSelectedTexts(GetDlgItem(mainWindow, idTargetList));
  if (names.empty()) return;
  std::string remembered = platform::currentDirectory();
  // A copy, so that the deletion, the refill and the rebuild all work on the same directory even
  // if the state changes while a question is open.
  const std::string target = state->targetDirectory;
  SetCurrentDirectoryA(target.c_str());
  int deleted = fontFilesDelete(target, names, [mainWindow](const std::string& name, bool more) {
    // Yes to all is offered only while more selected entries follow; for the last one it would
    // mean the same as yes.
    return more ? reportAskYesNoAllCancel(mainWindow, textDeleteQuestion, name.c_str())
                : reportAskYesNoCancel(mainWindow, textDeleteQuestion, name.c_str());
  });
  // If every question was answered no, or no unlink succeeded, there is neither a message nor a
  // refresh.
  if (deleted > 0) {
    reportInfo(mainWindow, deleted == 1 ? textDeletedOne : textDeletedMany, deleted);
    fileListFill(mainWindow, idTargetList, idTargetPath, "*.fon", target);
    HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    indexRebuild(mainWindow, target, false);
    SetCursor(previous);
  }
  if (remembered != target) SetCurrentDirectoryA(remembered.c_str());
}

void previewSelectedFontFile(HWND mainWindow) {
  ProgramState* state = programStateOf(mainWindow);
  if (!state || state->runActive) return;
  SetCurrentDirectoryA(state->targetDirectory.c_str());
  auto selected = SendDlgItemMessageA(mainWindow, idTargetList, LB_GETSELCOUNT, 0, 0);
  // A negative answer from the list box is treated like an empty selection.
  if (selected <= 0) {
    reportInfo(mainWindow, textPreviewNone);
  } else if (selected > 1) {
    reportInfo(mainWindow, textPreviewSeveral);
  } else {
    // This call writes selectedFontFile from the list, so it has to come before the path is
    // joined.
    targetSelectionChanged(mainWindow);
    std::string file = pathJoin(state->targetDirectory, state->selectedFontFile);
    previewRun(state->instance, mainWindow, file.c_str());
  }
}

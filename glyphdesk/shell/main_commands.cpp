// The main window's commands: routing to the font-list commands and the browser, help, the
// index files in the editor, the index rebuild; the directory lists' keys and the message pump.
#include <cerrno>
#include <cstring>
#include <string>

#include "dialog_control.h"
#include "fontdir/font_list_ops.h"
#include "fontdir/fonts_dir.h"
#include "fontdir/path_join.h"
#include "glyphdesk/shell/about_box.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/report.h"
#include "glyphdesk/shell/shell_utils.h"
#include "glyphdesk/shell/text_editor.h"
#include "platform/cursor.h"
#include "platform/files.h"
#include "platform/help.h"
#include "platform/input.h"
#include "qzctrl.h"

namespace {

void openHelp() {
  char file[261] = "";
  registryGetString(settingHelpFile, file);
  WinHelpA(nullptr, file, HELP_CONTEXT, helpContextContents);
}

// Opens the file in the editor, or reports its full path with the text `missing` when it does not
// exist; the file is not created.
void openIndexFile(HWND window, const std::string& directory, const char* name, unsigned missing) {
  std::string path = pathJoin(directory, name);
  if (!fileExists(path.c_str())) {
    reportInfo(window, missing, path.c_str());
  } else {
    textEditorOpen(window, path.c_str());
  }
}

void openIndexFiles(HWND window, const ProgramState& state) {
  std::string directory = indexFilesDirectory(platform::currentDirectory(), state.targetDirectory);
  // The two files are handled independently, so a missing fonts.dir does not keep fonts.ali from
  // opening.
  openIndexFile(window, directory, "fonts.dir", textNoIndexFile);
  openIndexFile(window, directory, "fonts.ali", textNoAliasFile);
}

void targetListNotified(HWND window, ProgramState& state) {
  targetSelectionChanged(window);
  // Preview works on a single file, so exactly one selected entry enables it; none or several
  // disable it. The other branch leaves the delete command as it stands.
  if (SendDlgItemMessageA(window, idTargetList, LB_GETSELCOUNT, 0, 0) == 1) {
    menuItemEnable(state, cmdPreview, true);
    menuItemEnable(state, cmdDelete, true);
  } else {
    menuItemEnable(state, cmdPreview, false);
  }
}

// Answers whether the id belongs to a list or selector dealt with as a notification. The drive and
// directory ids are only claimed here; mainWindowCommand passes them to the browser.
bool controlNotification(HWND window, ProgramState& state, int id) {
  switch (id) {
    case idSourceList:
      sourceSelectionChanged(window);
      return true;
    case idTargetList:
      targetListNotified(window, state);
      return true;
    case idFileTypeFilter:
      applyFileTypeFilter(window);
      return true;
    case idSourceDrives:
    case idTargetDrives:
    case idSourceDirectories:
    case idTargetDirectories:
      return true;
    default:
      return false;
  }
}

}  // namespace

void mainWindowCommand(HWND window, ProgramState& state, int id, int code, HWND control) {
  if (id == idToolbar) return;  // the toolbar's press and release notifications
  // Menu commands arrive without a control handle and go straight to the switch. A control that
  // controlNotification does not claim also falls through to it.
  if (control != nullptr && controlNotification(window, state, id)) {
    // This range test relies on the drive and directory ids forming one run between these two.
    if (id >= idSourceDrives && id <= idTargetDirectories) {
      browserHandleMessage(window, WM_COMMAND, MAKEWPARAM(id, code),
                           reinterpret_cast<LPARAM>(control));
    }
    return;
  }
  switch (id) {
    case cmdHelpContents:
      openHelp();
      break;
    case cmdCompile:
      compileSelectedFonts(window);
      break;
    case cmdSelectAllSources:
      selectAllSourceFonts(window);
      break;
    case cmdDelete:
      deleteSelectedFontFiles(window);
      break;
    case cmdPreview:
      previewSelectedFontFile(window);
      break;
    case cmdOpenIndexFiles:
      openIndexFiles(window, state);
      break;
    case cmdExit:
      // Posted, so closing starts only after this command has returned.
      PostMessageA(window, WM_CLOSE, 0, 0);
      break;
    case cmdRebuildIndex:
      if (!state.runActive) indexRebuild(window, state.targetDirectory, true);
      break;
    case cmdSelectAllTargets:
      selectAllFontFiles(window);
      break;
    case cmdClearSources:
      clearSourceSelection(window);
      break;
    case cmdClearTargets:
      clearFontFileSelection(window);
      break;
    case cmdAbout:
      aboutOpen(state.instance, window);
      break;
    default:
      break;
  }
}

// Chooses the target directory when the current one is the target or lies below it, and the
// current directory otherwise, also when the target is empty.
std::string indexFilesDirectory(const std::string& current, const std::string& target) {
  std::string base =
      target.size() > 1 && target.back() == '/' ? target.substr(0, target.size() - 1) : target;
  // The match must end at a component: with target "/usr/fonts", "/usr/fonts/misc" is below it but
  // "/usr/fonts2" is not. "/" is a case of its own, because its slash is already part of the
  // prefix.
  bool below = !base.empty() && current.compare(0, base.size(), base) == 0 &&
               (base == "/" || current.size() == base.size() || current[base.size()] == '/');
  return below && current != "/" ? base : current;
}

// `announce` governs only the success message; a failure is reported either way.
bool indexRebuild(HWND owner, const std::string& directory, bool announce) {
  HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  FontsDirFailure failure;
  bool written = fontsDirRebuild(directory, nullptr, &failure);
  // The cursor is restored before any message box opens, so the user does not answer it under the
  // wait cursor.
  SetCursor(previous);
  if (written) {
    if (announce) reportInfo(owner, textIndexRebuilt);
    return true;
  }
  std::string index = pathJoin(directory, "fonts.dir");
  std::string reason = failure.systemError != 0 ? std::strerror(failure.systemError) : "";
  // A failure in writing, or with no step recorded, names the index file and adds the reason after
  // a colon if there is one. Other steps name what could not be read, falling back to the
  // directory when no path was recorded.
  if (failure.step == FontsDirFailure::Step::writing ||
      failure.step == FontsDirFailure::Step::none) {
    std::string what = index + (reason.empty() ? "" : ": " + reason);
    reportError(owner, textWriteFailed, what.c_str());
  } else {
    std::string unread = failure.path.empty() ? directory : failure.path;
    reportError(owner, textIndexUnreadable, index.c_str(), unread.c_str(), reason.c_str());
  }
  return false;
}

// Stands in front of the directory lists' own procedure. Space and Return are announced to the
// main window on release, and every message, those included, still goes on to the list.
LRESULT directoryListKeyHandler(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = GetParent(list);
  ProgramState* state = programStateOf(window);
  if (message == WM_KEYUP && (wParam == VK_SPACE || wParam == VK_RETURN)) {
    // Posted rather than sent, so the list has finished with the key before the main window acts
    // on it.
    PostMessageA(window, msgDirectoryKey, 0, 0);
  }
  WNDPROC previous = state ? state->listProcedure : nullptr;
  return previous ? CallWindowProcA(previous, list, message, wParam, lParam)
                  : DefWindowProcA(list, message, wParam, lParam);
}

// Empties the queue without waiting, so long work can call it in between and keep the windows
// responding.
void pumpPendingMessages(HINSTANCE program) {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // PM_REMOVE has taken WM_QUIT off the queue, so it is posted again with the same exit code;
      // otherwise the outer message loop would never see it and would not end.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    // A message the control library has taken must not be dispatched a second time.
    if (!dlgCtrlDispatch(program, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
}

int messageLoopRun(HINSTANCE program) {
  MSG msg;
  // GetMessageA answers 0 for WM_QUIT and -1 for an error; testing for more than 0 ends the loop
  // on both.
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    if (!dlgCtrlDispatch(program, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}

// The main window's creation, initialisation and messages.
#include "glyphdesk/shell/main_window.h"

#include <string>

#include "fontdir/font_list_ops.h"
#include "glyphdesk/shell/about_box.h"
#include "glyphdesk/shell/browser.h"
#include "glyphdesk/shell/main_window_ids.h"
#include "glyphdesk/shell/program_text.h"
#include "glyphdesk/shell/qzctrl_imports.h"
#include "glyphdesk/shell/shell_utils.h"
#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/gdi_resources.h"
#include "platform/menu.h"
#include "qzctrl.h"
#include "qzctrl_ui.h"

namespace {

// Builds the program's main dialog and routes its messages. mainWindowCreate passes the
// ProgramState as the creation parameter; WM_INITDIALOG attaches it to the window, and later
// messages fetch it with programStateOf. Each message goes through shellDialogControl first, and
// that result is the answer wherever no branch gives its own. Closing takes two steps: WM_CLOSE
// destroys the window or, during a run, only sets flags, and WM_DESTROY releases the menu and
// posts the quit message.
constexpr QzToolbarButton toolbarButtons[] = {
    toolbarButton(0, cmdSelectAllSources, toolbarStateEnabled, 0),
    toolbarButton(1, cmdClearSources, toolbarStateEnabled, 0),
    toolbarButton(-1, 0, toolbarStateEnabled, toolbarStyleSeparator),
    toolbarButton(2, cmdCompile, toolbarStateEnabled, 0),
    toolbarButton(3, cmdOpenIndexFiles, toolbarStateEnabled, 0),
    toolbarButton(-1, 0, toolbarStateEnabled, toolbarStyleSeparator),
    toolbarButton(4, cmdPreview, toolbarStateEnabled, 0),
    toolbarButton(5, cmdDelete, toolbarStateEnabled, 0),
    toolbarButton(-1, 0, toolbarStateEnabled, toolbarStyleSeparator),
    toolbarButton(6, cmdSelectAllTargets, toolbarStateEnabled, 0),
    toolbarButton(7, cmdClearTargets, toolbarStateEnabled, 0),
    toolbarButton(-1, 0, toolbarStateEnabled, toolbarStyleSeparator),
    toolbarButton(8, cmdHelpContents, toolbarStateEnabled, 0),
    toolbarButton(-1, 0, toolbarStateEnabled, toolbarStyleSeparator),
};
// The buttons above use picture indexes 0 to 8; separators carry -1 and need none. A button with a
// new picture raises this count too.
constexpr int toolbarPictures = 9;

bool taskbarShellRuns() {
  return glyphdeskDisplayMetrics().trayWindow != nullptr;
}

void addFilterEntries(HWND window) {
  for (unsigned id : {textFilterBdf, textFilterPcf}) {
    std::string text = programText(id);
    SendDlgItemMessageA(window, idFileTypeFilter, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(text.c_str()));
  }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so selecting the first entry does not fill the source
  // list; initialise does that itself.
  SendDlgItemMessageA(window, idFileTypeFilter, CB_SETCURSEL, 0, 0);
}

// One id serves both the menu item and, where the dialog has one, the control, so the two are
// disabled together.
void grayAtStart(HWND window, const ProgramState& state) {
  for (int command : {cmdCompile, cmdDelete, cmdPreview}) {
    menuItemEnable(state, command, false);
    if (HWND control = GetDlgItem(window, command)) EnableWindow(control, FALSE);
  }
}

INT_PTR initialise(HWND window, ProgramState& state, LRESULT handled) {
  // Attached before anything else, because calls such as SetMenu send messages back into
  // mainWindowProc, which finds the state only through the window.
  programStateAttach(window, &state);
  state.menu = LoadMenuA(shellLanguageLibrary(), MAKEINTRESOURCEA(mainMenuId));
  if (state.menu) SetMenu(window, state.menu);
  if (taskbarShellRuns()) {
    HWND frame = GetDlgItem(window, idFrame);
    auto style = static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE));
    // The two masks together cover the low five bits, so these end as 0x12 whatever they were:
    // 0x07 becomes 0x02, then 0x12. Higher style bits stay.
    SetWindowLongA(frame, GWL_STYLE, static_cast<LONG>((style & ~DWORD{0x0D}) | 0x12));
  }
  windowCenterOver(nullptr, window);
  char prefix[261] = "";
  registryGetString(settingDefaultFontPrefix, prefix);
  // Must come before the current directory is read below, since both panes start from it. An empty
  // prefix leaves the directory as it is.
  if (prefix[0] != '\0') SetCurrentDirectoryA(prefix);
  if (state.sourcePattern.empty()) state.sourcePattern = "*.bdf";
  addFilterEntries(window);
  // Read once so that both fills get the same start directory. After each fill the current
  // directory is read again and kept as that pane's own.
  std::string current = platform::currentDirectory();
  fileListFill(window, idSourceList, idSourcePath, state.sourcePattern, current);
  state.sourceDirectory = platform::currentDirectory();
  fileListFill(window, idTargetList, idTargetPath, "*.fon", current);
  state.targetDirectory = platform::currentDirectory();
  SetWindowTextA(window, programText(textMainTitle).c_str());
  browserHandleMessage(window, WM_INITDIALOG, 0, 0);
  grayAtStart(window, state);
  return handled != 0 ? static_cast<INT_PTR>(handled) : TRUE;
}

// While minimised the window shows the program's icon.
void paintIconic(HWND window, const ProgramState& state) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  // The background goes first, as the icon is drawn over it. BeginPaint has already validated the
  // window, so the paint message does not come again at once.
  DefWindowProcA(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  DrawIcon(dc, 0, 0, LoadIconA(state.instance, MAKEINTRESOURCEA(programIconId)));
  EndPaint(window, &paint);
}

INT_PTR dragIcon(const ProgramState& state, WPARAM wParam, LRESULT handled) {
  if (wParam == 0) {
    return reinterpret_cast<INT_PTR>(LoadIconA(state.instance, MAKEINTRESOURCEA(programIconId)));
  }
  if (taskbarShellRuns()) {
    // LR_SHARED leaves the icon with the system, so repeated queries need no DestroyIcon.
    return reinterpret_cast<INT_PTR>(
        LoadImageA(state.instance, MAKEINTRESOURCEA(programIconId), IMAGE_ICON, 16, 16, LR_SHARED));
  }
  return static_cast<INT_PTR>(handled);
}

void closeWindow(HWND window, ProgramState& state) {
  if (state.runActive) {
    // The run ends after the file in hand, then the window closes.
    state.cancelRun = true;
    state.closeAfterRun = true;
    return;
  }
  // DestroyWindow also destroys a menu still attached to the window. Detaching it first leaves
  // state.menu valid for destroyed(), which frees it.
  SetMenu(window, nullptr);
  DestroyWindow(window);
}

void destroyed(HWND window, ProgramState& state) {
  if (state.menu) DestroyMenu(state.menu);
  state.menu = nullptr;
  browserHandleMessage(window, WM_DESTROY, 0, 0);
  PostQuitMessage(0);
}

}  // namespace

HWND mainWindowCreate(ProgramState& state) {
  HWND window = nullptr;
  dialogFromTemplate(state.instance, nullptr, &window, mainWindowProc, mainTemplateId,
                     reinterpret_cast<LPARAM>(&state), true);
  if (!window) return nullptr;
  for (int id : {idSourceDirectories, idTargetDirectories}) {
    HWND list = GetDlgItem(window, id);
    auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(directoryListKeyHandler)));
    // Only the first list's original procedure is kept, and it serves both lists, so both must
    // have had the same one before.
    if (!state.listProcedure) state.listProcedure = previous;
  }
  CreateToolbar(window, WS_CHILD | WS_VISIBLE | WS_BORDER, idToolbar, toolbarPictures,
                state.instance, toolbarBitmapId, toolbarButtons,
                static_cast<int>(std::size(toolbarButtons)));
  return window;
}

INT_PTR mainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // At WM_INITDIALOG nothing is attached yet, so the state comes from the creation parameter.
  // Messages that arrive even earlier find none.
  ProgramState* state =
      message == WM_INITDIALOG ? reinterpret_cast<ProgramState*>(lParam) : programStateOf(window);
  auto instance = state ? state->instance
                        : reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
  LRESULT handled = shellDialogControl(instance, window, message, wParam, lParam, mainWindowFlags);
  // Owner-drawn controls send this while the dialog is still being created, before WM_INITDIALOG,
  // so it has to be handled ahead of the check for a missing state.
  if (message == WM_MEASUREITEM) return browserHandleMessage(window, message, wParam, lParam);
  if (!state) return static_cast<INT_PTR>(handled);
  switch (message) {
    case WM_INITDIALOG:
      return initialise(window, *state, handled);
    case WM_COMMAND:
      mainWindowCommand(window, *state, LOWORD(wParam), HIWORD(wParam),
                        reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_DRAWITEM:
      browserHandleMessage(window, message, wParam, lParam);
      return TRUE;
    case WM_QUERYDRAGICON:
      return dragIcon(*state, wParam, handled);
    case WM_PAINT:
      // A window that is not minimised leaves the switch and gets the dialog control's answer.
      if (!IsIconic(window)) break;
      paintIconic(window, *state);
      return TRUE;
    case WM_CLOSE:
      closeWindow(window, *state);
      return TRUE;
    case WM_DESTROY:
      destroyed(window, *state);
      return TRUE;
    default:
      break;
  }
  if (message == msgDirectoryKey) {
    browserHandleMessage(window, message, wParam, lParam);
    return TRUE;
  }
  return static_cast<INT_PTR>(handled);
}

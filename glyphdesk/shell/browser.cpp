// The browser's behaviour: filling both panes at start, changing drives (back to the directory
// each drive was left in), walking into directories, and its pictures.
#include "glyphdesk/shell/browser.h"

#include <string>

#include "glyphdesk/shell/main_window_ids.h"
#include "platform/dialog.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/gdi_resources.h"

namespace {

// The control ids of one pane, plus the flag that picks its directory and pattern from the program
// state. Handlers take a Pane, so the same code serves both sides of the window.
struct Pane {
  int drives;
  int directories;
  int files;
  int pathText;
  bool source;
};

constexpr Pane sourcePane{idSourceDrives, idSourceDirectories, idSourceList, idSourcePath, true};
constexpr Pane targetPane{idTargetDrives, idTargetDirectories, idTargetList, idTargetPath, false};

// An id of neither pane also yields the target pane. This does no harm in command, which tests the
// id again before acting on the pane.
const Pane& paneOfControl(int id) {
  return id == idSourceDrives || id == idSourceDirectories ? sourcePane : targetPane;
}

// Answers a reference into the state, so assigning to it, as paneShow does, moves the pane.
std::string& paneDirectory(ProgramState& state, const Pane& pane) {
  return pane.source ? state.sourceDirectory : state.targetDirectory;
}

std::string panePattern(const ProgramState& state, const Pane& pane) {
  return pane.source ? state.sourcePattern : std::string("*.fon");
}

HWND scratchOf(HWND mainWindow) {
  return GetDlgItem(mainWindow, idScratchList);
}

void loadPictures(ProgramState& state) {
  BrowserState& browser = state.browser;
  if (browser.picturesLoaded) return;
  // The resource ids are the Windows drive types themselves, DRIVE_REMOVABLE (2) to DRIVE_RAMDISK
  // (6), so type 3 lands in slot 1. The drawing code subtracts the same base to find the slot
  // again.
  for (int i = 0; i < 5; ++i) {
    browser.drivePictures[static_cast<size_t>(i)].reset(
        LoadBitmapA(state.instance, MAKEINTRESOURCEA(DRIVE_REMOVABLE + i)));
  }
  for (int i = 0; i < 3; ++i) {
    browser.folderPictures[static_cast<size_t>(i)].reset(
        LoadBitmapA(state.instance, MAKEINTRESOURCEA(pictureSubdirectory + i)));
  }
  browser.picturesLoaded = true;
}

// Shows `directory` in the pane: its tree, its files, and it becomes the pane's directory.
void paneShow(HWND mainWindow, ProgramState& state, const Pane& pane,
              const std::string& directory) {
  directoryListFill(GetDlgItem(mainWindow, pane.directories), scratchOf(mainWindow), directory);
  fileListFill(mainWindow, pane.files, pane.pathText, panePattern(state, pane), directory);
  paneDirectory(state, pane) = directory;
}

// Selects the entry of the drive with letter `letter` in the pane's selector.
void selectDrive(HWND selector, char letter) {
  // An error answer is negative, so the loop then does not run. When no entry matches, the
  // selection stays as it is.
  auto count = static_cast<int>(SendMessageA(selector, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    auto data = static_cast<uint32_t>(SendMessageA(selector, CB_GETITEMDATA, i, 0));
    // The low word of an entry's data is the drive index: 'c' matches 2.
    if (static_cast<int>(data & 0xFFFF) == letter - 'a') {
      SendMessageA(selector, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
}

// Empty when nothing is stored for the letter. A letter below 'a' wraps to a huge index and so
// fails the same bounds test.
std::string remembered(const ProgramState& state, char letter) {
  auto index = static_cast<size_t>(letter - 'a');
  const auto& table = state.browser.rememberedDirectories;
  if (index >= table.size() || !table[index]) return {};
  return *table[index];
}

void remember(ProgramState& state, char letter, const std::string& directory) {
  // The letter comes from a path and may be no drive letter at all. Without this test the resize
  // below could be asked for an enormous table.
  if (letter < 'a' || letter > 'z') return;
  auto index = static_cast<size_t>(letter - 'a');
  auto& table = state.browser.rememberedDirectories;
  // A drive beyond the highest one seen at start gets its slot here: with 3 slots, 'f' (index 5)
  // grows the table to 6.
  if (index >= table.size()) table.resize(index + 1);
  table[index] = directory;
}

void driveChanged(HWND mainWindow, ProgramState& state, const Pane& pane) {
  HWND selector = GetDlgItem(mainWindow, pane.drives);
  auto chosen = SendMessageA(selector, CB_GETCURSEL, 0, 0);
  if (chosen < 0) return;
  auto data = static_cast<uint32_t>(SendMessageA(selector, CB_GETITEMDATA, chosen, 0));
  auto letter = static_cast<char>('a' + (data & 0xFFFF));
  std::string current = platform::currentDirectory();
  char currentDrive = platform::driveOfPath(current.c_str());
  // Stored before the directory changes below, under the drive the process is on now. Both panes
  // share this one table, so a directory left in one pane can come back in the other.
  remember(state, currentDrive, current);
  std::string mountPoint = driveMountPoint(letter);
  if (mountPoint.empty() || !SetCurrentDirectoryA(mountPoint.c_str()) ||
      platform::currentDirectory().empty()) {
    // The control has already switched to the chosen entry, so a drive that cannot be entered
    // needs the selection put back.
    selectDrive(selector, currentDrive);
    return;
  }
  std::string shown = remembered(state, letter);
  // The remembered directory may have been removed since, in which case the drive starts at its
  // mount point.
  if (shown.empty() || !platform::directoryExists(shown)) shown = mountPoint;
  paneShow(mainWindow, state, pane, shown);
  SendDlgItemMessageA(mainWindow, pane.directories, LB_SETTOPINDEX, 0, 0);
}

std::string listText(HWND list, WPARAM index) {
  auto length = SendMessageA(list, LB_GETTEXTLEN, index, 0);
  if (length < 0) return {};
  // LB_GETTEXT also writes a terminating NUL, so the buffer has one byte more than the text, and
  // the resize below cuts it off.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The directory an entry of a directory list leads to; empty for the shown directory.
std::string entryTarget(HWND list, const std::string& paneDir, WPARAM index) {
  // The entry's data packs its picture number in the high word and its depth in the low word.
  auto data = static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, index, 0));
  auto picture = static_cast<int>(data >> 16);
  if (picture == pictureSubdirectory) return pathJoin(paneDir, listText(list, index));
  if (picture != picturePathEntry) return {};
  std::string path = "/";
  // Entry 0 is "/" itself, so the components start at 1. With "/", "usr", "share" at the top,
  // depth 2 gives "/usr/share" and depth 0 gives "/".
  for (WPARAM i = 1; i <= (data & 0xFFFF); ++i) path = pathJoin(path, listText(list, i));
  return path;
}

void directoryActivated(HWND mainWindow, ProgramState& state, const Pane& pane) {
  std::string& directory = paneDirectory(state, pane);
  // The process has one current directory for both panes, so it is first brought to this pane's.
  // It stays there if nothing is selected or the entry leads nowhere.
  SetCurrentDirectoryA(directory.c_str());
  HWND list = GetDlgItem(mainWindow, pane.directories);
  auto selected = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (selected < 0) return;
  std::string target = entryTarget(list, directory, static_cast<WPARAM>(selected));
  if (target.empty() || !SetCurrentDirectoryA(target.c_str())) return;
  // Read back from the system, so the pane shows the path as the system reports it and not as it
  // was joined.
  std::string now = platform::currentDirectory();
  if (now.empty()) return;
  paneShow(mainWindow, state, pane, now);
  // The tree crosses mount points: the selector follows the drive the directory lies on.
  selectDrive(GetDlgItem(mainWindow, pane.drives), platform::driveOfPath(now.c_str()));
}

void initialise(HWND mainWindow, ProgramState& state) {
  loadPictures(state);
  HWND scratch = scratchOf(mainWindow);
  driveListFill(GetDlgItem(mainWindow, idTargetDrives), scratch);
  int highest = driveListFill(GetDlgItem(mainWindow, idSourceDrives), scratch);
  // One slot for each index up to the highest drive: a highest index of 3 gives 4 empty slots, and
  // -1 for no drives gives none.
  state.browser.rememberedDirectories.assign(static_cast<size_t>(highest + 1), std::nullopt);
  std::string current = platform::currentDirectory();
  directoryListFill(GetDlgItem(mainWindow, idSourceDirectories), scratch, current);
  directoryListFill(GetDlgItem(mainWindow, idTargetDirectories), scratch, current);
  fileListFill(mainWindow, idSourceList, idSourcePath, state.sourcePattern, current);
  fileListFill(mainWindow, idTargetList, idTargetPath, "*.fon", current);
}

void command(HWND mainWindow, ProgramState& state, int id, int code) {
  const Pane& pane = paneOfControl(id);
  bool drives = id == idSourceDrives || id == idTargetDrives;
  // CBN_SELCHANGE arrives after the selection has changed, so ignoring it would leave the selector
  // naming a drive the pane does not show. Double clicks on directories need no undoing and are
  // just dropped.
  if (state.runActive) {
    // A compile run keeps the panes: the selector goes back to the pane's drive.
    if (drives && code == CBN_SELCHANGE) {
      selectDrive(GetDlgItem(mainWindow, pane.drives),
                  platform::driveOfPath(paneDirectory(state, pane).c_str()));
    }
    return;
  }
  if (drives && code == CBN_SELCHANGE) {
    driveChanged(mainWindow, state, pane);
  } else if ((id == idSourceDirectories || id == idTargetDirectories) && code == LBN_DBLCLK) {
    directoryActivated(mainWindow, state, pane);
  }
}

}  // namespace

BOOL browserHandleMessage(HWND mainWindow, UINT message, WPARAM wParam, LPARAM lParam) {
  // Answered before the state is looked up, because Windows sends this for owner-drawn controls
  // while a dialog is being created, ahead of WM_INITDIALOG.
  if (message == WM_MEASUREITEM) {
    reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight =
        static_cast<UINT>(browserEntryHeight(mainWindow));
    return TRUE;
  }
  ProgramState* state = programStateOf(mainWindow);
  if (!state) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
      initialise(mainWindow, *state);
      return FALSE;
    case WM_DESTROY:
      // Drops the pictures and the remembered directories together with the picturesLoaded flag,
      // so a later initialisation loads the pictures again.
      state->browser = BrowserState{};
      return FALSE;
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      bool drives = item.CtlID == idSourceDrives || item.CtlID == idTargetDrives;
      browserDrawItem(state->browser, item, drives);
      return TRUE;
    }
    case WM_COMMAND:
      command(mainWindow, *state, LOWORD(wParam), HIWORD(wParam));
      return FALSE;
    default:
      break;
  }
  if (message == msgDirectoryKey && !state->runActive) {
    // The message is taken for the target pane unless the source directory list has the focus.
    bool source = GetFocus() == GetDlgItem(mainWindow, idSourceDirectories);
    directoryActivated(mainWindow, *state, source ? sourcePane : targetPane);
  }
  return FALSE;
}

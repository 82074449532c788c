// Dialogs: windows made from templates in dialog units, their default procedure, modal and
// modeless loops, keyboard navigation, directory listings into their lists, drives, and the
// system message box.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/controls.h"  // WM_GETDLGCODE answers, button and list-box messages
#include "platform/errors.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/resource_formats.h"
#include "platform/types.h"

// ---- Dialog styles ----
enum : DWORD {
  DS_ABSALIGN = 0x0001,
  DS_SYSMODAL = 0x0002,
  DS_LOCALEDIT = 0x0020,
  DS_SETFONT = 0x0040,
  DS_MODALFRAME = 0x0080,
  DS_NOIDLEMSG = 0x0100,
  DS_SETFOREGROUND = 0x0200,
  DS_3DLOOK = 0x0004,
  DS_FIXEDSYS = 0x0008,
  DS_NOFAILCREATE = 0x0010,
  DS_CONTROL = 0x0400,
  DS_CENTER = 0x0800,
  DS_CENTERMOUSE = 0x1000,
  DS_CONTEXTHELP = 0x2000,
};

// Command ids of the standard buttons, and the message box's answers.
enum : int {
  IDOK = 1,
  IDCANCEL = 2,
  IDABORT = 3,
  IDRETRY = 4,
  IDIGNORE = 5,
  IDYES = 6,
  IDNO = 7,
  IDCLOSE = 8,
  IDHELP = 9,
};

// The dialog class.
inline constexpr char kDialogClassName[] = "#32770";
#define WC_DIALOG (reinterpret_cast<const char*>(static_cast<std::uintptr_t>(0x8002)))

// Dialog messages.
enum : UINT {
  DM_GETDEFID = WM_USER + 0,
  DM_SETDEFID = WM_USER + 1,
  DM_REPOSITION = WM_USER + 2,
};
// DM_GETDEFID answers MAKELONG(id, DC_HASDEFID), or 0 when there is no default button.
enum : WORD { DC_HASDEFID = 0x534B };

// A dialog procedure answers TRUE for a message it handled (its result then in DWLP_MSGRESULT,
// except for WM_INITDIALOG, whose TRUE sets the focus to the first tab stop) and FALSE for the
// dialog's default handling.
using DLGPROC = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Creation ----

// A modeless dialog from a template (the compiled form: positions and sizes in dialog units of
// its font). The controls are created under instance, the dialog gets WM_SETFONT (when the
// template names a font), then WM_INITDIALOG with param; WS_VISIBLE in the template shows it.
// parent becomes the owner (its top-level window). Null when the template's class or a control's
// class is not registered (unless DS_NOFAILCREATE) or the dialog refuses creation.
HWND CreateDialogIndirectParamA(HINSTANCE instance, const DialogTemplateView* dialogTemplate,
                                HWND parent, DLGPROC proc, LPARAM param);
// The same with the template `name` (MAKEINTRESOURCE(id)) of the module's resources.
HWND CreateDialogParamA(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc,
                        LPARAM param);
// A modal dialog: the owner is disabled, the dialog shown, and a message loop runs on the one
// queue (each message offered to IsDialogMessage, WM_ENTERIDLE sent to the owner whenever the
// queue is empty) until EndDialog; the owner is enabled again and the dialog destroyed. Answers
// the EndDialog result, -1 when the dialog could not be made. A WM_QUIT ends the loop and is
// posted again for the outer loop.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, const DialogTemplateView* dialogTemplate,
                                HWND parent, DLGPROC proc, LPARAM param);
INT_PTR DialogBoxParamA(HINSTANCE instance, const char* name, HWND parent, DLGPROC proc,
                        LPARAM param);
// Ends the dialog's modal loop with result (a modeless dialog is only hidden; its owner
// destroys it). FALSE for a window that is not a dialog.
BOOL EndDialog(HWND dialog, INT_PTR result);
// The default handling of dialog messages; also the dialog class's window procedure.
LRESULT DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog units to pixels with the dialog's font: x * baseX / 4, y * baseY / 8 (rounded), baseX
// the average width of "A".."Z" "a".."z" and baseY the font's height.
BOOL MapDialogRect(HWND dialog, RECT* rect);
// The base units of the system font: baseX in the low word, baseY in the high word.
LONG GetDialogBaseUnits();

// ---- Items ----
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND control);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text read as a decimal number (blanks around it allowed); *ok FALSE and 0 when it
// is none or does not fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL isSigned);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);

// ---- Keyboard navigation ----

// The next (previous) WS_TABSTOP control after `control` in creation order, wrapping; visible
// and enabled ones only. Null control: the first (the last).
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (previous) control of control's group (a group runs from a WS_GROUP control to the
// one before the next WS_GROUP control), wrapping within it; visible and enabled ones only.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Takes the message when it belongs to the dialog or its controls: Tab and Shift-Tab move the
// focus through the tab stops, the arrows within the group, Enter presses the default button
// (IDOK without one), Escape sends IDCANCEL, Alt and a letter (or the letter alone, when the
// focus control takes no characters) presses the control with that mnemonic, F10 and Alt open the
// menu bar; a control's WM_GETDLGCODE answer keeps the keys it wants. Every other message of
// the dialog is translated and dispatched. FALSE for a message of another window.
BOOL IsDialogMessageA(HWND dialog, MSG* msg);

// ---- Directory listings ----
enum : UINT {
  DDL_READWRITE = 0x0000,
  DDL_READONLY = 0x0001,
  DDL_HIDDEN = 0x0002,
  DDL_SYSTEM = 0x0004,
  DDL_DIRECTORY = 0x0010,
  DDL_ARCHIVE = 0x0020,
  DDL_POSTMSGS = 0x2000,
  DDL_DRIVES = 0x4000,
  DDL_EXCLUSIVE = 0x8000,
};

// Lists into list box listId (0: none) the files of a directory matching a pattern, compared
// without regard to case ("*.*" matches every name): pathSpec is "[dir/]pattern" or a
// directory; "\" separates as "/" does, "x:" names a drive's root. Read-write files always
// (DDL_READONLY adds read-only ones, DDL_HIDDEN names beginning with "."; DDL_EXCLUSIVE lists
// only the kinds asked for), DDL_DIRECTORY adds the subdirectories as "[name]" (with "[..]"
// below the root), DDL_DRIVES the drives as "[-x-]". The directory becomes the current
// directory, its path goes into static staticId (0: none) and the pattern is written back into
// pathSpec. Answers 0 (changing nothing) when the directory does not exist.
int DlgDirListA(HWND dialog, char* pathSpec, int listId, int staticId, UINT fileType);
// The selection of list box listId as DlgDirList made it: a file's name, a directory as
// "name/", a drive as "x:"; TRUE for a directory or drive, FALSE for a file or no selection.
BOOL DlgDirSelectExA(HWND dialog, char* buffer, int size, int listId);

// ---- Drives: the mounted file systems that hold files, the root first, one letter each ----
enum : UINT {
  DRIVE_UNKNOWN = 0,
  DRIVE_NO_ROOT_DIR = 1,
  DRIVE_REMOVABLE = 2,
  DRIVE_FIXED = 3,
  DRIVE_REMOTE = 4,
  DRIVE_CDROM = 5,
  DRIVE_RAMDISK = 6,
};
// The kind of the drive of root ("c:\", "c:" or "c:/"; null: the current directory's drive);
// DRIVE_NO_ROOT_DIR for a letter no drive has.
UINT GetDriveTypeA(const char* root);
// Bit n set for drive letter 'a' + n.
DWORD GetLogicalDrives();
// "c:\" NUL "d:\" NUL ... NUL; answers the length without the last NUL, or the size needed
// when it does not fit into size characters.
DWORD GetLogicalDriveStringsA(DWORD size, char* buffer);
// The name of what a remote drive ("x:") is connected to (the file system's source), at most
// *size - 1 characters; 0 (NO_ERROR) on success, ERROR_NOT_CONNECTED for a drive that is not
// remote, ERROR_MORE_DATA (with *size set) when it does not fit.
DWORD WNetGetConnectionA(const char* localName, char* remoteName, DWORD* size);

namespace platform {
// The path on this system of a path that may begin with a drive ("c:\fonts" is the root
// directory of drive c plus "fonts"); "\" becomes "/". False for a drive letter no drive has
// or a path longer than size - 1.
bool drivePathToNative(const char* path, char* out, std::size_t size);
// The drive letter ('a'..'z') holding the path (the longest mount point), 0 for none.
char driveOfPath(const char* nativePath);
// Tests: the mount table to read instead of /proc/self/mounts (text in its format), null to go
// back to the real one.
void driveSetMountTable(const char* mountsText);
}  // namespace platform

// ---- The system message box ----
enum : UINT {
  MB_OK = 0x0000,
  MB_OKCANCEL = 0x0001,
  MB_ABORTRETRYIGNORE = 0x0002,
  MB_YESNOCANCEL = 0x0003,
  MB_YESNO = 0x0004,
  MB_RETRYCANCEL = 0x0005,
  MB_TYPEMASK = 0x000F,
  MB_ICONHAND = 0x0010,
  MB_ICONSTOP = MB_ICONHAND,
  MB_ICONERROR = MB_ICONHAND,
  MB_ICONQUESTION = 0x0020,
  MB_ICONEXCLAMATION = 0x0030,
  MB_ICONWARNING = MB_ICONEXCLAMATION,
  MB_ICONASTERISK = 0x0040,
  MB_ICONINFORMATION = MB_ICONASTERISK,
  MB_ICONMASK = 0x00F0,
  MB_DEFBUTTON1 = 0x0000,
  MB_DEFBUTTON2 = 0x0100,
  MB_DEFBUTTON3 = 0x0200,
  MB_DEFMASK = 0x0F00,
  MB_APPLMODAL = 0x0000,
  MB_SYSTEMMODAL = 0x1000,
  MB_TASKMODAL = 0x2000,
  MB_SETFOREGROUND = 0x00010000,
  MB_TOPMOST = 0x00040000,
};
// A modal box with the text, the caption ("Error" when null), the icon and the buttons of
// style; answers the pressed button (IDOK .. IDNO), IDCANCEL for Escape and the close box when
// the box has a Cancel button (IDOK for a lone OK), 0 when it cannot be shown.
int MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
// Sounds the system beep for kind (MB_OK, MB_ICON*, or 0xFFFFFFFF): nothing on this display
// but a record of it.
BOOL MessageBeep(UINT kind);

namespace platform {
// Whether `window` is a box MessageBoxA shows; its text and style then.
bool messageBoxShown(HWND window, std::string* text, UINT* style);
// The kind of the last beep and the number of beeps so far.
UINT messageBeepLast();
int messageBeepCount();
}  // namespace platform

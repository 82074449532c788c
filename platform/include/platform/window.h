// Windows: classes, creation, the window tree and Z order, positions, focus, activation,
// capture, painting and the facts of the screen.
#pragma once

#include "platform/errors.h"
#include "platform/message.h"
#include "platform/types.h"

// ---- Window classes ----
enum : UINT {
  CS_VREDRAW = 0x0001,
  CS_HREDRAW = 0x0002,
  CS_DBLCLKS = 0x0008,
  CS_OWNDC = 0x0020,
  CS_CLASSDC = 0x0040,
  CS_PARENTDC = 0x0080,
  CS_NOCLOSE = 0x0200,
  CS_SAVEBITS = 0x0800,
  CS_GLOBALCLASS = 0x4000,
};

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1
  const char* lpszMenuName;
  const char* lpszClassName;
};

struct WNDCLASSEXA {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
  HICON hIconSm;
};

// A class name given as an atom (a value below 0x10000 in place of the text).
#define MAKEINTATOM(atom) (reinterpret_cast<const char*>(static_cast<std::uintptr_t>(WORD(atom))))

// Registers a class for instance; a CS_GLOBALCLASS class is found by every module. Answers the
// class atom, 0 when the name is taken for that instance or the extra byte counts are negative
// or above 40000.
ATOM RegisterClassA(const WNDCLASSA* wc);
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
// Fails (0) while windows of the class exist.
BOOL UnregisterClassA(const char* className, HINSTANCE instance);
// The class as registered: a class of instance first, then a global class.
BOOL GetClassInfoA(HINSTANCE instance, const char* className, WNDCLASSA* wc);
BOOL GetClassInfoExA(HINSTANCE instance, const char* className, WNDCLASSEXA* wc);
// The class name, cut to size - 1 characters; the count copied. Another program's window
// (FindWindow's): the class the display knows it by (its WM_CLASS class on X).
int GetClassNameA(HWND window, char* buffer, int size);

enum : int {
  GCLP_MENUNAME = -8,
  GCLP_HBRBACKGROUND = -10,
  GCLP_HCURSOR = -12,
  GCLP_HICON = -14,
  GCLP_HMODULE = -16,
  GCL_CBWNDEXTRA = -18,
  GCL_CBCLSEXTRA = -20,
  GCLP_WNDPROC = -24,
  GCL_STYLE = -26,
  GCW_ATOM = -32,
  GCLP_HICONSM = -34,
};
// Class data by index: the negative indexes above, or a byte offset into the class extra bytes
// (the rules of window extra bytes below hold for them too).
ULONG_PTR GetClassLongPtrA(HWND window, int index);
ULONG_PTR SetClassLongPtrA(HWND window, int index, LONG_PTR value);

// ---- Window styles ----
enum : DWORD {
  WS_OVERLAPPED = 0x00000000,
  WS_POPUP = 0x80000000,
  WS_CHILD = 0x40000000,
  WS_MINIMIZE = 0x20000000,
  WS_VISIBLE = 0x10000000,
  WS_DISABLED = 0x08000000,
  WS_CLIPSIBLINGS = 0x04000000,
  WS_CLIPCHILDREN = 0x02000000,
  WS_MAXIMIZE = 0x01000000,
  WS_CAPTION = 0x00C00000,
  WS_BORDER = 0x00800000,
  WS_DLGFRAME = 0x00400000,
  WS_VSCROLL = 0x00200000,
  WS_HSCROLL = 0x00100000,
  WS_SYSMENU = 0x00080000,
  WS_THICKFRAME = 0x00040000,
  WS_GROUP = 0x00020000,
  WS_TABSTOP = 0x00010000,
  WS_MINIMIZEBOX = 0x00020000,
  WS_MAXIMIZEBOX = 0x00010000,
  WS_OVERLAPPEDWINDOW =
      WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
  WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU,
  WS_CHILDWINDOW = WS_CHILD,
};
enum : DWORD {
  WS_EX_DLGMODALFRAME = 0x00000001,
  WS_EX_NOPARENTNOTIFY = 0x00000004,
  WS_EX_TOPMOST = 0x00000008,
  WS_EX_ACCEPTFILES = 0x00000010,
  WS_EX_TRANSPARENT = 0x00000020,
  WS_EX_TOOLWINDOW = 0x00000080,
  WS_EX_WINDOWEDGE = 0x00000100,
  WS_EX_CLIENTEDGE = 0x00000200,
  WS_EX_CONTEXTHELP = 0x00000400,
  WS_EX_CONTROLPARENT = 0x00010000,
  WS_EX_STATICEDGE = 0x00020000,
  WS_EX_APPWINDOW = 0x00040000,
  WS_EX_NOACTIVATE = 0x08000000,
};

// What WM_STYLECHANGING (which may change styleNew) and WM_STYLECHANGED carry in lParam;
// wParam is GWL_STYLE or GWL_EXSTYLE.
struct STYLESTRUCT {
  DWORD styleOld;
  DWORD styleNew;
};

// ---- Creation and destruction ----

// What WM_NCCREATE and WM_CREATE carry in lParam.
struct CREATESTRUCTA {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;  // a child's id
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  const char* lpszName;
  const char* lpszClass;
  DWORD dwExStyle;
};

#define CW_USEDEFAULT (static_cast<int>(0x80000000))

// Creates a window of a registered class. A WS_CHILD window needs a parent and takes menu as its
// id; a top-level window takes parent as its owner (its top-level ancestor). The procedure
// receives WM_NCCREATE (FALSE refuses), WM_NCCALCSIZE, WM_CREATE (-1 refuses), WM_SIZE and
// WM_MOVE; the parent WM_PARENTNOTIFY; WS_VISIBLE shows the window. Children are placed below
// their siblings (so creation order is the order of GW_HWNDNEXT), top-level windows on top.
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                     int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* param);
// Destroys the window, the windows it owns and its children: WM_DESTROY from the window down,
// WM_NCDESTROY from the children up. Its timers and queued messages go with it.
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);

// ---- Window procedures and data ----
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

enum : int {
  GWLP_WNDPROC = -4,
  GWLP_HINSTANCE = -6,
  GWLP_HWNDPARENT = -8,
  GWLP_ID = -12,
  GWL_STYLE = -16,
  GWL_EXSTYLE = -20,
  GWLP_USERDATA = -21,
};
// Dialog windows keep these in their window extra bytes (DLGWINDOWEXTRA of them).
enum : int { DWLP_MSGRESULT = 0, DWLP_DLGPROC = 8, DWLP_USER = 16, DLGWINDOWEXTRA = 48 };
enum : int { DWL_MSGRESULT = DWLP_MSGRESULT };

// Window and class extra bytes are counted in bytes and addressed by byte offset. Code laid out
// in 4-byte slots gives each slot the room of a pointer: its slot at offset 4k is at offset
// k * sizeof(LONG_PTR) here, and its n bytes of extra memory are n / 4 * sizeof(LONG_PTR) bytes
// (12 bytes, three slots, are 24 bytes on 64-bit). The DWLP_ offsets and DLGWINDOWEXTRA above are
// byte offsets already and are used as they are.
//
// An access that does not lie inside the extra bytes (a negative offset that names nothing, or
// offset + the value's size beyond them) fails: it answers 0, writes nothing, sets the last error
// to ERROR_INVALID_INDEX, and a debug build (without NDEBUG) says so on standard error. An unknown
// window sets ERROR_INVALID_WINDOW_HANDLE. Success leaves the last error alone (clear it first to
// tell a stored 0 from a failure).

// Window data by index: the negative indexes above or a byte offset into the window extra bytes.
// Set answers the previous value. A new GWLP_WNDPROC subclasses the window; a style change sends
// WM_STYLECHANGING and WM_STYLECHANGED. Other programs' windows (FindWindow's) answer GWL_STYLE
// and GWL_EXSTYLE from what the display tells of them.
LONG_PTR GetWindowLongPtrA(HWND window, int index);
LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value);
LONG GetWindowLongA(HWND window, int index);
LONG SetWindowLongA(HWND window, int index, LONG value);

// The text through WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH.
BOOL SetWindowTextA(HWND window, const char* text);
int GetWindowTextA(HWND window, char* buffer, int size);
int GetWindowTextLengthA(HWND window);

// The menu attached to a top-level window (kept for the menu family, which also tells the
// height of its bar so that the client area leaves room for it).
HMENU GetMenu(HWND window);
namespace platform {
BOOL windowAttachMenu(HWND window, HMENU menu, int barHeight);
}  // namespace platform

// ---- The window tree ----
enum : UINT {
  GW_HWNDFIRST = 0,
  GW_HWNDLAST = 1,
  GW_HWNDNEXT = 2,
  GW_HWNDPREV = 3,
  GW_OWNER = 4,
  GW_CHILD = 5,
  GW_ENABLEDPOPUP = 6,
};
enum : UINT { GA_PARENT = 1, GA_ROOT = 2, GA_ROOTOWNER = 3 };

// Walks in Z order (top first): GW_CHILD is the topmost child, GW_HWNDNEXT the next one down.
HWND GetWindow(HWND window, UINT command);
HWND GetTopWindow(HWND window);
// A child's parent; a popup top-level window's owner. Another program's window (FindWindow's):
// the window it belongs to (its transient-for window on X), ours or another program's.
HWND GetParent(HWND window);
HWND SetParent(HWND child, HWND newParent);
HWND GetAncestor(HWND window, UINT flags);
BOOL IsChild(HWND parent, HWND window);
// The root of the tree: its children are the top-level windows; its rectangle is the screen.
HWND GetDesktopWindow();
// A top-level window by class and title (null matches any; compared without case).
HWND FindWindowA(const char* className, const char* windowName);
HWND FindWindowExA(HWND parent, HWND childAfter, const char* className, const char* windowName);
using WNDENUMPROC = BOOL (*)(HWND window, LPARAM data);
BOOL EnumWindows(WNDENUMPROC proc, LPARAM data);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM data);

// The deepest visible, enabled window under a screen point.
HWND WindowFromPoint(POINT point);
enum : UINT { CWP_ALL = 0, CWP_SKIPINVISIBLE = 1, CWP_SKIPDISABLED = 2, CWP_SKIPTRANSPARENT = 4 };
// The child of parent (point in parent's client coordinates) under the point, parent itself
// when no child is there, null outside parent.
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND ChildWindowFromPointEx(HWND parent, POINT point, UINT flags);

// ---- Show state, position and Z order ----
enum : int {
  SW_HIDE = 0,
  SW_SHOWNORMAL = 1,
  SW_NORMAL = 1,
  SW_SHOWMINIMIZED = 2,
  SW_SHOWMAXIMIZED = 3,
  SW_MAXIMIZE = 3,
  SW_SHOWNOACTIVATE = 4,
  SW_SHOW = 5,
  SW_MINIMIZE = 6,
  SW_SHOWMINNOACTIVE = 7,
  SW_SHOWNA = 8,
  SW_RESTORE = 9,
  SW_SHOWDEFAULT = 10,
};
// Answers whether the window was visible before.
BOOL ShowWindow(HWND window, int command);
// These three answer for other programs' windows too (FindWindow's), from the display.
BOOL IsWindowVisible(HWND window);
BOOL IsIconic(HWND window);
BOOL IsZoomed(HWND window);

enum : UINT {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_FRAMECHANGED = 0x0020,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
  SWP_NOCOPYBITS = 0x0100,
  SWP_NOOWNERZORDER = 0x0200,
  SWP_NOSENDCHANGING = 0x0400,
  SWP_NOCLIENTSIZE = 0x0800,  // in WM_WINDOWPOSCHANGED: the client area kept its size
  SWP_NOCLIENTMOVE = 0x1000,  // in WM_WINDOWPOSCHANGED: the client area kept its place
  SWP_DEFERERASE = 0x2000,
  SWP_ASYNCWINDOWPOS = 0x4000,
  SWP_DRAWFRAME = SWP_FRAMECHANGED,
  SWP_NOREPOSITION = SWP_NOOWNERZORDER,
};
#define HWND_TOP (static_cast<HWND>(nullptr))
#define HWND_BOTTOM (reinterpret_cast<HWND>(static_cast<std::intptr_t>(1)))
#define HWND_TOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
#define HWND_NOTOPMOST (reinterpret_cast<HWND>(static_cast<std::intptr_t>(-2)))

// What WM_WINDOWPOSCHANGING (which may change it) and WM_WINDOWPOSCHANGED carry in lParam.
struct WINDOWPOS {
  HWND hwnd;
  HWND hwndInsertAfter;
  int x;
  int y;
  int cx;
  int cy;
  UINT flags;
};

// What WM_NCCALCSIZE carries when wParam is FALSE: the window rectangle in, the client
// rectangle out (both in the parent's client coordinates).
struct NCCALCSIZE_PARAMS {
  RECT rgrc[3];
  WINDOWPOS* lppos;
};

// Moves, sizes, restacks, shows or hides a window (x, y in the parent's client coordinates;
// the screen for a top-level window). Owned windows stay above their owner, topmost windows
// above the others.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
// Puts the window on top of its siblings; a top-level window is also activated.
BOOL BringWindowToTop(HWND window);
// A batch of positions applied in order by EndDeferWindowPos. A failing DeferWindowPos frees
// the batch and answers null.
HDWP BeginDeferWindowPos(int count);
HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int width, int height,
                    UINT flags);
BOOL EndDeferWindowPos(HDWP batch);

BOOL GetWindowRect(HWND window, RECT* rect);  // screen coordinates
BOOL GetClientRect(HWND window, RECT* rect);  // (0, 0, width, height)
BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
// Maps points from one window's client coordinates to another's (null: the screen); answers the
// horizontal offset in the low word and the vertical one in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// The window rectangle a client rectangle needs with these styles.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// ---- Enabling, focus, activation, capture ----
// Answers whether the window was disabled before.
BOOL EnableWindow(HWND window, BOOL enable);
BOOL IsWindowEnabled(HWND window);
// WM_KILLFOCUS to the old window, WM_SETFOCUS to the new; activates the new one's top-level
// window. Answers the previous focus.
HWND SetFocus(HWND window);
HWND GetFocus();
// WM_NCACTIVATE and WM_ACTIVATE to the window losing activation and to the one gaining it; the
// newly active window is raised. Answers the previously active window.
HWND SetActiveWindow(HWND window);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND window);
// The window that has the display's input: another program's (a handle as FindWindow gives) or
// our active window (null when neither).
HWND GetForegroundWindow();
// All mouse input goes to the capturing window; the one losing capture gets WM_CAPTURECHANGED.
HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();

// ---- Painting ----
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // true when WM_ERASEBKGND left the background to the painter
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

// Adds rect (client coordinates; null: the whole client area) to the update region; with erase
// the background is erased by BeginPaint. Covered children are invalidated too.
BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
BOOL ValidateRect(HWND window, const RECT* rect);
BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the update region is not empty, then to the children likewise.
BOOL UpdateWindow(HWND window);
enum : UINT {
  RDW_INVALIDATE = 0x0001,
  RDW_INTERNALPAINT = 0x0002,
  RDW_ERASE = 0x0004,
  RDW_VALIDATE = 0x0008,
  RDW_NOINTERNALPAINT = 0x0010,
  RDW_NOERASE = 0x0020,
  RDW_NOCHILDREN = 0x0040,
  RDW_ALLCHILDREN = 0x0080,
  RDW_UPDATENOW = 0x0100,
  RDW_ERASENOW = 0x0200,
  RDW_FRAME = 0x0400,
  RDW_NOFRAME = 0x0800,
};
BOOL RedrawWindow(HWND window, const RECT* rect, void* region, UINT flags);
// A context over the client area clipped to the update region; the update region is emptied
// (WM_NCPAINT and WM_ERASEBKGND first when due).
HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);
// A context over the client area (GetDC; null: the screen) or the whole window (GetWindowDC).
HDC GetDC(HWND window);
HDC GetWindowDC(HWND window);
int ReleaseDC(HWND window, HDC dc);

// ---- Facts of the screen ----
enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CYCAPTION = 4,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_CXDLGFRAME = 7,
  SM_CYDLGFRAME = 8,
  SM_CXFIXEDFRAME = 7,
  SM_CYFIXEDFRAME = 8,
  SM_CYVTHUMB = 9,
  SM_CXHTHUMB = 10,
  SM_CXICON = 11,
  SM_CYICON = 12,
  SM_CXCURSOR = 13,
  SM_CYCURSOR = 14,
  SM_CYMENU = 15,
  SM_CXFULLSCREEN = 16,
  SM_CYFULLSCREEN = 17,
  SM_MOUSEPRESENT = 19,
  SM_CYVSCROLL = 20,
  SM_CXHSCROLL = 21,
  SM_SWAPBUTTON = 23,
  SM_CXMIN = 28,
  SM_CYMIN = 29,
  SM_CXSIZE = 30,
  SM_CYSIZE = 31,
  SM_CXFRAME = 32,
  SM_CYFRAME = 33,
  SM_CXMINTRACK = 34,
  SM_CYMINTRACK = 35,
  SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37,
  SM_CXICONSPACING = 38,
  SM_CYICONSPACING = 39,
  SM_CMOUSEBUTTONS = 43,
  SM_CXEDGE = 45,
  SM_CYEDGE = 46,
  SM_CXSMICON = 49,
  SM_CYSMICON = 50,
  SM_CYSMCAPTION = 51,
  SM_CXMINIMIZED = 57,
  SM_CYMINIMIZED = 58,
  SM_CXMAXIMIZED = 61,
  SM_CYMAXIMIZED = 62,
  SM_CXDRAG = 68,  // how far the pointer goes with the button down before it drags
  SM_CYDRAG = 69,
  SM_CXMENUCHECK = 71,
  SM_CYMENUCHECK = 72,
};
int GetSystemMetrics(int index);

enum : UINT { SPI_SETWORKAREA = 0x002F, SPI_GETWORKAREA = 0x0030 };
// SPI_GETWORKAREA copies the work area (the screen less any task bar) into *(RECT*)param;
// SPI_SETWORKAREA sets it from *(const RECT*)param (null: the whole screen).
BOOL SystemParametersInfoA(UINT action, UINT uiParam, void* param, UINT winIni);
UINT GetDoubleClickTime();

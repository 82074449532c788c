// Keyboard and mouse: virtual keys, key state, the pointer, synthesised input, in-process hooks,
// and the input a test feeds to the headless display.
#pragma once

#include "platform/message.h"
#include "platform/types.h"

// ---- Virtual keys ('0'-'9' and 'A'-'Z' are their characters) ----
enum : UINT {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_CANCEL = 0x03,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SELECT = 0x29,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_HELP = 0x2F,
  VK_LWIN = 0x5B,
  VK_RWIN = 0x5C,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD9 = 0x69,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SEPARATOR = 0x6C,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F3 = 0x72,
  VK_F4 = 0x73,
  VK_F5 = 0x74,
  VK_F6 = 0x75,
  VK_F7 = 0x76,
  VK_F8 = 0x77,
  VK_F9 = 0x78,
  VK_F10 = 0x79,
  VK_F11 = 0x7A,
  VK_F12 = 0x7B,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_LSHIFT = 0xA0,
  VK_RSHIFT = 0xA1,
  VK_LCONTROL = 0xA2,
  VK_RCONTROL = 0xA3,
  VK_LMENU = 0xA4,
  VK_RMENU = 0xA5,
  VK_OEM_1 = 0xBA,       // ; :
  VK_OEM_PLUS = 0xBB,    // = +
  VK_OEM_COMMA = 0xBC,   // , <
  VK_OEM_MINUS = 0xBD,   // - _
  VK_OEM_PERIOD = 0xBE,  // . >
  VK_OEM_2 = 0xBF,       // / ?
  VK_OEM_3 = 0xC0,       // ` ~
  VK_OEM_4 = 0xDB,       // [ {
  VK_OEM_5 = 0xDC,       // \ |
  VK_OEM_6 = 0xDD,       // ] }
  VK_OEM_7 = 0xDE,       // ' "
  VK_PACKET = 0xE7,      // a key known only by the character it types
};

// The key as of the message last retrieved: the high bit (the value is negative) while down,
// bit 0 toggled by each press (Caps Lock).
SHORT GetKeyState(int virtualKey);
// The key as of now: the high bit while down.
SHORT GetAsyncKeyState(int virtualKey);

BOOL GetCursorPos(POINT* point);
// Moves the pointer (kept on the screen); the window under it gets WM_MOUSEMOVE.
BOOL SetCursorPos(int x, int y);

// Synthesised input, delivered as if it came from the display.
enum : DWORD { KEYEVENTF_EXTENDEDKEY = 0x0001, KEYEVENTF_KEYUP = 0x0002 };
void keybd_event(BYTE virtualKey, BYTE scanCode, DWORD flags, ULONG_PTR extraInfo);
enum : DWORD {
  MOUSEEVENTF_MOVE = 0x0001,
  MOUSEEVENTF_LEFTDOWN = 0x0002,
  MOUSEEVENTF_LEFTUP = 0x0004,
  MOUSEEVENTF_RIGHTDOWN = 0x0008,
  MOUSEEVENTF_RIGHTUP = 0x0010,
  MOUSEEVENTF_MIDDLEDOWN = 0x0020,
  MOUSEEVENTF_MIDDLEUP = 0x0040,
  MOUSEEVENTF_ABSOLUTE = 0x8000,
};
// Without MOUSEEVENTF_ABSOLUTE dx and dy (signed) move the pointer relative to where it is; with
// it they place it on the screen in units of 1/65536 of its width and height.
void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD data, ULONG_PTR extraInfo);

// ---- In-process hooks ----
enum : int {
  WH_GETMESSAGE = 3,
  WH_CALLWNDPROC = 4,
  WH_MOUSE = 7,
  WH_CALLWNDPROCRET = 12,
};
enum : int { HC_ACTION = 0, HC_NOREMOVE = 3 };
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

// WH_CALLWNDPROC: lParam, before a sent message reaches the window procedure.
struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
// WH_CALLWNDPROCRET: lParam, after the window procedure answered.
struct CWPRETSTRUCT {
  LRESULT lResult;
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
// WH_MOUSE: wParam the mouse message, lParam this; a nonzero answer throws the message away.
struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
};
// WH_GETMESSAGE: wParam PM_REMOVE or PM_NOREMOVE, lParam the MSG about to be answered (which
// the hook may change).

// Installs a hook at the head of its chain. Hooks are in-process: module and thread are kept
// for the caller's sake (0 means all threads of the process). Null for an unknown kind.
HHOOK SetWindowsHookExA(int kind, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the call to the next hook of the chain: after the hook that is running (hook counts
// only when none runs); 0 when there is none.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---- The display ----
namespace platform {

// The name of the display backend in use ("headless"); chosen at the first window call:
// headless when QZ_DISPLAY is "headless" or DISPLAY is unset. The headless screen is
// QZ_HEADLESS_SCREEN ("WIDTHxHEIGHT", default 1024x768).
const char* displayBackendName();

// Input fed to the headless display, delivered when the program next looks at its queue, with
// the display clock's time. False when the display in use is not the headless one; keys (which
// go to this program only, whatever has the display's input) are taken by the X display too.
bool displayKey(UINT virtualKey, bool down);
bool displayType(UINT virtualKey);    // press and release
bool displayMouseMove(int x, int y);  // screen coordinates
// button: 1 left, 2 right, 3 middle.
bool displayMouseButton(int button, bool down);
bool displayClick(int x, int y, int button = 1);
// Two clicks in one place within the double-click time.
bool displayDoubleClick(int x, int y);
// Moves the headless display clock on, as if that much time had passed (timers fall due).
bool displayAdvanceClock(DWORD milliseconds);
// Stops the headless display clock from following real time (only displayAdvanceClock moves it
// then), or lets it go on from where it stands.
bool displayHoldClock(bool hold);

}  // namespace platform

// The window layer's own records: classes, windows, the tree, and the helpers every part uses.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/input.h"
#include "platform/surface.h"
#include "platform/window.h"
#include "window/backend.h"

namespace platform::win {

struct WindowClass {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON iconSmall = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  const char* menuName = nullptr;  // as the caller gave it (an id or a text it keeps)
  std::vector<std::uint8_t> extra;
  int windowExtra = 0;
  int windowCount = 0;
};

struct Window {
  HWND handle = nullptr;
  WindowClass* windowClass = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  HINSTANCE instance = nullptr;
  HWND parent = nullptr;  // the desktop for a top-level window
  HWND owner = nullptr;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::vector<HWND> children;  // Z order, the top first
  std::vector<std::uint8_t> extra;
  RECT rect{};     // window rectangle in the parent's client coordinates
  RECT client{};   // client rectangle, same coordinates
  RECT restore{};  // the normal rectangle while minimised or maximised
  RECT update{};   // update region (its bounds), client coordinates
  bool updateErase = false;
  bool internalPaint = false;
  bool frameDirty = false;
  bool destroying = false;
  HMENU menu = nullptr;
  int menuBarHeight = 0;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
  // Top-level windows (and the desktop) only: the pixels and their place on the display.
  display::SurfaceId surfaceId = 0;
  std::shared_ptr<struct SurfaceBuffer> buffer;
};

// A top-level window's pixels; device contexts keep the buffer they draw into alive, so a
// context outliving a resize or the window draws into memory no one shows.
struct SurfaceBuffer {
  std::vector<std::uint32_t> pixels;
  PixelSurface surface{};
};

// The layer's state; windows are looked up by handle after every message sent, since a window
// procedure may destroy any window.
struct State {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Window>> windows;
  std::uintptr_t nextHandle = 0x20000;
  std::vector<std::unique_ptr<WindowClass>> classes;
  HWND desktop = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  RECT workArea{};
  bool workAreaSet = false;
  HFONT captionFont = nullptr;  // made at the first caption drawn, kept as a stock object is
};

State& state();
Window* find(HWND window);  // null for a handle that is not a live window
Window* desktop();
inline bool isDesktop(const Window* w) {
  return w->handle == state().desktop;
}
inline bool isTopLevel(const Window* w) {
  return w->parent == state().desktop;
}
Window* topLevelOf(Window* w);  // the window itself for a top-level window
// The siblings list that holds w (the desktop's children for a top-level window).
std::vector<HWND>& siblingsOf(Window* w);

// Geometry: the screen position of a window's client origin, and rectangles on the screen.
POINT clientOrigin(const Window* w);
RECT windowScreenRect(const Window* w);
RECT clientScreenRect(const Window* w);
bool visibleDeep(const Window* w);  // it and all its ancestors have WS_VISIBLE
bool enabledDeep(const Window* w);

// Rectangle helpers.
bool rectEmpty(const RECT& r);
RECT rectIntersect(const RECT& a, const RECT& b);
RECT rectUnion(const RECT& a, const RECT& b);  // of the non-empty ones
RECT rectOffset(const RECT& r, int dx, int dy);
bool rectContains(const RECT& r, POINT p);

// Class lookup (window_class.cpp): instance's own class first, then a global one.
WindowClass* classFind(const char* name, HINSTANCE instance);
std::string atomName(ATOM atom);
ATOM atomAdd(const std::string& name);
bool isAtomName(const char* name);
bool sameName(const std::string& a, const char* b);

// Non-client geometry (nonclient.cpp): the client rectangle for a window rectangle.
RECT clientFromWindowRect(const Window* w, const RECT& windowRect);
int hitTest(const Window* w, POINT screen);
void paintFrame(Window* w);
// A caption button (HTCLOSE, HTMINBUTTON, HTMAXBUTTON) drawn up or pushed in; whether the window
// has it and it acts (the style asks for that button).
void paintCaptionButton(Window* w, int hit, bool pushed);
bool captionButtonEnabled(const Window* w, int hit);

// The frame under the left button (frame_press.cpp): a press or double click on the caption, a
// sizing border or a caption button; the drag that moves or sizes the window (SC_MOVE, SC_SIZE).
LRESULT framePress(HWND window, int hit, POINT screen, bool isDouble);
void frameDrag(HWND window, WPARAM command, POINT start);
// The part of the window (whole: with its frame) where drawing shows, in its top-level window's
// surface pixels; origin receives the surface pixel of the area's top-left corner.
RECT surfaceClip(const Window* w, bool whole, POINT* origin);
SurfaceBuffer* surfaceBuffer(Window* top);  // made or resized to the window on demand

// Surfaces and painting (paint.cpp).
void surfaceSync(Window* top);   // size, place and visibility on the display
void surfaceIcons(Window* top);  // the window's icons (its own, else its class's) on the display
void surfaceRelease(Window* top);
void restackDisplay();
void presentRect(Window* top, const RECT& surfaceRect);
void invalidateClient(Window* w, const RECT* clientRect, bool erase, bool children);
void invalidateWindow(Window* w);  // frame and client
Window* findPaintWindow(HWND filter);

// Focus and activation (focus.cpp).
void activate(HWND window, bool byClick);
void activateOther(HWND leaving);
// The active window was just shown (it may have been activated while hidden): the display's
// focus goes to it.
void activeShown(HWND window);
// Activation the display made (its own input focus moved): not asked of the display again.
void activateFromDisplay(HWND window);
// The topmost enabled, shown window owned (at any depth) by owner; null for none.
HWND enabledPopupOf(HWND owner);
void forgetWindow(HWND window);  // focus, activation and capture of a dying window

// Queue, timers and hooks.
// Whether a message for hwnd passes a retrieval filter (window or its children; (HWND)-1: thread
// messages only; a message range, 0 and 0 for all).
bool messageMatches(HWND hwnd, UINT message, HWND filter, UINT first, UINT last);
void queueForget(HWND window);
void queuePostFront(const MSG& msg);
bool timerTake(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
bool timerCallbackValid(HWND window, UINT_PTR id, LPARAM callback);
int timerWaitMs();  // until the next timer falls due; -1 for none
bool inputTake(MSG* msg, HWND filter, UINT first, UINT last, bool remove);
bool inputPending();
void inputForget(HWND window);
POINT cursorPos();
// The deepest of this program's windows at a screen point, among the top-level windows shown on
// surface (any surface when 0); null when none.
HWND ownWindowAt(POINT point, display::SurfaceId surface);
void timersForget(HWND window);
LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool hooksInstalled(int kind);
LRESULT hooksCall(int kind, int code, WPARAM wParam, LPARAM lParam);

// Input (input.cpp).
void inputProcess(const display::RawEvent& event);
void inputPull();  // moves the display's pending events into the input queue
// The display's window manager events (wm_events.cpp): activation, placement, minimise.
void wmEvent(const display::RawEvent& event);
DWORD clockNow();

// A window or class extra-byte access that lies outside the extra bytes (or an index that names
// nothing): the last error, and in a debug build a line on standard error (window_data.cpp).
void extraIndexFault(const char* call, HWND window, int index, std::size_t size,
                     std::size_t extraBytes);

// Other programs' top-level windows (foreign.cpp): handles FindWindow gives them, and their calls.
const display::ForeignWindows* foreignOf(HWND window, std::uint64_t* id);  // null: not foreign
HWND foreignHandle(std::uint64_t id);
HWND foreignFind(const char* className, const char* windowName);
bool foreignRect(HWND window, RECT* rect, bool* visible);
BOOL foreignActivate(HWND window);
BOOL foreignShow(HWND window, int command);
BOOL foreignPosition(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Its styles as the display tells them; false when it is not (or no longer) there.
bool foreignStyles(HWND window, DWORD* style, DWORD* exStyle);
// Its class name (the display's class of it); false when it is not there.
bool foreignClassName(HWND window, std::string* name);
// Its owner: another program's window (its handle) or one of ours; null for none.
HWND foreignOwner(HWND window);
// Another program's window that has the display's input; null when it is ours or none's.
HWND foreignForeground();

// Z order (position.cpp).
void zPlace(Window* w, HWND insertAfter, bool bringOwned);

}  // namespace platform::win

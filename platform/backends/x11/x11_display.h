// The X display's state, shared by its backend calls, its event translation and its PNG writer.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "window/backend.h"

namespace platform::display::x11 {

struct Surface {
  ::Window window = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // what was last presented, for exposures
  RECT rect{};                        // on the screen, as the layer placed it
  bool visible = false;
  std::string title;
  SurfaceId owner = 0;
  std::vector<unsigned long> icon;  // the _NET_WM_ICON last set
  // The window manager's side (x11_wm.cpp).
  bool placed = false;            // placed by the layer at least once
  ::Window parent = 0;            // a window manager's frame, or the root
  bool mapped = false;            // as the server last told
  bool iconic = false;            // minimised, by the layer or by the window manager
  bool leavingIcon = false;       // no longer iconic: placeSurface maps or withdraws it
  unsigned long mapSerial = 0;    // map notifications from before our latest request are stale
  std::vector<RECT> placing;      // our configure requests the server has not confirmed yet
  unsigned long placeSerial = 0;  // notices from before our latest configure request are stale
  std::string className;
  bool modal = false;
  bool popup = false;  // overrides the window manager (set while unmapped)
};

struct Atoms {
  Atom protocols;
  Atom deleteWindow;
  Atom netWmName;
  Atom utf8;
  Atom netWorkarea;
  Atom netWmIcon;
};

struct Connection {
  ::Display* display = nullptr;
  ::Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
  Atoms atoms{};
  int wakeRead = -1;
  int wakeWrite = -1;
  std::map<SurfaceId, Surface> surfaces;
  std::map<::Window, SurfaceId> byWindow;
  SurfaceId next = 1;
  std::deque<RawEvent> pending;  // translated but not yet taken
  // Our focus requests not yet seen through, the latest last; the surface that gets the focus
  // once it is mapped; the latest server time an event carried; the leader of our windows.
  std::vector<SurfaceId> focusing;
  SurfaceId focusDeferred = 0;
  Time serverTime = CurrentTime;
  ::Window leader = 0;
  ScreenInfo screen{};
  bool detectableRepeat = false;  // the server sends no release between repeats
  bool held[256] = {};            // keys down, by key code
  // The window manager (x11_wm.cpp): its check window (0: none runs) and the hints it supports,
  // looked up again once the root's properties or the check window change.
  bool wmKnown = false;
  bool rootWatched = false;
  ::Window wmCheck = 0;
  std::vector<Atom> wmSupported;
};

Connection& connection();
std::uint64_t clock();
Surface* surfaceOf(::Window window);
// Pushes part of a surface's kept pixels (surface coordinates) to its window.
void putPixels(const Surface& s, RECT area);
// Handles one X event: exposures are answered here, input is queued as raw events.
void handle(const XEvent& event);
// The window manager's side (x11_wm.cpp): focus, placement, map state and property events;
// a new surface's hints; our map requests; a surface about to be placed (before the request).
void wmHandle(const XEvent& event);
void wmPrepare(Surface& s);
void wmMap(Surface& s, bool map);
void wmPlace(Surface& s, const RECT& rect);
void wmRelease(SurfaceId id);
// Whether a window manager runs (one that tells so on the root, as managers of today do); an
// atom by name.
bool managed();
Atom atomNamed(const char* name);
// The virtual key of a key event (from the unshifted symbol of the server's layout); 0 for none.
UINT keyOf(XKeyEvent event, bool* extended);
// The Latin-1 character the layout gives the key press with its modifiers; 0 for none or a
// control character.
UINT characterOf(XKeyEvent event);
// RawEvent modifiers of an X event's state.
std::uint8_t modifiersOf(unsigned state);
// Queues a key as if the server had sent it; false for other input.
bool inject(const RawEvent& event);
void setIcons(SurfaceId surface, const IconImage* images, std::size_t count);
bool waitEvent(RawEvent* event, int timeoutMs);
void wake();
// A property of 32-bit items (atoms, cardinals, windows), at most max of them; empty when it has
// none or the window is gone.
std::vector<long> longsProperty(::Window window, Atom property, Atom type, long max);
// A title as UTF-8: Latin-1 unless it already is UTF-8.
std::string utf8Title(const std::string& s);
bool writePng(SurfaceId surface, const RECT* crop, const char* path);

}  // namespace platform::display::x11

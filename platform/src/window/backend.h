// The seam between the window layer and a display backend: surfaces shown on the screen, the raw
// input the display delivers, waking, and the display clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/surface.h"
#include "platform/types.h"

namespace platform::display {

// A top-level window's presence on the display; 0 is none (and the screen for writePng).
using SurfaceId = std::uint64_t;

// Raw input as the display reports it, in screen coordinates.
struct RawEvent {
  enum class Kind : std::uint8_t {
    none,
    keyDown,
    keyUp,
    pointerMove,
    buttonDown,
    buttonUp,
    wheel,      // delta: positive away from the user, 120 a notch
    close,      // the display asks surface to close (a window manager's close button)
    focusIn,    // surface took the display's input (the X focus)
    focusOut,   // surface lost it
    placed,     // the display (a window manager, the user) put surface at x, y, width, height
    minimized,  // the display iconified surface
    restored,   // the display showed surface again from its icon
  };
  Kind kind = Kind::none;
  SurfaceId surface = 0;  // close, focus, placement and minimise events
  int delta = 0;
  UINT virtualKey = 0;
  UINT scanCode = 0;
  bool extended = false;
  int button = 0;  // 1 left, 2 right, 3 middle
  int x = 0;
  int y = 0;
  int width = 0;  // placed only
  int height = 0;
  DWORD time = 0;  // display clock
  // Keys: the Latin-1 character the display's layout gives the press (0 for none or unknown),
  // and whether the press repeats a key held down.
  UINT character = 0;
  bool repeat = false;
  // Key and pointer events: the modifiers held just before the event, when the display tells.
  enum Modifier : std::uint8_t { shift = 1, control = 2, alt = 4, capsLock = 8, known = 0x80 };
  std::uint8_t modifiers = 0;
};

// One picture of a window's icon: ARGB pixels (alpha 0 transparent), rows top first.
struct IconImage {
  int width;
  int height;
  const std::uint32_t* argb;
};

struct ScreenInfo {
  int width;
  int height;
  RECT workArea;
  int widthMm = 0;  // the physical size, as the display reports it
  int heightMm = 0;
};

struct Backend {
  const char* name;
  // Opens the display and tells the screen's size.
  bool (*open)(ScreenInfo* screen);
  void (*close)();
  SurfaceId (*createSurface)(int width, int height);
  void (*destroySurface)(SurfaceId surface);
  // The title the display shows for the surface, and the surface it belongs to (0 for none).
  void (*describeSurface)(SurfaceId surface, const char* title, SurfaceId owner);
  // Where the surface stands on the screen and whether it is shown.
  void (*placeSurface)(SurfaceId surface, const RECT& screenRect, bool visible);
  // The stacking order of all surfaces, the top first.
  void (*restack)(const SurfaceId* topFirst, std::size_t count);
  // Shows the pixels of dirty (surface coordinates) of the surface's current pixels.
  void (*present)(SurfaceId surface, const PixelSurface& pixels, const RECT& dirty);
  // The next raw event: waits up to timeoutMs (0 polls, negative waits until one comes or
  // wake is called). False when none came.
  bool (*waitEvent)(RawEvent* event, int timeoutMs);
  // Ends a wait at once; safe from any thread.
  void (*wake)();
  // Milliseconds of the display clock.
  std::uint64_t (*now)();
  // Moves the pointer the display shows.
  void (*warpPointer)(int x, int y);
  // PNG of a surface as shown (crop: part of it, or null) or of the whole screen (surface 0).
  bool (*writePng)(SurfaceId surface, const RECT* crop, const char* path);
  // Queues input as if the display had reported it (with the display clock's time); false
  // where the display takes no input of that kind.
  bool (*inject)(const RawEvent& event);
  // The pictures of the surface's icon, the largest first (none: no icon).
  void (*setIcons)(SurfaceId surface, const IconImage* images, std::size_t count);
};

// Other programs' top-level windows on the display, by the display's own id (0 is none).
struct ForeignWindows {
  // The topmost one whose title (and class, when given) matches, case aside; 0 for none.
  std::uint64_t (*find)(const char* className, const char* title);
  // Its window rectangle on the screen, a window manager's frame included, and whether it is
  // shown; false when it is gone.
  bool (*rect)(std::uint64_t id, RECT* rect, bool* visible);
  // Raises it and gives it the input (through the window manager when there is one).
  bool (*activate)(std::uint64_t id);
  enum class Show : std::uint8_t { hide, show, minimize };
  bool (*show)(std::uint64_t id, Show how);
  // Puts its window rectangle (frame included) at rect; keeps its size unless resize.
  bool (*move)(std::uint64_t id, const RECT& rect, bool resize);
  // The window standing for the task bar (a dock or panel); 0 when none runs.
  std::uint64_t (*taskBar)();
  // Where the display's pointer is, over whichever program's window; false when it cannot tell.
  bool (*pointer)(POINT* at);
  // The topmost shown top-level window at a point of the screen: another program's (answered),
  // or one of this program's (0, its surface in *ours); 0 and no surface over the bare desktop.
  std::uint64_t (*topAt)(POINT at, SurfaceId* ours);
  // What the display tells of one of them.
  struct Facts {
    std::string className;    // its class ("" when it has none)
    std::uint64_t owner = 0;  // the window it belongs to (is transient for): another program's
    SurfaceId ownerOurs = 0;  // or one of this program's
    bool shown = false;
    bool minimized = false;
    bool maximized = false;   // both ways
    bool topmost = false;     // kept above others (a dock, or asked for)
    bool toolWindow = false;  // a utility, toolbar or dock window, or one kept off the task bar
    bool framed = false;      // a window manager gives it a title bar (no override, no dock)
    bool resizable = false;   // no fixed size
    bool popup = false;       // not an ordinary application window: overrides the manager,
                              // belongs to another, or is a dock
  };
  // False when it is gone.
  bool (*facts)(std::uint64_t id, Facts* out);
  // The window that has the display's input: another program's (answered), or one of this
  // program's (0, its surface in *ours); 0 and no surface when none has it.
  std::uint64_t (*foreground)(SurfaceId* ours);
};

// The backend chosen for this process (opened at the first call).
const Backend& backend();
const ScreenInfo& screen();
// The headless backend.
const Backend& headlessBackend();
// The X display backend; null when the build has none.
const Backend* x11Backend();
// Other programs' windows on the chosen display; null where it shows none (headless).
const ForeignWindows* foreignWindows();
const ForeignWindows* x11ForeignWindows();

// What a display with an input focus and a window manager of its own does with our surfaces.
struct WindowManager {
  // Gives the surface the display's input (through the window manager when one runs), once it
  // is shown.
  void (*focus)(SurfaceId surface);
  // The surface's window class (for other programs' FindWindow), whether it is modal to its
  // owner (kept above it, the owner's input going to it), and whether it is a popup that never
  // takes the input (a menu, a drop-down list), which the window manager leaves alone.
  void (*setRole)(SurfaceId surface, const char* className, bool modal, bool popup);
  // Iconifies the surface keeping its place (true), or lets placeSurface show it again.
  void (*iconify)(SurfaceId surface, bool iconic);
  // Hands a drag of the frame, begun by the left button's press at a screen point and still held,
  // to the window manager: hit HTCAPTION moves the surface, HTLEFT .. HTBOTTOMRIGHT size it by
  // that edge or corner. False when none runs that takes it (the layer follows the drag itself).
  bool (*drag)(SurfaceId surface, int hit, POINT at);
};
// The chosen display's window manager; null where there is none (headless).
const WindowManager* windowManager();
const WindowManager* x11WindowManager();

// The keyboard layout the display's server uses.
struct KeyboardLayout {
  // Its first layout and that layout's variant ("de", "nodeadkeys"; the variant may be empty);
  // false when the display does not tell.
  bool (*first)(std::string* layout, std::string* variant);
};
// The chosen display's keyboard layout; null where it has none (headless).
const KeyboardLayout* keyboardLayout();
const KeyboardLayout* x11KeyboardLayout();

}  // namespace platform::display

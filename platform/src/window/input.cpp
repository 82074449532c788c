// Input: raw display events turned into key and mouse messages for the focus, the capture or the
// window under the pointer; mouse activation, double clicks, the pointer position.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <deque>

#include "window/keyboard.h"
#include "window/window_state.h"

namespace platform::win {

namespace {

// One queued input message with what must happen when the program takes it. stateKey and down are
// applied to the retrieved key state at that moment, so GetKeyState agrees with the message being
// handled and not with events still waiting behind it. serial identifies the entry when its index
// may have shifted.
struct InputMessage {
  MSG msg;
  std::uint64_t serial;
  UINT stateKey;  // the key or button whose transition the message carries; 0 for a move
  bool down;
  int hit;
  UINT character = 0;   // what the display's layout gave a key press
  bool layout = false;  // the display's layout was asked (character 0: it gives none)
};

// The last press that could begin a double click. valid turns false once a second press has used
// it up.
struct Click {
  bool valid = false;
  int button = 0;
  DWORD time = 0;
  POINT pt{0, 0};
  HWND window = nullptr;
};

// The state shared by the input functions: messages waiting to be taken, the serial counter, the
// pointer position and the last press.
struct Input {
  std::deque<InputMessage> queue;
  std::uint64_t serial = 0;
  // Both coordinates share one atomic word, so a reader cannot get x from one move and y from
  // another.
  std::atomic<std::uint64_t> cursor{0};  // x in the low 32 bits, y in the high
  Click lastClick;
};

Input& input() {
  static Input i;
  return i;
}

// x passes through an unsigned 32-bit type first; a negative x would otherwise sign-extend over
// the half that holds y. For x = -1, y = 5 the word is 0x00000005FFFFFFFF.
void setCursor(POINT p) {
  input().cursor.store(static_cast<std::uint32_t>(p.x) |
                       (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.y)) << 32));
}

void push(const MSG& msg, UINT stateKey, bool down, int hit, UINT character = 0,
          bool layout = false) {
  Input& in = input();
  // Only the newest entry is compared, so a move is not merged across a button or key message
  // queued after the earlier move. The merged entry keeps its serial and its place.
  if (msg.message == WM_MOUSEMOVE && !in.queue.empty()) {
    InputMessage& back = in.queue.back();
    if (back.msg.message == WM_MOUSEMOVE && back.msg.hwnd == msg.hwnd &&
        back.msg.wParam == msg.wParam) {
      back.msg = msg;  // moves coalesce
      return;
    }
  }
  in.queue.push_back({msg, ++in.serial, stateKey, down, hit, character, layout});
}

// Turns a key event into a message for the focus, or for the active window when nothing has the
// focus. The raw state is updated even if there is no window to receive the message.
void keyEvent(const display::RawEvent& e, bool down) {
  // The display's modifiers are applied before the key's own transition, so the Alt and Ctrl tests
  // below start from the display's state.
  keyStateFollow(e.modifiers);
  UINT vk = keyMessageKey(e.virtualKey);
  // This must be read before keyStateRaw changes the table; afterwards a fresh press would look
  // like a repeat.
  bool wasDown = keyDownNow(e.virtualKey) || (down && e.repeat);
  bool altBefore = keyDownNow(VK_MENU);
  keyStateRaw(e.virtualKey, down);
  // A release uses Alt as it was before the event, so letting go of Alt itself still counts as an
  // Alt key and gives WM_SYSKEYUP.
  bool alt = down ? keyDownNow(VK_MENU) : altBefore;
  bool ctrl = keyDownNow(VK_CONTROL);
  State& s = state();
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  // Keys become system keys when no window has the focus, when Alt is held without Ctrl, and for
  // F10. Ctrl+Alt combinations stay ordinary keys.
  bool sys = !s.focus || (alt && !ctrl) || vk == VK_F10;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The lParam layout: repeat count 1, scan code in bits 16 to 23, extended flag 24, Alt 29,
  // previously down 30, release 31. For scan code 0x1E a first press gives 0x001E0001 and its
  // release 0xC01E0001.
  DWORD bits = 1u | ((e.scanCode & 0xFFu) << 16) | (e.extended ? 1u << 24 : 0u) |
               (alt ? 1u << 29 : 0u) | ((wasDown || !down) ? 1u << 30 : 0u) |
               (down ? 0u : 1u << 31);
  // The message carries the generic key in wParam, while the state key stays the left or right
  // one, so the retrieved table can tell the two sides apart.
  push({target, message, vk, static_cast<LPARAM>(bits), e.time, cursorPos()}, e.virtualKey, down, 0,
       e.character);
}

// Button 2 is the right and 3 the middle; any other number counts as the left button.
UINT buttonKey(int button) {
  return button == 2 ? UINT{VK_RBUTTON} : button == 3 ? UINT{VK_MBUTTON} : UINT{VK_LBUTTON};
}

// Builds the MK_ flags from the raw state, that is, as of the event being processed.
WPARAM mouseKeys() {
  WPARAM k = 0;
  if (keyDownNow(VK_LBUTTON)) k |= MK_LBUTTON;
  if (keyDownNow(VK_RBUTTON)) k |= MK_RBUTTON;
  if (keyDownNow(VK_MBUTTON)) k |= MK_MBUTTON;
  if (keyDownNow(VK_SHIFT)) k |= MK_SHIFT;
  if (keyDownNow(VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

// The window the pointer event goes to, with its hit-test code; null when none takes it.
HWND mouseTarget(POINT pt, int* hit) {
  *hit = HTCLIENT;
  // A captured mouse skips hit testing: the capture window gets the event as client input wherever
  // the pointer is.
  if (HWND capture = state().capture) return capture;
  HWND target = ownWindowAt(pt, 0);
  while (target) {
    *hit = static_cast<int>(sendMessage(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)));
    // The WM_NCHITTEST handler may have destroyed the window, so the handle is looked up again.
    Window* w = find(target);
    if (!w) return nullptr;
    // A child that answers HTTRANSPARENT passes the question to its parent. A window without
    // WS_CHILD ends the walk whatever it answers.
    if (*hit != HTTRANSPARENT || !(w->style & WS_CHILD)) break;
    target = w->parent;
  }
  Window* w = find(target);
  if (!w) return nullptr;
  if (topLevelOf(w)->style & WS_DISABLED) {
    *hit = HTERROR;  // a disabled window: input goes nowhere
    // The top-level window is returned with HTERROR, so that mouseEvent can find the dialog that
    // blocks it.
    return topLevelOf(w)->handle;
  }
  return target;
}

// A press on a window disabled under a modal dialog brings that dialog up instead.
void disabledClick(HWND top) {
  HWND popup = enabledPopupOf(top);
  if (popup && popup != state().active) activate(popup, true);
}

// Called for presses only. The second press must match in button and window, lie within half the
// system's double-click width and height on either side, and come in time. The unsigned time
// difference survives clock wraparound: from 0xFFFFFFF0 to 0x00000010 is 32 ms.
bool doubleClick(int button, HWND target, POINT pt, DWORD time) {
  Click& c = input().lastClick;
  bool isDouble = c.valid && c.button == button && c.window == target &&
                  std::abs(pt.x - c.pt.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                  std::abs(pt.y - c.pt.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 &&
                  time - c.time <= GetDoubleClickTime();
  // A completed double click clears the record, so a third quick press starts a new pair and does
  // not count as another double click.
  if (isDouble)
    c.valid = false;
  else
    c = {true, button, time, pt, target};
  return isDouble;
}

// Mouse activation of an inactive top-level window; false when the click is eaten.
bool mouseActivate(HWND target, int hit, UINT message) {
  State& s = state();
  Window* w = find(target);
  // No activation is offered while the mouse is captured.
  if (s.capture || !w) return true;
  Window* top = topLevelOf(w);
  if (top->handle == s.active) return true;
  LRESULT r = sendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                          MAKELPARAM(hit, message));
  if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) activate(top->handle, true);
  // The handlers may have destroyed the target; the click is dropped then too.
  return r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT && find(target);
}

// Relies on the message numbers running down, up, double click for the left, right and middle
// buttons in turn, in both the client and non-client groups. A right release in the client area is
// WM_LBUTTONDOWN + 3 + 1, which is WM_RBUTTONUP.
UINT buttonMessage(int button, bool down, bool isDouble, bool client) {
  UINT base = button == 2 ? 3u : button == 3 ? 6u : 0u;
  UINT offset = isDouble ? 2u : down ? 0u : 1u;
  return (client ? UINT{WM_LBUTTONDOWN} : UINT{WM_NCLBUTTONDOWN}) + base + offset;
}

// Updates the pointer position and raw button state first, so they are current even when no window
// takes the event and for the handlers called while finding the target and activating it.
void mouseEvent(const display::RawEvent& e) {
  POINT pt{e.x, e.y};
  setCursor(pt);
  bool move = e.kind == display::RawEvent::Kind::pointerMove;
  bool down = e.kind == display::RawEvent::Kind::buttonDown;
  keyStateFollow(e.modifiers);
  UINT vk = buttonKey(e.button);
  if (!move) keyStateRaw(vk, down);
  int hit;
  HWND target = mouseTarget(pt, &hit);
  if (!target) return;
  // A disabled window gets no message; a press may activate its dialog, while moves and releases
  // are dropped.
  if (hit == HTERROR) {
    if (down) disabledClick(target);
    return;
  }
  bool client = hit == HTCLIENT;
  UINT message = client ? UINT{WM_MOUSEMOVE} : UINT{WM_NCMOUSEMOVE};
  if (!move) {
    bool isDouble = down && doubleClick(e.button, target, pt, e.time);
    Window* w = find(target);
    // A client double click needs CS_DBLCLKS in the window class, otherwise it is sent as a plain
    // press. Non-client double clicks are sent regardless of the class.
    if (isDouble && client && !(w->windowClass && (w->windowClass->style & CS_DBLCLKS)))
      isDouble = false;
    message = buttonMessage(e.button, down, isDouble, client);
    // Activation runs before the press is queued, so an eaten click never enters the queue, though
    // the raw button state already shows it.
    if (down && !mouseActivate(target, hit, message)) return;
  }
  // Activation can run window procedures that destroy the target, so it is looked up once more.
  Window* w = find(target);
  if (!w) return;
  POINT origin = clientOrigin(w);
  // Client messages carry coordinates relative to the client origin and the held keys; non-client
  // ones carry screen coordinates and the hit code. With the origin at (100, 50), screen point
  // (130, 70) becomes (30, 20).
  LPARAM where = client ? MAKELPARAM(pt.x - origin.x, pt.y - origin.y) : MAKELPARAM(pt.x, pt.y);
  WPARAM wParam = client ? mouseKeys() : static_cast<WPARAM>(hit);
  push({target, message, wParam, where, e.time, pt}, move ? 0 : vk, down, hit);
}

// The wheel turns for the focus (or the active window), with the pointer's screen position.
void wheelEvent(const display::RawEvent& e) {
  POINT pt{e.x, e.y};
  setCursor(pt);
  State& s = state();
  HWND target = s.focus ? s.focus : s.active;
  if (!target) return;
  // The delta is cut to 16 bits for the high word, so -120 is stored as 0xFF88 and reads back
  // correctly as a signed short.
  WPARAM wParam = (mouseKeys() & 0xFFFF) | (static_cast<WPARAM>(e.delta & 0xFFFF) << 16);
  push({target, WM_MOUSEWHEEL, wParam, MAKELPARAM(pt.x, pt.y), e.time, pt}, 0, false, 0);
}

// The display's close request reaches the top-level window as SC_CLOSE.
void closeEvent(const display::RawEvent& e) {
  for (HWND h : desktop()->children) {
    Window* w = find(h);
    if (w && w->surfaceId == e.surface) {
      // Posting leaves the close to the window's own message handling instead of running it in the
      // middle of event translation.
      PostMessageA(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    }
  }
}

bool isMouseMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
         (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK);
}

// Offers a mouse message to the mouse hooks; true when they throw it away.
bool mouseHookRejects(const InputMessage& m, bool remove) {
  if (!isMouseMessage(m.msg.message) || !hooksInstalled(WH_MOUSE)) return false;
  MOUSEHOOKSTRUCT data{m.msg.pt, m.msg.hwnd, static_cast<UINT>(m.hit), 0};
  return hooksCall(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, m.msg.message,
                   reinterpret_cast<LPARAM>(&data)) != 0;
}

// Finds the entry by serial because hooks may have changed the queue since it was copied. If the
// entry is already gone, neither the queue nor the key state changes.
void eraseSerial(std::uint64_t serial, bool applyState) {
  auto& q = input().queue;
  for (auto it = q.begin(); it != q.end(); ++it) {
    if (it->serial != serial) continue;
    if (applyState && it->stateKey) keyStateRetrieved(it->stateKey, it->down);
    q.erase(it);
    return;
  }
}

}  // namespace

// Unpacks the word written by setCursor; going through 32-bit unsigned values brings negative
// coordinates back.
POINT cursorPos() {
  std::uint64_t v = input().cursor.load();
  return {static_cast<LONG>(static_cast<std::uint32_t>(v)),
          static_cast<LONG>(static_cast<std::uint32_t>(v >> 32))};
}

// The common entry for display events and for those made by SetCursorPos, mouse_event and
// keybd_event, so synthesised input follows the same rules.
void inputProcess(const display::RawEvent& e) {
  using Kind = display::RawEvent::Kind;
  switch (e.kind) {
    case Kind::keyDown:
      keyEvent(e, true);
      break;
    case Kind::keyUp:
      keyEvent(e, false);
      break;
    case Kind::pointerMove:
    case Kind::buttonDown:
    case Kind::buttonUp:
      mouseEvent(e);
      break;
    case Kind::wheel:
      wheelEvent(e);
      break;
    case Kind::close:
      closeEvent(e);
      break;
    case Kind::focusIn:
    case Kind::focusOut:
    case Kind::placed:
    case Kind::minimized:
    case Kind::restored:
      wmEvent(e);
      break;
    case Kind::none:
      break;
  }
}

void inputPull() {
  display::RawEvent e;
  while (display::backend().waitEvent(&e, 0)) inputProcess(e);
}

// Finds the oldest message that passes the filter. Without remove the message stays queued and the
// retrieved key state is unchanged.
bool inputTake(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  for (std::size_t i = 0; i < input().queue.size();) {
    // A copy, since a mouse hook can run code that alters the queue and would invalidate a
    // reference.
    InputMessage m = input().queue[i];
    if (!messageMatches(m.msg.hwnd, m.msg.message, filter, first, last)) {
      ++i;
      continue;
    }
    if (mouseHookRejects(m, remove)) {
      // A rejected message is dropped even on a peek, and its button transition is still applied
      // to the retrieved state. The scan restarts at 0 because the hook may have shifted the
      // indexes.
      eraseSerial(m.serial, true);
      i = 0;
      continue;
    }
    *out = m.msg;
    if (remove) {
      // Recorded before the entry goes, so that TranslateMessage can find the character belonging
      // to this key press.
      keyCharacterTaken(m.msg, m.character, m.layout);
      eraseSerial(m.serial, true);
    }
    return true;
  }
  return false;
}

bool inputPending() {
  return !input().queue.empty();
}

// Drops the input still queued for the window, so none of it can be taken afterwards.
void inputForget(HWND window) {
  std::erase_if(input().queue, [window](const InputMessage& m) { return m.msg.hwnd == window; });
}

}  // namespace platform::win

using namespace platform::win;
namespace display = platform::display;

// Where the display shows other programs' windows, the pointer may be over one of them.
BOOL GetCursorPos(POINT* point) {
  if (!point) return FALSE;
  const display::ForeignWindows* f = display::foreignWindows();
  if (!f || !f->pointer(point)) *point = cursorPos();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  const display::ScreenInfo& screen = display::screen();
  display::RawEvent e;
  e.kind = display::RawEvent::Kind::pointerMove;
  // Keeps the pointer on the screen: with a width of 1920, x ends between 0 and 1919.
  e.x = std::clamp(x, 0, screen.width - 1);
  e.y = std::clamp(y, 0, screen.height - 1);
  e.time = clockNow();
  display::backend().warpPointer(e.x, e.y);
  // Processed at once, so the stored position is new when the call returns; mouse_event depends on
  // this.
  inputProcess(e);
  return TRUE;
}

static void mouseButtonEvent(DWORD flags, DWORD downFlag, DWORD upFlag, int button) {
  display::RawEvent e;
  POINT p = cursorPos();
  e.x = p.x;
  e.y = p.y;
  e.button = button;
  e.time = clockNow();
  // With both flags set the press goes before the release, which makes a full click from one call.
  if (flags & downFlag) {
    e.kind = display::RawEvent::Kind::buttonDown;
    inputProcess(e);
  }
  if (flags & upFlag) {
    e.kind = display::RawEvent::Kind::buttonUp;
    inputProcess(e);
  }
}

void mouse_event(DWORD flags, DWORD dx, DWORD dy, DWORD, ULONG_PTR) {
  if (flags & MOUSEEVENTF_MOVE) {
    const display::ScreenInfo& screen = display::screen();
    POINT p = cursorPos();
    if (flags & MOUSEEVENTF_ABSOLUTE) {
      // Absolute coordinates divide the screen into 65536 steps: 32768 on a width of 1920 gives
      // 960, and 65535 gives 1919. The 64-bit product cannot overflow for large screens.
      p.x = static_cast<LONG>((static_cast<std::int64_t>(dx & 0xFFFF) * screen.width) >> 16);
      p.y = static_cast<LONG>((static_cast<std::int64_t>(dy & 0xFFFF) * screen.height) >> 16);
    } else {
      // The unsigned argument is read as signed, so a relative move can go left or up.
      p.x += static_cast<LONG>(dx);
      p.y += static_cast<LONG>(dy);
    }
    SetCursorPos(p.x, p.y);
  }
  // Buttons come after the move because mouseButtonEvent reads the stored position; a combined
  // call clicks at the new place.
  mouseButtonEvent(flags, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 1);
  mouseButtonEvent(flags, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 2);
  mouseButtonEvent(flags, MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 3);
}

// Input a test feeds to the headless display: keys, pointer moves, clicks, the clock.
#include <algorithm>
#include <cstring>

#include "headless_display.h"
#include "platform/input.h"

namespace platform::display::headless {

namespace {

// Turns a test's calls into raw events on the headless display's queue, where waitEvent finds
// them. The functions in namespace platform build an event, and inject adds position and time
// under the display's lock before it wakes the waiter. Keys go to whichever backend is in use,
// while pointer input and clock changes return false unless that is the headless one.
bool inUse() {
  return std::strcmp(backend().name, headlessBackend().name) == 0;
}

RawEvent at(RawEvent::Kind kind, int button) {
  RawEvent e;
  e.kind = kind;
  e.button = button;
  return e;
}

}  // namespace

bool inject(RawEvent event) {
  if (!inUse()) return false;
  Display& d = display();
  {
    std::lock_guard<std::mutex> hold(d.lock);
    // Only a move changes the pointer, held within the screen: x = 5000 on a 1024 pixel screen
    // becomes 1023.
    if (event.kind == RawEvent::Kind::pointerMove) {
      d.pointer = {std::clamp(event.x, 0, d.screen.width - 1),
                   std::clamp(event.y, 0, d.screen.height - 1)};
    }
    // Overwrites the caller's coordinates, so a button acts where the last move or warp left the
    // pointer.
    event.x = d.pointer.x;
    event.y = d.pointer.y;
    event.time = static_cast<DWORD>(clock());
    d.events.push_back(event);
  }
  d.arrived.notify_all();
  return true;
}

}  // namespace platform::display::headless

namespace platform {

using display::RawEvent;
using display::headless::inject;

bool displayKey(UINT virtualKey, bool down) {
  RawEvent e;
  e.kind = down ? RawEvent::Kind::keyDown : RawEvent::Kind::keyUp;
  e.virtualKey = virtualKey & 0xFF;
  return display::backend().inject(e);
}

bool displayType(UINT virtualKey) {
  return displayKey(virtualKey, true) && displayKey(virtualKey, false);
}

bool displayMouseMove(int x, int y) {
  RawEvent e;
  e.kind = RawEvent::Kind::pointerMove;
  e.x = x;
  e.y = y;
  return inject(e);
}

bool displayMouseButton(int button, bool down) {
  if (button < 1 || button > 3) return false;
  return inject(
      display::headless::at(down ? RawEvent::Kind::buttonDown : RawEvent::Kind::buttonUp, button));
}

bool displayClick(int x, int y, int button) {
  // The move comes first because button events take their position from the pointer.
  return displayMouseMove(x, y) && displayMouseButton(button, true) &&
         displayMouseButton(button, false);
}

bool displayDoubleClick(int x, int y) {
  return displayClick(x, y, 1) && displayClick(x, y, 1);
}

bool displayAdvanceClock(DWORD milliseconds) {
  if (!display::headless::inUse()) return false;
  display::headless::display().clockOffset += milliseconds;
  // A timed wait runs on real time and would not notice the jump by itself.
  display::backend().wake();
  return true;
}

bool displayHoldClock(bool hold) {
  if (!display::headless::inUse()) return false;
  display::headless::Display& d = display::headless::display();
  if (hold == d.clockHeld) return true;
  std::int64_t real = display::headless::realClock();
  if (hold) {
    // Stored before clockHeld is set, so that clock() does not pick up an older held time.
    d.clockHeldAt = real;
  } else {
    // Held at 5000 and released at 8000, the offset falls by 3000, and 8000 - 3000 reads 5000
    // again.
    d.clockOffset -= real - d.clockHeldAt;  // the clock goes on from where it stood
  }
  d.clockHeld = hold;
  return true;
}

}  // namespace platform

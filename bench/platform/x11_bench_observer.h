// The benchmark's observer: an X client of its own that finds the measured window, counts the
// repaints that reach the server (DAMAGE) and sends keys to it (XTest).
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <string>

namespace x11bench {

struct Observer {
  Observer() = default;
  Observer(const Observer&) = delete;
  Observer& operator=(const Observer&) = delete;
  ~Observer();
  ::Display* display = nullptr;
  int damageEvent = 0;
  ::Window watched = 0;
  ::Damage damage = 0;
};

// Connects to the display; false with the reason when it or its DAMAGE or XTEST is missing.
bool observerOpen(Observer& o, const std::string& display, std::string* why);
// The viewable window whose name is title, polled for up to timeoutMs; 0 when none shows.
::Window observerFind(Observer& o, const std::string& title, int timeoutMs);
// Reports every later change of the window's pixels, one rectangle at a time.
void observerWatch(Observer& o, ::Window window);
// Gives the window the keyboard and puts the pointer over it.
void observerFocus(Observer& o, ::Window window);
// Microseconds of the monotonic clock.
long long observerMicros();
// Handles events until untilMicros; the repaints of the watched window counted (the last one's
// time in *lastMicros when given). quietMicros > 0 ends the wait early once that long passed
// without one after at least one came.
long long observerRepaints(Observer& o, long long untilMicros, long long quietMicros = 0,
                           long long* lastMicros = nullptr);
// Presses and releases the key of keysym; the microseconds from the press to the first repaint
// and to the last one before a quiet spell of quietMicros. False when none came within timeout.
bool observerKeyTimed(Observer& o, KeySym key, long long quietMicros, long long timeoutMicros,
                      long long* firstMicros, long long* lastMicros);

}  // namespace x11bench

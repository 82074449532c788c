// Timers of windows and of the thread: due times on the display clock, one WM_TIMER at a time.
#include <algorithm>
#include <vector>

#include "window/window_state.h"

namespace platform::win {

namespace {

// Keeps timers in one list with 64-bit due times in milliseconds on the display backend's clock.
// No WM_TIMER is stored: timerTake builds one when a matching timer is due, and take asks it after
// the other sources. timerWaitMs tells GetMessageA how long it may wait before the next one.
struct Timer {
  HWND window;
  UINT_PTR id;
  UINT elapse;
  TIMERPROC callback;
  std::uint64_t due;
};

struct Timers {
  std::vector<Timer> list;
  UINT_PTR nextThreadId = 0x7F00;
};

Timers& timers() {
  static Timers t;
  return t;
}

std::uint64_t nowMs() {
  return display::backend().now();
}

}  // namespace

DWORD clockNow() {
  return static_cast<DWORD>(nowMs());
}

void timersForget(HWND window) {
  std::erase_if(timers().list, [window](const Timer& t) { return t.window == window; });
}

bool timerTake(MSG* msg, HWND filter, UINT first, UINT last, bool remove) {
  std::uint64_t now = nowMs();
  for (Timer& t : timers().list) {
    if (t.due > now || !messageMatches(t.window, WM_TIMER, filter, first, last)) continue;
    *msg = {
        t.window,   WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.callback), static_cast<DWORD>(now),
        cursorPos()};
    // Counts from now, not from the old due time, so missed ticks merge: a 100 ms timer due at
    // 1000 and taken at 1350 is next due at 1450.
    if (remove) t.due = now + t.elapse;
    return true;
  }
  return false;
}

bool timerCallbackValid(HWND window, UINT_PTR id, LPARAM callback) {
  return std::any_of(timers().list.begin(), timers().list.end(), [&](const Timer& t) {
    return t.window == window && t.id == id && reinterpret_cast<LPARAM>(t.callback) == callback;
  });
}

// Gives -1 with no timers and 0 when one is overdue; longer waits are capped to fit an int.
int timerWaitMs() {
  if (timers().list.empty()) return -1;
  std::uint64_t now = nowMs();
  std::uint64_t next = UINT64_MAX;
  for (const Timer& t : timers().list) next = std::min(next, t.due);
  if (next <= now) return 0;
  return static_cast<int>(std::min<std::uint64_t>(next - now, 0x7FFFFFFF));
}

}  // namespace platform::win

using namespace platform::win;

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC callback) {
  if (window && !find(window)) return 0;
  Timers& all = timers();
  elapse = std::max<UINT>(elapse, USER_TIMER_MINIMUM);
  auto same = [&](const Timer& t) { return t.window == window && t.id == id; };
  auto it = std::find_if(all.list.begin(), all.list.end(), same);
  // Without a window, an id that names no existing thread timer is replaced by a fresh one. The
  // lambda captures id by reference, so the loop below tests the new value.
  if (!window && it == all.list.end()) {
    do {
      id = all.nextThreadId++;
    } while (std::any_of(all.list.begin(), all.list.end(), same) || id == 0);
  }
  Timer timer{window, id, elapse, callback, nowMs() + elapse};
  if (it != all.list.end())
    *it = timer;
  else
    all.list.push_back(timer);
  // Id 0 is allowed for a window's timer, but a 0 result means failure, so 1 is returned. The
  // timer is still stored under 0, and KillTimer needs that id.
  return window ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto& list = timers().list;
  auto it = std::find_if(list.begin(), list.end(),
                         [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == list.end()) return FALSE;
  list.erase(it);
  return TRUE;
}

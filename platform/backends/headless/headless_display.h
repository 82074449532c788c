// The headless display's state, shared by its backend calls, its PNG writer and its test input.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "window/backend.h"

namespace platform::display::headless {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // what the display shows
  RECT rect{};                        // on the screen
  bool visible = false;
};

struct Display {
  std::mutex lock;
  std::condition_variable arrived;
  std::deque<RawEvent> events;
  bool woken = false;
  std::map<SurfaceId, Surface> surfaces;
  std::vector<SurfaceId> order;  // the top first
  SurfaceId next = 1;
  std::atomic<std::int64_t> clockOffset{0};
  // While held, the clock stands at the real time it was held at (plus the offset).
  std::atomic<bool> clockHeld{false};
  std::atomic<std::int64_t> clockHeldAt{0};
  ScreenInfo screen{};
  POINT pointer{0, 0};
};

Display& display();
std::uint64_t clock();
// Milliseconds of real time since the display's clock started.
std::int64_t realClock();
bool writePng(SurfaceId surface, const RECT* crop, const char* path);
// Queues an input event with the display clock's time; false when this display is not in use.
bool inject(RawEvent event);

}  // namespace platform::display::headless

// The headless display: surfaces kept in memory, input from a queue that tests fill, its clock.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "headless_display.h"

namespace platform::display::headless {

namespace {

// Keeps a screen and its surfaces in memory and serves them through the function table that
// headlessBackend returns. A surface is created hidden, shown and sized by placeSurface, ordered
// by restack and filled by present; its pixels stay here for the PNG writer to read. Events travel
// the other way: inject queues them and waitEvent takes them out. All of this lives in the single
// Display, whose lock guards the surfaces, the order, the pointer and the queue. The clock uses
// atomics alone, so it may be read with that lock held.
constexpr int kDefaultWidth = 1024;
constexpr int kDefaultHeight = 768;
constexpr int kLargest = 16384;

// QZ_HEADLESS_SCREEN as "WIDTHxHEIGHT"; the default for anything else.
void screenSize(int* width, int* height) {
  *width = kDefaultWidth;
  *height = kDefaultHeight;
  const char* asked = std::getenv("QZ_HEADLESS_SCREEN");
  if (!asked || !*asked) return;
  int w = 0, h = 0;
  char rest = 0;
  // The %c catches trailing text: "800x600" converts two items and passes, "800x600a" converts
  // three and falls back to the default.
  if (std::sscanf(asked, "%dx%d%c", &w, &h, &rest) == 2 && w > 0 && h > 0 && w <= kLargest &&
      h <= kLargest) {
    *width = w;
    *height = h;
    return;
  }
  std::fprintf(stderr, "QZ_HEADLESS_SCREEN=%s is not WIDTHxHEIGHT; using %dx%d\n", asked,
               kDefaultWidth, kDefaultHeight);
}

// The physical size a screen of that many pixels has at 96 dots per inch, rounded.
int millimetresAt96Dpi(int pixels) {
  // One inch is 25.4 mm, so the factor is 254/960, and adding half the divisor rounds to nearest:
  // 1024 pixels give 260576 / 960 = 271 mm.
  return (pixels * 254 + 480) / 960;
}

bool open(ScreenInfo* screen) {
  Display& d = display();
  std::lock_guard<std::mutex> hold(d.lock);
  screenSize(&d.screen.width, &d.screen.height);
  d.screen.workArea = {0, 0, d.screen.width, d.screen.height};
  d.screen.widthMm = millimetresAt96Dpi(d.screen.width);
  d.screen.heightMm = millimetresAt96Dpi(d.screen.height);
  *screen = d.screen;
  return true;
}

void close() {}

SurfaceId createSurface(int width, int height) {
  Display& d = display();
  std::lock_guard<std::mutex> hold(d.lock);
  // Ids count up from 1, which leaves 0 free to mean the whole screen in writePng.
  SurfaceId id = d.next++;
  Surface& s = d.surfaces[id];
  s.width = std::max(width, 0);
  s.height = std::max(height, 0);
  s.pixels.assign(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height), 0);
  d.order.insert(d.order.begin(), id);
  return id;
}

void destroySurface(SurfaceId id) {
  Display& d = display();
  std::lock_guard<std::mutex> hold(d.lock);
  d.surfaces.erase(id);
  std::erase(d.order, id);
}

void describeSurface(SurfaceId, const char*, SurfaceId) {}

void placeSurface(SurfaceId id, const RECT& rect, bool visible) {
  Display& d = display();
  std::lock_guard<std::mutex> hold(d.lock);
  auto it = d.surfaces.find(id);
  if (it == d.surfaces.end()) return;
  Surface& s = it->second;
  int width = std::max<int>(rect.right - rect.left, 0);
  int height = std::max<int>(rect.bottom - rect.top, 0);
  // A new size drops the old content and starts from zeros, so the surface has to be presented
  // again; a plain move keeps its pixels.
  if (width != s.width || height != s.height) {
    s.width = width;
    s.height = height;
    s.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }
  s.rect = rect;
  s.visible = visible;
}

void restack(const SurfaceId* topFirst, std::size_t count) {
  Display& d = display();
  std::lock_guard<std::mutex> hold(d.lock);
  // Replaces the whole order: a surface left out of the list is not drawn on the composed screen
  // until a later call names it.
  d.order.assign(topFirst, topFirst + count);
}

void present(SurfaceId id, const PixelSurface& from, const RECT& dirty) {
  Display& d = display();
  std::lock_guard<std::mutex> hold(d.lock);
  auto it = d.surfaces.find(id);
  if (it == d.surfaces.end()) return;
  Surface& s = it->second;
  // The dirty area has the same coordinates in source and surface, so it is cut to the smaller of
  // the two.
  LONG right = std::min<LONG>({dirty.right, s.width, from.width});
  LONG bottom = std::min<LONG>({dirty.bottom, s.height, from.height});
  for (LONG y = std::max<LONG>(dirty.top, 0); y < bottom; ++y) {
    LONG left = std::max<LONG>(dirty.left, 0);
    if (right <= left) break;
    std::memcpy(s.pixels.data() + y * s.width + left, from.pixels + y * from.stride + left,
                static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
  }
}

bool waitEvent(RawEvent* event, int timeoutMs) {
  Display& d = display();
  std::unique_lock<std::mutex> hold(d.lock);
  // Testing the flag as well as the queue means that a wake sent before the wait began still ends
  // it.
  auto ready = [&d] { return !d.events.empty() || d.woken; };
  // Negative waits without limit, zero only looks, positive waits at most that long.
  if (timeoutMs < 0)
    d.arrived.wait(hold, ready);
  else if (timeoutMs > 0)
    d.arrived.wait_for(hold, std::chrono::milliseconds(timeoutMs), ready);
  // Cleared even when an event is returned, so one call uses up any number of earlier wakes.
  d.woken = false;
  if (d.events.empty()) return false;
  *event = d.events.front();
  d.events.pop_front();
  return true;
}

void wake() {
  Display& d = display();
  {
    std::lock_guard<std::mutex> hold(d.lock);
    d.woken = true;
  }
  d.arrived.notify_all();
}

std::uint64_t now() {
  return clock();
}

void warpPointer(int x, int y) {
  Display& d = display();
  std::lock_guard<std::mutex> hold(d.lock);
  // Queues no event, but button events injected later carry this position.
  d.pointer = {x, y};
}

bool injectEvent(const RawEvent& event) {
  return inject(event);
}

// Nothing here shows icons.
void setIcons(SurfaceId, const IconImage*, std::size_t) {}

}  // namespace

Display& display() {
  static Display d;
  return d;
}

std::int64_t realClock() {
  using namespace std::chrono;
  static const steady_clock::time_point start = steady_clock::now();
  return duration_cast<milliseconds>(steady_clock::now() - start).count();
}

std::uint64_t clock() {
  const Display& d = display();
  std::int64_t real = d.clockHeld ? d.clockHeldAt.load() : realClock();
  // Starts well above 0, so that times before the first event are representable.
  return static_cast<std::uint64_t>(real + 100000 + d.clockOffset);
}

}  // namespace platform::display::headless

namespace platform::display {

const Backend& headlessBackend() {
  using namespace headless;
  // Filled by position, so the entries must follow the order of Backend's members.
  static const Backend b{
      "headless",   open,     close,       createSurface, destroySurface, describeSurface,
      placeSurface, restack,  present,     waitEvent,     wake,           now,
      warpPointer,  writePng, injectEvent, setIcons};
  return b;
}

}  // namespace platform::display

// Z order among siblings: the topmost band, owned windows above their owners, deferred batches.
#include <algorithm>
#include <unordered_map>

#include "window/window_state.h"

namespace platform::win {

namespace {

// Moves a window within its siblings list, keeping top-level windows in a topmost band at the
// front and a normal band behind it. zPlace takes the window out, works out the allowed range from
// what is left, clamps the wanted place to it, then moves up past the owner if needed and pulls
// owned windows along before restacking the display. Deferred batches only collect positions;
// EndDeferWindowPos applies them one after another through SetWindowPos.
bool topmost(HWND h) {
  Window* w = find(h);
  return w && (w->exStyle & WS_EX_TOPMOST);
}

// Gives list.size() when h is absent, which callers test for or rely on.
std::size_t indexOf(const std::vector<HWND>& list, HWND h) {
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), h) - list.begin());
}

// Where a window of the given band may go: [first, last] of the list without it.
void bandLimits(const std::vector<HWND>& list, bool top, bool isTopLevelList, std::size_t* first,
                std::size_t* last) {
  // With two topmost windows ahead of three normal ones, a topmost window may go at 0 to 2 and a
  // normal one at 2 to 5. Child lists have no bands, so the count stays 0.
  std::size_t topmostCount = 0;
  if (isTopLevelList) {
    while (topmostCount < list.size() && topmost(list[topmostCount])) ++topmostCount;
  }
  *first = top ? 0 : topmostCount;
  *last = top ? topmostCount : list.size();
}

bool ownedBy(Window* w, HWND owner) {
  // Follows the whole owner chain, so windows owned by an owned window count too.
  for (Window* o = find(w->owner); o; o = find(o->owner)) {
    if (o->handle == owner) return true;
  }
  return false;
}

// Keeps the windows owned by w (their order kept) directly above it.
void liftOwned(Window* w, std::vector<HWND>& list) {
  std::vector<HWND> owned;
  for (HWND h : list) {
    if (h != w->handle && ownedBy(find(h), w->handle)) owned.push_back(h);
  }
  if (owned.empty()) return;
  for (HWND h : owned) list.erase(list.begin() + static_cast<std::ptrdiff_t>(indexOf(list, h)));
  // Looked up after the erasing, which shifts w's index when owned windows stood above it.
  std::size_t at = indexOf(list, w->handle);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), owned.begin(), owned.end());
}

// An owned window never goes below its owner.
std::size_t aboveOwner(Window* w, const std::vector<HWND>& list, std::size_t at) {
  Window* o = find(w->owner);
  if (!o) return at;
  std::size_t ownerAt = indexOf(list, o->handle);
  // An owner outside this list gives list.size(), which leaves the position as it was.
  return std::min(at, ownerAt);
}

}  // namespace

void zPlace(Window* w, HWND insertAfter, bool bringOwned) {
  std::vector<HWND>& list = siblingsOf(w);
  bool topLevel = isTopLevel(w);
  if (topLevel && insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (topLevel && insertAfter == HWND_NOTOPMOST) {
    // A window that is not topmost keeps its place in the order.
    if (!(w->exStyle & WS_EX_TOPMOST)) return;
    w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  }
  if (topLevel && insertAfter == HWND_BOTTOM) w->exStyle &= ~static_cast<DWORD>(WS_EX_TOPMOST);
  std::size_t old = indexOf(list, w->handle);
  if (old == list.size()) return;
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(old));
  std::size_t first, last;
  // Needs the style bit already updated and the window already out of the list, or the limits
  // would describe the wrong band or be one too long.
  bandLimits(list, topLevel && (w->exStyle & WS_EX_TOPMOST), topLevel, &first, &last);
  std::size_t at;
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
    at = first;
  } else if (insertAfter == HWND_BOTTOM) {
    at = last;
  } else {
    std::size_t after = indexOf(list, insertAfter);
    // An insertAfter that is not a sibling leaves the window at its old index.
    at = after == list.size() ? std::min(old, list.size()) : after + 1;
  }
  // With topmost A and B ahead of normal C, placing a normal window after A asks for 1 and gets 2,
  // below both.
  at = std::clamp(at, first, last);
  if (topLevel) at = aboveOwner(w, list, at);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), w->handle);
  if (topLevel && bringOwned) liftOwned(w, list);
  if (topLevel) restackDisplay();
}

}  // namespace platform::win

using namespace platform::win;

namespace {

// Open batches by handle value; handles are never reused.
struct DeferBatches {
  std::unordered_map<std::uintptr_t, std::vector<WINDOWPOS>> open;
  std::uintptr_t next = 0x4000;
};

DeferBatches& batches() {
  static DeferBatches b;
  return b;
}

std::vector<WINDOWPOS>* batchFind(HDWP handle) {
  auto it = batches().open.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == batches().open.end() ? nullptr : &it->second;
}

}  // namespace

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) return nullptr;
  DeferBatches& b = batches();
  std::uintptr_t id = b.next++;
  // The count only reserves room; a batch may grow beyond it.
  b.open[id].reserve(static_cast<std::size_t>(count));
  return reinterpret_cast<HDWP>(id);
}

HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int width, int height,
                    UINT flags) {
  std::vector<WINDOWPOS>* positions = batchFind(batch);
  if (!positions) return nullptr;
  Window* w = find(window);
  if (!w || isDesktop(w)) {
    // One bad window discards the whole batch, and its handle is unknown to later calls.
    batches().open.erase(reinterpret_cast<std::uintptr_t>(batch));
    return nullptr;
  }
  positions->push_back({window, insertAfter, x, y, width, height, flags});
  return batch;
}

BOOL EndDeferWindowPos(HDWP batch) {
  std::vector<WINDOWPOS>* found = batchFind(batch);
  if (!found) return FALSE;
  // Taken out of the map before anything is applied: SetWindowPos can run window procedures, and
  // these may open or end batches themselves.
  std::vector<WINDOWPOS> positions = std::move(*found);
  batches().open.erase(reinterpret_cast<std::uintptr_t>(batch));
  BOOL all = TRUE;
  for (const WINDOWPOS& p : positions) {
    // A failed move is remembered in the result, but the remaining ones are still carried out.
    if (!SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags)) all = FALSE;
  }
  return all;
}

BOOL BringWindowToTop(HWND window) {
  return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

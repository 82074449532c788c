// The message queue: sending, posting, retrieval in its order, dispatching and WM_QUIT.
#include <deque>
#include <mutex>
#include <vector>

#include "window/window_state.h"

namespace platform::win {

namespace {

// Holds posted messages and a pending quit behind one mutex and hands them out in a fixed order:
// posted, then input, quit, paint and due timers. PeekMessageA and GetMessageA both go through
// take, which also runs the WH_GETMESSAGE hook and remembers the time and position of a removed
// message for GetMessageTime and GetMessagePos. Posting appends and wakes the display backend, so
// a GetMessageA that is waiting looks again. Sending bypasses the queue and calls the window
// procedure on the caller's stack.
struct PostedQueue {
  std::mutex lock;
  std::deque<MSG> messages;
  bool quit = false;
  int quitCode = 0;
};

PostedQueue& posted() {
  static PostedQueue q;
  return q;
}

struct LastMessage {
  DWORD time = 0;
  POINT pt{0, 0};
};

LastMessage& lastMessage() {
  static LastMessage m;
  return m;
}

const HWND kThreadOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

// Hands out the oldest match and leaves messages that do not match in place. The mutex is not
// recursive, so nothing called under it, messageMatches included, may post.
bool takePosted(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  PostedQueue& q = posted();
  std::lock_guard<std::mutex> hold(q.lock);
  for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
    if (!messageMatches(it->hwnd, it->message, filter, first, last)) continue;
    *out = *it;
    if (remove) q.messages.erase(it);
    return true;
  }
  return false;
}

bool takeQuit(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  PostedQueue& q = posted();
  std::lock_guard<std::mutex> hold(q.lock);
  // WM_QUIT belongs to no window, so a filter naming one hides it; a null filter and kThreadOnly
  // let it through.
  if (!q.quit || (filter && filter != kThreadOnly)) return false;
  if ((first || last) && (WM_QUIT < first || WM_QUIT > last)) return false;
  *out = {nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, clockNow(), cursorPos()};
  if (remove) q.quit = false;
  return true;
}

// Has no remove flag because nothing is dequeued: WM_PAINT is made afresh for as long as
// findPaintWindow names a window.
bool takePaint(MSG* out, HWND filter) {
  Window* w = findPaintWindow(filter);
  if (!w) return false;
  *out = {w->handle, WM_PAINT, 0, 0, clockNow(), cursorPos()};
  return true;
}

// The next message in retrieval order.
bool take(MSG* out, HWND filter, UINT first, UINT last, bool remove) {
  inputPull();
  // The first source with a match fills out and the later ones are not asked, so a pending quit
  // waits until matching posted messages and input are drained. The paint range is tested here
  // because takePaint sees the window filter alone.
  bool found =
      takePosted(out, filter, first, last, remove) || inputTake(out, filter, first, last, remove) ||
      takeQuit(out, filter, first, last, remove) ||
      ((!(first || last) || (WM_PAINT >= first && WM_PAINT <= last)) && takePaint(out, filter)) ||
      timerTake(out, filter, first, last, remove);
  if (!found) return false;
  if (hooksInstalled(WH_GETMESSAGE)) {
    hooksCall(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
              reinterpret_cast<LPARAM>(out));
  }
  // Recorded after the hook, which gets a pointer to the message and may change it. A peek without
  // removal leaves the remembered values alone.
  if (remove) lastMessage() = {out->time, out->pt};
  return true;
}

void postOne(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PostedQueue& q = posted();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    q.messages.push_back({window, message, wParam, lParam, clockNow(), cursorPos()});
  }
  display::backend().wake();
}

}  // namespace

// Shared by the posted queue and the timers. A window filter also admits its children; the range
// is inclusive and is ignored when both ends are 0, so first 0 with last 5 still admits just 0 to
// 5.
bool messageMatches(HWND hwnd, UINT message, HWND filter, UINT first, UINT last) {
  if (filter == kThreadOnly) {
    if (hwnd) return false;
  } else if (filter && hwnd != filter && !IsChild(filter, hwnd)) {
    return false;
  }
  return !(first || last) || (message >= first && message <= last);
}

void queueForget(HWND window) {
  PostedQueue& q = posted();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    std::erase_if(q.messages, [window](const MSG& m) { return m.hwnd == window; });
  }
  inputForget(window);
}

void queuePostFront(const MSG& msg) {
  PostedQueue& q = posted();
  std::lock_guard<std::mutex> hold(q.lock);
  q.messages.push_front(msg);
}

LRESULT sendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!find(window)) return 0;
  if (hooksInstalled(WH_CALLWNDPROC)) {
    CWPSTRUCT call{lParam, wParam, message, window};
    hooksCall(WH_CALLWNDPROC, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&call));
  }
  // Looked up again because the hook may have destroyed the window.
  Window* w = find(window);
  if (!w || !w->proc) return 0;
  LRESULT result = w->proc(window, message, wParam, lParam);
  if (hooksInstalled(WH_CALLWNDPROCRET)) {
    CWPRETSTRUCT ret{result, lParam, wParam, message, window};
    hooksCall(WH_CALLWNDPROCRET, HC_ACTION, TRUE, reinterpret_cast<LPARAM>(&ret));
  }
  return result;
}

}  // namespace platform::win

using namespace platform::win;
namespace display = platform::display;

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    // Iterates over a copy, since the procedures called may create or destroy top-level windows
    // and so change the list.
    std::vector<HWND> tops = desktop()->children;
    for (HWND h : tops) sendMessage(h, message, wParam, lParam);
    return 1;
  }
  return sendMessage(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    std::vector<HWND> tops = desktop()->children;
    for (HWND h : tops) postOne(h, message, wParam, lParam);
    return TRUE;
  }
  if (window && !find(window)) return FALSE;
  postOne(window, message, wParam, lParam);
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  PostedQueue& q = posted();
  {
    std::lock_guard<std::mutex> hold(q.lock);
    q.quit = true;
    q.quitCode = exitCode;
  }
  display::backend().wake();
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT first, UINT last, UINT flags) {
  if (!msg) return FALSE;
  if (window && window != kThreadOnly && !find(window)) return FALSE;
  return take(msg, window, first, last, (flags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageA(MSG* msg, HWND window, UINT first, UINT last) {
  if (!msg) return -1;
  for (;;) {
    // Checked on each round: an event processed during the wait may have destroyed the window, and
    // waiting on for it would not end.
    if (window && window != kThreadOnly && !find(window)) return -1;
    if (take(msg, window, first, last, true)) return msg->message == WM_QUIT ? FALSE : TRUE;
    display::RawEvent event;
    // The wait is bounded by the earliest timer. An event is not returned from here; it goes
    // through inputProcess and the loop asks take again.
    if (display::backend().waitEvent(&event, timerWaitMs())) inputProcess(event);
  }
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only the callback of a live timer is called: a posted WM_TIMER cannot name any address.
    if (!timerCallbackValid(msg->hwnd, msg->wParam, msg->lParam)) return 0;
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  Window* w = find(msg->hwnd);
  if (!w || !w->proc) return 0;
  return w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LONG GetMessageTime() {
  return static_cast<LONG>(lastMessage().time);
}

DWORD GetMessagePos() {
  POINT p = lastMessage().pt;
  return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

DWORD GetTickCount() {
  return clockNow();
}

BOOL GetInputState() {
  inputPull();
  PostedQueue& q = posted();
  std::lock_guard<std::mutex> hold(q.lock);
  return !q.messages.empty() || inputPending() ? TRUE : FALSE;
}

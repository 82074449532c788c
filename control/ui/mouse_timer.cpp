// The mouse timer: the pointer polled over the whole display, every tick while it moves and
// every fifth tick while it rests, its moves told to the mouse target.
#include "hook_state.h"
#include "platform/input.h"
#include "platform/message.h"

using qz::hooks::hookProcess;

namespace {

constexpr UINT kTickMs = 100;
constexpr int kRestTicks = 4;

void tellPointer(POINT at) {
  HWND target = qz::hooks::wordAs<HWND>(hookProcess().bytes.mouseTarget);
  if (target == nullptr) return;
  SendMessageA(target, msgHookMouseMove, reinterpret_cast<WPARAM>(WindowFromPoint(at)),
               MAKELPARAM(at.x, at.y));
}

void mouseTick(HWND, UINT, UINT_PTR id, DWORD) {
  qz::hooks::MouseTimer& t = hookProcess().timer;
  if (id != t.id) return;
  if (t.ticks > kRestTicks) t.moving = false;
  if (t.moving || t.ticks > kRestTicks) {
    if (t.ticks > kRestTicks) t.ticks = 0;
    POINT at{};
    GetCursorPos(&at);
    if (at.x != t.last.x || at.y != t.last.y) {
      t.last = at;
      t.moving = true;
      t.ticks = 0;
      tellPointer(at);
    }
  }
  ++t.ticks;
}

}  // namespace

extern "C" UINT_PTR msgHookMouseTimer(BOOL on) {
  if (!qz::hooks::blockAvailable()) return 0;
  qz::hooks::MouseTimer& t = hookProcess().timer;
  if (!on) {
    BOOL stopped = t.id != 0 ? KillTimer(nullptr, t.id) : FALSE;
    t.id = 0;
    return static_cast<UINT_PTR>(stopped);
  }
  if (t.id == 0) t.id = SetTimer(nullptr, 0, kTickMs, mouseTick);
  return t.id;
}
